/*
 * Implements the toolkit's ui* functions against one global FakeUi record, so core code runs with
 * no screen. Each call logs what the core asked for into fields of fakeUi. Where the core expects
 * an answer, the call takes the next one from a deque the test filled beforehand; an empty deque
 * gives a cancel or a default. Dialog calls keep per-dialog counters and the main window's enabled
 * flag. The new-project modal run drives the real dialog procedures, and uiPrint draws each page
 * onto a cairo image surface to count its inked pixels.
 */
#include "fake_ui.h"
#include <stdexcept>
#include <cairo.h>
#include "canvas/tool_windows.h"
#include "canvas/symbols.h"
#include "app/pages.h"
#include "app/settings_dialog.h"
#include "project/new_project_dialog.h"
#include "project/project_windows.h"
#include "render/raster.h"
#include "render/renderer.h"

// The single record that every ui* function here reads and writes; tests fill its queues before
// the core runs and inspect it afterwards.
FakeUi fakeUi;

// Assigning a fresh FakeUi drops all queued answers, logs, dialog records and callbacks such as
// whileMessageOpen and newProjectScript in one step.
void resetFakeUi() { fakeUi = FakeUi{}; }

// The message is logged before whileMessageOpen runs, so the callback can see it. Its index is
// remembered so the answer lands on this message even if the callback shows further ones. With no
// queued answer, a kind whose buttons are Ok only gets Ok, and every other kind gets Yes.
Answer uiMessage(const std::string& title, const std::string& text, MessageKind kind) {
    fakeUi.messages.push_back({title, text, kind});
    const size_t shown = fakeUi.messages.size() - 1;
    if (fakeUi.whileMessageOpen) fakeUi.whileMessageOpen();
    Answer answer = buttonsForKind(kind) == ButtonSet::Ok ? Answer::Ok : Answer::Yes;
    if (!fakeUi.answers.empty()) {
        answer = fakeUi.answers.front();
        fakeUi.answers.pop_front();
    }
    if (shown < fakeUi.messages.size()) fakeUi.messages[shown].answer = answer;  // unless a test cleared them meanwhile
    return answer;
}

// Throwing instead of exiting lets a test catch ProgramEnded and go on checking state.
void uiTerminate() { throw ProgramEnded{}; }

bool uiScreenSize(int& w, int& h) {
    w = fakeUi.screenWidth;
    h = fakeUi.screenHeight;
    return true;
}

// The count grows on every open, failed or not. Only a Window failure leaves busyOpen false; any
// other failure kind is returned while the box still counts as open.
BusyBoxFailure uiBusyBoxOpen() {
    ++fakeUi.busyOpenCount;
    fakeUi.busyOpen = fakeUi.busyFailure != BusyBoxFailure::Window;
    return fakeUi.busyFailure;
}
void uiBusyBoxClose() { fakeUi.busyOpen = false; }
bool uiBusyBoxIsOpen() { return fakeUi.busyOpen; }
void uiSetStatus(int field, const std::string& text) {
    // Only the two status fields the record holds are kept; any other field number is dropped.
    if (field == 0 || field == 1) fakeUi.status[field] = text;
}
// canvas always holds the last picture asked for, but copies are made and counted in picturesShown
// only while capturePictures is on.
void uiShowCanvas(CanvasPicture p) {
    fakeUi.canvas = p;
    if (!fakeUi.capturePictures) return;
    ++fakeUi.picturesShown;
    if (p == CanvasPicture::Display) copyRaster(fakeUi.shownPicture, displayImage);
    else if (p == CanvasPicture::Page) copyRaster(fakeUi.shownPicture, pageImage);
    else fakeUi.shownPicture = Raster{};
}

// Shared by create and show, so opened counts both. Any shown dialog disables the main window
// until a uiDialogHide.
static void showDialog(DialogId which) {
    FakeUi::Dialog& d = fakeUi.dialog(which);
    ++d.opened;
    d.shown = d.above = true;
    fakeUi.mainEnabled = false;
}

// Maps a dialog to its frame in the core's own state, so a created dialog starts where the core
// placed it; Count gives null and the position falls back to 0,0.
static DialogFrame* frameOf(DialogId which) {
    switch (which) {
    case DialogId::Line: return &toolWindows.line.frame;
    case DialogId::Rectangle: return &toolWindows.rectangle.frame;
    case DialogId::Text: return &toolWindows.text.frame;
    case DialogId::NewProject: return &newProjectDialog.frame;
    case DialogId::Symbol: return &symbolWindow.frame;
    case DialogId::GoToPage: return &goToPageWindow.frame;
    case DialogId::NewPage: return &newPageWindow.frame;
    case DialogId::Properties: return &propertiesWindow.frame;
    case DialogId::Notes: return &notesWindow.frame;
    case DialogId::Settings: return &settingsDialog.frame;
    case DialogId::Count: break;
    }
    return nullptr;
}

// With failCreate set, nothing is counted or shown. Text, NewProject, Symbol, Properties and Notes
// take the focus on creation; only Text and Symbol take it again in uiDialogShow.
bool uiDialogCreate(DialogId which) {
    FakeUi::Dialog& d = fakeUi.dialog(which);
    if (d.failCreate) return false;
    ++d.created;
    const DialogFrame* f = frameOf(which);
    d.x = f ? f->x : 0;
    d.y = f ? f->y : 0;
    showDialog(which);
    if (which == DialogId::Text || which == DialogId::NewProject || which == DialogId::Symbol ||
        which == DialogId::Properties || which == DialogId::Notes)
        ++d.focused;
    return true;
}
void uiDialogShow(DialogId which) {
    showDialog(which);
    if (which == DialogId::Text || which == DialogId::Symbol) ++fakeUi.dialog(which).focused;
}
void uiDialogHide(DialogId which) {
    FakeUi::Dialog& d = fakeUi.dialog(which);
    d.shown = d.above = false;
    // Hiding any dialog enables the main window again, even while another dialog is still shown.
    fakeUi.mainEnabled = true;
}
void uiDialogDestroy(DialogId which) {
    uiDialogHide(which);
    FakeUi::Dialog& d = fakeUi.dialog(which);
    // The position is reset, so a later uiDialogCreate reads it from the core's frame again.
    d.x = d.y = 0;
}
void uiDialogPosition(DialogId which, int& x, int& y) {
    x = fakeUi.dialog(which).x;
    y = fakeUi.dialog(which).y;
}
void uiDialogKeepAbove(DialogId which, bool above) { fakeUi.dialog(which).above = above; }
void uiDialogSync(DialogId) {}
void uiDialogFocus(DialogId which) { ++fakeUi.dialog(which).focused; }

// The new-project dialog typed into as a user would: the name, OK, the
// drafter, OK; cancelled when the test gave no answer.
void uiDialogRunModal(DialogId which, const bool& done) {
    // Every dialog's modal run is counted, but only the new-project dialog is driven; the others
    // return at once without checking `done`.
    ++fakeUi.dialog(which).modalRuns;
    if (which != DialogId::NewProject) return;
    // Copied before any answer is typed, so it holds the drafter list as the dialog opened with
    // it.
    fakeUi.offeredDrafters = newProjectDialog.drafters;
    if (fakeUi.newProjectScript) {
        fakeUi.newProjectScript();
    } else if (fakeUi.newProjectAnswers.empty()) {
        newProjectDialogCancel();
    } else {
        // Answers are taken from the front, one pair per modal run, so a test creating two
        // projects queues two pairs in order.
        auto [name, drafter] = fakeUi.newProjectAnswers.front();
        fakeUi.newProjectAnswers.pop_front();
        newProjectDialog.nameField = name;
        newProjectDialogFieldChanged();
        newProjectDialogOk();
        newProjectDialog.drafterField = drafter;
        newProjectDialogFieldChanged();
        newProjectDialogOk();
    }
    // A dialog the script left open would wait for ever.
    if (!done) throw std::runtime_error("new-project dialog left open");
}

// Each call logs the preset name and size first. An answer with a negative size counts as a cancel
// and leaves name and size untouched.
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
void uiSetMenuItemEnabled(CommandId id, bool enabled) { fakeUi.menuEnabled[id] = enabled; }
void uiSetToolButtonEnabled(CommandId id, bool enabled) { fakeUi.toolEnabled[id] = enabled; }
void uiSetMenuItemCaption(CommandId id, const std::string& caption) { fakeUi.menuCaption[id] = caption; }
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

// Logged with kind 0; the filter argument is ignored, and an empty queue answers "" as a cancel.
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

// As a list widget does, the highlight stays with its row while rows come
// and go above it, and goes with a removed row.
void uiProjectListInsert(int row, const std::string& name) {
    // Rows count from 1, and row may be one past the end to append; any other row is ignored.
    // Example: rows A, B with B selected (index 2); inserting at row 1 moves the index to 3, still
    // on B.
    auto& rows = fakeUi.projectRows;
    if (row < 1 || size_t(row) > rows.size() + 1) return;
    rows.insert(rows.begin() + (row - 1), name);
    if (fakeUi.selectedIndex >= row) ++fakeUi.selectedIndex;
}

// Removing the selected row clears both index and text. Removing a row above it shifts the index
// down: selected 3, remove 1, index becomes 2.
void uiProjectListRemove(int row) {
    auto& rows = fakeUi.projectRows;
    if (row < 1 || size_t(row) > rows.size()) return;
    rows.erase(rows.begin() + (row - 1));
    if (fakeUi.selectedIndex == row) {
        fakeUi.selectedIndex = 0;
        fakeUi.selectedRow.clear();
    } else if (fakeUi.selectedIndex > row) {
        --fakeUi.selectedIndex;
    }
}

void uiProjectListSelect(int row) {
    const auto& rows = fakeUi.projectRows;
    if (row < 1 || size_t(row) > rows.size()) return;
    fakeUi.selectedIndex = row;
    fakeUi.selectedRow = rows[size_t(row - 1)];
}

// Every row equal to `from` is renamed, then selectedRow is read again from its index so the
// highlighted text follows the rename.
void uiProjectListRename(const std::string& from, const std::string& to) {
    for (auto& r : fakeUi.projectRows)
        if (r == from) r = to;
    if (fakeUi.selectedIndex > 0) fakeUi.selectedRow = fakeUi.projectRows[size_t(fakeUi.selectedIndex - 1)];
}

void uiShowAbout(const std::string&, const std::string&, const std::string&) { ++fakeUi.aboutShown; }

void uiShowPopupMenu(PopupMenu which) { fakeUi.popupsShown.push_back(which); }

std::string uiChooseFolder(const std::string& title, const std::string& start) {
    fakeUi.chooserCalls.push_back({title, start, 2});
    if (fakeUi.folderAnswers.empty()) return "";
    std::string a = fakeUi.folderAnswers.front();
    fakeUi.folderAnswers.pop_front();
    return a;
}

// The preset is logged before answering; with no answer the three values are left as they were and
// false is returned.
bool uiChooseColour(int& red, int& green, int& blue) {
    fakeUi.colourPresets.push_back({red, green, blue});
    if (fakeUi.colourAnswers.empty()) return false;
    const std::array<int, 3> a = fakeUi.colourAnswers.front();
    fakeUi.colourAnswers.pop_front();
    red = a[0];
    green = a[1];
    blue = a[2];
    return true;
}

std::string uiInputText(const std::string& title, const std::string& prompt) {
    fakeUi.inputCalls.push_back({title, prompt, 0});
    if (fakeUi.inputAnswers.empty()) return "";
    std::string a = fakeUi.inputAnswers.front();
    fakeUi.inputAnswers.pop_front();
    return a;
}

void uiFillFavouritesList(const std::vector<std::string>& rows) {
    fakeUi.favouriteRows = rows;
    ++fakeUi.favouritesFilled;
}

namespace {
// Pixels of a drawn print page that are not white.
int inkOf(cairo_surface_t* page) {
    // The flush makes cairo's pending drawing visible in the data. In RGB24 each pixel is a 32-bit
    // word with the top byte unused, so only the low 24 bits are compared with white. Rows are
    // stepped by stride, which can be wider than width times four.
    cairo_surface_flush(page);
    const unsigned char* data = cairo_image_surface_get_data(page);
    const int stride = cairo_image_surface_get_stride(page);
    int ink = 0;
    for (int y = 0; y < cairo_image_surface_get_height(page); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < cairo_image_surface_get_width(page); ++x) ink += (row[x] & 0xffffff) != 0xffffff;
    }
    return ink;
}
}  // namespace

// A queued answer other than Printed is returned without drawing anything. A queued Printed, or an
// empty queue, draws every page from 1 to job.pages.
PrintOutcome uiPrint(const PrintJob& job) {
    fakeUi.printJobs.push_back(job);
    if (!fakeUi.printAnswers.empty()) {
        const PrintOutcome answer = fakeUi.printAnswers.front();
        fakeUi.printAnswers.pop_front();
        if (answer.result != PrintResult::Printed) return answer;
    }
    const double width = 842, height = 595;  // landscape A4 in points
    for (int page = 1; page <= job.pages; ++page) {
        // One pixel per point, 842 by 595. Each page is painted white first, so the ink count
        // covers only what drawPage adds.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height));
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const bool goOn = job.drawPage(job.context, cr, page, width, height);
        cairo_destroy(cr);
        // A page whose drawPage returns false is not measured and ends the job as Cancelled, so
        // printedInk holds only the pages drawn before it.
        if (goOn) fakeUi.printedInk.push_back(inkOf(surface));
        cairo_surface_destroy(surface);
        if (!goOn) return {PrintResult::Cancelled, ""};
    }
    return {PrintResult::Printed, ""};
}

bool uiOpenEditorWindow(const std::string& title, const std::vector<EditorMenu>& menus,
                        const std::vector<EditorToolButton>& tools) {
    // With failOpen set, every other editor field keeps its previous value.
    if (fakeUi.editor.failOpen) return false;
    fakeUi.editor.opened = true;
    fakeUi.editor.title = title;
    fakeUi.editor.menus = menus;
    fakeUi.editor.tools = tools;
    return true;
}
void uiShowEditorView(const Raster& view) {
    // Only the address is kept, so editor.view is valid only while the caller's raster lives.
    fakeUi.editor.view = &view;
    ++fakeUi.editor.shown;
}
void uiShowEditorStrip(const Raster& strip) { fakeUi.editor.strip = &strip; }
void uiSetEditorStatus(const std::string& text) { fakeUi.editor.status = text; }
void uiSetEditorTitle(const std::string& title) { fakeUi.editor.title = title; }
void uiSetEditorTool(int command) { fakeUi.editor.tool = command; }
// The offered rows are kept for the test to inspect. With no queued answer it returns -1, which
// the header describes as a cancel.
int uiChooseCatalogueFolder(const std::string&, const std::vector<FolderRow>& rows) {
    ++fakeUi.editor.catalogueCalls;
    fakeUi.editor.folderRows = rows;
    if (fakeUi.editor.catalogueAnswers.empty()) return -1;
    int answer = fakeUi.editor.catalogueAnswers.front();
    fakeUi.editor.catalogueAnswers.pop_front();
    return answer;
}
void uiRunEditorLoop() {}
