// The toolkit layer: GTK+ 2 windows, widgets and the event loop behind the
// plain functions of app/ui.h. Nothing else in the program includes GTK.
#include "app/commands.h"
#include "base/messages.h"
#include "base/shell.h"
#include "app/startup.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"
#include "gtk/catalogue_tree.h"
#include "canvas/canvas.h"
#include "library/catalogue.h"
#include "project/lifecycle.h"
#include "render/raster.h"
#include "render/renderer.h"

#include <gtk/gtk.h>
#include <gdk/gdkkeysyms.h>
#include <sys/wait.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <map>

namespace {

// Holds every widget of the main window and the lookups used to enable, disable and relabel them,
// in the single instance g. Most pointers stay null until the matching uiBuild or uiOpen function
// has run.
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
    // The two status fields, index 0 and 1, built by uiBuildStatusBar with widths 120 and 750.
    GtkWidget* status[2] = {nullptr, nullptr};
    // Non-null exactly while the busy box is open; uiBusyBoxIsOpen and uiBusyBoxOpen test it.
    GtkWidget* busy = nullptr;
    GtkAccelGroup* accel = nullptr;
    // Popup menus built once by uiBuildPopupMenus, in the order popupSpecs gives them.
    std::vector<GtkWidget*> popups;
    // Menu item by command id, for enabling and disabling. If an id is made twice, the later item
    // replaces the earlier one here.
    std::map<int, GtkWidget*> menuItems;
    // The left caption label of each menu item by command id, so uiSetMenuItemCaption can change
    // the text without touching the shortcut label.
    std::map<int, GtkWidget*> menuCaptionLabels;
    std::map<int, GtkWidget*> toolButtons;
    // Selects which raster canvasExpose paints; shownRaster maps it.
    CanvasPicture shown = CanvasPicture::Empty;
    Raster displayShown;  // the display image as it was when last shown
    // Set in main once gtk_init_check succeeds. Before that, uiMessage shows nothing and returns
    // 0.
    bool toolkitUp = false;
};
GtkState g;

// Copies packed RGB rows one by one, because a pixbuf's row stride may be padded beyond width * 3.
// A 301-pixel row is 903 bytes in the raster, but the pixbuf row may be 904. The caller owns the
// returned pixbuf and must unref it.
GdkPixbuf* pixbufFromRaster(const Raster& r) {
    if (r.empty()) return nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, r.width, r.height);
    if (!pb) return nullptr;
    int stride = gdk_pixbuf_get_rowstride(pb);
    guchar* px = gdk_pixbuf_get_pixels(pb);
    for (int y = 0; y < r.height; ++y) memcpy(px + size_t(y) * stride, r.at(0, y), size_t(r.width) * 3);
    return pb;
}

// Dialog close boxes do nothing: dialogs end only through their buttons and keys.
gboolean ignoreDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

gboolean mainDelete(GtkWidget* w, GdkEvent*, gpointer) {
    // While a tool window has it disabled, the main window asks nothing to end.
    if (gtk_widget_is_sensitive(w)) shell.quitRequested = 1;
    return TRUE;
}

// Shared by menu items and toolbar buttons; the command id was packed into the data pointer when
// they were connected.
void onCommand(GtkWidget*, gpointer id) { dispatchCommand(GPOINTER_TO_INT(id)); }

gboolean onAccel(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer id) {
    dispatchCommand(GPOINTER_TO_INT(id));
    return TRUE;
}

// Picks the raster for the current picture. Display uses the canvas's own copy rather than
// displayImage, which may already have changed.
const Raster* shownRaster() {
    switch (g.shown) {
    case CanvasPicture::Empty: return &fixedImages.emptyCanvas;
    case CanvasPicture::Page: return &pageImage;
    case CanvasPicture::Display: return &g.displayShown;
    }
    return nullptr;
}

// Works like paintRaster with the picture fixed at the canvas's top left. Only the exposed part
// inside the picture is copied, and the rest of the canvas is left unpainted.
gboolean canvasExpose(GtkWidget* w, GdkEventExpose* ev, gpointer) {
    const Raster* r = shownRaster();
    if (!r || r->empty()) return TRUE;
    // The picture's top-left pixel is the widget's: a pointer position on the
    // canvas is used directly as a page coordinate.
    const int ox = 0, oy = 0;
    GdkRectangle pic = {ox, oy, r->width, r->height}, clip;
    if (!gdk_rectangle_intersect(&ev->area, &pic, &clip)) return TRUE;
    gdk_draw_rgb_image(w->window, w->style->fg_gc[GTK_STATE_NORMAL], clip.x, clip.y, clip.width, clip.height,
                       GDK_RGB_DITHER_NONE, const_cast<guchar*>(r->at(clip.x - ox, clip.y - oy)), r->width * 3);
    return TRUE;
}

// The toolkit reports a double click as two presses and releases plus a
// double-press event; the release that ends the double click is not a click
// of its own, so a double click acts once.
bool releaseEndsDoubleClick = false;

// Returns FALSE so the press still reaches other handlers. A single press clears the flag and a
// double-press sets it.
gboolean canvasPress(GtkWidget*, GdkEventButton* ev, gpointer) {
    releaseEndsDoubleClick = ev->type == GDK_2BUTTON_PRESS;
    return FALSE;
}

// Clicks are reported on button release, from the position the last canvas pass sampled.
gboolean canvasRelease(GtkWidget*, GdkEventButton* ev, gpointer) {
    // Handles only plain releases; anything else goes on unhandled.
    if (ev->type != GDK_BUTTON_RELEASE) return FALSE;
    if (releaseEndsDoubleClick) {
        releaseEndsDoubleClick = false;
        return TRUE;
    }
    // No coordinates are passed: the click handlers work from the position the last canvas pass
    // sampled. Buttons other than 1 and 3 are consumed without effect.
    if (ev->button == 1) canvasLeftClick();
    else if (ev->button == 3) canvasRightClick();
    return TRUE;
}

// Reads the string in column 0. The model hands out a copy, which is freed here, and a null string
// gives "".
std::string rowText(GtkTreeModel* m, GtkTreeIter* it) {
    gchar* t = nullptr;
    gtk_tree_model_get(m, it, 0, &t, -1);
    std::string r = t ? t : "";
    g_free(t);
    return r;
}

// Left clicks on a row of the open-projects list switch projects.
gboolean projectListRelease(GtkWidget* view, GdkEventButton* ev, gpointer) {
    int row = 0;
    std::string text;
    // The project list reports the clicked row's text.
    if (ev->button == 1 && gtkListRowAt(view, ev, row, text)) projectListClicked(text);
    return FALSE;
}

// Left clicks on a row of the favourites list arm that favourite.
gboolean favouritesListRelease(GtkWidget* view, GdkEventButton* ev, gpointer) {
    int row = 0;
    std::string text;
    // The favourites list reports the row number counted from 1, not its text.
    if (ev->button == 1 && gtkListRowAt(view, ev, row, text)) favouritesListClicked(row);
    return FALSE;
}

// A menu item showing its caption on the left and the literal shortcut suffix on the right.
GtkWidget* makeMenuItem(int id, const std::string& caption, const char* suffix) {
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* box = gtk_hbox_new(FALSE, 12);
    GtkWidget* left = gtk_label_new(caption.c_str());
    gtk_misc_set_alignment(GTK_MISC(left), 0.0f, 0.5f);
    gtk_box_pack_start(GTK_BOX(box), left, TRUE, TRUE, 0);
    std::string s = suffix ? suffix : "";
    // One leading tab is dropped, so a suffix "\tCtrl+N" shows as "Ctrl+N".
    if (!s.empty() && s[0] == '\t') s.erase(0, 1);
    if (!s.empty()) {
        GtkWidget* right = gtk_label_new(s.c_str());
        gtk_misc_set_alignment(GTK_MISC(right), 1.0f, 0.5f);
        // The shortcut label is made insensitive so it is drawn greyed, apart from the caption.
        gtk_widget_set_sensitive(right, FALSE);
        gtk_box_pack_end(GTK_BOX(box), right, FALSE, FALSE, 0);
    }
    gtk_container_add(GTK_CONTAINER(item), box);
    g_signal_connect(item, "activate", G_CALLBACK(onCommand), GINT_TO_POINTER(id));
    g.menuItems[id] = item;
    g.menuCaptionLabels[id] = left;
    return item;
}

// Builds one menu from specs. An id of 0 gives a separator; a recent-files entry gives a submenu
// of five fixed slots; every other item gives a caption plus shortcut.
GtkWidget* buildMenu(const std::vector<MenuItemSpec>& items, const std::vector<RecentItem>* recent) {
    GtkWidget* menu = gtk_menu_new();
    for (const MenuItemSpec& it : items) {
        if (it.id == 0) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        } else if (it.recentSubmenu) {
            GtkWidget* sub = gtk_menu_item_new_with_label(lang(it.caption).c_str());
            GtkWidget* subMenu = gtk_menu_new();
            // The slots always number five, with ids 195 to 199 for k = 1 to 5. A slot without a
            // recent entry keeps an empty caption and is disabled, so uiSetMenuItemCaption can
            // fill it later.
            for (int k = 1; k <= 5; ++k) {
                const RecentItem* r = recent && size_t(k) <= recent->size() ? &(*recent)[size_t(k - 1)] : nullptr;
                GtkWidget* mi = makeMenuItem(194 + k, r ? r->caption : std::string(), "");
                gtk_widget_set_sensitive(mi, r && r->enabled);
                gtk_menu_shell_append(GTK_MENU_SHELL(subMenu), mi);
            }
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(sub), subMenu);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), sub);
        } else {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), makeMenuItem(it.id, lang(it.caption), it.suffix));
        }
    }
    return menu;
}

// Only queues a redraw; canvasExpose paints on the next expose event.
void showCanvasNow() {
    if (g.canvas) gtk_widget_queue_draw(g.canvas);
}

// One turn of the loop: the event goes to its widget, then the canvas pass runs,
// whatever the event was; a quit request ends the run after the turn.
// Putting the busy box on the screen needs a few turns of the toolkit, and
// they come while a redraw or a load is under way: a click, key or menu
// choice handled then would change the element list beneath it. Such input
// is dropped, and the program's own turn waits for the work to end.
bool busyBoxAppearing = false;

// Lists the events that come from the user, which are dropped while the busy box is appearing.
// Expose, configure and focus events still go through.
bool isUserInput(GdkEventType t) {
    switch (t) {
    case GDK_BUTTON_PRESS: case GDK_2BUTTON_PRESS: case GDK_3BUTTON_PRESS: case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS: case GDK_KEY_RELEASE: case GDK_MOTION_NOTIFY: case GDK_SCROLL:
    case GDK_DRAG_ENTER: case GDK_DRAG_LEAVE: case GDK_DRAG_MOTION: case GDK_DROP_START:
        return true;
    default:
        return false;
    }
}

// Every event passes through this function once uiRunEventLoop has set it as the event handler.
void eventTurn(GdkEvent* ev, gpointer) {
    if (busyBoxAppearing) {
        // While the busy box is appearing, input is discarded and no canvas pass runs, so the work
        // under way sees no change.
        if (!isUserInput(ev->type)) gtk_main_do_event(ev);
        return;
    }
    gtk_main_do_event(ev);
    // A repaint only puts on the screen what has already been shown; a pass
    // after it would draw its preview again, which asks for another repaint,
    // and so on without end (and the busy box's wait for a quiet queue
    // would never return).
    if (ev->type == GDK_EXPOSE) return;
    // The canvas pass runs after every event other than an expose, including motion anywhere on
    // the main window.
    endEventTurn();
}

}  // namespace


GtkWidget* gtkMainWindow() { return g.main; }

// Sets the size request first, then puts the widget at x, y in the fixed container. It returns the
// widget so a caller can place and keep it in one expression.
GtkWidget* gtkPlace(GtkWidget* fixed, GtkWidget* w, int x, int y, int width, int height) {
    gtk_widget_set_size_request(w, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), w, x, y);
    return w;
}

// A headerless list with one string column. After the unref, the view holds the only reference to
// the store.
GtkWidget* gtkMakeList() {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", cell, "text", 0, NULL);
    return view;
}

// Appends the text as a new last row; the view's model must be a list store with a string in
// column 0.
void gtkAppendRow(GtkWidget* view, const std::string& text) {
    GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view)));
    GtkTreeIter it;
    gtk_list_store_append(store, &it);
    gtk_list_store_set(store, &it, 0, text.c_str(), -1);
}

// Scroll bars appear only when the child is larger than the visible area.
GtkWidget* gtkScrolled(GtkWidget* child) {
    GtkWidget* sw = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(sw), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(sw), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(sw), child);
    return sw;
}

// Finds the row under a button event. row is counted from 1, so a click on the third row gives 3.
// It returns false on the empty area below the rows and leaves row and text unchanged there.
bool gtkListRowAt(GtkWidget* view, const GdkEventButton* ev, int& row, std::string& text) {
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(view), int(ev->x), int(ev->y), &path, nullptr, nullptr, nullptr))
        return false;
    GtkTreeModel* m = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
    GtkTreeIter it;
    const bool found = gtk_tree_path_get_depth(path) > 0 && gtk_tree_model_get_iter(m, &it, path);
    if (found) {
        row = gtk_tree_path_get_indices(path)[0] + 1;
        text = rowText(m, &it);
    }
    gtk_tree_path_free(path);
    return found;
}

namespace {
// Needs the window's GdkWindow, so it can act only after realization. It leaves only moving to the
// window manager.
void allowMoveOnly(GtkWidget* w, gpointer) {
    if (w->window) gdk_window_set_functions(w->window, GDK_FUNC_MOVE);
}
}  // namespace

// Removes closing in three ways: no close decoration, a delete event that does nothing, and
// window-manager functions limited to moving.
void gtkWithoutCloseBox(GtkWidget* window) {
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "delete-event", G_CALLBACK(ignoreDelete), nullptr);
    g_signal_connect_after(window, "realize", G_CALLBACK(allowMoveOnly), nullptr);
    // A window that is already realized will not emit realize again, so the limit is applied at
    // once.
    if (gtk_widget_get_realized(window)) allowMoveOnly(window, nullptr);
}

// ---- seam ----

int uiMessage(const std::string& title, const std::string& text, int kind) {
    // Without a toolkit there is no dialog; the caller sees 0, the same as an unknown response.
    if (!g.toolkitUp) return 0;
    GtkWidget* d = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(d), title.c_str());
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(d), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    // The dialog is tied to the main window only while that window is visible, as during startup
    // it may not be.
    if (g.main && gtk_widget_get_visible(g.main)) gtk_window_set_transient_for(GTK_WINDOW(d), GTK_WINDOW(g.main));
    gtkWithoutCloseBox(d);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_misc_set_padding(GTK_MISC(label), 10, 10);
    // Long texts wrap rather than make a dialog wider than the smallest screen.
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);  // long paths too
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(d)->vbox), label, TRUE, TRUE, 0);
    GtkWidget* first = nullptr;
    // Each button's response is the value returned: OK gives 1, Yes gives 6, No gives 7 and Cancel
    // gives 2.
    switch (buttonsForKind(kind)) {
    case ButtonSet::Ok:
        first = gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_OK, 1);
        break;
    case ButtonSet::YesNo:
        first = gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_YES, 6);
        gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_NO, 7);
        break;
    case ButtonSet::YesNoCancel:
        first = gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_YES, 6);
        gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_NO, 7);
        gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_CANCEL, 2);
        break;
    }
    gtk_widget_show_all(d);
    gtk_widget_grab_focus(first);
    int r;
    // A delete event runs the dialog again, so only a button ends it.
    do {
        r = gtk_dialog_run(GTK_DIALOG(d));
    } while (r == GTK_RESPONSE_DELETE_EVENT);
    gtk_widget_destroy(d);
    // Any response other than the four button values returns 0.
    if (r != 1 && r != 2 && r != 6 && r != 7) r = 0;
    // Gives the focus back to the main window once the dialog is gone.
    if (g.main && gtk_widget_get_visible(g.main)) gtk_window_present(GTK_WINDOW(g.main));
    return r;
}

// Flushes every stdio stream, then ends at once. _Exit runs no destructors or atexit handlers.
void uiTerminate() {
    std::fflush(nullptr);
    std::_Exit(0);
}

// Reports the size of monitor 0 only, not of the whole screen.
bool uiScreenSize(int& w, int& h) {
    GdkScreen* s = gdk_screen_get_default();
    if (!s) return false;
    GdkRectangle r;
    gdk_screen_get_monitor_geometry(s, 0, &r);
    w = r.width;
    h = r.height;
    return true;
}

// Shows an undecorated box that takes no focus at a fixed position of 437, 300. A second call
// while it is open returns None and makes no new window.
BusyBoxFailure uiBusyBoxOpen() {
    if (g.busy) return BusyBoxFailure::None;
    g.busy = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!g.busy) return BusyBoxFailure::Window;
    gtk_window_set_decorated(GTK_WINDOW(g.busy), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(g.busy), TRUE);
    gtk_window_set_accept_focus(GTK_WINDOW(g.busy), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(g.busy), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(g.busy), 150, 100);
    gtk_window_move(GTK_WINDOW(g.busy), 437, 300);
    g_signal_connect(g.busy, "delete-event", G_CALLBACK(ignoreDelete), nullptr);
    gtk_widget_set_size_request(g.busy, 150, 100);
    GtkWidget* fixed = gtk_fixed_new();
    GtkWidget* frame = gtk_frame_new(nullptr);
    GtkWidget* label = gtk_label_new(lang(92).c_str());
    BusyBoxFailure result = BusyBoxFailure::Contents;
    // If any inner widget cannot be made, the empty window is still shown and Contents is
    // reported.
    if (fixed && frame && label) {
        gtk_widget_set_size_request(frame, 146, 96);
        gtk_fixed_put(GTK_FIXED(fixed), frame, 2, 1);
        gtk_widget_set_size_request(label, 130, 20);
        gtk_fixed_put(GTK_FIXED(fixed), label, 10, 40);
        gtk_container_add(GTK_CONTAINER(g.busy), fixed);
        result = BusyBoxFailure::None;
    }
    gtk_widget_show_all(g.busy);
    busyBoxAppearing = true;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    busyBoxAppearing = false;
    return result;
}

void uiBusyBoxClose() {
    if (!g.busy) return;
    gtk_widget_destroy(g.busy);
    g.busy = nullptr;
}

bool uiBusyBoxIsOpen() { return g.busy != nullptr; }

void uiSetStatus(int field, const std::string& text) {
    // Only fields 0 and 1 exist; any other index, or a bar not yet built, is ignored.
    if (field < 0 || field > 1 || !g.status[field]) return;
    // Setting a label lays it out again, which is an event of its own; the
    // canvas pass after it would set the same text again, without end.
    if (text == gtk_label_get_text(GTK_LABEL(g.status[field]))) return;
    gtk_label_set_text(GTK_LABEL(g.status[field]), text.c_str());
}

// Records which picture to paint and queues a redraw. The Display image is copied first because
// displayImage may change before the expose comes.
void uiShowCanvas(CanvasPicture p) {
    g.shown = p;
    // A preview refreshes the display image from the page right after showing
    // it; the canvas keeps its own copy of what was shown until it is drawn.
    if (p == CanvasPicture::Display) copyRaster(g.displayShown, displayImage);
    showCanvasNow();
}

// Opens the font dialog preset to the current font and size, such as "Sans 12". It returns true,
// with name and size updated, only when OK was pressed and a family could be read.
bool uiChooseFont(std::string& name, int& size) {
    GtkWidget* d = gtk_font_selection_dialog_new(lang(249).c_str());
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    gtkWithoutCloseBox(d);
    std::string preset = name + " " + std::to_string(size);
    gtk_font_selection_dialog_set_font_name(GTK_FONT_SELECTION_DIALOG(d), preset.c_str());
    int r = gtk_dialog_run(GTK_DIALOG(d));
    bool ok = false;
    if (r == GTK_RESPONSE_OK) {
        gchar* fn = gtk_font_selection_dialog_get_font_name(GTK_FONT_SELECTION_DIALOG(d));
        if (fn) {
            PangoFontDescription* desc = pango_font_description_from_string(fn);
            const char* fam = pango_font_description_get_family(desc);
            // Pango measures size in PANGO_SCALE units, so 12288 / 1024 gives 12. A font name
            // without a size gives 0, and then the old size is kept.
            int sz = pango_font_description_get_size(desc) / PANGO_SCALE;
            if (fam && *fam) {
                name = fam;
                size = sz > 0 ? sz : size;
                ok = true;
            }
            pango_font_description_free(desc);
            g_free(fn);
        }
    }
    gtk_widget_destroy(d);
    return ok;
}

// A popup window gets no window-manager frame. If the image cannot be made, the function returns
// false and the window is never shown.
bool uiOpenSplash(const Raster& splash) {
    g.splash = gtk_window_new(GTK_WINDOW_POPUP);
    if (!g.splash) return false;
    gtk_window_set_decorated(GTK_WINDOW(g.splash), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(g.splash), 300, 150);
    gtk_window_set_position(GTK_WINDOW(g.splash), GTK_WIN_POS_CENTER);
    GdkPixbuf* pb = pixbufFromRaster(splash);
    GtkWidget* img = pb ? gtk_image_new_from_pixbuf(pb) : nullptr;
    if (pb) g_object_unref(pb);
    if (!img) return false;
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(img, 300, 150);
    gtk_fixed_put(GTK_FIXED(fixed), img, 0, 0);
    gtk_container_add(GTK_CONTAINER(g.splash), fixed);
    gtk_widget_show_all(g.splash);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return true;
}

// Creates the fixed-size main window, its vertical box and its accelerator group. It must run
// before the uiBuild functions, which pack into g.vbox, and before uiRegisterShortcuts, which uses
// g.accel.
bool uiOpenMainWindow(int x, int y) {
    g.main = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!g.main) return false;
    gtk_window_set_title(GTK_WINDOW(g.main), appTitle);
    gtk_window_set_resizable(GTK_WINDOW(g.main), FALSE);
    gtk_widget_set_size_request(g.main, 1020, 670);
    gtk_window_move(GTK_WINDOW(g.main), x, y);
    g_signal_connect(g.main, "delete-event", G_CALLBACK(mainDelete), nullptr);
    gtk_widget_add_events(g.main, GDK_POINTER_MOTION_MASK);  // motion anywhere on the window is a turn
    g.vbox = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(g.main), g.vbox);
    g.accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(g.main), g.accel);
    return true;
}

bool uiBuildMenuBar(const std::vector<RecentItem>& recent) {
    g.menuBar = gtk_menu_bar_new();
    if (!g.menuBar) return false;
    for (const MenuSpec& m : menuBarSpec()) {
        // A spec with a title id of 0 uses its literal title instead of a language text.
        std::string title = m.title ? lang(m.title) : std::string(m.literalTitle);
        GtkWidget* top = gtk_menu_item_new_with_label(title.c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), buildMenu(m.items, &recent));
        gtk_menu_shell_append(GTK_MENU_SHELL(g.menuBar), top);
    }
    gtk_box_pack_start(GTK_BOX(g.vbox), g.menuBar, FALSE, FALSE, 0);
    return true;
}

// Builds each popup menu and shows its items now; popping the menu up happens elsewhere. It
// returns false at the first menu that cannot be made.
bool uiBuildPopupMenus() {
    for (const PopupSpec& p : popupSpecs()) {
        GtkWidget* m = buildMenu(p.items, nullptr);
        if (!m) return false;
        gtk_widget_show_all(m);
        g.popups.push_back(m);
    }
    return true;
}

// An id of 0 gives a separator and a non-empty stock name gives a stock icon. Any other button
// loads its picture from the images folder as name + ".png".
bool uiBuildToolbar() {
    GtkWidget* tb = gtk_toolbar_new();
    if (!tb) return false;
    gtk_toolbar_set_style(GTK_TOOLBAR(tb), GTK_TOOLBAR_ICONS);
    std::map<int, GtkWidget*> buttons;
    for (const ToolButtonSpec& b : toolbarSpec()) {
        GtkToolItem* item;
        if (b.id == 0) {
            item = gtk_separator_tool_item_new();
        } else if (*b.stock) {
            item = gtk_tool_button_new_from_stock(b.stock);
        } else {
            std::string path = shell.imagesFolder + b.picture + ".png";
            GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
            // The toolbar pictures are fixed images like the others: one that
            // cannot be loaded ends the program, naming the file.
            if (!pb) fatalImageLoad(path);
            GtkWidget* img = gtk_image_new_from_pixbuf(pb);
            g_object_unref(pb);
            item = gtk_tool_button_new(img, nullptr);
        }
        if (b.id != 0) {
            gtk_widget_set_tooltip_text(GTK_WIDGET(item), lang(b.tooltip).c_str());
            g_signal_connect(item, "clicked", G_CALLBACK(onCommand), GINT_TO_POINTER(b.id));
            buttons[b.id] = GTK_WIDGET(item);
        }
        gtk_toolbar_insert(GTK_TOOLBAR(tb), item, -1);
    }
    g.toolbar = tb;
    // The map is replaced as a whole, so calling this twice leaves only the second toolbar's
    // buttons reachable.
    g.toolButtons = buttons;
    gtk_box_pack_start(GTK_BOX(g.vbox), tb, FALSE, FALSE, 0);
    return true;
}

// Places the 883×577 canvas at the top left of a fixed area. Beside it, from x = 885, come the
// captions and the open-projects and favourites lists.
bool uiBuildMainWidgets() {
    GtkWidget* fixed = gtk_fixed_new();
    if (!fixed) return false;
    g.area = fixed;
    g.canvas = gtk_drawing_area_new();
    gtk_widget_set_size_request(g.canvas, 883, 577);
    // Leaving the canvas must make a turn of its own, so that a preview goes
    // when the pointer moves onto the panel.
    gtk_widget_add_events(g.canvas, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                        GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(g.canvas, "expose-event", G_CALLBACK(canvasExpose), nullptr);
    g_signal_connect(g.canvas, "button-press-event", G_CALLBACK(canvasPress), nullptr);
    g_signal_connect(g.canvas, "button-release-event", G_CALLBACK(canvasRelease), nullptr);
    gtk_fixed_put(GTK_FIXED(fixed), g.canvas, 0, 0);

    GtkWidget* cap1 = gtk_label_new(lang(325).c_str());
    gtk_misc_set_alignment(GTK_MISC(cap1), 0.0f, 0.5f);
    gtk_widget_set_size_request(cap1, 133, 25);
    gtk_fixed_put(GTK_FIXED(fixed), cap1, 885, 10);
    g.projectList = gtkMakeList();
    g_signal_connect(g.projectList, "button-release-event", G_CALLBACK(projectListRelease), nullptr);
    GtkWidget* sw1 = gtkScrolled(g.projectList);
    gtk_widget_set_size_request(sw1, 133, 120);
    gtk_fixed_put(GTK_FIXED(fixed), sw1, 885, 40);

    // The favourites caption joins two language texts over two lines, so it is given 50 pixels of
    // height.
    GtkWidget* cap2 = gtk_label_new((lang(326) + "\n" + lang(327)).c_str());
    gtk_misc_set_alignment(GTK_MISC(cap2), 0.0f, 0.5f);
    gtk_widget_set_size_request(cap2, 133, 50);
    gtk_fixed_put(GTK_FIXED(fixed), cap2, 885, 175);
    g.favouritesList = gtkMakeList();
    g_signal_connect(g.favouritesList, "button-release-event", G_CALLBACK(favouritesListRelease), nullptr);
    GtkWidget* sw2 = gtkScrolled(g.favouritesList);
    gtk_widget_set_size_request(sw2, 133, 340);
    gtk_fixed_put(GTK_FIXED(fixed), sw2, 885, 225);
    // The favourites are listed once, here, in the order of favouriteEntries; the row number a
    // click reports follows that order.
    for (const FavouriteEntry& f : favouriteEntries) gtkAppendRow(g.favouritesList, f.Bezeichnung);

    gtk_box_pack_start(GTK_BOX(g.vbox), fixed, TRUE, TRUE, 0);
    // A freshly built canvas shows the empty picture until uiShowCanvas picks another.
    g.shown = CanvasPicture::Empty;
    return true;
}

// Binds each main shortcut on the main window's group to its command. Text that cannot be parsed
// is skipped, and g.accel must already exist.
void uiRegisterShortcuts() {
    for (const ShortcutSpec& s : mainShortcuts()) {
        guint key = 0;
        GdkModifierType mods = GdkModifierType(0);
        gtk_accelerator_parse(s.accelerator, &key, &mods);
        if (!key) continue;
        GClosure* c = g_cclosure_new(G_CALLBACK(onAccel), GINT_TO_POINTER(s.id), nullptr);
        gtk_accel_group_connect(g.accel, key, mods, GtkAccelFlags(0), c);
    }
}

// Packed from the end of the main box, so the two fields sit at the bottom below the canvas area.
// A height of -1 keeps each frame's natural height.
bool uiBuildStatusBar() {
    GtkWidget* box = gtk_hbox_new(FALSE, 2);
    if (!box) return false;
    const int widths[2] = {120, 750};
    for (int i = 0; i < 2; ++i) {
        GtkWidget* frame = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
        gtk_widget_set_size_request(frame, widths[i], -1);
        g.status[i] = gtk_label_new("");
        gtk_misc_set_alignment(GTK_MISC(g.status[i]), 0.0f, 0.5f);
        gtk_container_add(GTK_CONTAINER(frame), g.status[i]);
        gtk_box_pack_start(GTK_BOX(box), frame, FALSE, FALSE, 0);
    }
    gtk_box_pack_end(GTK_BOX(g.vbox), box, FALSE, FALSE, 0);
    return true;
}

void uiFinishSplash(int ms) {
    // Waits until the given number of milliseconds is up, processing events every 10 ms; 1500 ms
    // sets the end 1,500,000 microseconds ahead. Only then is the splash destroyed and the main
    // window shown.
    gint64 until = g_get_monotonic_time() + gint64(ms) * 1000;
    while (g_get_monotonic_time() < until) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(10000);
    }
    if (g.splash) {
        gtk_widget_destroy(g.splash);
        g.splash = nullptr;
    }
    gtk_widget_show_all(g.main);
    gtk_window_present(GTK_WINDOW(g.main));
}

bool uiMainWindowActive() {
    // True only when the main window exists, accepts input, and holds the focus.
    return g.main && gtk_widget_get_sensitive(g.main) && gtk_window_is_active(GTK_WINDOW(g.main));
}

bool uiPointerOnMainWindow(int& x, int& y) {
    // Fails until the canvas is realized. The position is relative to the canvas and can lie
    // outside it, below 0 or beyond its size.
    if (!g.canvas || !g.canvas->window) return false;
    gtk_widget_get_pointer(g.canvas, &x, &y);
    return true;
}

void uiMainWindowPosition(int& x, int& y) {
    // Reports 0, 0 when there is no main window.
    x = y = 0;
    if (g.main) gtk_window_get_position(GTK_WINDOW(g.main), &x, &y);
}

void uiSetMainTitle(const std::string& t) {
    if (g.main) gtk_window_set_title(GTK_WINDOW(g.main), t.c_str());
}

// Ids without a menu item are ignored, and so are those of the two functions below.
void uiSetMenuItemEnabled(int id, bool enabled) {
    auto it = g.menuItems.find(id);
    if (it != g.menuItems.end()) gtk_widget_set_sensitive(it->second, enabled);
}

void uiSetToolButtonEnabled(int id, bool enabled) {
    auto it = g.toolButtons.find(id);
    if (it != g.toolButtons.end()) gtk_widget_set_sensitive(it->second, enabled);
}

void uiSetMenuItemCaption(int id, const std::string& caption) {
    auto it = g.menuCaptionLabels.find(id);
    if (it != g.menuCaptionLabels.end()) gtk_label_set_text(GTK_LABEL(it->second), caption.c_str());
}

namespace {

// Makes a modal open or save dialog, tied to the main window only while it is visible. Only a save
// dialog takes the file name from the preset.
GtkWidget* fileChooser(bool save, const std::string& title, const std::string& preset, const std::string& filter) {
    GtkWidget* d = gtk_file_chooser_dialog_new(title.c_str(), g.main && gtk_widget_get_visible(g.main) ? GTK_WINDOW(g.main) : nullptr,
                                               save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                               GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                                               save ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, NULL);
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
    // The preset is a folder, optionally followed by a file name or pattern.
    size_t slash = preset.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : preset.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? preset : preset.substr(slash + 1);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), folder.c_str());
    if (save && !file.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), file.c_str());
    if (!filter.empty()) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, filter.c_str());
        // The filter text serves as both its shown name and its pattern, as in "*.png".
        gtk_file_filter_add_pattern(f, filter.c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), f);
    }
    return d;
}

// Returns the chosen path, or "" on cancel. It always destroys the dialog and then raises the main
// window.
std::string runChooser(GtkWidget* d) {
    std::string result;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
        gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
        if (f) result = f;
        g_free(f);
    }
    gtk_widget_destroy(d);
    if (g.main) gtk_window_present(GTK_WINDOW(g.main));
    return result;
}

GtkTreeModel* listModel(GtkWidget* view) { return gtk_tree_view_get_model(GTK_TREE_VIEW(view)); }

// Stops at the first row whose text matches, so when names repeat only the first is found.
bool findRow(GtkWidget* view, const std::string& text, GtkTreeIter* out) {
    GtkTreeModel* m = listModel(view);
    GtkTreeIter it;
    for (gboolean ok = gtk_tree_model_get_iter_first(m, &it); ok; ok = gtk_tree_model_iter_next(m, &it)) {
        if (rowText(m, &it) == text) {
            *out = it;
            return true;
        }
    }
    return false;
}

// The new-project dialog: step one asks for the name, step two for the drafter.
struct NewProjectDialog {
    // The step the dialog is on is read from this window's title.
    GtkWidget* window = nullptr;
    GtkWidget* caption = nullptr;
    GtkWidget* name = nullptr;
    GtkWidget* drafter = nullptr;
    GtkWidget* ok = nullptr;
    // Holds the first step's name, because the name entry is cleared when the second step begins.
    std::string projectName;
    // Ends the nested loop in uiNewProjectDialog; accepted tells OK from cancel.
    bool done = false;
    bool accepted = false;
};

// The text part of a combo box with an entry is its GtkEntry child.
std::string drafterText(NewProjectDialog* d) {
    return gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(d->drafter))));
}

void newProjectChanged(GtkWidget* w, gpointer data) {
    auto* d = static_cast<NewProjectDialog*>(data);
    // OK is enabled only while the field that just changed is non-empty.
    std::string t = w == d->name ? gtk_entry_get_text(GTK_ENTRY(d->name)) : drafterText(d);
    gtk_widget_set_sensitive(d->ok, !t.empty());
}

void newProjectOk(GtkWidget*, gpointer data) {
    auto* d = static_cast<NewProjectDialog*>(data);
    // While the title equals lang(19), OK stores the name and turns the same window into the
    // drafter step. With any other title, OK ends the dialog accepted.
    if (gtk_window_get_title(GTK_WINDOW(d->window)) == lang(19)) {
        d->projectName = gtk_entry_get_text(GTK_ENTRY(d->name));
        gtk_entry_set_text(GTK_ENTRY(d->name), "");
        gtk_widget_hide(d->name);
        gtk_widget_show(d->drafter);
        gtk_widget_grab_focus(d->drafter);
        gtk_label_set_text(GTK_LABEL(d->caption), lang(20).c_str());
        gtk_window_set_title(GTK_WINDOW(d->window), lang(21).c_str());
        gtk_widget_set_sensitive(d->ok, FALSE);
        return;
    }
    d->accepted = true;
    d->done = true;
    // Ends the innermost gtk_main, which is the one uiNewProjectDialog runs.
    gtk_main_quit();
}

void newProjectCancel(GtkWidget*, gpointer data) {
    auto* d = static_cast<NewProjectDialog*>(data);
    d->done = true;
    gtk_main_quit();
}

// The dialog that is open, for its keys arriving through the dispatcher.
NewProjectDialog* openNewProject = nullptr;

// Return and keypad Enter, Escape and F1 are handed to dispatchCommand as commands 247, 248 and
// 249 instead of acting here. Other keys go on to the focused widget.
gboolean newProjectKey(GtkWidget*, GdkEventKey* ev, gpointer) {
    switch (ev->keyval) {
    case GDK_Return: case GDK_KP_Enter: dispatchCommand(247); return TRUE;
    case GDK_Escape: dispatchCommand(248); return TRUE;
    case GDK_F1: dispatchCommand(249); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// Returns the chosen path, or "" when the dialog is cancelled.
std::string uiChooseOpenFile(const std::string& title, const std::string& preset, const std::string& filter) {
    return runChooser(fileChooser(false, title, preset, filter));
}

std::string uiChooseSaveFile(const std::string& title, const std::string& preset, const std::string& filter) {
    return runChooser(fileChooser(true, title, preset, filter));
}

// Appends the name and selects it as the new last row.
void uiProjectListAppend(const std::string& name) {
    if (!g.projectList) return;
    gtkAppendRow(g.projectList, name);
    GtkTreeModel* m = listModel(g.projectList);
    int n = gtk_tree_model_iter_n_children(m, nullptr);
    GtkTreeIter it;
    if (n > 0 && gtk_tree_model_iter_nth_child(m, &it, nullptr, n - 1))
        gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(g.projectList)), &it);
}

void uiProjectListRemove(const std::string& name) {
    GtkTreeIter it;
    // Removes only the first row with that name.
    if (g.projectList && findRow(g.projectList, name, &it)) gtk_list_store_remove(GTK_LIST_STORE(listModel(g.projectList)), &it);
}

void uiProjectListSelect(const std::string& name) {
    GtkTreeIter it;
    if (g.projectList && findRow(g.projectList, name, &it))
        gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(g.projectList)), &it);
}

void uiProjectListRename(const std::string& from, const std::string& to) {
    if (!g.projectList) return;
    GtkTreeModel* m = listModel(g.projectList);
    GtkTreeIter it;
    // Renames every row that carries the old name, not just the first.
    for (gboolean ok = gtk_tree_model_get_iter_first(m, &it); ok; ok = gtk_tree_model_iter_next(m, &it))
        if (rowText(m, &it) == from) gtk_list_store_set(GTK_LIST_STORE(m), &it, 0, to.c_str(), -1);
}

// Runs the two-step new-project dialog in its own nested loop. Both fields sit at 10, 60, and only
// one is visible at a time. On OK it sets name and drafter and returns true; on cancel it leaves
// them untouched.
bool uiNewProjectDialog(const std::vector<std::string>& drafters, std::string& name, std::string& drafter) {
    NewProjectDialog d;
    d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(d.window), lang(13).c_str());
    gtk_window_set_modal(GTK_WINDOW(d.window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(d.window), FALSE);
    if (g.main) gtk_window_set_transient_for(GTK_WINDOW(d.window), GTK_WINDOW(g.main));
    gtk_widget_set_size_request(d.window, 400, 300);
    gtk_window_move(GTK_WINDOW(d.window), 100, 100);
    g_signal_connect(d.window, "delete-event", G_CALLBACK(ignoreDelete), nullptr);
    g_signal_connect(d.window, "key-press-event", G_CALLBACK(newProjectKey), &d);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(d.window), fixed);
    d.caption = gtkPlace(fixed, gtk_label_new(lang(14).c_str()), 10, 10, 380, 50);
    gtk_misc_set_alignment(GTK_MISC(d.caption), 0.0f, 0.5f);
    gtk_label_set_line_wrap(GTK_LABEL(d.caption), TRUE);
    d.name = gtkPlace(fixed, gtk_entry_new(), 10, 60, 380, 20);
    d.drafter = gtk_combo_box_entry_new_text();
    for (const std::string& s : drafters) gtk_combo_box_append_text(GTK_COMBO_BOX(d.drafter), s.c_str());
    gtkPlace(fixed, d.drafter, 10, 60, 380, -1);
    d.ok = gtkPlace(fixed, gtk_button_new_with_label(lang(15).c_str()), 290, 265, 100, 25);
    gtk_widget_set_tooltip_text(d.ok, (lang(18) + "\"Return\" ").c_str());
    GtkWidget* cancel = gtkPlace(fixed, gtk_button_new_with_label(lang(16).c_str()), 180, 265, 100, 25);
    gtk_widget_set_tooltip_text(cancel, (lang(17) + "\"Esc\" ").c_str());
    gtk_widget_set_sensitive(d.ok, FALSE);
    g_signal_connect(d.name, "changed", G_CALLBACK(newProjectChanged), &d);
    g_signal_connect(gtk_bin_get_child(GTK_BIN(d.drafter)), "changed", G_CALLBACK(newProjectChanged), &d);
    g_signal_connect(d.ok, "clicked", G_CALLBACK(newProjectOk), &d);
    g_signal_connect(cancel, "clicked", G_CALLBACK(newProjectCancel), &d);
    gtk_widget_show_all(d.window);
    // Hidden after show_all, which would otherwise show the drafter field over the name entry.
    gtk_widget_hide(d.drafter);
    gtk_widget_grab_focus(d.name);
    openNewProject = &d;
    while (!d.done) gtk_main();
    // d lives on this stack frame, so the pointer is cleared before the function returns.
    openNewProject = nullptr;
    if (d.accepted) {
        name = d.projectName;
        drafter = drafterText(&d);
    }
    gtk_widget_destroy(d.window);
    if (g.main) gtk_window_present(GTK_WINDOW(g.main));
    return d.accepted;
}

void uiNewProjectDialogKey(int id) {
    NewProjectDialog* d = openNewProject;
    if (!d) return;
    if (id == 247) {
        // Return acts as OK only when the visible field holds text, just as the OK button is
        // enabled only then.
        std::string t = gtk_widget_get_visible(d->name) ? gtk_entry_get_text(GTK_ENTRY(d->name)) : drafterText(d);
        if (!t.empty()) newProjectOk(nullptr, d);
    } else if (id == 248) {
        newProjectCancel(nullptr, d);
    }
}

namespace {
// At most one about window exists; it is null when none is open.
GtkWidget* aboutWindow = nullptr;

void closeAbout(GtkWidget*, gpointer) {
    if (aboutWindow) gtk_widget_destroy(aboutWindow);
    aboutWindow = nullptr;
    if (g.main) gtk_window_present(GTK_WINDOW(g.main));
}

gboolean aboutDelete(GtkWidget*, GdkEvent*, gpointer) {
    closeAbout(nullptr, nullptr);
    return TRUE;
}
}  // namespace

void uiShowAbout(const std::string& title, const std::string& button, const std::string& text) {
    // A second request raises the open window instead of making another.
    if (aboutWindow) {
        gtk_window_present(GTK_WINDOW(aboutWindow));
        return;
    }
    aboutWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(aboutWindow), title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(aboutWindow), FALSE);
    gtk_window_set_position(GTK_WINDOW(aboutWindow), GTK_WIN_POS_CENTER);
    gtk_widget_set_size_request(aboutWindow, 500, 500);
    g_signal_connect(aboutWindow, "delete-event", G_CALLBACK(aboutDelete), nullptr);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(aboutWindow), fixed);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.c_str(), -1);
    gtkPlace(fixed, gtkScrolled(view), 10, 10, 480, 445);
    GtkWidget* b = gtkPlace(fixed, gtk_button_new_with_label(button.c_str()), 390, 465, 100, 25);
    g_signal_connect(b, "clicked", G_CALLBACK(closeAbout), nullptr);
    gtk_widget_show_all(aboutWindow);
}

// One view column shows an icon from column 0 and a name from column 1, without headers.
GtkWidget* makeCatalogueTree() {
    GtkTreeStore* store = gtk_tree_store_new(2, GDK_TYPE_PIXBUF, G_TYPE_STRING);
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, icon, FALSE);
    gtk_tree_view_column_add_attribute(column, icon, "pixbuf", 0);
    gtk_tree_view_column_pack_start(column, text, TRUE);
    gtk_tree_view_column_add_attribute(column, text, "text", 1);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
    return view;
}

void fillCatalogueTree(GtkWidget* tree) {
    GtkTreeStore* store = GTK_TREE_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(tree)));
    gtk_tree_store_clear(store);
    GdkPixbuf* folder = pixbufFromRaster(fixedImages.folderIcon);
    GdkPixbuf* symbol = pixbufFromRaster(fixedImages.symbolIcon);
    std::vector<CatalogueTreeRow> rows = catalogueTreeRows(catalogueEntries);
    std::vector<GtkTreeIter> iters(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // A parent index must belong to an earlier row, whose iterator is already filled in.
        GtkTreeIter* parent = rows[i].parent < 0 ? nullptr : &iters[size_t(rows[i].parent)];
        gtk_tree_store_append(store, &iters[i], parent);
        gtk_tree_store_set(store, &iters[i], 0, rows[i].folder ? folder : symbol, 1,
                           catalogueEntries[rows[i].entry].Bezeichnung.c_str(), -1);
    }
    // The store keeps its own references to the icons, so the local ones are dropped.
    if (folder) g_object_unref(folder);
    if (symbol) g_object_unref(symbol);
}

void uiRunEventLoop() {
    // Every event now passes through eventTurn, so the canvas pass follows each event.
    gdk_event_handler_set(eventTurn, nullptr, nullptr);
    gtk_main();
}

int main(int argc, char** argv) {
    // gtk_init_check returns false instead of exiting when no display can be opened.
    if (!gtk_init_check(&argc, &argv)) {
        // Without a display there is nothing to show a message on.
        std::fputs("vorquill: cannot open the display\n", stderr);
        return 0;
    }
    // Set before startup, so messages raised during startup can already be shown.
    g.toolkitUp = true;
    installCommandHooks();
    runStartup(executableFolder());
    // Returns when the main loop ends; shutdown runs after that.
    uiRunEventLoop();
    runShutdown();
}
