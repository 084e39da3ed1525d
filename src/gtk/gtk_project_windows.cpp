// The properties and notes windows of the active project as GTK widgets,
// built from the records of project/project_windows.h; what the user typed
// is read back into the record before a button or key is handed on.
#include "project/project_windows.h"
#include "base/shell.h"
#include "base/strings.h"
#include "gtk/gtk_layer.h"

#include <string>

namespace {

// ---- properties ----

struct PropertiesWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* name = nullptr;
    GtkWidget* path = nullptr;
    GtkWidget* drafter = nullptr;
    GtkWidget* created = nullptr;
    GtkWidget* opened = nullptr;
};
PropertiesWidgets pw;

void showText(GtkWidget* entry, const std::string& text) {
    // Text is made valid UTF-8 before display, since GTK entries take only UTF-8; a field already
    // showing the text is left untouched.
    const std::string shown = validUtf8(text);
    if (shown != gtk_entry_get_text(GTK_ENTRY(entry))) gtk_entry_set_text(GTK_ENTRY(entry), shown.c_str());
}

void propertiesSync() {
    if (!pw.window) return;
    const PropertiesWindowState& w = propertiesWindow;
    gtk_window_set_title(GTK_WINDOW(pw.window), validUtf8(w.title).c_str());
    showText(pw.name, w.nameField);
    showText(pw.path, w.pathField);
    showText(pw.drafter, w.drafterField);
    showText(pw.created, w.createdField);
    showText(pw.opened, w.openedField);
}

void propertiesPull() {
    if (!pw.window) return;
    PropertiesWindowState& w = propertiesWindow;
    // Four fields are read back; the path field is read-only, so the window never changes it.
    w.nameField = gtk_entry_get_text(GTK_ENTRY(pw.name));
    w.drafterField = gtk_entry_get_text(GTK_ENTRY(pw.drafter));
    w.createdField = gtk_entry_get_text(GTK_ENTRY(pw.created));
    w.openedField = gtk_entry_get_text(GTK_ENTRY(pw.opened));
}

void propertiesFocus() {
    if (pw.window) gtk_widget_grab_focus(pw.name);
}

bool propertiesBuild() {
    const PropertiesWindowState& w = propertiesWindow;
    pw = PropertiesWidgets{};
    pw.window = gtkNewDialogWindow(DialogId::Properties, validUtf8(w.title), w.frame.x, w.frame.y, 400, 400);
    if (!pw.window) return false;
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(pw.window), fixed);
    // Five captions, each with its field below it.
    GtkWidget** fields[5] = {&pw.name, &pw.path, &pw.drafter, &pw.created, &pw.opened};
    for (int i = 0; i < 5; ++i) {
        // The five labels follow each other in the language file.
        const std::string& caption = lang(int(Text::PropertiesNameLabel) + i);
        GtkWidget* label = gtkPlace(fixed, gtk_label_new(caption.c_str()), 5, 10 + 60 * i, 390, 25);
        gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
        *fields[i] = gtkPlace(fixed, gtk_entry_new(), 10, 35 + 60 * i, 380, 25);
    }
    gtk_editable_set_editable(GTK_EDITABLE(pw.path), FALSE);
    gtkButton(fixed, lang(Text::PropertiesOk), 290, 365, 100, lang(Text::PropertiesOkTip) + "\"Return\" ",
              DialogId::Properties, propertiesWindowOk);
    gtkButton(fixed, lang(Text::PropertiesCancel), 180, 365, 100, lang(Text::PropertiesCancelTip) + "\"ESC\" ",
              DialogId::Properties, propertiesWindowCancel);
    return true;
}

// ---- notes ----

struct NotesWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* fixed = nullptr;
    GtkWidget* scroller = nullptr;
    GtkWidget* text = nullptr;
    GtkWidget* close = nullptr;
    GtkWidget* save = nullptr;
    int width = 0, height = 0;  // the inner size the widgets were last laid out for
};
NotesWidgets nw;

// Needs nw.text to exist; every caller checks nw.window first.
GtkTextBuffer* notesBuffer() { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(nw.text)); }

std::string bufferText() {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(notesBuffer(), &start, &end);
    // Hidden characters are included, so the whole buffer is returned; an empty buffer gives an
    // empty string.
    gchar* s = gtk_text_buffer_get_text(notesBuffer(), &start, &end, TRUE);
    std::string text = s ? s : "";
    g_free(s);
    return text;
}

void notesSync() {
    if (!nw.window) return;
    gtk_window_set_title(GTK_WINDOW(nw.window), validUtf8(notesWindow.title).c_str());
    const std::string shown = validUtf8(notesWindow.text);
    // The buffer is rewritten only when it differs; the length passed is in bytes.
    if (shown != bufferText()) gtk_text_buffer_set_text(notesBuffer(), shown.c_str(), gint(shown.size()));
}

void notesPull() {
    if (nw.window) notesWindow.text = bufferText();
}

void notesFocus() {
    if (nw.window) gtk_widget_grab_focus(nw.text);
}

void place(GtkWidget* w, const WidgetBox& box) {
    gtk_widget_set_size_request(w, box.width, box.height);
    // Moves within nw.fixed, so this serves only the notes window's widgets.
    gtk_fixed_move(GTK_FIXED(nw.fixed), w, box.x, box.y);
}

// The window's inner area is the fixed container's; whenever it changes size
// the widgets are laid out again for it.
void notesResized(GtkWidget*, GtkAllocation* a, gpointer) {
    // Size allocation happens often; the layout is redone only when the inner size has really
    // changed.
    if (a->width == nw.width && a->height == nw.height) return;
    nw.width = a->width;
    nw.height = a->height;
    // notesLayout derives the boxes of the text area and both buttons from the inner size.
    const NotesLayout l = notesLayout(a->width, a->height);
    place(nw.scroller, l.text);
    place(nw.close, l.close);
    place(nw.save, l.save);
}

bool notesBuild() {
    const NotesWindowState& w = notesWindow;
    nw = NotesWidgets{};
    // The window's size request is the minimum; the larger default size set next is what it opens
    // with.
    nw.window = gtkNewDialogWindow(DialogId::Notes, validUtf8(w.title), w.frame.x, w.frame.y, notesMinWidth, notesMinHeight);
    if (!nw.window) return false;
    gtk_window_set_resizable(GTK_WINDOW(nw.window), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(nw.window), notesWindowWidth, notesWindowHeight);
    nw.fixed = gtk_fixed_new();
    // The container asks only for the smallest size, not for the extent of
    // its widgets, or a window once made larger could not shrink again.
    gtk_widget_set_size_request(nw.fixed, notesMinWidth, notesMinHeight);
    gtk_container_add(GTK_CONTAINER(nw.window), nw.fixed);
    nw.text = gtk_text_view_new();
    nw.scroller = gtkScrolled(nw.text);
    // The first layout is for the default size; since the stored size starts at 0, the first
    // allocation always lays the widgets out again for the real size.
    const NotesLayout l = notesLayout(notesWindowWidth, notesWindowHeight);
    gtkPlace(nw.fixed, nw.scroller, l.text.x, l.text.y, l.text.width, l.text.height);
    nw.close =
        gtkButton(nw.fixed, lang(Text::NotesClose), l.close.x, l.close.y, 100, "", DialogId::Notes, notesWindowClose);
    nw.save = gtkButton(nw.fixed, lang(Text::NotesSave), l.save.x, l.save.y, 100, "", DialogId::Notes, notesWindowSave);
    // From here each resize of the inner area moves and resizes the text area and both buttons.
    gtkConnect(nw.fixed, sigSizeAllocate, notesResized);
    return true;
}

// Each record ties build, sync, pull and focus to the address of its window pointer.
const GtkDialogView propertiesView = {propertiesBuild, propertiesSync, propertiesPull, propertiesFocus, &pw.window};
const GtkDialogView notesView = {notesBuild, notesSync, notesPull, notesFocus, &nw.window};

}  // namespace

const GtkDialogView& gtkPropertiesDialogView() { return propertiesView; }
const GtkDialogView& gtkNotesDialogView() { return notesView; }
