// The list widgets: the single-column list helpers, the open-projects and
// favourites lists of the main window, and the catalogue tree.
#include "app/commands.h"
#include "app/startup.h"
#include "base/shell.h"
#include "base/ui.h"
#include "canvas/symbols.h"
#include "gtk/gtk_layer.h"
#include "library/catalogue.h"
#include "app/project_commands.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>

namespace {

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
    if (ev->button == 1 && gtkListRowAt(view, ev, row, text)) projectListClicked(row);
    return FALSE;
}

// Left clicks on a row of the favourites list arm that favourite.
gboolean favouritesListRelease(GtkWidget* view, GdkEventButton* ev, gpointer) {
    int row = 0;
    std::string text;
    if (ev->button == 1 && gtkListRowAt(view, ev, row, text)) favouritesListClicked(row);
    return FALSE;
}

GtkTreeModel* listModel(GtkWidget* view) { return gtk_tree_view_get_model(GTK_TREE_VIEW(view)); }

// Row `row` of a flat list, counted from 1.
bool nthRow(GtkWidget* view, int row, GtkTreeIter* out) {
    return row >= 1 && gtk_tree_model_iter_nth_child(listModel(view), out, nullptr, row - 1);
}

}  // namespace

namespace {

// A name wider than its list is cut off: the row's whole text is its tooltip.
// Set as plain text, so that "&" or "<" in a name shows as it is.
gboolean rowTooltip(GtkWidget* view, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip, gpointer column) {
    GtkTreeModel* model = nullptr;
    GtkTreePath* path = nullptr;
    GtkTreeIter it;
    if (!gtk_tree_view_get_tooltip_context(GTK_TREE_VIEW(view), &x, &y, keyboard, &model, &path, &it)) return FALSE;
    gchar* text = nullptr;
    gtk_tree_model_get(model, &it, GPOINTER_TO_INT(column), &text, -1);
    const bool shown = text && *text;
    if (shown) {
        gtk_tooltip_set_text(tooltip, text);
        gtk_tree_view_set_tooltip_row(GTK_TREE_VIEW(view), tooltip, path);
    }
    g_free(text);
    gtk_tree_path_free(path);
    return shown;
}

}  // namespace

void gtkRowTextTooltips(GtkWidget* view, int textColumn) {
    gtk_widget_set_has_tooltip(view, TRUE);
    gtkConnect(view, sigQueryTooltip, rowTooltip, GINT_TO_POINTER(textColumn));
}

namespace {

// Tooltips are asked for on every pointer motion: a symbol's picture is read
// once and read again only when its file has changed (the symbol editor may
// have drawn it anew).
struct CachedPreview {
    GdkPixbuf* picture = nullptr;
    time_t changed = 0;
    goffset size = 0;
};
std::map<std::string, CachedPreview> previewCache;

// A picture larger than this is scaled down to fit the tooltip.
constexpr int previewMaxSide = 160;

GdkPixbuf* symbolPreview(const std::string& library, const std::string& symbol) {
    // A name that would lead out of its library's folder has no picture.
    if (!isPlainName(symbol) || !(library.empty() || isPlainName(library))) return nullptr;
    const std::string file = symbolPictureFile(library, symbol, 1);
    GStatBuf st;
    if (g_stat(file.c_str(), &st) != 0) return nullptr;
    CachedPreview& c = previewCache[file];
    if (c.picture && c.changed == st.st_mtime && c.size == goffset(st.st_size)) return c.picture;
    if (c.picture) g_object_unref(c.picture);
    c = CachedPreview{nullptr, st.st_mtime, goffset(st.st_size)};
    Raster r;
    if (!loadImageFile(file, r)) return nullptr;
    c.picture = gtkPixbufFromRaster(r);
    if (c.picture && (r.width > previewMaxSide || r.height > previewMaxSide)) {
        const double f = double(previewMaxSide) / std::max(r.width, r.height);
        GdkPixbuf* scaled = gdk_pixbuf_scale_simple(c.picture, std::max(1, int(r.width * f)),
                                                    std::max(1, int(r.height * f)), GDK_INTERP_BILINEAR);
        g_object_unref(c.picture);
        c.picture = scaled;
    }
    return c.picture;
}

// The catalogue name of a favourite: the catalogue entry of the same file
// and library, else the favourite's own display name.
std::string catalogueNameOf(const FavouriteEntry& f) {
    for (const CatalogueEntry& e : catalogueEntries)
        if (e.Ordner == 0 && e.Datei == f.Datei && e.Library == f.Library) return e.Bezeichnung;
    return f.Bezeichnung;
}

struct SymbolTooltipSource {
    SymbolRows rows;
    std::string hint;  // the list's own tooltip, kept below the name
};

gboolean symbolRowTooltip(GtkWidget* view, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip,
                          SymbolTooltipSource* source) {
    GtkTreeModel* model = nullptr;
    GtkTreePath* path = nullptr;
    GtkTreeIter it;
    // Off the rows the list's own tooltip, if it has one, is shown.
    if (!gtk_tree_view_get_tooltip_context(GTK_TREE_VIEW(view), &x, &y, keyboard, &model, &path, &it)) return FALSE;
    std::string name, library, symbol;
    if (source->rows == SymbolRows::CatalogueTree) {
        gchar *n = nullptr, *l = nullptr, *s = nullptr;
        gtk_tree_model_get(model, &it, 1, &n, catalogueTreeLibraryColumn, &l, catalogueTreeSymbolColumn, &s, -1);
        name = n ? n : "";
        library = l ? l : "";
        symbol = s ? s : "";
        g_free(n);
        g_free(l);
        g_free(s);
    } else {
        name = rowText(model, &it);
        // The list shows the favourites in order; a row whose name does not
        // match its entry (a list not yet filled again) shows only its name.
        const int row = gtk_tree_path_get_indices(path)[0];
        if (row >= 0 && size_t(row) < favouriteEntries.size() && favouriteEntries[size_t(row)].Bezeichnung == name) {
            const FavouriteEntry& f = favouriteEntries[size_t(row)];
            name = catalogueNameOf(f);
            library = f.Library;
            symbol = f.Datei;
        }
    }
    std::string text = name;
    if (!source->hint.empty()) text += "\n\n" + source->hint;
    gtk_tooltip_set_text(tooltip, text.c_str());
    gtk_tooltip_set_icon(tooltip, symbolPreview(library, symbol));
    gtk_tree_view_set_tooltip_row(GTK_TREE_VIEW(view), tooltip, path);
    gtk_tree_path_free(path);
    return TRUE;
}

}  // namespace

void gtkSymbolRowTooltips(GtkWidget* view, SymbolRows rows, const std::string& hint) {
    gtk_widget_set_has_tooltip(view, TRUE);
    gtkConnectOwned(view, sigQueryTooltip, symbolRowTooltip, new SymbolTooltipSource{rows, hint});
}

GtkWidget* gtkMakeList() {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", cell, "text", 0, NULL);
    return view;
}

void gtkAppendRow(GtkWidget* view, const std::string& text) {
    GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view)));
    GtkTreeIter it;
    gtk_list_store_append(store, &it);
    gtk_list_store_set(store, &it, 0, text.c_str(), -1);
}

GtkWidget* gtkScrolled(GtkWidget* child) {
    GtkWidget* sw = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(sw), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(sw), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(sw), child);
    return sw;
}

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

// A caption over a scrolled list in the column right of the canvas; a left
// click on a row goes to `onRelease`.
GtkWidget* sideList(GtkWidget* fixed, const std::string& caption, int captionY, int captionHeight, int listY,
                    int listHeight, gboolean (*onRelease)(GtkWidget*, GdkEventButton*, gpointer), bool symbols) {
    GtkWidget* label = gtkPlace(fixed, gtk_label_new(caption.c_str()), 885, captionY, 133, captionHeight);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    GtkWidget* list = gtkMakeList();
    if (symbols) gtkSymbolRowTooltips(list, SymbolRows::Favourites, "");
    else gtkRowTextTooltips(list, 0);
    gtkConnect(list, sigButtonRelease, onRelease);
    // The panel is narrow: a long name ends in an ellipsis (the tooltip
    // shows it whole) instead of widening the list past the window's edge
    // or hiding the rows' ends behind a sideways scroll bar.
    GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(list), 0);
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
    for (GList* c = cells; c; c = c->next) g_object_set(c->data, "ellipsize", PANGO_ELLIPSIZE_END, NULL);
    g_list_free(cells);
    GtkWidget* scrolled = gtkScrolled(list);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtkPlace(fixed, scrolled, 885, listY, 133, listHeight);
    return list;
}

}  // namespace

void gtkBuildSideLists(GtkWidget* fixed) {
    gtk.projectList = sideList(fixed, lang(Text::OpenProjectsCaption), 10, 25, 40, 120, projectListRelease, false);
    gtk.favouritesList = sideList(fixed, lang(Text::FavouritesCaption) + "\n" + lang(Text::FavouritesClickToChoose), 175,
                                  50, 225, 340, favouritesListRelease, true);
    for (const FavouriteEntry& f : favouriteEntries) gtkAppendRow(gtk.favouritesList, f.Bezeichnung);
}

void uiProjectListInsert(int row, const std::string& name) {
    if (!gtk.projectList) return;
    GtkListStore* store = GTK_LIST_STORE(listModel(gtk.projectList));
    const int n = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr);
    if (row < 1 || row > n + 1) return;
    GtkTreeIter it;
    gtk_list_store_insert(store, &it, row - 1);
    gtk_list_store_set(store, &it, 0, name.c_str(), -1);
}

void uiProjectListRemove(int row) {
    GtkTreeIter it;
    if (gtk.projectList && nthRow(gtk.projectList, row, &it)) gtk_list_store_remove(GTK_LIST_STORE(listModel(gtk.projectList)), &it);
}

void uiProjectListSelect(int row) {
    GtkTreeIter it;
    if (gtk.projectList && nthRow(gtk.projectList, row, &it))
        gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(gtk.projectList)), &it);
}

void uiProjectListRename(const std::string& from, const std::string& to) {
    if (!gtk.projectList) return;
    GtkTreeModel* m = listModel(gtk.projectList);
    GtkTreeIter it;
    for (gboolean ok = gtk_tree_model_get_iter_first(m, &it); ok; ok = gtk_tree_model_iter_next(m, &it))
        if (rowText(m, &it) == from) gtk_list_store_set(GTK_LIST_STORE(m), &it, 0, to.c_str(), -1);
}

GtkWidget* makeCatalogueTree() {
    GtkTreeStore* store =
        gtk_tree_store_new(5, GDK_TYPE_PIXBUF, G_TYPE_STRING, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING);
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
    GdkPixbuf* folder = gtkPixbufFromRaster(fixedImages.folderIcon);
    GdkPixbuf* symbol = gtkPixbufFromRaster(fixedImages.symbolIcon);
    std::vector<CatalogueTreeRow> rows = catalogueTreeRows(catalogueEntries);
    std::vector<GtkTreeIter> iters(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        GtkTreeIter* parent = rows[i].parent < 0 ? nullptr : &iters[size_t(rows[i].parent)];
        gtk_tree_store_append(store, &iters[i], parent);
        const CatalogueEntry& e = catalogueEntries[rows[i].entry];
        gtk_tree_store_set(store, &iters[i], 0, rows[i].folder ? folder : symbol, 1, e.Bezeichnung.c_str(),
                           catalogueTreePositionColumn, int(i + 1), catalogueTreeSymbolColumn,
                           rows[i].folder ? "" : e.Datei.c_str(), catalogueTreeLibraryColumn, e.Library.c_str(), -1);
    }
    if (folder) g_object_unref(folder);
    if (symbol) g_object_unref(symbol);
}
