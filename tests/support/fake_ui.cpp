#include "fake_ui.h"
#include <stdexcept>
#include "canvas/tool_windows.h"
#include "render/raster.h"
#include "render/renderer.h"

FakeUi fakeUi;

void resetFakeUi() { fakeUi = FakeUi{}; }

int uiMessage(const std::string& title, const std::string& text, int kind) {
    fakeUi.messages.push_back({title, text, kind});
    if (fakeUi.whileMessageOpen) fakeUi.whileMessageOpen();
    if (!fakeUi.answers.empty()) {
        int a = fakeUi.answers.front();
        fakeUi.answers.pop_front();
        return a;
    }
    if (kind == 309 || kind == 310 || (kind >= 311 && kind <= 313)) return 6;
    return 1;
}

void uiTerminate() { throw ProgramEnded{}; }

bool uiScreenSize(int& w, int& h) {
    w = fakeUi.screenWidth;
    h = fakeUi.screenHeight;
    return true;
}

BusyBoxFailure uiBusyBoxOpen() {
    ++fakeUi.busyOpenCount;
    fakeUi.busyOpen = fakeUi.busyFailure != BusyBoxFailure::Window;
    return fakeUi.busyFailure;
}
void uiBusyBoxClose() { fakeUi.busyOpen = false; }
bool uiBusyBoxIsOpen() { return fakeUi.busyOpen; }
void uiSetStatus(int field, const std::string& text) {
    if (field == 0 || field == 1) fakeUi.status[field] = text;
}
void uiShowCanvas(CanvasPicture p) {
    fakeUi.canvas = p;
    if (!fakeUi.capturePictures) return;
    ++fakeUi.picturesShown;
    if (p == CanvasPicture::Display) copyRaster(fakeUi.shownPicture, displayImage);
    else if (p == CanvasPicture::Page) copyRaster(fakeUi.shownPicture, pageImage);
    else fakeUi.shownPicture = Raster{};
}

static void countOpening(ToolWindow w) {
    ++(w == ToolWindow::Line ? fakeUi.lineWindowOpened
       : w == ToolWindow::Rectangle ? fakeUi.rectangleWindowOpened : fakeUi.textWindowOpened);
    fakeUi.toolWindowShown[int(w)] = true;
    fakeUi.toolWindowAbove[int(w)] = true;
    fakeUi.mainEnabled = false;
}
bool uiCreateToolWindow(ToolWindow w) {
    if (fakeUi.failToolWindow) return false;
    ++fakeUi.toolWindowsCreated;
    fakeUi.toolWindowAt[int(w)] = w == ToolWindow::Line ? std::make_pair(toolWindows.line.x, toolWindows.line.y)
                                  : w == ToolWindow::Rectangle ? std::make_pair(toolWindows.rectangle.x, toolWindows.rectangle.y)
                                                               : std::make_pair(toolWindows.text.x, toolWindows.text.y);
    countOpening(w);
    return true;
}
void uiShowToolWindow(ToolWindow w) {
    countOpening(w);
    if (w == ToolWindow::Text) ++fakeUi.textFieldFocused;
}
void uiHideToolWindow(ToolWindow w) {
    fakeUi.toolWindowShown[int(w)] = false;
    fakeUi.toolWindowAbove[int(w)] = false;
    fakeUi.mainEnabled = true;
}
void uiDestroyToolWindow(ToolWindow w) {
    uiHideToolWindow(w);
    fakeUi.toolWindowAt.erase(int(w));
}
void uiToolWindowPosition(ToolWindow w, int& x, int& y) {
    x = fakeUi.toolWindowAt[int(w)].first;
    y = fakeUi.toolWindowAt[int(w)].second;
}
void uiToolWindowKeepAbove(ToolWindow w, bool above) { fakeUi.toolWindowAbove[int(w)] = above; }
void uiTextWindowSync() {}
void uiTextWindowFocusText() { ++fakeUi.textFieldFocused; }

bool uiChooseFont(std::string& name, int& size) {
    ++fakeUi.fontChooserCalls;
    fakeUi.fontPresets.emplace_back(name, size);
    if (fakeUi.fontAnswers.empty()) {
        // A chooser that must be answered would ask for ever.
        if (fakeUi.fontChooserCalls > 1000) throw std::runtime_error("font chooser asked without answers");
        return false;
    }
    std::pair<std::string, int> a = fakeUi.fontAnswers.front();
    fakeUi.fontAnswers.pop_front();
    if (a.second < 0) return false;
    name = a.first;
    size = a.second;
    return true;
}

bool uiOpenSplash(const Raster&) { fakeUi.calls.push_back("splash"); return !fakeUi.failSplash; }
bool uiOpenMainWindow(int x, int y) {
    fakeUi.calls.push_back("main");
    fakeUi.windowX = x;
    fakeUi.windowY = y;
    return !fakeUi.failMainWindow;
}
bool uiBuildMenuBar(const std::vector<RecentItem>& recent) {
    fakeUi.calls.push_back("menubar");
    fakeUi.recentAtStart = recent;
    return !fakeUi.failMenuBar;
}
void uiSetMenuItemEnabled(int id, bool enabled) { fakeUi.menuEnabled[id] = enabled; }
void uiSetToolButtonEnabled(int id, bool enabled) { fakeUi.toolEnabled[id] = enabled; }
void uiSetMenuItemCaption(int id, const std::string& caption) { fakeUi.menuCaption[id] = caption; }
bool uiBuildPopupMenus() { fakeUi.calls.push_back("popups"); return !fakeUi.failPopups; }
bool uiBuildToolbar() { fakeUi.calls.push_back("toolbar"); return !fakeUi.failToolbar; }
bool uiBuildMainWidgets() { fakeUi.calls.push_back("widgets"); return !fakeUi.failWidgets; }
void uiRegisterShortcuts() { fakeUi.calls.push_back("shortcuts"); }
bool uiBuildStatusBar() { fakeUi.calls.push_back("statusbar"); return !fakeUi.failStatusBar; }
void uiFinishSplash(int ms) { fakeUi.calls.push_back("show"); fakeUi.splashWaitMs = ms; }
bool uiMainWindowActive() { return fakeUi.mainActive; }
bool uiPointerOnMainWindow(int& x, int& y) {
    x = fakeUi.pointerX;
    y = fakeUi.pointerY;
    return fakeUi.pointerOnMain;
}
void uiMainWindowPosition(int& x, int& y) { x = fakeUi.windowX; y = fakeUi.windowY; }
void uiSetMainTitle(const std::string& t) { fakeUi.title = t; }
void uiRunEventLoop() { fakeUi.eventLoopRan = true; }

std::string uiChooseOpenFile(const std::string& title, const std::string& preset, const std::string&) {
    fakeUi.chooserCalls.push_back({title, preset, 0});
    if (fakeUi.openFileAnswers.empty()) return "";
    std::string a = fakeUi.openFileAnswers.front();
    fakeUi.openFileAnswers.pop_front();
    return a;
}

std::string uiChooseSaveFile(const std::string& title, const std::string& preset, const std::string&) {
    fakeUi.chooserCalls.push_back({title, preset, 1});
    if (fakeUi.saveFileAnswers.empty()) return "";
    std::string a = fakeUi.saveFileAnswers.front();
    fakeUi.saveFileAnswers.pop_front();
    return a;
}

void uiProjectListAppend(const std::string& name) {
    fakeUi.projectRows.push_back(name);
    fakeUi.selectedRow = name;
}

void uiProjectListRemove(const std::string& name) {
    for (auto it = fakeUi.projectRows.begin(); it != fakeUi.projectRows.end(); ++it)
        if (*it == name) {
            fakeUi.projectRows.erase(it);
            return;
        }
}

void uiProjectListSelect(const std::string& name) { fakeUi.selectedRow = name; }

void uiProjectListRename(const std::string& from, const std::string& to) {
    for (auto& r : fakeUi.projectRows)
        if (r == from) r = to;
}

bool uiNewProjectDialog(const std::vector<std::string>& drafters, std::string& name, std::string& drafter) {
    fakeUi.offeredDrafters = drafters;
    if (fakeUi.newProjectAnswers.empty()) return false;
    name = fakeUi.newProjectAnswers.front().first;
    drafter = fakeUi.newProjectAnswers.front().second;
    fakeUi.newProjectAnswers.pop_front();
    return true;
}

void uiShowAbout(const std::string&, const std::string&, const std::string&) { ++fakeUi.aboutShown; }
void uiNewProjectDialogKey(int id) { fakeUi.newProjectKeys.push_back(id); }
