// Dialog windows of the main window: the two-step new-project dialog and the
// about window, with the close-box and placement helpers the layer's dialogs
// share.
#include "app/commands.h"
#include "base/shell.h"
#include "base/ui.h"
#include "project/new_project_dialog.h"
#include "gtk/gtk_layer.h"

#include <gtk/gtk.h>
#include <gdk/gdkkeysyms.h>

// Dialog close boxes do nothing: dialogs end only through their buttons and keys.
gboolean gtkIgnoreDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

namespace {
// Runs once the window has its GdkWindow, which exists only after realize, and leaves the window
// manager only the move function, so its frame offers no resize, minimise or close.
void allowMoveOnly(GtkWidget* w, gpointer) {
    if (w->window) gdk_window_set_functions(w->window, GDK_FUNC_MOVE);
}
}  // namespace

// Three layers keep the window from being closed from outside: no close box, a delete event that
// is swallowed, and a frame limited to moving. The realize handler runs after GTK's own, so the
// GdkWindow exists; a window already realized gets the limit at once, since its realize signal
// will not fire again.
void gtkWithoutCloseBox(GtkWidget* window) {
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
    gtkConnect(window, sigDeleteEvent, gtkIgnoreDelete);
    gtkConnect(window, sigRealize, allowMoveOnly, G_CONNECT_AFTER);
    if (gtk_widget_get_realized(window)) allowMoveOnly(window, nullptr);
}

// Returns the widget it placed, so that a call can create, size and place a widget in one
// expression; a height of -1 leaves the widget's natural height.
GtkWidget* gtkPlace(GtkWidget* fixed, GtkWidget* w, int x, int y, int width, int height) {
    gtk_widget_set_size_request(w, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), w, x, y);
    return w;
}

namespace {

// ---- the new-project dialog's view ----

struct NewProjectWidgets {
    // All null until newProjectBuild, which resets the whole struct; window is also reached
    // through newProjectView, so uiDialogDestroy clears it there.
    GtkWidget* window = nullptr;
    GtkWidget* caption = nullptr;
    GtkWidget* name = nullptr;
    GtkWidget* drafter = nullptr;
    GtkWidget* ok = nullptr;
    bool syncing = false;  // widget signals caused by showing the record are not user changes
};
NewProjectWidgets npw;

// The text of the drafter combo box lives in its child entry, which both pull and the changed
// signal use.
GtkWidget* drafterEntry() { return gtk_bin_get_child(GTK_BIN(npw.drafter)); }

// Copies both entries into the dialog record and does nothing without a window; dialogKey and
// gtkForward call it before each command, so the core always sees what was typed.
void newProjectPull() {
    if (!npw.window) return;
    newProjectDialog.nameField = gtk_entry_get_text(GTK_ENTRY(npw.name));
    newProjectDialog.drafterField = gtk_entry_get_text(GTK_ENTRY(drafterEntry()));
}

// Writes the record into the widgets. Setting syncing around it stops the changed signals caused
// by these writes from being pulled back as user edits.
void newProjectSync() {
    if (!npw.window) return;
    const NewProjectDialogState& d = newProjectDialog;
    npw.syncing = true;
    gtk_window_set_title(GTK_WINDOW(npw.window), d.title.c_str());
    gtk_label_set_text(GTK_LABEL(npw.caption), d.caption.c_str());
    // Only a differing name is written, so a field the user is typing in is left as it is.
    if (d.nameField != gtk_entry_get_text(GTK_ENTRY(npw.name))) gtk_entry_set_text(GTK_ENTRY(npw.name), d.nameField.c_str());
    // The two fields share one place: only the one of the current step may
    // show, or the other covers it and takes its clicks.
    gtk_widget_set_visible(npw.name, !d.drafterStep);
    gtk_widget_set_visible(npw.drafter, d.drafterStep);
    gtk_widget_set_sensitive(npw.ok, d.okEnabled);
    npw.syncing = false;
}

// Focus follows the step: the drafter box in the drafter step, otherwise the name entry.
void newProjectFocus() {
    if (npw.window) gtk_widget_grab_focus(newProjectDialog.drafterStep ? npw.drafter : npw.name);
}

// A real edit is pulled first, then the core is told, so it judges the new text, for example
// whether OK may be enabled.
void newProjectChanged(GtkWidget*, gpointer) {
    if (npw.syncing) return;
    newProjectPull();
    newProjectDialogFieldChanged();
}

// Both fields are put at the same place (10, 60); newProjectSync decides which one shows. Returns
// false when no window could be made, leaving npw empty.
bool newProjectBuild() {
    const NewProjectDialogState& d = newProjectDialog;
    npw = NewProjectWidgets{};
    npw.window = gtkNewDialogWindow(DialogId::NewProject, d.title, d.frame.x, d.frame.y, 400, 300);
    if (!npw.window) return false;
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(npw.window), fixed);
    npw.caption = gtkPlace(fixed, gtk_label_new(d.caption.c_str()), 10, 10, 380, 50);
    gtk_misc_set_alignment(GTK_MISC(npw.caption), 0.0f, 0.5f);
    gtk_label_set_line_wrap(GTK_LABEL(npw.caption), TRUE);
    npw.name = gtkPlace(fixed, gtk_entry_new(), 10, 60, 380, 20);
    npw.drafter = gtk_combo_box_entry_new_text();
    for (const std::string& s : d.drafters) gtk_combo_box_append_text(GTK_COMBO_BOX(npw.drafter), s.c_str());
    gtkPlace(fixed, npw.drafter, 10, 60, 380, -1);
    npw.ok = gtkButton(fixed, lang(Text::NewProjectOk), 290, 265, 100, lang(Text::NewProjectOkTip) + "\"Return\" ",
                       DialogId::NewProject, newProjectDialogOk);
    gtkButton(fixed, lang(Text::NewProjectCancel), 180, 265, 100, lang(Text::NewProjectCancelTip) + "\"Esc\" ",
              DialogId::NewProject, newProjectDialogCancel);
    // OK starts disabled; the first sync sets it from okEnabled.
    gtk_widget_set_sensitive(npw.ok, FALSE);
    gtkConnect(npw.name, sigChanged, newProjectChanged);
    gtkConnect(drafterEntry(), sigChanged, newProjectChanged);
    return true;
}

// Gives the generic dialog code this dialog's build, sync, pull and focus, and the address of its
// window pointer, so it can test and clear the window.
const GtkDialogView newProjectView = {newProjectBuild, newProjectSync, newProjectPull, newProjectFocus, &npw.window};

// The toolkit's column of the dialog table: each dialog's view, in DialogId order.
struct GtkDialogRow {
    DialogId id;
    const GtkDialogView& (*view)();
};
// The lambdas capture nothing and so convert to the plain function pointers of GtkDialogRow; they
// pick the shared tool and page views by id.
constexpr GtkDialogRow viewRows[] = {
    {DialogId::Line, []() -> const GtkDialogView& { return gtkToolDialogView(DialogId::Line); }},
    {DialogId::Rectangle, []() -> const GtkDialogView& { return gtkToolDialogView(DialogId::Rectangle); }},
    {DialogId::Text, []() -> const GtkDialogView& { return gtkToolDialogView(DialogId::Text); }},
    {DialogId::NewProject, []() -> const GtkDialogView& { return newProjectView; }},
    {DialogId::Symbol, gtkSymbolDialogView},
    {DialogId::GoToPage, []() -> const GtkDialogView& { return gtkPageDialogView(DialogId::GoToPage); }},
    {DialogId::NewPage, []() -> const GtkDialogView& { return gtkPageDialogView(DialogId::NewPage); }},
    {DialogId::Properties, gtkPropertiesDialogView},
    {DialogId::Notes, gtkNotesDialogView},
    {DialogId::Settings, gtkSettingsDialogView},
};
// Checked at compile time: one row per DialogId and row i holding id i, so viewOf may index by the
// id without a search.
constexpr bool viewRowsInIdOrder() {
    if (std::size(viewRows) != size_t(DialogId::Count)) return false;
    for (size_t i = 0; i < std::size(viewRows); ++i)
        if (viewRows[i].id != DialogId(i)) return false;
    return true;
}
static_assert(viewRowsInIdOrder(), "one view row per dialog, in DialogId order");

const GtkDialogView& viewOf(DialogId which) { return viewRows[size_t(which)].view(); }

// ---- the frame every dialog shares ----

gboolean dialogKey(GtkWidget*, GdkEventKey* ev, gpointer data) {
    // The id arrives as the integer packed into the pointer by gtkNewDialogWindow. Return, Escape,
    // F1 and the arrow keys map to the commands of the dialog's key row; returning TRUE ends the
    // key's handling there.
    const DialogId which = DialogId(GPOINTER_TO_INT(data));
    const DialogKeys& keys = dialogRow(which).keys;
    CommandId id = cmdNone;
    switch (ev->keyval) {
    case GDK_Return: case GDK_KP_Enter: id = keys.ok; break;
    case GDK_Escape: id = keys.cancel; break;
    case GDK_F1: id = keys.help; break;
    case GDK_Up: case GDK_KP_Up: id = keys.up; break;
    case GDK_Down: case GDK_KP_Down: id = keys.down; break;
    default: return FALSE;
    }
    if (id == cmdNone) return FALSE;  // the key belongs to the focused widget
    viewOf(which).pull();
    dispatchCommand(id);
    return TRUE;
}

// The main window is made insensitive while a dialog shows, so it takes no input; backToMain
// undoes this when the dialog is hidden or destroyed.
void presentAboveMain(GtkWidget* w) {
    if (GtkWidget* main = gtkMainWindow()) gtk_widget_set_sensitive(main, FALSE);
    gtk_widget_show_all(w);
    gtk_window_present(GTK_WINDOW(w));
    gtk_window_set_keep_above(GTK_WINDOW(w), TRUE);
}

void backToMain() {
    if (GtkWidget* main = gtkMainWindow()) {
        gtk_widget_set_sensitive(main, TRUE);
        gtk_window_present(GTK_WINDOW(main));
    }
}

// Null when the dialog was never built or has been destroyed.
GtkWidget* windowOf(DialogId which) { return *viewOf(which).window; }

}  // namespace

// Fixed size, kept over the main window when there is one, placed at the given position, modal
// when the dialog table says so, and wired to dialogKey with its id.
GtkWidget* gtkNewDialogWindow(DialogId which, const std::string& title, int x, int y, int width, int height) {
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!w) return nullptr;
    gtk_window_set_title(GTK_WINDOW(w), title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
    gtk_widget_set_size_request(w, width, height);
    if (GtkWidget* main = gtkMainWindow()) gtk_window_set_transient_for(GTK_WINDOW(w), GTK_WINDOW(main));
    gtk_window_move(GTK_WINDOW(w), x, y);
    gtkWithoutCloseBox(w);  // the window ends through its own buttons and keys
    if (dialogRow(which).modal) gtk_window_set_modal(GTK_WINDOW(w), TRUE);
    gtkConnect(w, sigKeyPress, dialogKey, GINT_TO_POINTER(int(which)));
    return w;
}

void gtkForward(DialogId which, void (*procedure)()) {
    viewOf(which).pull();
    procedure();
}

// Every button gets the shared button height; an empty tip means no tooltip.
GtkWidget* gtkButton(GtkWidget* fixed, const std::string& caption, int x, int y, int width, const std::string& tip) {
    GtkWidget* b = gtkPlace(fixed, gtk_button_new_with_label(caption.c_str()), x, y, width, gtkButtonHeight);
    if (!tip.empty()) gtk_widget_set_tooltip_text(b, tip.c_str());
    return b;
}

// The click pulls the dialog's fields and then runs procedure, through gtkForward. The Target is
// created with new and handed to gtkConnectOwned with the connection.
GtkWidget* gtkButton(GtkWidget* fixed, const std::string& caption, int x, int y, int width, const std::string& tip,
                     DialogId which, void (*procedure)()) {
    GtkWidget* b = gtkButton(fixed, caption, x, y, width, tip);
    struct Target {
        DialogId which;
        void (*procedure)();
    };
    gtkConnectOwned(b, sigClicked, [](GtkWidget*, Target* t) { gtkForward(t->which, t->procedure); },
                    new Target{which, procedure});
    return b;
}

// Build, sync, show, sync again and focus; false when the view could not be built.
bool uiDialogCreate(DialogId which) {
    const GtkDialogView& v = viewOf(which);
    if (!v.build()) return false;
    v.sync();
    presentAboveMain(*v.window);
    v.sync();  // showing all widgets must not undo what the record hides
    v.focus();
    return true;
}

// A dialog that was never built stays unbuilt: showing needs uiDialogCreate first.
void uiDialogShow(DialogId which) {
    const GtkDialogView& v = viewOf(which);
    if (!*v.window) return;
    v.sync();
    presentAboveMain(*v.window);
    v.focus();
}

void uiDialogHide(DialogId which) {
    GtkWidget* w = windowOf(which);
    if (!w) return;
    // Shown again where the user left it, whatever the window manager would choose.
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(w), &x, &y);
    gtk_window_set_keep_above(GTK_WINDOW(w), FALSE);
    gtk_widget_hide(w);
    gtk_window_move(GTK_WINDOW(w), x, y);
    // The main window takes input again once the dialog is out of sight.
    backToMain();
}

// The shared window pointer is cleared after destruction, so later show, hide and position calls
// find no window.
void uiDialogDestroy(DialogId which) {
    GtkWidget** w = viewOf(which).window;
    if (!*w) return;
    gtk_widget_destroy(*w);
    *w = nullptr;
    backToMain();
}

// Reports 0, 0 for a dialog without a window.
void uiDialogPosition(DialogId which, int& x, int& y) {
    x = y = 0;
    if (GtkWidget* w = windowOf(which)) gtk_window_get_position(GTK_WINDOW(w), &x, &y);
}

void uiDialogKeepAbove(DialogId which, bool above) {
    GtkWidget* w = windowOf(which);
    if (!w) return;
    if (above) gtk_window_present(GTK_WINDOW(w));
    gtk_window_set_keep_above(GTK_WINDOW(w), above);
}

void uiDialogSync(DialogId which) { viewOf(which).sync(); }

void uiDialogFocus(DialogId which) { viewOf(which).focus(); }

// Runs the main loop one iteration at a time until a handler sets done, which is read through the
// reference each pass, or the window is destroyed; a modeless dialog returns at once.
void uiDialogRunModal(DialogId which, const bool& done) {
    if (!dialogRow(which).modal) return;
    GtkWidget* const* window = viewOf(which).window;
    while (!done && *window) gtk_main_iteration();
}

namespace {
// At most one about window: a second uiShowAbout only presents the open one.
GtkWidget* aboutWindow = nullptr;

// The main window was never made insensitive for the about window, so closing it only brings the
// main window forward instead of calling backToMain.
void closeAbout(GtkWidget*, gpointer) {
    if (aboutWindow) gtk_widget_destroy(aboutWindow);
    aboutWindow = nullptr;
    if (gtk.main) gtk_window_present(GTK_WINDOW(gtk.main));
}

// Returning TRUE stops GTK's default destroy, because closeAbout has destroyed the window itself.
gboolean aboutDelete(GtkWidget*, GdkEvent*, gpointer) {
    closeAbout(nullptr, nullptr);
    return TRUE;
}
}  // namespace

void uiShowAbout(const std::string& title, const std::string& button, const std::string& text) {
    if (aboutWindow) {
        gtk_window_present(GTK_WINDOW(aboutWindow));
        return;
    }
    aboutWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(aboutWindow), title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(aboutWindow), FALSE);
    gtk_window_set_position(GTK_WINDOW(aboutWindow), GTK_WIN_POS_CENTER);
    gtk_widget_set_size_request(aboutWindow, 500, 500);
    gtkConnect(aboutWindow, sigDeleteEvent, aboutDelete);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(aboutWindow), fixed);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    // A length of -1 takes the text up to its terminating null.
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.c_str(), -1);
    gtkPlace(fixed, gtkScrolled(view), 10, 10, 480, 445);
    gtkConnect(gtkButton(fixed, button, 390, 465, 100), sigClicked, closeAbout);
    gtk_widget_show_all(aboutWindow);
}
