#include "fake_ui.h"
#include "canvas/tool_windows.h"
#include "render/raster.h"
#include "render/renderer.h"

FakeUi fakeUi;

void resetFakeUi() { fakeUi = FakeUi{}; }

int uiMessage(const std::string& title, const std::string& text, int kind) {
    fakeUi.messages.push_back({title, text, kind});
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

void uiBusyBoxOpen() {
    fakeUi.busyOpen = true;
    ++fakeUi.busyOpenCount;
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

void uiOpenLineWindow() { ++fakeUi.lineWindowOpened; }
void uiOpenRectangleWindow() { ++fakeUi.rectangleWindowOpened; }
void uiOpenTextWindow() { ++fakeUi.textWindowOpened; }

bool uiChooseFont(std::string& name, int& size) {
    ++fakeUi.fontChooserCalls;
    if (fakeUi.fontAnswers.empty()) return false;
    name = fakeUi.fontAnswers.front().first;
    size = fakeUi.fontAnswers.front().second;
    fakeUi.fontAnswers.pop_front();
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
