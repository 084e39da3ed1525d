// The one seam between the display-free core and the toolkit. Everything the
// core asks of a display (windows, dialogs, choosers, menus, the canvas
// widget) is a plain function here. The program links the GTK implementation
// (src/gtk); the tests link a scripted double (tests/support/fake_ui.cpp).
// The toolkit side is passive: it shows what it is asked to show and hands
// events back through the functions the core declares for it
// (dispatchCommand, the canvas clicks, the dialog procedures, requestQuit).
#pragma once
#include <string>
#include <vector>

#include "base/command_ids.h"
#include "base/dialog.h"
#include "base/message_kind.h"

struct Raster;

// ---- messages, busy box, choosers ----

// Modal message; its buttons are buttonsForKind(kind).
Answer uiMessage(const std::string& title, const std::string& text, MessageKind kind);

// Shuts the toolkit down and ends the process with status 0. Never returns.
[[noreturn]] void uiTerminate();

// Size of the primary screen; false when there is no screen to ask.
bool uiScreenSize(int& width, int& height);

// Busy box: a small borderless "please wait" window. Opening tells what
// could not be made: the window itself, or its frame and label (the box then
// stays up, empty).
enum class BusyBoxFailure { None, Window, Contents };
BusyBoxFailure uiBusyBoxOpen();
void uiBusyBoxClose();
bool uiBusyBoxIsOpen();

// Font chooser preset with name and size; false when cancelled.
bool uiChooseFont(std::string& name, int& size);

// Folder chooser starting at `start`: the chosen path, or "" when cancelled.
std::string uiChooseFolder(const std::string& title, const std::string& start);
// Colour chooser preset with red, green and blue (0..255); false when cancelled.
bool uiChooseColour(int& red, int& green, int& blue);
// A modal input dialog with a title, a prompt and an empty text field: the
// text entered, or "" when cancelled.
std::string uiInputText(const std::string& title, const std::string& prompt);

// File choosers: the chosen path, or "" when cancelled. `filter` is a glob
// pattern ("" = no filter).
std::string uiChooseOpenFile(const std::string& title, const std::string& preset, const std::string& filter);
std::string uiChooseSaveFile(const std::string& title, const std::string& preset, const std::string& filter);

// Printing: the toolkit's print dialog (printer, paper, pages, copies, and
// printing into a file) and its run. The pages are drawn by the caller
// through `drawPage`, a plain procedure, so the seam needs nothing of the
// layers above: page counts from 1, `width` x `height` is the printable area
// of the paper in the units of `cr`. It answers false to cancel the job; no
// further page is asked for then.
typedef struct _cairo cairo_t;
struct PrintJob {
    std::string name;  // how the print queue shows it
    int pages = 0;
    int shownPage = 0;  // what the dialog offers as the current page; 0 for none
    void* context = nullptr;
    bool (*drawPage)(void* context, cairo_t* cr, int page, double width, double height) = nullptr;
};
// Printed: the job went to the printer or file. Cancelled: the dialog was
// cancelled, `drawPage` stopped the job, or there was no page to print.
// Failed: the print system's message is in `error`.
enum class PrintResult { Printed, Cancelled, Failed };
struct PrintOutcome {
    PrintResult result = PrintResult::Cancelled;
    std::string error;
};
PrintOutcome uiPrint(const PrintJob& job);

// ---- main window ----

// Status bar field 0 (pointer position) or 1 (tool hint).
void uiSetStatus(int field, const std::string& text);

// What the canvas widget shows.
enum class CanvasPicture { Empty, Page, Display };
void uiShowCanvas(CanvasPicture picture);

// A caption of the recent-projects submenu as start-up builds it.
struct RecentItem { std::string caption; bool enabled; };

// Start-up: the windows and widgets, in the order start-up builds them.
// Each returns false when the toolkit could not create it. Menus, pop-ups,
// toolbar and shortcuts are built from the command table (app/commands.h).
bool uiOpenSplash(const Raster& splash);
bool uiOpenMainWindow(int x, int y);
bool uiBuildMenuBar(const std::vector<RecentItem>& recent);
bool uiBuildPopupMenus();
bool uiBuildToolbar();
bool uiBuildMainWidgets();
void uiRegisterShortcuts();
bool uiBuildStatusBar();
// Keeps the splash up for `ms` milliseconds, closes it and shows the main window.
void uiFinishSplash(int ms);

// Main window queries used by the event loop and shutdown.
bool uiMainWindowActive();
bool uiPointerOnMainWindow(int& x, int& y);
void uiMainWindowPosition(int& x, int& y);
void uiSetMainTitle(const std::string& title);

// Menu items and toolbar buttons, by command id.
void uiSetMenuItemEnabled(CommandId id, bool enabled);
void uiSetToolButtonEnabled(CommandId id, bool enabled);
void uiSetMenuItemCaption(CommandId id, const std::string& caption);

// The pop-up menus, in the order of the command table's pop-up layouts; their
// items are enabled and disabled by command id like the menu bar's.
enum class PopupMenu { Element, Favourites, Catalogue, TextHistory };
// Opens a pop-up menu at the pointer over the main window.
void uiShowPopupMenu(PopupMenu which);

// The favourites list of the main window, filled again with these rows.
void uiFillFavouritesList(const std::vector<std::string>& rows);

// The open-projects list of the main window. Rows are addressed by their
// place (counted from 1), never by their text: two open projects may share a
// name.
void uiProjectListInsert(int row, const std::string& name);  // a new row `row`; the rows from there move down
void uiProjectListRemove(int row);
void uiProjectListSelect(int row);
void uiProjectListRename(const std::string& from, const std::string& to);  // every row with `from`

// The about window (not modal); brought to the front when already open.
void uiShowAbout(const std::string& title, const std::string& button, const std::string& text);

// Runs the event loop until shutdown ends the program.
void uiRunEventLoop();

// ---- dialogs (see base/dialog.h for the pattern) ----

// Builds the dialog's window from its record at the record's position,
// disables the main window, shows and activates the dialog, keeps it above
// the main window and binds Return, Escape and F1 (and its other keys) to
// its command ids; the window manager's close box does nothing. False when
// the window cannot be made.
bool uiDialogCreate(DialogId which);
// Shows the hidden dialog again the same way, its widgets showing the record.
void uiDialogShow(DialogId which);
// Stops keeping it above, hides it, enables and activates the main window.
void uiDialogHide(DialogId which);
// Destroys it, enables and activates the main window.
void uiDialogDestroy(DialogId which);
// The dialog's current position on the screen.
void uiDialogPosition(DialogId which, int& x, int& y);
// Keeps the dialog above the others or lets it go (for a chooser opened from it).
void uiDialogKeepAbove(DialogId which, bool above);
// The widgets show the record again (after the core changed it).
void uiDialogSync(DialogId which);
// The dialog's main input field takes the focus.
void uiDialogFocus(DialogId which);
// Runs the toolkit until `done`, the dialog record's flag, turns true or the
// window is gone; only for a dialog whose row in the dialog table says modal
// (its caller waits for the answer).
void uiDialogRunModal(DialogId which, const bool& done);

// ---- the symbol editor's window (the program "Objekteditor") ----

// A menu of the editor's menu bar: items in order, each a caption and the
// editor command it hands on (0: a separator), with its shortcut written
// once ("Ctrl+Z", "Delete", "F1"; "" for none).
struct EditorMenuItem {
    std::string caption;
    int command = 0;
    std::string shortcut;
};
struct EditorMenu {
    std::string title;
    std::vector<EditorMenuItem> items;
};
// One tool button: caption, tooltip, the editor command it hands on and the
// key that does the same.
struct EditorToolButton {
    std::string caption;
    std::string tip;
    int command = 0;
    std::string shortcut;
};
// Builds and shows the editor's window: menu bar, a column of tool buttons,
// the enlarged view, the variants strip below it and a status line. Clicks
// and motions over the view and the commands are handed to the editor's
// procedures (symedit/symbol_editor.h). False when the window cannot be made.
bool uiOpenEditorWindow(const std::string& title, const std::vector<EditorMenu>& menus,
                        const std::vector<EditorToolButton>& tools);
// The view (per motion) and the strip (per edit) show these pictures now.
// They stay the editor's: the window reads them whenever it repaints, until
// the next call, so a motion costs no copy of its own.
void uiShowEditorView(const Raster& view);
void uiShowEditorStrip(const Raster& strip);
void uiSetEditorStatus(const std::string& text);
void uiSetEditorTitle(const std::string& title);
// The tool button of `command` shows as the chosen one.
void uiSetEditorTool(int command);
// One row of a folder tree: its name and the row it stands in (-1 at the top).
struct FolderRow {
    std::string name;
    int parent = -1;
};
// A modal chooser over the catalogue's folders, nested as the settings
// dialog shows them: the index of the chosen row, or -1 when cancelled.
int uiChooseCatalogueFolder(const std::string& title, const std::vector<FolderRow>& rows);
// Runs the editor's event loop; the editor ends through uiTerminate.
void uiRunEditorLoop();
