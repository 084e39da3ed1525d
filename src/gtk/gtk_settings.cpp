// The settings dialog as GTK widgets, built from the record of
// app/settings_dialog.h: a category tree, one page of widgets per category
// (all made at once, only the chosen page's shown), the favourites, catalogue
// and text history trees with their pop-up menus and the drag and drop
// between them. Every widget signal copies the widgets into the record first
// and then hands the record's procedure on; widget signals caused by showing
// the record again are not user changes.
#include "app/settings_dialog.h"
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"
#include "library/catalogue.h"

#include <gtk/gtk.h>

#include <array>

namespace {

using W = SettingsWidget;
constexpr int pageCount = int(SettingsPage::Count);

// A group of options of which none may be selected: GTK always keeps one
// option of a group active, so each group has a hidden extra option that
// stands for "none".
struct OptionGroup {
    std::vector<GtkWidget*> options;  // visible options in order
    std::vector<int> values;          // the value each stands for
    GtkWidget* none = nullptr;
    W widget = W::Count;
};

struct SettingsWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* fixed = nullptr;
    GtkWidget* categories = nullptr;
    std::array<std::vector<GtkWidget*>, pageCount> pages;
    std::vector<std::pair<GtkWidget*, W>> boxes;
    std::vector<std::pair<GtkWidget*, bool*>> boxValues;
    GtkWidget* projectsField = nullptr;
    GtkWidget* finishedField = nullptr;
    GtkWidget* projectsButton = nullptr;
    GtkWidget* finishedButton = nullptr;
    OptionGroup format, linesGrid, linesStyle, rectGrid, rectStyle, textGrid;
    std::array<GtkWidget*, 3> sliders{};
    std::array<GtkWidget*, 3> sliderLabels{};
    GtkWidget* swatch = nullptr;
    GtkWidget* favourites = nullptr;
    GtkWidget* dragTree = nullptr;
    GtkWidget* editTree = nullptr;
    GtkWidget* textList = nullptr;
    GtkWidget* fontLabel = nullptr;
    GtkWidget* fontSize = nullptr;
    int treesShown = -1;
    std::vector<std::string> textShown;
    bool syncing = false;
};
SettingsWidgets sw;
SettingsDialogState& d = settingsDialog;

// Places the widget in the fixed container and records it on `page`, so that `sync` shows it only
// while that page is chosen.
GtkWidget* put(int page, GtkWidget* w, int x, int y, int width, int height) {
    gtkPlace(sw.fixed, w, x, y, width, height);
    sw.pages[size_t(page)].push_back(w);
    return w;
}
// Frames go into the container after every other widget: the toolkit looks
// for the drop target under the pointer among the container's children, and
// a frame put in before the favourites tree would hide the tree from drops.
struct PendingFrame { GtkWidget* frame; int x, y, width, height; };
std::vector<PendingFrame> pendingFrames;
// The frame is recorded on its page at once, so it is shown and hidden with the page, but it is
// placed only at the end of `build`.
GtkWidget* frame(int page, const std::string& caption, int x, int y, int width, int height) {
    GtkWidget* f = gtk_frame_new(caption.empty() ? nullptr : caption.c_str());
    pendingFrames.push_back({f, x, y, width, height});
    sw.pages[size_t(page)].push_back(f);
    return f;
}
// The label is aligned left and centred vertically in its box.
GtkWidget* label(int page, const std::string& text, int x, int y, int width, int height) {
    GtkWidget* l = put(page, gtk_label_new(text.c_str()), x, y, width, height);
    gtk_misc_set_alignment(GTK_MISC(l), 0.0f, 0.5f);
    return l;
}

// Returns the index of the selected top-level row, or -1 when nothing is selected or the list does
// not exist; only the first path index is read, so this suits flat lists.
int selectedRow(GtkWidget* list) {
    GtkTreeModel* m = nullptr;
    GtkTreeIter it;
    if (!list || !gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(list)), &m, &it)) return -1;
    GtkTreePath* p = gtk_tree_model_get_path(m, &it);
    const int row = gtk_tree_path_get_indices(p)[0];
    gtk_tree_path_free(p);
    return row;
}
// Reads the catalogue position column of the selected row and subtracts one. With no selection,
// `position` stays 0 and the result is -1; a row holding position 5 gives 4.
int selectedCatalogueRow(GtkWidget* tree) {
    GtkTreeModel* m = nullptr;
    GtkTreeIter it;
    int position = 0;
    if (tree && gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(tree)), &m, &it))
        gtk_tree_model_get(m, &it, catalogueTreePositionColumn, &position, -1);
    return position - 1;
}

// Returns the value paired with the first active visible option. When the hidden "none" option is
// the active one, no visible option is active and the result is 0.
int activeValue(const OptionGroup& g) {
    for (size_t i = 0; i < g.options.size(); ++i)
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(g.options[i]))) return g.values[i];
    return 0;
}
// Selects the option whose value equals `value`, or the hidden "none" option when no value
// matches, so that no visible option then looks chosen. Activating one radio button deactivates
// the others of its group.
void setActive(const OptionGroup& g, int value) {
    GtkWidget* on = g.none;
    for (size_t i = 0; i < g.options.size(); ++i)
        if (g.values[i] == value) on = g.options[i];
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on), TRUE);
}

// Copies every widget's state into the record. Each signal handler calls this before handing on a
// procedure, so the record sees the current widgets. It does nothing once the window is gone.
void pull() {
    if (!sw.window) return;
    for (auto& [w, value] : sw.boxValues) *value = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
    d.projectsField = gtk_entry_get_text(GTK_ENTRY(sw.projectsField));
    d.finishedField = gtk_entry_get_text(GTK_ENTRY(sw.finishedField));
    d.outputFormat = OutputFormat(activeValue(sw.format));
    d.lines.grid = activeValue(sw.linesGrid);
    d.lines.dotStyle = activeValue(sw.linesStyle);
    d.rectangles.grid = activeValue(sw.rectGrid);
    d.rectangles.dotStyle = activeValue(sw.rectStyle);
    d.text.grid = activeValue(sw.textGrid);
    int* colours[3] = {&d.red, &d.green, &d.blue};
    // The slider values are doubles and are cut to whole numbers here.
    for (int k = 0; k < 3; ++k) *colours[k] = int(gtk_range_get_value(GTK_RANGE(sw.sliders[size_t(k)])));
    d.fontSize = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(sw.fontSize));
    // Each of the three selections becomes -1 when no row is selected.
    d.selectedFavourite = selectedRow(sw.favourites);
    d.selectedCatalogueRow = selectedCatalogueRow(sw.editTree);
    d.selectedTextRow = selectedRow(sw.textList);
}

// Clears the list's store and appends one row per string, so any selection in the list is lost.
void fillList(GtkWidget* list, const std::vector<std::string>& rows) {
    gtk_list_store_clear(GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(list))));
    for (const std::string& r : rows) gtkAppendRow(list, r);
}

// Writes the record into the widgets. `syncing` stays set for the whole call, so the signals these
// writes fire are dropped by the handlers rather than taken as user changes.
void sync() {
    if (!sw.window) return;
    sw.syncing = true;
    for (int p = 0; p < pageCount; ++p)
        for (GtkWidget* w : sw.pages[size_t(p)]) gtk_widget_set_visible(w, p == int(d.page));
    // This comes after the page loop, because that loop also shows each group's "none" option on
    // the current page.
    for (const OptionGroup* g : {&sw.format, &sw.linesGrid, &sw.linesStyle, &sw.rectGrid, &sw.rectStyle, &sw.textGrid})
        gtk_widget_hide(g->none);
    for (auto& [w, value] : sw.boxValues) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), *value);
    // An entry is only written when its text differs from the record.
    if (d.projectsField != gtk_entry_get_text(GTK_ENTRY(sw.projectsField)))
        gtk_entry_set_text(GTK_ENTRY(sw.projectsField), d.projectsField.c_str());
    if (d.finishedField != gtk_entry_get_text(GTK_ENTRY(sw.finishedField)))
        gtk_entry_set_text(GTK_ENTRY(sw.finishedField), d.finishedField.c_str());
    // The folder entries and their choose buttons are enabled and disabled together.
    for (GtkWidget* w : {sw.projectsField, sw.finishedField, sw.projectsButton, sw.finishedButton})
        gtk_widget_set_sensitive(w, d.foldersEnabled);
    setActive(sw.format, int(d.outputFormat));
    setActive(sw.linesGrid, d.lines.grid);
    setActive(sw.linesStyle, d.lines.dotStyle);
    setActive(sw.rectGrid, d.rectangles.grid);
    setActive(sw.rectStyle, d.rectangles.dotStyle);
    setActive(sw.textGrid, d.text.grid);
    // The dot style options are greyed out while the broken-line box for lines is off.
    for (GtkWidget* w : sw.linesStyle.options) gtk_widget_set_sensitive(w, d.lines.dotted);
    const int colours[3] = {d.red, d.green, d.blue};
    for (size_t k = 0; k < 3; ++k) {
        // The range first: a value above the old top would be cut to it.
        gtk_range_set_range(GTK_RANGE(sw.sliders[k]), 0, d.sliderTop[k]);
        gtk_range_set_value(GTK_RANGE(sw.sliders[k]), colours[k]);
        gtk_label_set_text(GTK_LABEL(sw.sliderLabels[k]), d.colourLabels[k].c_str());
    }
    // Each 0–255 channel is scaled to GDK's 16-bit range by 257, so 255 becomes 65535 and 128
    // becomes 32896.
    GdkColor c;
    c.pixel = 0;
    c.red = guint16(d.red * 257);
    c.green = guint16(d.green * 257);
    c.blue = guint16(d.blue * 257);
    gtk_widget_modify_bg(sw.swatch, GTK_STATE_NORMAL, &c);
    gtk_label_set_text(GTK_LABEL(sw.fontLabel), d.fontName.c_str());
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(sw.fontSize), d.fontSize);
    // The three trees are refilled only when the record's fill counter differs from the one last
    // shown. `treesShown` starts at -1, so the first sync always fills them.
    if (sw.treesShown != d.treesFilled) {
        sw.treesShown = d.treesFilled;
        std::vector<std::string> names;
        for (const FavouriteEntry& f : favouriteEntries) names.push_back(f.Bezeichnung);
        fillList(sw.favourites, names);
        fillCatalogueTree(sw.dragTree);
        fillCatalogueTree(sw.editTree);
        gtk_tree_view_expand_all(GTK_TREE_VIEW(sw.dragTree));
        gtk_tree_view_expand_all(GTK_TREE_VIEW(sw.editTree));
    }
    // The text list is refilled only when its rows changed, so a sync that changes something else
    // keeps the list's selection.
    if (sw.textShown != d.textRows) {
        sw.textShown = d.textRows;
        fillList(sw.textList, d.textRows);
    }
    sw.syncing = false;
}

void focus() {
    if (sw.categories) gtk_widget_grab_focus(sw.categories);
}

// ---- signals ----

void widgetChanged(GtkWidget*, gpointer which) {
    // `which` carries the SettingsWidget value that was packed into the pointer when the signal
    // was connected.
    if (sw.syncing) return;
    pull();
    settingsWidgetChanged(W(GPOINTER_TO_INT(which)));
}

// "clicked" rather than "toggled": a click on the option already selected
// changes nothing in the group but still counts as a choice.
void optionClicked(GtkWidget* option, gpointer which) {
    // Clicks that leave this option inactive are ignored.
    if (sw.syncing || !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(option))) return;
    pull();
    settingsWidgetChanged(W(GPOINTER_TO_INT(which)));
}

// Passes the caption of the chosen category row (column 0) on to the record. When no row is
// selected, nothing is done. A null caption is passed as an empty string.
void categoryChanged(GtkTreeSelection* selection, gpointer) {
    if (sw.syncing) return;
    GtkTreeModel* m = nullptr;
    GtkTreeIter it;
    if (!gtk_tree_selection_get_selected(selection, &m, &it)) return;
    gchar* t = nullptr;
    gtk_tree_model_get(m, &it, 0, &t, -1);
    const std::string text = t ? t : "";
    g_free(t);
    pull();
    settingsCategoryChosen(text);
}

// Only the left button opens the colour choice. Returning TRUE stops the press from reaching other
// handlers for every button.
gboolean swatchPressed(GtkWidget*, GdkEventButton* ev, gpointer) {
    if (ev->button == 1) gtkForward(DialogId::Settings, settingsSwatchClicked);
    return TRUE;
}

// A right click selects the row under the pointer and opens the tree's menu.
gboolean treePressed(GtkWidget* tree, GdkEventButton* ev, void (*menu)()) {
    // Double clicks and buttons other than the right one return FALSE, so the tree's own handling
    // of them goes on.
    if (ev->type != GDK_BUTTON_PRESS || ev->button != 3) return FALSE;
    GtkTreePath* path = nullptr;
    // When there is no row under the pointer, the selection is left as it was and the menu still
    // opens.
    if (gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(tree), int(ev->x), int(ev->y), &path, nullptr, nullptr, nullptr)) {
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(tree)), path);
        gtk_tree_path_free(path);
    }
    gtkForward(DialogId::Settings, menu);
    return TRUE;
}

// ---- drag and drop ----

const GtkTargetEntry textTarget[] = {{const_cast<gchar*>("text/plain"), 0, 0}};

// Supplies the dragged row's text as plain text. The favourites list keeps its name in column 0
// and the catalogue trees keep theirs in column 1. With no selection, an empty text is sent.
void dataGet(GtkWidget* tree, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    GtkTreeModel* m = nullptr;
    GtkTreeIter it;
    std::string text;
    if (gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(tree)), &m, &it)) {
        gchar* t = nullptr;
        gtk_tree_model_get(m, &it, tree == sw.favourites ? 0 : 1, &t, -1);
        text = t ? t : "";
        g_free(t);
    }
    gtk_selection_data_set_text(data, text.c_str(), -1);
}

// The favourite's row goes through `pull` into the record before the drag starts.
void favouriteDragBegin(GtkWidget*, GdkDragContext*, gpointer) {
    pull();
    settingsFavouriteDragStart(d.selectedFavourite);
}

// Unlike the favourites drag, this reads the selection of the drag tree, which `pull` does not
// store.
void catalogueDragBegin(GtkWidget*, GdkDragContext*, gpointer) {
    pull();
    settingsCatalogueDragStart(selectedCatalogueRow(sw.dragTree));
}

// Finds the favourite row under the drop point and selects it, so `pull` stores it as the selected
// favourite. A drop below the last row clears the selection and passes -1.
void favouritesDrop(GtkWidget* tree, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint, guint, gpointer) {
    int bx = 0, by = 0;
    // Drop coordinates are relative to the widget, while the path lookup needs bin window
    // coordinates, which are offset by the header and borders.
    gtk_tree_view_convert_widget_to_bin_window_coords(GTK_TREE_VIEW(tree), x, y, &bx, &by);
    GtkTreePath* path = nullptr;
    int row = -1;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(tree));
    if (gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(tree), bx, by, &path, nullptr, nullptr, nullptr)) {
        row = gtk_tree_path_get_indices(path)[0];
        gtk_tree_selection_select_path(selection, path);
        gtk_tree_path_free(path);
    } else {
        gtk_tree_selection_unselect_all(selection);
    }
    pull();
    settingsDropOnFavourites(row);
}

// ---- building ----

GtkWidget* box(int page, Text caption, int x, int y, int width, bool* value, W w) {
    GtkWidget* b = put(page, gtk_check_button_new_with_label(lang(caption).c_str()), x, y, width, 25);
    sw.boxValues.push_back({b, value});
    gtkConnect(b, sigToggled, widgetChanged, GINT_TO_POINTER(int(w)));
    return b;
}

// Builds an option group. The hidden "none" option sits 1 by 1 at the group's origin, and option i
// sits `step` lower per index; with y 95 and step 35, four options sit at 95, 130, 165 and 200.
// Each option's value is stored at the same index as the option.
void options(int page, OptionGroup& g, W w, const std::vector<std::pair<Text, int>>& captionsAndValues, int x, int y,
             int step, int width) {
    g.widget = w;
    g.none = gtk_radio_button_new(nullptr);
    put(page, g.none, x, y, 1, 1);
    for (size_t i = 0; i < captionsAndValues.size(); ++i) {
        GtkWidget* o = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(g.none),
                                                                   lang(captionsAndValues[i].first).c_str());
        put(page, o, x, y + int(i) * step, width, 25);
        g.options.push_back(o);
        g.values.push_back(captionsAndValues[i].second);
        gtkConnect(o, sigClicked, optionClicked, GINT_TO_POINTER(int(w)));
    }
}

// The button is placed by `gtkButton`, and only recorded on the page here so `sync` shows and
// hides it with the page.
GtkWidget* button(int page, const std::string& caption, int x, int y, int width, void (*procedure)()) {
    GtkWidget* b = gtkButton(sw.fixed, caption, x, y, width, "", DialogId::Settings, procedure);
    sw.pages[size_t(page)].push_back(b);
    return b;
}

// The scrolled wrapper, not the view, is recorded on the page, so hiding it hides the view too.
// The returned widget is the view. Without `menu`, a right click gets no handler.
GtkWidget* tree(int page, GtkWidget* view, Text tip, int x, int y, int width, int height, void (*menu)()) {
    put(page, gtkScrolled(view), x, y, width, height);
    gtk_widget_set_tooltip_text(view, lang(tip).c_str());
    if (menu) gtkConnect(view, sigButtonPress, treePressed, menu);
    return view;
}

void chooseProjects() { settingsChooseFolder(false); }
void chooseFinished() { settingsChooseFolder(true); }

// Rows 0 to 2 are top-level rows. Every later row becomes a child of row 2: with six rows, rows 3,
// 4 and 5 hang under row 2.
void buildCategories() {
    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    const std::vector<std::string>& rows = settingsCategoryRows();
    GtkTreeIter it, windows;
    for (size_t i = 0; i < rows.size(); ++i) {
        gtk_tree_store_append(store, &it, i >= 3 ? &windows : nullptr);
        gtk_tree_store_set(store, &it, 0, rows[i].c_str(), -1);
        if (i == 2) windows = it;
    }
    sw.categories = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store, so the builder's reference is dropped here.
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(sw.categories), FALSE);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(sw.categories), -1, "", gtk_cell_renderer_text_new(),
                                                "text", 0, NULL);
    gtk_tree_view_expand_all(GTK_TREE_VIEW(sw.categories));
    gtkPlace(sw.fixed, gtkScrolled(sw.categories), 10, 10, 150, 530);
    gtkConnect(gtk_tree_view_get_selection(GTK_TREE_VIEW(sw.categories)), sigChanged, categoryChanged);
}

// Creates every widget of every page at once and wires their signals. It returns false when no
// window could be made. `sync` must run afterwards to show the right page and the record's values.
bool build() {
    // Clearing `sw` first drops pointers and the `syncing` flag left from an earlier window.
    sw = SettingsWidgets{};
    sw.window = gtkNewDialogWindow(DialogId::Settings, lang(Text::SettingsTitle), d.frame.x, d.frame.y, 800, 550);
    if (!sw.window) return false;
    // Once the window is destroyed, `sw` is cleared, so `pull` and `sync` return early instead of
    // touching destroyed widgets.
    gtkConnect(sw.window, sigDestroy, [](GtkWidget*, gpointer) { sw = SettingsWidgets{}; });
    sw.fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(sw.window), sw.fixed);
    buildCategories();

    gtkButton(sw.fixed, lang(Text::SettingsCancel), 590, 515, 90, lang(Text::SettingsCancelTip) + "\"ESC\" ",
              DialogId::Settings, settingsCancel);
    gtkButton(sw.fixed, lang(Text::SettingsOk), 690, 515, 90, lang(Text::SettingsOkTip) + "\"Return\" ",
              DialogId::Settings, settingsOk);

    const int intro = int(SettingsPage::Intro), projects = int(SettingsPage::Projects),
              main = int(SettingsPage::MainWindow), symbolPage = int(SettingsPage::SymbolWindow),
              lines = int(SettingsPage::Lines), rects = int(SettingsPage::Rectangles), text = int(SettingsPage::Text);

    GtkWidget* introText =
        label(intro, lang(Text::SettingsGeneralIntro) + "\n" + lang(Text::SettingsGeneralTakeEffect), 170, 10, 620, 50);
    gtk_label_set_line_wrap(GTK_LABEL(introText), TRUE);

    // Projects
    box(projects, Text::SettingsAskBeforeSaving, 170, 10, 620, &d.askBeforeSave, W::AskBeforeSave);
    box(projects, Text::SettingsLoadLastProject, 170, 45, 620, &d.loadLastProject, W::LoadLastProject);
    button(projects, lang(Text::SettingsClearRecent), 170, 100, 300, settingsClearRecent);
    frame(projects, lang(Text::SettingsProjectsFolder), 170, 155, 620, 45);
    sw.projectsField = put(projects, gtk_entry_new(), 180, 170, 540, 25);
    sw.projectsButton = button(projects, "...", 730, 170, 50, chooseProjects);
    frame(projects, lang(Text::SettingsFinishedFolder), 170, 210, 620, 45);
    sw.finishedField = put(projects, gtk_entry_new(), 180, 225, 540, 25);
    sw.finishedButton = button(projects, "...", 730, 225, 50, chooseFinished);
    // The entries are connected after both exist and report their own widget. While `sync` writes
    // them, `syncing` suppresses these signals.
    gtkConnect(sw.projectsField, sigChanged, widgetChanged, GINT_TO_POINTER(int(W::ProjectsFolder)));
    gtkConnect(sw.finishedField, sigChanged, widgetChanged, GINT_TO_POINTER(int(W::FinishedFolder)));
    box(projects, Text::SettingsStandardFolders, 170, 280, 620, &d.relativePaths, W::RelativePaths);
    frame(projects, lang(Text::SettingsExportFormat), 170, 315, 300, 120);
    {
        // The format names are file endings, not captions.
        OptionGroup& g = sw.format;
        // The values start at 1, so 0 from `activeValue` means no format is chosen.
        g.widget = W::OutputFormat;
        g.none = gtk_radio_button_new(nullptr);
        put(projects, g.none, 180, 330, 1, 1);
        const char* names[] = {"BMP", "JPG", "PNG"};
        for (int i = 0; i < 3; ++i) {
            GtkWidget* o = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(g.none), names[i]);
            put(projects, o, 180, 330 + 35 * i, 280, 25);
            g.options.push_back(o);
            g.values.push_back(i + 1);
            gtkConnect(o, sigClicked, optionClicked, GINT_TO_POINTER(int(W::OutputFormat)));
        }
    }

    // Main window
    box(main, Text::SettingsRememberMainWindow, 170, 10, 620, &d.mainPosition, W::MainPosition);
    box(main, Text::SettingsPositionInGridPoints, 170, 35, 620, &d.mousePosition, W::MousePosition);
    frame(main, lang(Text::SettingsFavourites), 170, 65, 200, 445);
    sw.favourites = tree(main, gtkMakeList(), Text::SettingsFavouritesTip, 180, 80, 180, 425, settingsFavouritesMenu);
    gtkSymbolRowTooltips(sw.favourites, SymbolRows::Favourites, lang(Text::SettingsFavouritesTip));
    frame(main, lang(Text::SettingsGridColour), 380, 65, 300, 155);
    const W colourWidgets[3] = {W::GridRed, W::GridGreen, W::GridBlue};
    for (size_t k = 0; k < 3; ++k) {
        // The range set here is the top known at build time. `sync` sets each range again before
        // its value.
        GtkWidget* s = gtk_hscale_new_with_range(0, d.sliderTop[k], 1);
        gtk_scale_set_draw_value(GTK_SCALE(s), FALSE);
        // The three tooltip texts are taken as consecutive entries starting at the red one.
        gtk_widget_set_tooltip_text(s, lang(int(Text::SettingsGridRedTip) + int(k)).c_str());
        sw.sliders[k] = put(main, s, 390, 80 + 35 * int(k), 150, 25);
        gtkConnect(s, sigValueChanged, widgetChanged, GINT_TO_POINTER(int(colourWidgets[k])));
        sw.sliderLabels[k] = label(main, "", 550, 80 + 35 * int(k), 100, 25);
    }
    // The swatch is an event box, so it can take the button presses that a plain colour area would
    // not receive.
    sw.swatch = put(main, gtk_event_box_new(), 390, 185, 260, 30);
    gtkConnect(sw.swatch, sigButtonPress, swatchPressed);
    frame(main, lang(Text::SettingsCatalogue), 380, 240, 300, 270);
    sw.dragTree = tree(main, makeCatalogueTree(), Text::SettingsCatalogueTip, 390, 255, 280, 250, nullptr);
    gtkSymbolRowTooltips(sw.dragTree, SymbolRows::CatalogueTree, lang(Text::SettingsCatalogueTip));
    // Catalogue rows are offered as copies; favourites are offered as moves.
    gtk_drag_source_set(sw.dragTree, GDK_BUTTON1_MASK, textTarget, 1, GDK_ACTION_COPY);
    gtkConnect(sw.dragTree, sigDragBegin, catalogueDragBegin);
    gtkConnect(sw.dragTree, sigDragDataGet, dataGet);
    gtk_drag_source_set(sw.favourites, GDK_BUTTON1_MASK, textTarget, 1, GDK_ACTION_MOVE);
    gtkConnect(sw.favourites, sigDragBegin, favouriteDragBegin);
    gtkConnect(sw.favourites, sigDragDataGet, dataGet);
    // The favourites list is both a drag source and a drop target, so a favourite can be dropped
    // back onto the list as well as a catalogue row onto it.
    gtk_drag_dest_set(sw.favourites, GTK_DEST_DEFAULT_ALL, textTarget, 1, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    gtkConnect(sw.favourites, sigDragDataReceived, favouritesDrop);

    // Symbol window
    box(symbolPage, Text::SettingsRememberSymbolWindow, 170, 10, 620, &d.symbolPosition, W::SymbolPosition);
    frame(symbolPage, lang(Text::SettingsEditCatalogue), 170, 65, 400, 450);
    sw.editTree = tree(symbolPage, makeCatalogueTree(), Text::SettingsEditCatalogueTip, 180, 80, 380, 430,
                       settingsCatalogueMenu);
    gtkSymbolRowTooltips(sw.editTree, SymbolRows::CatalogueTree, lang(Text::SettingsEditCatalogueTip));

    // Lines
    box(lines, Text::SettingsRememberLineWindow, 170, 10, 620, &d.lines.position, W::LinesPosition);
    frame(lines, lang(Text::SettingsLineDefaults), 170, 65, 620, 230);
    frame(lines, "", 180, 80, 290, 160);
    options(lines, sw.linesGrid, W::LinesGrid,
            {{Text::SettingsLineGrid1, 1}, {Text::SettingsLineGrid2, 2}, {Text::SettingsLineGrid5, 5},
             {Text::SettingsLineGrid10, 10}},
            190, 95, 35, 270);
    frame(lines, lang(Text::SettingsLineStyle), 480, 80, 290, 160);
    box(lines, Text::SettingsLineBroken, 490, 95, 270, &d.lines.dotted, W::LinesDotted);
    options(lines, sw.linesStyle, W::LinesDotStyle,
            {{Text::SettingsLineDotted, 1}, {Text::SettingsLineDashDot, 2}, {Text::SettingsLineDashed, 3}}, 490, 130,
            35, 270);
    box(lines, Text::SettingsLineAnyAngle, 180, 255, 600, &d.freehand, W::Freehand);

    // Rectangles
    box(rects, Text::SettingsRememberRectangleWindow, 170, 10, 620, &d.rectangles.position, W::RectanglesPosition);
    frame(rects, lang(Text::SettingsRectangleDefaults), 170, 65, 620, 200);
    frame(rects, "", 180, 80, 290, 160);
    options(rects, sw.rectGrid, W::RectanglesGrid,
            {{Text::SettingsRectangleGrid1, 1}, {Text::SettingsRectangleGrid2, 2}, {Text::SettingsRectangleGrid5, 5},
             {Text::SettingsRectangleGrid10, 10}},
            190, 95, 35, 270);
    frame(rects, lang(Text::SettingsRectangleStyle), 480, 80, 290, 160);
    box(rects, Text::SettingsRectangleBroken, 490, 95, 270, &d.rectangles.dotted, W::RectanglesDotted);
    options(rects, sw.rectStyle, W::RectanglesDotStyle,
            {{Text::SettingsRectangleDotted, 1}, {Text::SettingsRectangleDashDot, 2}, {Text::SettingsRectangleDashed, 3}},
            490, 130, 35, 270);

    // Text
    box(text, Text::SettingsRememberTextWindow, 170, 10, 620, &d.text.position, W::TextPosition);
    frame(text, lang(Text::SettingsTextDefaults), 170, 65, 620, 430);
    frame(text, "", 180, 80, 290, 160);
    options(text, sw.textGrid, W::TextGrid,
            {{Text::SettingsTextGrid1, 1}, {Text::SettingsTextGrid2, 2}, {Text::SettingsTextGrid5, 5},
             {Text::SettingsTextGrid10, 10}},
            190, 95, 35, 270);
    frame(text, lang(Text::SettingsTextFont), 180, 250, 290, 130);
    sw.fontLabel = label(text, "", 190, 265, 270, 25);
    sw.fontSize = put(text, gtk_spin_button_new_with_range(6, 24, 1), 190, 300, 100, 25);
    button(text, lang(Text::SettingsChooseFont), 190, 335, 150, settingsFontButton);
    frame(text, lang(Text::SettingsTextList), 480, 80, 290, 400);
    sw.textList = tree(text, gtkMakeList(), Text::SettingsTextListTip, 490, 95, 270, 380, settingsTextMenu);
    // All frames are placed here, after every other widget, for the reason given above
    // `PendingFrame`. The list is emptied for the next build.
    for (const PendingFrame& f : pendingFrames) gtkPlace(sw.fixed, f.frame, f.x, f.y, f.width, f.height);
    pendingFrames.clear();
    return true;
}

// Hands the generic dialog layer this dialog's build, sync, pull and focus steps, together with
// the address of the window pointer, which is null whenever no window is open.
const GtkDialogView settingsView = {build, sync, pull, focus, &sw.window};

}  // namespace

const GtkDialogView& gtkSettingsDialogView() { return settingsView; }

// ---- the choosers and the input dialog the settings use ----

namespace {
// Chooser parent: the settings window when it is open, otherwise the main window, otherwise none.
GtkWindow* parentWindow() {
    if (sw.window) return GTK_WINDOW(sw.window);
    return gtk.main ? GTK_WINDOW(gtk.main) : nullptr;
}
}  // namespace

// Shows a modal folder chooser starting at `start`; an empty `start` leaves the chooser's own
// starting folder. On cancel the result is empty.
std::string uiChooseFolder(const std::string& title, const std::string& start) {
    GtkWidget* dlg = gtk_file_chooser_dialog_new(title.c_str(), parentWindow(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                 GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN,
                                                 GTK_RESPONSE_ACCEPT, NULL);
    gtk_window_set_modal(GTK_WINDOW(dlg), TRUE);
    if (!start.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dlg), start.c_str());
    std::string result;
    if (gtk_dialog_run(GTK_DIALOG(dlg)) == GTK_RESPONSE_ACCEPT) {
        gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dlg));
        if (f) result = f;
        g_free(f);
        // Folders are kept with their closing "/".
        result = withTrailingSlash(result);
    }
    gtk_widget_destroy(dlg);
    return result;
}

// The colours go in and out as 0–255 values, scaled by 257 each way: 200 becomes 51400 and comes
// back as 200. On cancel, the three values are left untouched and false is returned.
bool uiChooseColour(int& red, int& green, int& blue) {
    GtkWidget* dlg = gtk_color_selection_dialog_new(lang(Text::SettingsGridColour).c_str());
    gtk_window_set_modal(GTK_WINDOW(dlg), TRUE);
    if (GtkWindow* p = parentWindow()) gtk_window_set_transient_for(GTK_WINDOW(dlg), p);
    GtkColorSelection* sel = GTK_COLOR_SELECTION(GTK_COLOR_SELECTION_DIALOG(dlg)->colorsel);
    GdkColor c;
    c.pixel = 0;
    c.red = guint16(red * 257);
    c.green = guint16(green * 257);
    c.blue = guint16(blue * 257);
    gtk_color_selection_set_current_color(sel, &c);
    const bool ok = gtk_dialog_run(GTK_DIALOG(dlg)) == GTK_RESPONSE_OK;
    if (ok) {
        gtk_color_selection_get_current_color(sel, &c);
        red = c.red / 257;
        green = c.green / 257;
        blue = c.blue / 257;
    }
    gtk_widget_destroy(dlg);
    return ok;
}

// Pressing Return in the entry triggers OK, which is the default response. Cancel and an empty OK
// both return an empty string.
std::string uiInputText(const std::string& title, const std::string& prompt) {
    GtkWidget* dlg = gtk_dialog_new_with_buttons(title.c_str(), parentWindow(), GTK_DIALOG_MODAL, GTK_STOCK_CANCEL,
                                                 GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK, NULL);
    gtk_dialog_set_default_response(GTK_DIALOG(dlg), GTK_RESPONSE_OK);
    gtk_window_set_keep_above(GTK_WINDOW(dlg), TRUE);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dlg));
    GtkWidget* label = gtk_label_new(prompt.c_str());
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    gtk_misc_set_padding(GTK_MISC(label), 10, 5);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 5);
    gtk_widget_show_all(dlg);
    std::string result;
    if (gtk_dialog_run(GTK_DIALOG(dlg)) == GTK_RESPONSE_OK) result = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dlg);
    return result;
}

// Fills another window's favourites list when it exists, and does nothing when it does not.
void uiFillFavouritesList(const std::vector<std::string>& rows) {
    if (!gtk.favouritesList) return;
    fillList(gtk.favouritesList, rows);
}
