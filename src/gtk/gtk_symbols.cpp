// The symbol window as GTK widgets: the catalogue tree and three buttons,
// built from the record of canvas/symbols.h. The selected row goes back into
// the record before any button, key or double click is forwarded.
#include "canvas/symbols.h"
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"

#include <gtk/gtk.h>

namespace {

struct SymbolWindowWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* tree = nullptr;
};
SymbolWindowWidgets sww;

GtkWidget* button(GtkWidget* fixed, Text caption, int x, const std::string& tip) {
    GtkWidget* b = gtkPlace(fixed, gtk_button_new_with_label(lang(caption).c_str()), x, 465, 90, 25);
    if (!tip.empty()) gtk_widget_set_tooltip_text(b, tip.c_str());
    return b;
}

void symbolPull() {
    if (!sww.tree) return;
    GtkTreeModel* model = nullptr;
    GtkTreeIter it;
    int position = 0;
    if (gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(sww.tree)), &model, &it))
        gtk_tree_model_get(model, &it, catalogueTreePositionColumn, &position, -1);
    symbolWindow.selectedPosition = position;
}

// Finds the row showing catalogue position `position` below `parent`.
bool findPosition(GtkTreeModel* m, GtkTreeIter* parent, int position, GtkTreeIter* out) {
    GtkTreeIter it;
    for (gboolean ok = gtk_tree_model_iter_children(m, &it, parent); ok; ok = gtk_tree_model_iter_next(m, &it)) {
        int p = 0;
        gtk_tree_model_get(m, &it, catalogueTreePositionColumn, &p, -1);
        if (p == position || findPosition(m, &it, position, out)) {
            if (p == position) *out = it;
            return true;
        }
    }
    return false;
}

void symbolSync() {
    if (!sww.tree || symbolWindow.selectedPosition <= 0) return;
    GtkTreeModel* m = gtk_tree_view_get_model(GTK_TREE_VIEW(sww.tree));
    GtkTreeIter it;
    if (!findPosition(m, nullptr, symbolWindow.selectedPosition, &it)) return;
    GtkTreePath* path = gtk_tree_model_get_path(m, &it);
    gtk_tree_view_expand_to_path(GTK_TREE_VIEW(sww.tree), path);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(sww.tree), path, nullptr, FALSE);
    gtk_tree_path_free(path);
}

void symbolFocus() {
    if (sww.tree) gtk_widget_grab_focus(sww.tree);
}

void forwardTo(GtkWidget*, gpointer procedure) {
    gtkForward(DialogId::Symbol, reinterpret_cast<void (*)()>(procedure));
}

void rowActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {
    gtkForward(DialogId::Symbol, symbolWindowRowActivated);
}

bool symbolBuild() {
    const DialogFrame& f = symbolWindow.frame;
    sww = SymbolWindowWidgets{};
    sww.window = gtkNewDialogWindow(DialogId::Symbol, lang(Text::SymbolWindowTitle), f.x, f.y, 300, 500);
    if (!sww.window) return false;
    g_signal_connect(sww.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { sww = SymbolWindowWidgets{}; }),
                     nullptr);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(sww.window), fixed);
    sww.tree = makeCatalogueTree();
    fillCatalogueTree(sww.tree);
    gtkSymbolRowTooltips(sww.tree, SymbolRows::CatalogueTree, "");
    gtkPlace(fixed, gtkScrolled(sww.tree), 10, 10, 280, 445);
    g_signal_connect(sww.tree, "row-activated", G_CALLBACK(rowActivated), nullptr);
    GtkWidget* close = button(fixed, Text::SymbolWindowClose, 10, "");
    GtkWidget* cancel = button(fixed, Text::SymbolWindowCancel, 105, lang(Text::SymbolWindowCancelTip) + "\"ESC\" ");
    GtkWidget* ok = button(fixed, Text::SymbolWindowOk, 200, lang(Text::SymbolWindowOkTip) + "\"Return\" ");
    g_signal_connect(close, "clicked", G_CALLBACK(forwardTo), reinterpret_cast<gpointer>(symbolWindowClose));
    g_signal_connect(cancel, "clicked", G_CALLBACK(forwardTo), reinterpret_cast<gpointer>(symbolWindowCancel));
    g_signal_connect(ok, "clicked", G_CALLBACK(forwardTo), reinterpret_cast<gpointer>(symbolWindowOk));
    return true;
}

const GtkDialogView symbolView = {symbolBuild, symbolSync, symbolPull, symbolFocus, &sww.window};

}  // namespace

const GtkDialogView& gtkSymbolDialogView() { return symbolView; }
