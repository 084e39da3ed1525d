// The go-to-page and new-page windows as GTK widgets, built from the records
// of app/pages.h; what the user set is read back before any button or key.
#include "app/pages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"

#include <gtk/gtk.h>
#include <string>

namespace {

// Wraps the key names in the tooltip in double quotes.
const std::string Q = "\"";

// ---- go to page ----

struct GoToWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* spin = nullptr;
    // Set while goToSync writes into the spin button, so goToChanged does not forward the
    // program's own changes.
    bool syncing = false;
};
// One set of widgets; reset on build and on destroy, so a null window means no go-to window is
// open.
GoToWidgets gw;

void goToPull() {
    // The raw text of the box is read rather than the spin value, so an empty or partly typed box
    // reaches the state as typed.
    if (gw.spin) goToPageWindow.text = gtk_entry_get_text(GTK_ENTRY(gw.spin));
}

void goToSync() {
    if (!gw.spin) return;
    // An empty box is the user halfway through replacing the number: typing
    // over the selected "2" first deletes it. Its value already counts as 1;
    // writing that 1 into the box would leave the digit typed next beside it,
    // so "5" typed over the number would read 51.
    if (goToPageWindow.text.empty()) return;
    gw.syncing = true;
    const GoToPageWindowState& w = goToPageWindow;
    // The range is set again on each sync, so a changed page count takes effect in an open window.
    gtk_spin_button_set_range(GTK_SPIN_BUTTON(gw.spin), 1, w.pageCount);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(gw.spin), w.value);
    // The box shows the value also while the user types something else.
    const std::string shown = std::to_string(w.value);
    // Comparing first leaves the box untouched when it already shows the number.
    if (shown != gtk_entry_get_text(GTK_ENTRY(gw.spin))) gtk_entry_set_text(GTK_ENTRY(gw.spin), shown.c_str());
    gw.syncing = false;
}

void goToFocus() {
    if (gw.spin) gtk_widget_grab_focus(gw.spin);
}

void goToChanged(GtkEditable*, gpointer) {
    if (gw.syncing) return;
    // Each edit by the user is handed on as the go-to window's text-changed event.
    gtkForward(DialogId::GoToPage, goToPageTextChanged);
}

bool goToBuild() {
    const GoToPageWindowState& w = goToPageWindow;
    gw = GoToWidgets{};
    // The window opens where the state's frame says, 300 by 200 pixels.
    gw.window = gtkNewDialogWindow(DialogId::GoToPage, lang(Text::GoToPageTitle), w.frame.x, w.frame.y, 300, 200);
    if (!gw.window) return false;
    gtk_window_set_modal(GTK_WINDOW(gw.window), TRUE);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(gw.window), fixed);
    const std::string count = lang(Text::GoToPageCount) + std::to_string(w.pageCount);
    GtkWidget* label = gtkPlace(fixed, gtk_label_new(count.c_str()), 10, 10, 280, 50);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gw.spin = gtkPlace(fixed, gtk_spin_button_new_with_range(1, w.pageCount, 1), 100, 65, 100, 25);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(gw.spin), w.value);
    // The tooltip is built as start, quoted up-key name, joining word, quoted down-key name, end.
    const std::string tip = lang(Text::GoToPageTipStart) + Q + lang(Text::GoToPageTipUpKey) + Q +
                            lang(Text::GoToPageTipAnd) + Q + lang(Text::GoToPageTipDownKey) + Q +
                            lang(Text::GoToPageTipEnd);
    gtk_widget_set_tooltip_text(gw.spin, tip.c_str());
    gtkButton(fixed, lang(Text::GoToPageCancel), 80, 165, 100, lang(Text::GoToPageCancelTip) + "\"ESC\" ",
              DialogId::GoToPage, goToPageCancel);
    gtkButton(fixed, lang(Text::GoToPageOk), 190, 165, 100, lang(Text::GoToPageOkTip) + "\"Return\" ",
              DialogId::GoToPage, goToPageOk);
    gtkConnect(GTK_EDITABLE(gw.spin), sigChanged, goToChanged);
    // Clearing the widgets on destroy makes sync, pull and focus do nothing once the window is
    // gone.
    gtkConnect(gw.window, sigDestroy, [](GtkWidget*, gpointer) { gw = GoToWidgets{}; });
    return true;
}

// The record holds the address of gw.window, so whoever reads it always sees the current window or
// null.
const GtkDialogView goToView = {goToBuild, goToSync, goToPull, goToFocus, &gw.window};

// ---- new page ----

struct NewPageWidgets {
    GtkWidget* window = nullptr;
    // Indexed by the NewPagePlace value: the captions below make 0 at the end, 1 at the start and
    // 2 after the current page.
    GtkWidget* options[3] = {};
};
NewPageWidgets nw;

void newPagePull() {
    if (!nw.window) return;
    for (int i = 0; i < 3; ++i)
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(nw.options[i]))) newPageWindow.place = NewPagePlace(i);
}

void newPageSync() {
    // Turning the chosen option on makes the radio group turn the other two off.
    if (nw.window) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(nw.options[int(newPageWindow.place)]), TRUE);
}

void newPageFocus() {
    if (nw.window) gtk_widget_grab_focus(nw.options[int(newPageWindow.place)]);
}

bool newPageBuild() {
    const NewPageWindowState& w = newPageWindow;
    nw = NewPageWidgets{};
    nw.window = gtkNewDialogWindow(DialogId::NewPage, lang(Text::NewPageTitle), w.frame.x, w.frame.y, 400, 310);
    if (!nw.window) return false;
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(nw.window), fixed);
    GSList* group = nullptr;
    const Text captions[3] = {Text::NewPageAtEnd, Text::NewPageAtStart, Text::NewPageAfterCurrent};
    const int ys[3] = {10, 65, 120};
    for (int i = 0; i < 3; ++i) {
        // The first button, made with a null group, starts the group; each later one joins it.
        nw.options[i] = gtk_radio_button_new_with_label(group, lang(captions[i]).c_str());
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(nw.options[i]));
        gtkPlace(fixed, nw.options[i], 10, ys[i], 380, 50);
    }
    gtkButton(fixed, lang(Text::NewPageClose), 180, 275, 100, lang(Text::NewPageCancelTip) + "\"ESC\" ",
              DialogId::NewPage, newPageClose);
    gtkButton(fixed, lang(Text::NewPageOk), 290, 275, 100, lang(Text::NewPageOkTip) + "\"Return\" ", DialogId::NewPage,
              newPageOk);
    gtkConnect(nw.window, sigDestroy, [](GtkWidget*, gpointer) { nw = NewPageWidgets{}; });
    return true;
}

const GtkDialogView newPageView = {newPageBuild, newPageSync, newPagePull, newPageFocus, &nw.window};

}  // namespace

const GtkDialogView& gtkPageDialogView(DialogId which) {
    // Any id other than GoToPage gives the new-page view.
    return which == DialogId::GoToPage ? goToView : newPageView;
}
