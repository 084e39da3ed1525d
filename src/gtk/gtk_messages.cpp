// The modal message dialog, the busy box and the file and font choosers.
#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"

#include <gtk/gtk.h>

namespace {

GtkWidget* fileChooser(bool save, const std::string& title, const std::string& preset, const std::string& filter) {
    // The chooser gets the main window as parent only once it is visible, so a chooser at start-up
    // stands alone.
    GtkWidget* d = gtk_file_chooser_dialog_new(title.c_str(), gtk.main && gtk_widget_get_visible(gtk.main) ? GTK_WINDOW(gtk.main) : nullptr,
                                               save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                               GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                                               save ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, NULL);
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
    // With accept as default, Return in the chooser opens or saves.
    gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
    // The preset is a folder, optionally followed by a file name or pattern.
    const std::string folder = folderOf(preset);
    const std::string file = fileNameOf(preset);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), folder.c_str());
    // Only a save dialog takes the file part as the proposed name; an open dialog uses just the
    // folder.
    if (save && !file.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), file.c_str());
    if (!filter.empty()) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, filter.c_str());
        // The filter string serves as both the filter's name and its pattern, for example "*.txt".
        gtk_file_filter_add_pattern(f, filter.c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), f);
    }
    return d;
}

// Returns an empty string when the user cancels or the chooser gives no file name; the dialog is
// destroyed in every case and the main window brought forward again.
std::string runChooser(GtkWidget* d) {
    std::string result;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
        gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
        if (f) result = f;
        g_free(f);
    }
    gtk_widget_destroy(d);
    if (gtk.main) gtk_window_present(GTK_WINDOW(gtk.main));
    return result;
}

}  // namespace

// The splash stays above every other window: a start-up message (a file that
// cannot be read, the first run's font question and chooser) would sit under
// it unread. It has done its work once there is something to tell.
static void closeSplash() {
    if (gtk.splash) {
        // Clearing the pointer makes later calls do nothing.
        gtk_widget_destroy(gtk.splash);
        gtk.splash = nullptr;
    }
}

Answer uiMessage(const std::string& title, const std::string& text, MessageKind kind) {
    // Before the toolkit is up no dialog can be shown, and the caller gets None.
    if (!gtk.toolkitUp) return Answer::None;
    closeSplash();
    GtkWidget* d = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(d), title.c_str());
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(d), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    if (gtk.main && gtk_widget_get_visible(gtk.main)) gtk_window_set_transient_for(GTK_WINDOW(d), GTK_WINDOW(gtk.main));
    gtkWithoutCloseBox(d);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_misc_set_padding(GTK_MISC(label), 10, 10);
    // Long texts wrap rather than make a dialog wider than the smallest screen.
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);  // long paths too
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(d)->vbox), label, TRUE, TRUE, 0);
    GtkWidget* first = nullptr;
    // Response ids are the Answer values cast to int, which the switch at the end maps back.
    switch (buttonsForKind(kind)) {
    case ButtonSet::Ok:
        first = gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_OK, int(Answer::Ok));
        break;
    case ButtonSet::YesNo:
        first = gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_YES, int(Answer::Yes));
        gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_NO, int(Answer::No));
        break;
    case ButtonSet::YesNoCancel:
        first = gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_YES, int(Answer::Yes));
        gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_NO, int(Answer::No));
        gtk_dialog_add_button(GTK_DIALOG(d), GTK_STOCK_CANCEL, int(Answer::Cancel));
        break;
    }
    gtk_widget_show_all(d);
    // The first button, OK or Yes, takes the focus, so Return answers with it.
    gtk_widget_grab_focus(first);
    int r;
    do {
        r = gtk_dialog_run(GTK_DIALOG(d));
    } while (r == GTK_RESPONSE_DELETE_EVENT);
    gtk_widget_destroy(d);
    // The answer may start long work (opening a large project): the window
    // must leave the screen now, not when the event loop next runs.
    gdk_flush();
    if (gtk.main && gtk_widget_get_visible(gtk.main)) gtk_window_present(GTK_WINDOW(gtk.main));
    switch (r) {
    case int(Answer::Ok): return Answer::Ok;
    case int(Answer::Cancel): return Answer::Cancel;
    case int(Answer::Yes): return Answer::Yes;
    case int(Answer::No): return Answer::No;
    // Any other response, such as the dialog being destroyed, gives None.
    default: return Answer::None;
    }
}

BusyBoxFailure uiBusyBoxOpen() {
    // A second open while the box is showing succeeds without making another window.
    if (gtk.busy) return BusyBoxFailure::None;
    gtk.busy = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!gtk.busy) return BusyBoxFailure::Window;
    gtk_window_set_decorated(GTK_WINDOW(gtk.busy), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(gtk.busy), TRUE);
    gtk_window_set_accept_focus(GTK_WINDOW(gtk.busy), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(gtk.busy), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(gtk.busy), 150, 100);
    // The box has a fixed size and place, 150 by 100 pixels at 437, 300, not centred on the main
    // window.
    gtk_window_move(GTK_WINDOW(gtk.busy), 437, 300);
    // Close requests are ignored so the box stays until uiBusyBoxClose.
    gtkConnect(gtk.busy, sigDeleteEvent, gtkIgnoreDelete);
    gtk_widget_set_size_request(gtk.busy, 150, 100);
    GtkWidget* fixed = gtk_fixed_new();
    GtkWidget* frame = gtk_frame_new(nullptr);
    GtkWidget* label = gtk_label_new(lang(Text::BusyWait).c_str());
    BusyBoxFailure result = BusyBoxFailure::Contents;
    if (fixed && frame && label) {
        // The frame is 4 pixels smaller than the window each way: placed at 2, 1 it leaves 2
        // pixels at each side, 1 above and 3 below.
        gtk_widget_set_size_request(frame, 146, 96);
        gtk_fixed_put(GTK_FIXED(fixed), frame, 2, 1);
        gtk_widget_set_size_request(label, 130, 20);
        gtk_fixed_put(GTK_FIXED(fixed), label, 10, 40);
        gtk_container_add(GTK_CONTAINER(gtk.busy), fixed);
        result = BusyBoxFailure::None;
    }
    // When a child could not be made, the window is still shown, empty, and Contents is returned.
    gtk_widget_show_all(gtk.busy);
    gtk.busyBoxAppearing = true;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gtk.busyBoxAppearing = false;
    return result;
}

void uiBusyBoxClose() {
    // Closing when no box is open does nothing; uiBusyBoxIsOpen reads the same pointer.
    if (!gtk.busy) return;
    gtk_widget_destroy(gtk.busy);
    gtk.busy = nullptr;
}

bool uiBusyBoxIsOpen() { return gtk.busy != nullptr; }

std::string uiChooseOpenFile(const std::string& title, const std::string& preset, const std::string& filter) {
    return runChooser(fileChooser(false, title, preset, filter));
}

std::string uiChooseSaveFile(const std::string& title, const std::string& preset, const std::string& filter) {
    return runChooser(fileChooser(true, title, preset, filter));
}

bool uiChooseFont(std::string& name, int& size) {
    closeSplash();
    GtkWidget* d = gtk_font_selection_dialog_new(lang(Text::FontNotFoundTitle).c_str());
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    gtkWithoutCloseBox(d);
    // The dialog is preset with the font name and size as one string, such as "Sans 10".
    std::string preset = name + " " + std::to_string(size);
    gtk_font_selection_dialog_set_font_name(GTK_FONT_SELECTION_DIALOG(d), preset.c_str());
    int r = gtk_dialog_run(GTK_DIALOG(d));
    bool ok = false;
    if (r == GTK_RESPONSE_OK) {
        gchar* fn = gtk_font_selection_dialog_get_font_name(GTK_FONT_SELECTION_DIALOG(d));
        if (fn) {
            PangoFontDescription* desc = pango_font_description_from_string(fn);
            const char* fam = pango_font_description_get_family(desc);
            // Pango sizes are in units of PANGO_SCALE, so 10240 gives 10; a name without a size
            // gives 0, which keeps the old size.
            int sz = pango_font_description_get_size(desc) / PANGO_SCALE;
            // An empty family counts as no choice: false is returned and name and size stay as
            // they were, as on cancel.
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
