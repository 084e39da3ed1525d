// The line, rectangle and text tool windows as GTK widgets. The widgets are
// built from the records of canvas/tool_windows.h; before any button or key
// is forwarded, what the user set in the widgets is read back into the record.
#include "canvas/tool_windows.h"
#include "app/commands.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"
#include "base/shell.h"

#include <gdk/gdkkeysyms.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

const int stepValues[4] = {1, 2, 5, 10};

struct StyleWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* steps[4] = {};
    GtkWidget* dotted = nullptr;
    GtkWidget* dotStyles[3] = {};
    GtkWidget* anyAngle = nullptr;  // line window only
};

struct TextWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* steps[4] = {};
    GtkWidget* fontLabel = nullptr;
    GtkWidget* fontSize = nullptr;
    GtkWidget* vertical = nullptr;
    GtkWidget* history = nullptr;
    GtkWidget* text = nullptr;
    bool syncing = false;  // widget signals caused by showing the record are not user changes
};

StyleWidgets lineWin, rectWin;
TextWidgets textWin;


// Radio buttons of one group, top to bottom.
void radioGroup(GtkWidget* fixed, GtkWidget** out, int count, const std::vector<std::string>& captions, int x,
                const std::vector<int>& ys, int width) {
    GSList* group = nullptr;
    for (int i = 0; i < count; ++i) {
        out[i] = gtk_radio_button_new_with_label(group, captions[size_t(i)].c_str());
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(out[i]));
        gtkPlace(fixed, out[i], x, ys[size_t(i)], width, 25);
    }
}

bool active(GtkWidget* w) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)); }
void setActive(GtkWidget* w, bool on) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on); }

int selectedStep(GtkWidget* const* steps, int fallback) {
    for (int i = 0; i < 4; ++i)
        if (active(steps[i])) return stepValues[i];
    return fallback;
}

void selectStep(GtkWidget* const* steps, int step) {
    for (int i = 0; i < 4; ++i)
        if (stepValues[i] == step) setActive(steps[i], true);
}

// ---- reading the widgets back into the records ----

// The line and the rectangle window share their widgets and their record;
// only the line window has the any-angle box.
void pullStyle(const StyleWidgets& sw, StyleWindowState& s) {
    if (!sw.window) return;
    s.step = selectedStep(sw.steps, s.step);
    s.dotted = active(sw.dotted) ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (active(sw.dotStyles[i])) s.dotStyle = i + 1;
    if (sw.anyAngle) s.anyAngle = active(sw.anyAngle) ? 1 : 0;
}

void pullLine() { pullStyle(lineWin, toolWindows.line); }
void pullRectangle() { pullStyle(rectWin, toolWindows.rectangle); }

void pullText() {
    if (!textWin.window) return;
    TextWindowState& s = toolWindows.text;
    s.step = selectedStep(textWin.steps, s.step);
    s.vertical = active(textWin.vertical) ? 1 : 0;
    gtk_spin_button_update(GTK_SPIN_BUTTON(textWin.fontSize));
    s.fontSize = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(textWin.fontSize));
    s.text = gtk_entry_get_text(GTK_ENTRY(textWin.text));
}


// ---- buttons ----

void lineOkButton() { lineWindowOk(ConfirmedBy::Button); }
void rectOkButton() { rectangleWindowOk(ConfirmedBy::Button); }
void textOkButton() { textWindowOk(ConfirmedBy::Button); }

// The line and the rectangle window share one layout; the rectangle window
// has no any-angle check box.
struct StyleCaptions {
    Text title, frame, styles[3], close, cancel, ok, cancelTip, okTip;
};

bool buildStyleWindow(DialogId which, StyleWidgets& sw, const StyleWindowState& s, const StyleCaptions& c,
                      void (*ok)(), void (*cancel)(), void (*close)()) {
    sw = StyleWidgets{};
    sw.window = gtkNewDialogWindow(which, lang(c.title), s.frame.x, s.frame.y, 400, 300);
    if (!sw.window) return false;
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(sw.window), fixed);
    gtkPlace(fixed, gtk_frame_new("Grid"), 10, 10, 150, 200);
    radioGroup(fixed, sw.steps, 4, {"1", "2", "5", "10"}, 20, {25, 55, 85, 115}, 50);
    gtkPlace(fixed, gtk_frame_new(lang(c.frame).c_str()), 180, 10, 210, 200);
    sw.dotted = gtkPlace(fixed, gtk_check_button_new_with_label(lang(c.frame).c_str()), 190, 25, 190, 25);
    radioGroup(fixed, sw.dotStyles, 3, {lang(c.styles[0]), lang(c.styles[1]), lang(c.styles[2])}, 190,
               {70, 100, 130}, 190);
    if (which == DialogId::Line)
        sw.anyAngle =
            gtkPlace(fixed, gtk_check_button_new_with_label(lang(Text::LineWindowAnyAngle).c_str()), 10, 220, 190, 25);
    gtkButton(fixed, lang(c.close), 70, 265, 100, "", which, close);
    gtkButton(fixed, lang(c.cancel), 180, 265, 100, lang(c.cancelTip) + "\"ESC\" ", which, cancel);
    gtkButton(fixed, lang(c.ok), 290, 265, 100, lang(c.okTip) + "\"Return\" ", which, ok);
    selectStep(sw.steps, s.step);
    setActive(sw.dotted, s.dotted == 1);
    setActive(sw.dotStyles[std::clamp(s.dotStyle, 1, 3) - 1], true);
    if (sw.anyAngle) setActive(sw.anyAngle, s.anyAngle == 1);
    return true;
}

// ---- text window ----

// The toolkit selects a whole entry that takes the focus, and the next key
// would replace what the user wrote: the cursor goes to the end instead.
void focusTextField() {
    if (!textWin.text) return;
    gtk_widget_grab_focus(textWin.text);
    gtk_editable_set_position(GTK_EDITABLE(textWin.text), -1);
}

void textChanged(GtkWidget*, gpointer) {
    if (textWin.syncing) return;
    // The sync that follows sets every option from the record: it must hold
    // what the user has chosen so far.
    pullText();
    textWindowTextChanged();
}

// A step option, the spin box or the vertical check box: typing goes on in the text field.
void optionTouched(GtkWidget* w, gpointer) {
    if (textWin.syncing) return;
    if (GTK_IS_RADIO_BUTTON(w) && !active(w)) return;
    focusTextField();
}

gboolean historyRelease(GtkWidget* view, GdkEventButton* ev, gpointer) {
    int row = 0;
    std::string text;
    if (ev->button != 1 || !gtkListRowAt(view, ev, row, text)) return FALSE;
    pullText();
    textWindowRowClicked(text);
    return FALSE;
}

void fillHistory() {
    GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(textWin.history)));
    gtk_list_store_clear(store);
    for (const std::string& r : toolWindows.text.rows) gtkAppendRow(textWin.history, r);
}

void syncText() {
    if (!textWin.window) return;
    const TextWindowState& s = toolWindows.text;
    textWin.syncing = true;
    selectStep(textWin.steps, s.step);
    setActive(textWin.vertical, s.vertical == 1);
    gtk_label_set_text(GTK_LABEL(textWin.fontLabel), s.fontName.c_str());
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(textWin.fontSize), s.fontSize);
    if (s.text != gtk_entry_get_text(GTK_ENTRY(textWin.text))) {
        gtk_entry_set_text(GTK_ENTRY(textWin.text), s.text.c_str());
        gtk_editable_set_position(GTK_EDITABLE(textWin.text), -1);
    }
    fillHistory();
    textWin.syncing = false;
}

bool buildTextWindow() {
    const TextWindowState& s = toolWindows.text;
    textWin = TextWidgets{};
    textWin.window = gtkNewDialogWindow(DialogId::Text, "Text", s.frame.x, s.frame.y, 400, 300);
    if (!textWin.window) return false;
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(textWin.window), fixed);
    gtkPlace(fixed, gtk_frame_new("Grid"), 10, 5, 150, 120);
    radioGroup(fixed, textWin.steps, 4, {"1", "2", "5", "10"}, 20, {20, 45, 70, 95}, 50);
    gtkPlace(fixed, gtk_frame_new(lang(Text::TextWindowFont).c_str()), 10, 135, 150, 100);
    textWin.fontLabel = gtkPlace(fixed, gtk_label_new(""), 20, 150, 130, 25);
    gtk_misc_set_alignment(GTK_MISC(textWin.fontLabel), 0.0f, 0.5f);
    textWin.fontSize = gtkPlace(fixed, gtk_spin_button_new_with_range(6, 24, 1), 20, 170, 50, 25);
    gtkButton(fixed, lang(Text::TextWindowChangeFont), 20, 200, 100, lang(Text::TextWindowChangeFontTip), DialogId::Text,
              textWindowChooseFont);
    textWin.vertical = gtkPlace(fixed, gtk_check_button_new_with_label("Vertikal"), 20, 240, 100, 20);
    gtkButton(fixed, lang(Text::TextWindowRemember), 170, 10, 220, lang(Text::TextWindowRememberTip), DialogId::Text,
              textWindowRememberText);

    textWin.history = gtkMakeList();
    gtkPlace(fixed, gtkScrolled(textWin.history), 170, 45, 220, 170);

    textWin.text = gtkPlace(fixed, gtk_entry_new(), 170, 225, 220, 25);
    gtkButton(fixed, lang(Text::TextWindowClose), 70, 265, 100, "", DialogId::Text, textWindowClose);
    gtkButton(fixed, lang(Text::TextWindowCancel), 180, 265, 100, lang(Text::TextWindowCancelTip) + "\"ESC\" ",
              DialogId::Text, textWindowCancel);
    gtkButton(fixed, lang(Text::TextWindowOk), 290, 265, 100, lang(Text::TextWindowOkTip) + "\"Return\" ",
              DialogId::Text, textOkButton);

    syncText();

    for (GtkWidget* r : textWin.steps) gtkConnect(r, sigToggled, optionTouched);
    gtkConnect(textWin.vertical, sigToggled, optionTouched);
    gtkConnect(textWin.fontSize, sigValueChanged, optionTouched);
    gtkConnect(textWin.text, sigChanged, textChanged);
    gtkConnect(textWin.history, sigButtonRelease, historyRelease);
    return true;
}

bool buildLine() {
    const StyleCaptions captions = {
        Text::LineWindowTitle,
        Text::LineWindowBroken,
        {Text::LineWindowDotted, Text::LineWindowDashDot, Text::LineWindowDashed},
        Text::LineWindowClose,
        Text::LineWindowCancel,
        Text::LineWindowOk,
        Text::LineWindowCancelTip,
        Text::LineWindowOkTip,
    };
    return buildStyleWindow(DialogId::Line, lineWin, toolWindows.line, captions, lineOkButton, lineWindowCancel,
                            lineWindowClose);
}

bool buildRectangle() {
    const StyleCaptions captions = {
        Text::RectangleWindowTitle,
        Text::RectangleWindowBroken,
        {Text::RectangleWindowDotted, Text::RectangleWindowDashDot, Text::RectangleWindowDashed},
        Text::RectangleWindowClose,
        Text::RectangleWindowCancel,
        Text::RectangleWindowOk,
        Text::RectangleWindowCancelTip,
        Text::RectangleWindowOkTip,
    };
    return buildStyleWindow(DialogId::Rectangle, rectWin, toolWindows.rectangle, captions, rectOkButton,
                            rectangleWindowCancel, rectangleWindowClose);
}

// The line and rectangle windows keep what the user left in them; only the
// text window is shown again from its record.
void keepWidgets() {}

const GtkDialogView lineView = {buildLine, keepWidgets, pullLine, keepWidgets, &lineWin.window};
const GtkDialogView rectangleView = {buildRectangle, keepWidgets, pullRectangle, keepWidgets, &rectWin.window};
const GtkDialogView textView = {buildTextWindow, syncText, pullText, focusTextField, &textWin.window};

}  // namespace

const GtkDialogView& gtkToolDialogView(DialogId which) {
    if (which == DialogId::Line) return lineView;
    if (which == DialogId::Rectangle) return rectangleView;
    return textView;
}
