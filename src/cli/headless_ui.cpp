// The toolkit seam for a program without a display: messages go to the
// standard error stream, questions take their default answer, and every
// window the core might ask for does not exist. The command-line export runs
// the editor's own core on this seam.
#include "base/ui.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

Answer uiMessage(const std::string& title, const std::string& text, MessageKind kind) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, title.c_str(), text.c_str());
    // A question is answered No: nothing is ever overwritten or kept on a guess.
    return buttonsForKind(kind) == ButtonSet::Ok ? Answer::Ok : Answer::No;
}

void uiTerminate() { std::exit(1); }

bool uiScreenSize(int&, int&) { return false; }
BusyBoxFailure uiBusyBoxOpen() { return BusyBoxFailure::None; }
void uiBusyBoxClose() {}
bool uiBusyBoxIsOpen() { return false; }
bool uiChooseFont(std::string&, int&) { return false; }
std::string uiChooseOpenFile(const std::string&, const std::string&, const std::string&) { return ""; }
std::string uiChooseSaveFile(const std::string&, const std::string&, const std::string&) { return ""; }
std::string uiChooseFolder(const std::string&, const std::string&) { return ""; }
bool uiChooseColour(int&, int&, int&) { return false; }
std::string uiInputText(const std::string&, const std::string&) { return ""; }
// Without a display there is no print dialog: as if it were cancelled.
PrintOutcome uiPrint(const PrintJob&) { return {}; }
void uiSetStatus(int, const std::string&) {}
void uiShowCanvas(CanvasPicture) {}
bool uiOpenSplash(const Raster&) { return false; }
bool uiOpenMainWindow(int, int) { return false; }
bool uiBuildMenuBar(const std::vector<RecentItem>&) { return false; }
bool uiBuildPopupMenus() { return false; }
bool uiBuildToolbar() { return false; }
bool uiBuildMainWidgets() { return false; }
void uiRegisterShortcuts() {}
bool uiBuildStatusBar() { return false; }
void uiFinishSplash(int) {}
bool uiMainWindowActive() { return false; }
bool uiPointerOnMainWindow(int&, int&) { return false; }
void uiMainWindowPosition(int& x, int& y) { x = y = 0; }
void uiSetMainTitle(const std::string&) {}
void uiSetMenuItemEnabled(CommandId, bool) {}
void uiSetToolButtonEnabled(CommandId, bool) {}
void uiSetMenuItemCaption(CommandId, const std::string&) {}
void uiShowPopupMenu(PopupMenu) {}
void uiFillFavouritesList(const std::vector<std::string>&) {}
void uiProjectListInsert(int, const std::string&) {}
void uiProjectListRemove(int) {}
void uiProjectListSelect(int) {}
void uiProjectListRename(const std::string&, const std::string&) {}
void uiShowAbout(const std::string&, const std::string&, const std::string&) {}
void uiRunEventLoop() {}
bool uiDialogCreate(DialogId) { return false; }
void uiDialogShow(DialogId) {}
void uiDialogHide(DialogId) {}
void uiDialogDestroy(DialogId) {}
void uiDialogPosition(DialogId, int& x, int& y) { x = y = 0; }
void uiDialogKeepAbove(DialogId, bool) {}
void uiDialogSync(DialogId) {}
void uiDialogFocus(DialogId) {}
void uiDialogRunModal(DialogId, const bool&) {}
// The symbol editor has no window without a display.
bool uiOpenEditorWindow(const std::string&, const std::vector<EditorMenu>&, const std::vector<EditorToolButton>&) {
    return false;
}
void uiShowEditorView(const Raster&) {}
void uiShowEditorStrip(const Raster&) {}
void uiSetEditorStatus(const std::string&) {}
void uiSetEditorTitle(const std::string&) {}
void uiSetEditorTool(int) {}
int uiChooseCatalogueFolder(const std::string&, const std::vector<FolderRow>&) { return -1; }
void uiRunEditorLoop() {}
