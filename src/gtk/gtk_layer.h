// What the files of the toolkit layer share among themselves.
#pragma once
#include "base/ui.h"
#include "render/raster.h"

#include <gtk/gtk.h>

#include "base/dialog.h"
#include <map>
#include <string>
#include <type_traits>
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

// Starts the toolkit for a program of the layer; false, told on the error
// stream, when there is no display.
bool gtkStart(int& argc, char**& argv, const char* program);

// The main window, or null before start-up has built it.
GtkWidget* gtkMainWindow();

// A picture for the toolkit, or null for an empty raster.
GdkPixbuf* gtkPixbufFromRaster(const Raster& r);

// ---- typed signal connections ----
// A signal the layer connects to: its name and what its handlers take between
// the emitting object and the user data, and return. Each kind is written down
// once here, so a handler of another shape than its signal's does not compile.
template <class R, class... Args>
struct GtkSignal {
    const char* name;
};
inline constexpr GtkSignal<void> sigClicked{"clicked"};  // buttons and tool buttons
inline constexpr GtkSignal<void> sigToggled{"toggled"};
inline constexpr GtkSignal<void> sigActivate{"activate"};
inline constexpr GtkSignal<void> sigChanged{"changed"};  // editable texts and tree selections
inline constexpr GtkSignal<void> sigValueChanged{"value-changed"};
inline constexpr GtkSignal<void> sigDestroy{"destroy"};
inline constexpr GtkSignal<void> sigRealize{"realize"};
inline constexpr GtkSignal<gboolean, GdkEvent*> sigDeleteEvent{"delete-event"};
inline constexpr GtkSignal<gboolean, GdkEventKey*> sigKeyPress{"key-press-event"};
inline constexpr GtkSignal<gboolean, GdkEventButton*> sigButtonPress{"button-press-event"};
inline constexpr GtkSignal<gboolean, GdkEventButton*> sigButtonRelease{"button-release-event"};
inline constexpr GtkSignal<gboolean, GdkEventExpose*> sigExpose{"expose-event"};
inline constexpr GtkSignal<gboolean, GdkEventMotion*> sigMotionNotify{"motion-notify-event"};
inline constexpr GtkSignal<gboolean, GdkEventCrossing*> sigLeaveNotify{"leave-notify-event"};
inline constexpr GtkSignal<void, GtkAllocation*> sigSizeAllocate{"size-allocate"};
inline constexpr GtkSignal<gboolean, gint, gint, gboolean, GtkTooltip*> sigQueryTooltip{"query-tooltip"};
inline constexpr GtkSignal<void, GtkTreePath*, GtkTreeViewColumn*> sigRowActivated{"row-activated"};
inline constexpr GtkSignal<void, GdkDragContext*> sigDragBegin{"drag-begin"};
inline constexpr GtkSignal<void, GdkDragContext*, GtkSelectionData*, guint, guint> sigDragDataGet{"drag-data-get"};
inline constexpr GtkSignal<void, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint>
    sigDragDataReceived{"drag-data-received"};

// The handler type of a signal for an emitter of type Instance and user data
// of type Data (a procedure's type for a procedure handed on as the data).
template <class Instance, class Data, class R, class... Args>
struct GtkHandlerOf {
    using type = R (*)(Instance*, Args..., Data*);
};

// The user data as the object system stores it. A procedure goes in as an
// untyped pointer too: the platforms the toolkit runs on hold both alike.
template <class Data>
gpointer gtkUserData(Data* data) {
    if constexpr (std::is_function_v<Data>)
        return reinterpret_cast<gpointer>(data);
    else
        return const_cast<std::remove_const_t<Data>*>(data);
}

// Connects `handler` to `signal` of `instance`; the handler's type follows
// from the instance's and the data's, so a captureless lambda converts too.
// `destroy`, if given, runs on the data when the connection goes.
template <class Instance, class Data, class R, class... Args>
gulong gtkConnect(Instance* instance, GtkSignal<R, Args...> signal,
                  typename GtkHandlerOf<Instance, Data, R, Args...>::type handler, Data* data,
                  GConnectFlags flags = GConnectFlags(0), GClosureNotify destroy = nullptr) {
    // The one cast of a handler: the object system calls every handler through
    // its untyped callback type, with the arguments the signal declares. The
    // handler's type has been checked against those above.
    return g_signal_connect_data(instance, signal.name, reinterpret_cast<GCallback>(handler), gtkUserData(data),
                                 destroy, flags);
}
// Without user data: the handler takes an untyped pointer that is null.
template <class Instance, class R, class... Args>
gulong gtkConnect(Instance* instance, GtkSignal<R, Args...> signal,
                  typename GtkHandlerOf<Instance, void, R, Args...>::type handler,
                  GConnectFlags flags = GConnectFlags(0)) {
    return gtkConnect<Instance, void, R, Args...>(instance, signal, handler, nullptr, flags);
}
// The connection owns `data`, made with new, and deletes it when it goes.
template <class Instance, class Data, class R, class... Args>
gulong gtkConnectOwned(Instance* instance, GtkSignal<R, Args...> signal,
                       typename GtkHandlerOf<Instance, Data, R, Args...>::type handler, Data* data) {
    return gtkConnect(instance, signal, handler, data, GConnectFlags(0),
                      [](gpointer d, GClosure*) { delete static_cast<Data*>(d); });
}

// An accelerator's closure: the handler gets the group, the window, the key
// and its modifiers, and `data`.
using GtkAccelHandler = gboolean (*)(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer);
inline GClosure* gtkAccelClosure(GtkAccelHandler handler, gpointer data) {
    // As in gtkConnect: the closure calls through the untyped callback type.
    return g_cclosure_new(reinterpret_cast<GCallback>(handler), data, nullptr);
}

// ---- buttons ----
// Every push button of the layer's windows: its caption, its place and width
// in a fixed-position container (all buttons are gtkButtonHeight high) and its
// tooltip, none when empty. With a dialog and a procedure, a click hands that
// procedure of the dialog's record on (gtkForward).
inline constexpr int gtkButtonHeight = 25;
GtkWidget* gtkButton(GtkWidget* fixed, const std::string& caption, int x, int y, int width,
                     const std::string& tip = "");
GtkWidget* gtkButton(GtkWidget* fixed, const std::string& caption, int x, int y, int width, const std::string& tip,
                     DialogId which, void (*procedure)());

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
