// What the files of the toolkit layer share among themselves.
#pragma once
#include "base/ui.h"
#include "render/raster.h"

#include <gtk/gtk.h>

#include "base/dialog.h"
#include <map>
#include <string>
#include <vector>

// The widgets of the main window and the windows the program keeps open,
// built by start-up and reached from every file of the layer.
struct GtkState {
    GtkWidget* splash = nullptr;
    GtkWidget* main = nullptr;
    GtkWidget* vbox = nullptr;
    GtkWidget* menuBar = nullptr;
    GtkWidget* toolbar = nullptr;
    GtkWidget* area = nullptr;    // the widget area below menu bar and toolbar
    GtkWidget* canvas = nullptr;
    GtkWidget* projectList = nullptr;
    GtkWidget* favouritesList = nullptr;
    GtkWidget* status[2] = {nullptr, nullptr};
    GtkWidget* busy = nullptr;
    GtkAccelGroup* accel = nullptr;
    std::vector<GtkWidget*> popups;
    std::map<int, GtkWidget*> menuItems;
    std::map<int, GtkWidget*> menuCaptionLabels;
    std::map<int, GtkWidget*> toolButtons;
    CanvasPicture shown = CanvasPicture::Empty;
    Raster displayShown;  // the display image as it was when last shown
    bool toolkitUp = false;
    // While the busy box is being put on the screen, the event turn drops
    // user input (see the event turn for why).
    bool busyBoxAppearing = false;
};
extern GtkState gtk;

// The main window, or null before start-up has built it.
GtkWidget* gtkMainWindow();

// A picture for the toolkit, or null for an empty raster.
GdkPixbuf* gtkPixbufFromRaster(const Raster& r);

// A delete-event handler that refuses the close request.
gboolean gtkIgnoreDelete(GtkWidget*, GdkEvent*, gpointer);

// Makes a dialog window end only through its own buttons and keys: no close
// box, and the window manager's close request is ignored. Window managers
// that honour only an explicit list of allowed actions get "move" alone.
void gtkWithoutCloseBox(GtkWidget* window);

// Puts a widget of the given size at (x, y) of a fixed-position container.
GtkWidget* gtkPlace(GtkWidget* fixed, GtkWidget* w, int x, int y, int width, int height);

// Single-column text lists: a list without headers, a row appended at the end,
// and the list put in a scrolling frame.
GtkWidget* gtkMakeList();
// Shows a row's text (model column `textColumn`) as its tooltip, for names
// wider than the list.
void gtkRowTextTooltips(GtkWidget* view, int textColumn);
// Which rows a symbol list shows: the catalogue tree's (folders and symbols)
// or the favourites, in the order of favouriteEntries.
enum class SymbolRows { CatalogueTree, Favourites };
// A row's tooltip shows the symbol's picture (variant 1) beside its catalogue
// name, a folder's just its name; `hint`, if any, stays below the name.
void gtkSymbolRowTooltips(GtkWidget* view, SymbolRows rows, const std::string& hint);
void gtkAppendRow(GtkWidget* view, const std::string& text);
GtkWidget* gtkScrolled(GtkWidget* child);
// The row under a button event: its number counted from 1 and its text.
// False when the event is not over a row.
bool gtkListRowAt(GtkWidget* view, const GdkEventButton* ev, int& row, std::string& text);

// The open-projects and favourites lists with their captions, put into the
// main window's widget area right of the canvas.
void gtkBuildSideLists(GtkWidget* fixed);

// The catalogue tree widget shared by the windows that show the symbol
// catalogue: a tree view over an icon and a text column, with no headers, and
// a hidden column holding each row's position among all rows (from 1).
GtkWidget* makeCatalogueTree();
inline constexpr int catalogueTreePositionColumn = 2;
// Hidden columns of a symbol row (empty for a folder): its folder name and library.
inline constexpr int catalogueTreeSymbolColumn = 3;
inline constexpr int catalogueTreeLibraryColumn = 4;
// Empties the tree and fills it from catalogueEntries: folders with the folder
// icon, symbols with the symbol icon, nesting from order and level.
void fillCatalogueTree(GtkWidget* tree);

// ---- dialogs ----
// The passive view of one dialog: it builds its window from the core's
// record, shows the record again (sync), copies what the user changed into
// the record (pull) and focuses its main field. The frame around it
// (placement, keys, close box, main window disabled) is the same for all.
struct GtkDialogView {
    bool (*build)();   // makes *window from the record; false when it cannot
    void (*sync)();
    void (*pull)();
    void (*focus)();
    GtkWidget** window;
};
// Defined by the files that own the views.
const GtkDialogView& gtkToolDialogView(DialogId which);  // line, rectangle, text
const GtkDialogView& gtkSymbolDialogView();
const GtkDialogView& gtkPageDialogView(DialogId which);  // go to page, new page
const GtkDialogView& gtkPropertiesDialogView();
const GtkDialogView& gtkNotesDialogView();
const GtkDialogView& gtkSettingsDialogView();
// A new dialog window at (x, y) of the given size, above the main window,
// without a close box, its Return, Escape and F1 keys bound to the dialog's
// command ids (the view's pull runs first).
GtkWidget* gtkNewDialogWindow(DialogId which, const std::string& title, int x, int y, int width, int height);
// A button or other widget hands a procedure of the dialog's record on,
// after the view has pulled the widget values into the record.
void gtkForward(DialogId which, void (*procedure)());
