// A GTK module for timing a start: loaded into a program through GTK_MODULES,
// it notes when the program's first ordinary window is shown (for the editor:
// the moment its splash gives way to the main window) and ends the program
// the first time its main loop is idle after the window manager has mapped
// that window. It appends one line to the file named by VQ_IDLE_PROBE_REPORT:
// the milliseconds from VQ_IDLE_PROBE_START_NS (the wall clock in nanoseconds
// when the program was started) to that idle moment, and those from the
// window's showing to it.
#include <gtk/gtk.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

gint64 shownAt = 0;

gboolean whenIdle(gpointer) {
    // What the X server has sent by now is queued after one round trip; the
    // loop is idle only when nothing is waiting, exposures included.
    gdk_display_sync(gdk_display_get_default());
    if (gtk_events_pending()) return TRUE;
    const double sinceShown = double(g_get_monotonic_time() - shownAt) / 1000.0;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* start = std::getenv("VQ_IDLE_PROBE_START_NS");
    const double sinceStart =
        start ? (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - std::strtod(start, nullptr)) / 1e6 : -1;
    if (const char* report = std::getenv("VQ_IDLE_PROBE_REPORT")) {
        if (FILE* f = std::fopen(report, "a")) {
            std::fprintf(f, "%.2f %.2f\n", sinceStart, sinceShown);
            std::fclose(f);
        }
    }
    // Ended as it stands: nothing the program would do on its way out counts.
    _exit(0);
}

// Until the window is mapped its exposures have not even been sent: idle
// moments before it do not count.
gboolean onMapped(GtkWidget*, GdkEvent*, gpointer) {
    static bool once = false;
    if (!once) g_idle_add_full(G_PRIORITY_LOW, whenIdle, nullptr, nullptr);
    once = true;
    return FALSE;
}

gboolean onShow(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
    GObject* widget = G_OBJECT(g_value_get_object(&params[0]));
    if (shownAt != 0 || !GTK_IS_WINDOW(widget)) return TRUE;
    GtkWindowType type = GTK_WINDOW_POPUP;
    g_object_get(widget, "type", &type, NULL);
    if (type != GTK_WINDOW_TOPLEVEL) return TRUE;  // a splash, a menu, a tooltip
    shownAt = g_get_monotonic_time();
    g_signal_connect(widget, "map-event", G_CALLBACK(onMapped), nullptr);
    return FALSE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    g_type_class_ref(GTK_TYPE_WIDGET);  // its signals exist once the class does
    const guint show = g_signal_lookup("show", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(show, 0, onShow, nullptr, nullptr);
}
