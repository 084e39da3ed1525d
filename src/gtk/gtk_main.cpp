// The toolkit layer: GTK+ 2 windows, widgets and the event loop behind the
// plain functions of base/ui.h. Nothing else in the program includes GTK.
// This file holds the toolkit's start, the event turn, the main window with
// its splash, canvas and status bar, and the main-window queries.
#include "app/startup.h"
#include "base/shell.h"
#include "base/ui.h"
#include "canvas/canvas.h"
#include "gtk/gtk_layer.h"
#include "render/raster.h"
#include "render/renderer.h"

#include <gtk/gtk.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

GtkState gtk;

namespace {

gboolean mainDelete(GtkWidget* w, GdkEvent*, gpointer) {
    // While a tool window has it disabled, the main window asks nothing to end.
    if (gtk_widget_is_sensitive(w)) requestQuit();
    return TRUE;
}

const Raster* shownRaster() {
    switch (gtk.shown) {
    case CanvasPicture::Empty: return &fixedImages.emptyCanvas;
    case CanvasPicture::Page: return &pageImage;
    case CanvasPicture::Display: return &gtk.displayShown;
    }
    return nullptr;
}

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

gboolean canvasPress(GtkWidget*, GdkEventButton* ev, gpointer) {
    releaseEndsDoubleClick = ev->type == GDK_2BUTTON_PRESS;
    return FALSE;
}

// Clicks are reported on button release, from the position the last canvas pass sampled.
gboolean canvasRelease(GtkWidget*, GdkEventButton* ev, gpointer) {
    if (ev->type != GDK_BUTTON_RELEASE) return FALSE;
    if (releaseEndsDoubleClick) {
        releaseEndsDoubleClick = false;
        return TRUE;
    }
    if (ev->button == 1) canvasLeftClick();
    else if (ev->button == 3) canvasRightClick();
    return TRUE;
}

void showCanvasNow() {
    if (gtk.canvas) gtk_widget_queue_draw(gtk.canvas);
}

// One turn of the loop: the event goes to its widget, then the canvas pass runs,
// whatever the event was; a quit request ends the run after the turn.
// Putting the busy box on the screen needs a few turns of the toolkit, and
// they come while a redraw or a load is under way: a click, key or menu
// choice handled then would change the element list beneath it. Such input
// is dropped, and the program's own turn waits for the work to end.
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

void eventTurn(GdkEvent* ev, gpointer) {
    if (gtk.busyBoxAppearing) {
        if (!isUserInput(ev->type)) gtk_main_do_event(ev);
        return;
    }
    gtk_main_do_event(ev);
    // A repaint only puts on the screen what has already been shown; a pass
    // after it would draw its preview again, which asks for another repaint,
    // and so on without end (and the busy box's wait for a quiet queue
    // would never return).
    if (ev->type == GDK_EXPOSE) return;
    endEventTurn();
}

}  // namespace


GtkWidget* gtkMainWindow() { return gtk.main; }

GdkPixbuf* gtkPixbufFromRaster(const Raster& r) {
    if (r.empty()) return nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, r.width, r.height);
    if (!pb) return nullptr;
    int stride = gdk_pixbuf_get_rowstride(pb);
    guchar* px = gdk_pixbuf_get_pixels(pb);
    for (int y = 0; y < r.height; ++y) memcpy(px + size_t(y) * stride, r.at(0, y), size_t(r.width) * 3);
    return pb;
}

void uiTerminate() {
    std::fflush(nullptr);
    std::_Exit(0);
}

bool uiScreenSize(int& w, int& h) {
    GdkScreen* s = gdk_screen_get_default();
    if (!s) return false;
    GdkRectangle r;
    gdk_screen_get_monitor_geometry(s, 0, &r);
    w = r.width;
    h = r.height;
    return true;
}

void uiSetStatus(int field, const std::string& text) {
    if (field < 0 || field > 1 || !gtk.status[field]) return;
    // Setting a label lays it out again, which is an event of its own; the
    // canvas pass after it would set the same text again, without end.
    if (text == gtk_label_get_text(GTK_LABEL(gtk.status[field]))) return;
    gtk_label_set_text(GTK_LABEL(gtk.status[field]), text.c_str());
}

void uiShowCanvas(CanvasPicture p) {
    gtk.shown = p;
    // A preview refreshes the display image from the page right after showing
    // it; the canvas keeps its own copy of what was shown until it is drawn.
    if (p == CanvasPicture::Display) copyRaster(gtk.displayShown, displayImage);
    showCanvasNow();
}

bool uiOpenSplash(const Raster& splash) {
    // Every window of the program shows the program's icon; without the
    // picture they show the window manager's, which costs the user nothing.
    gtk_window_set_default_icon_from_file((shell.imagesFolder + "vorquill.png").c_str(), nullptr);
    gtk.splash = gtk_window_new(GTK_WINDOW_POPUP);
    if (!gtk.splash) return false;
    gtk_window_set_decorated(GTK_WINDOW(gtk.splash), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(gtk.splash), 300, 150);
    gtk_window_set_position(GTK_WINDOW(gtk.splash), GTK_WIN_POS_CENTER);
    GdkPixbuf* pb = gtkPixbufFromRaster(splash);
    GtkWidget* img = pb ? gtk_image_new_from_pixbuf(pb) : nullptr;
    if (pb) g_object_unref(pb);
    if (!img) return false;
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(img, 300, 150);
    gtk_fixed_put(GTK_FIXED(fixed), img, 0, 0);
    gtk_container_add(GTK_CONTAINER(gtk.splash), fixed);
    gtk_widget_show_all(gtk.splash);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return true;
}

bool uiOpenMainWindow(int x, int y) {
    gtk.main = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!gtk.main) return false;
    gtk_window_set_title(GTK_WINDOW(gtk.main), appTitle);
    gtk_window_set_resizable(GTK_WINDOW(gtk.main), FALSE);
    gtk_widget_set_size_request(gtk.main, 1020, 670);
    gtk_window_move(GTK_WINDOW(gtk.main), x, y);
    gtkConnect(gtk.main, sigDeleteEvent, mainDelete);
    gtk_widget_add_events(gtk.main, GDK_POINTER_MOTION_MASK);  // motion anywhere on the window is a turn
    gtk.vbox = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(gtk.main), gtk.vbox);
    gtk.accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(gtk.main), gtk.accel);
    return true;
}

bool uiBuildMainWidgets() {
    GtkWidget* fixed = gtk_fixed_new();
    if (!fixed) return false;
    gtk.area = fixed;
    gtk.canvas = gtk_drawing_area_new();
    gtk_widget_set_size_request(gtk.canvas, 883, 577);
    // Leaving the canvas must make a turn of its own, so that a preview goes
    // when the pointer moves onto the panel.
    gtk_widget_add_events(gtk.canvas, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                          GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    gtkConnect(gtk.canvas, sigExpose, canvasExpose);
    gtkConnect(gtk.canvas, sigButtonPress, canvasPress);
    gtkConnect(gtk.canvas, sigButtonRelease, canvasRelease);
    gtk_fixed_put(GTK_FIXED(fixed), gtk.canvas, 0, 0);

    gtkBuildSideLists(fixed);

    gtk_box_pack_start(GTK_BOX(gtk.vbox), fixed, TRUE, TRUE, 0);
    gtk.shown = CanvasPicture::Empty;
    return true;
}

bool uiBuildStatusBar() {
    GtkWidget* box = gtk_hbox_new(FALSE, 2);
    if (!box) return false;
    const int widths[2] = {120, 750};
    for (int i = 0; i < 2; ++i) {
        GtkWidget* frame = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
        gtk_widget_set_size_request(frame, widths[i], -1);
        gtk.status[i] = gtk_label_new("");
        gtk_misc_set_alignment(GTK_MISC(gtk.status[i]), 0.0f, 0.5f);
        gtk_container_add(GTK_CONTAINER(frame), gtk.status[i]);
        gtk_box_pack_start(GTK_BOX(box), frame, FALSE, FALSE, 0);
    }
    gtk_box_pack_end(GTK_BOX(gtk.vbox), box, FALSE, FALSE, 0);
    return true;
}

void uiFinishSplash(int ms) {
    // The splash answers its events every 10 ms and gives way on time: the
    // last sleep ends at the deadline, not up to a whole step past it.
    const gint64 until = g_get_monotonic_time() + gint64(ms) * 1000;
    for (gint64 now = g_get_monotonic_time(); now < until; now = g_get_monotonic_time()) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(gulong(std::min<gint64>(10000, std::max<gint64>(0, until - g_get_monotonic_time()))));
    }
    if (gtk.splash) {
        gtk_widget_destroy(gtk.splash);
        gtk.splash = nullptr;
    }
    gtk_widget_show_all(gtk.main);
    gtk_window_present(GTK_WINDOW(gtk.main));
}

bool uiMainWindowActive() {
    return gtk.main && gtk_widget_get_sensitive(gtk.main) && gtk_window_is_active(GTK_WINDOW(gtk.main));
}

bool uiPointerOnMainWindow(int& x, int& y) {
    if (!gtk.canvas || !gtk.canvas->window) return false;
    gtk_widget_get_pointer(gtk.canvas, &x, &y);
    return true;
}

void uiMainWindowPosition(int& x, int& y) {
    x = y = 0;
    if (gtk.main) gtk_window_get_position(GTK_WINDOW(gtk.main), &x, &y);
}

void uiSetMainTitle(const std::string& t) {
    if (gtk.main) gtk_window_set_title(GTK_WINDOW(gtk.main), t.c_str());
}

void uiRunEventLoop() {
    gdk_event_handler_set(eventTurn, nullptr, nullptr);
    gtk_main();
}

bool gtkStart(int& argc, char**& argv, const char* program) {
    if (!gtk_init_check(&argc, &argv)) {
        // Without a display there is nothing to show a message on.
        std::fprintf(stderr, "%s: cannot open the display\n", program);
        return false;
    }
    gtk.toolkitUp = true;
    // The windows place their buttons 25 pixels high; the default theme's
    // padding would cut the top off a caption such as "Ändern ...".
    gtk_rc_parse_string(
        "style \"vorquill-button\" {\n"
        "  GtkButton::inner-border = { 4, 4, 0, 0 }\n"
        "  GtkButton::default-border = { 0, 0, 0, 0 }\n"
        "  GtkWidget::focus-padding = 0\n"
        "  xthickness = 2\n"
        "  ythickness = 1\n"
        "}\n"
        "class \"GtkButton\" style \"vorquill-button\"\n");
    return true;
}
