// Dialog windows of the main window: the two-step new-project dialog and the
// about window, with the close-box and placement helpers the layer's dialogs
// share.
#include "app/commands.h"
#include "base/shell.h"
#include "gtk/gtk_layer.h"

#include <gtk/gtk.h>
#include <gdk/gdkkeysyms.h>

// Dialog close boxes do nothing: dialogs end only through their buttons and keys.
gboolean gtkIgnoreDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

namespace {
void allowMoveOnly(GtkWidget* w, gpointer) {
    if (w->window) gdk_window_set_functions(w->window, GDK_FUNC_MOVE);
}
}  // namespace

void gtkWithoutCloseBox(GtkWidget* window) {
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "delete-event", G_CALLBACK(gtkIgnoreDelete), nullptr);
    g_signal_connect_after(window, "realize", G_CALLBACK(allowMoveOnly), nullptr);
    if (gtk_widget_get_realized(window)) allowMoveOnly(window, nullptr);
}

GtkWidget* gtkPlace(GtkWidget* fixed, GtkWidget* w, int x, int y, int width, int height) {
    gtk_widget_set_size_request(w, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), w, x, y);
    return w;
}

namespace {

// The new-project dialog: step one asks for the name, step two for the drafter.
struct NewProjectDialog {
    GtkWidget* window = nullptr;
    GtkWidget* caption = nullptr;
    GtkWidget* name = nullptr;
    GtkWidget* drafter = nullptr;
    GtkWidget* ok = nullptr;
    std::string projectName;
    bool done = false;
    bool accepted = false;
};

std::string drafterText(NewProjectDialog* d) {
    return gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(d->drafter))));
}

void newProjectChanged(GtkWidget* w, gpointer data) {
    auto* d = static_cast<NewProjectDialog*>(data);
    std::string t = w == d->name ? gtk_entry_get_text(GTK_ENTRY(d->name)) : drafterText(d);
    gtk_widget_set_sensitive(d->ok, !t.empty());
}

void newProjectOk(GtkWidget*, gpointer data) {
    auto* d = static_cast<NewProjectDialog*>(data);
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
    gtk_main_quit();
}

void newProjectCancel(GtkWidget*, gpointer data) {
    auto* d = static_cast<NewProjectDialog*>(data);
    d->done = true;
    gtk_main_quit();
}

// The dialog that is open, for its keys arriving through the dispatcher.
NewProjectDialog* openNewProject = nullptr;

gboolean newProjectKey(GtkWidget*, GdkEventKey* ev, gpointer) {
    switch (ev->keyval) {
    case GDK_Return: case GDK_KP_Enter: dispatchCommand(247); return TRUE;
    case GDK_Escape: dispatchCommand(248); return TRUE;
    case GDK_F1: dispatchCommand(249); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool uiNewProjectDialog(const std::vector<std::string>& drafters, std::string& name, std::string& drafter) {
    NewProjectDialog d;
    d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(d.window), lang(13).c_str());
    gtk_window_set_modal(GTK_WINDOW(d.window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(d.window), FALSE);
    if (gtk.main) gtk_window_set_transient_for(GTK_WINDOW(d.window), GTK_WINDOW(gtk.main));
    gtk_widget_set_size_request(d.window, 400, 300);
    gtk_window_move(GTK_WINDOW(d.window), 100, 100);
    g_signal_connect(d.window, "delete-event", G_CALLBACK(gtkIgnoreDelete), nullptr);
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
    gtk_widget_hide(d.drafter);
    gtk_widget_grab_focus(d.name);
    openNewProject = &d;
    while (!d.done) gtk_main();
    openNewProject = nullptr;
    if (d.accepted) {
        name = d.projectName;
        drafter = drafterText(&d);
    }
    gtk_widget_destroy(d.window);
    if (gtk.main) gtk_window_present(GTK_WINDOW(gtk.main));
    return d.accepted;
}

void uiNewProjectDialogKey(int id) {
    NewProjectDialog* d = openNewProject;
    if (!d) return;
    if (id == 247) {
        std::string t = gtk_widget_get_visible(d->name) ? gtk_entry_get_text(GTK_ENTRY(d->name)) : drafterText(d);
        if (!t.empty()) newProjectOk(nullptr, d);
    } else if (id == 248) {
        newProjectCancel(nullptr, d);
    }
}

namespace {
GtkWidget* aboutWindow = nullptr;

void closeAbout(GtkWidget*, gpointer) {
    if (aboutWindow) gtk_widget_destroy(aboutWindow);
    aboutWindow = nullptr;
    if (gtk.main) gtk_window_present(GTK_WINDOW(gtk.main));
}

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
