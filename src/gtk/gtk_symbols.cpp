// The symbol window as GTK widgets: the catalogue tree and three buttons,
// built from the record of canvas/symbols.h. The selected row goes back into
// the record before any button, key or double click is forwarded.
#include "canvas/symbols.h"
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"

#include <gtk/gtk.h>

namespace {

// Widgets of the symbol window. They are reset when the window is destroyed.
struct SymbolWindowWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* tree = nullptr;
    int catalogueShown = 0;  // the record's catalogueChanges when the tree was filled
};
SymbolWindowWidgets sww;

// Stores the catalogue position of the selected row, or 0 when nothing is selected.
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
    // The tree is refilled only when the record's change counter moved on since the last fill.
    if (sww.tree && sww.catalogueShown != symbolWindow.catalogueChanges) {
        sww.catalogueShown = symbolWindow.catalogueChanges;
        fillCatalogueTree(sww.tree);
    }
    // A position of 0 or less means no row is to be selected.
    if (!sww.tree || symbolWindow.selectedPosition <= 0) return;
    GtkTreeModel* m = gtk_tree_view_get_model(GTK_TREE_VIEW(sww.tree));
    GtkTreeIter it;
    if (!findPosition(m, nullptr, symbolWindow.selectedPosition, &it)) return;
    GtkTreePath* path = gtk_tree_model_get_path(m, &it);
    // The parents are expanded first, so the row is visible when the cursor is put on it.
    gtk_tree_view_expand_to_path(GTK_TREE_VIEW(sww.tree), path);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(sww.tree), path, nullptr, FALSE);
    gtk_tree_path_free(path);
}

void symbolFocus() {
    if (sww.tree) gtk_widget_grab_focus(sww.tree);
}

// Fires on a double click or Return on a row. The selected row has already been set by the click
// or cursor movement.
void rowActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {
    gtkForward(DialogId::Symbol, symbolWindowRowActivated);
}

// Builds the tree and the Close, Cancel and OK buttons. It returns false when no window could be
// made.
bool symbolBuild() {
    const DialogFrame& f = symbolWindow.frame;
    sww = SymbolWindowWidgets{};
    sww.window = gtkNewDialogWindow(DialogId::Symbol, lang(Text::SymbolWindowTitle), f.x, f.y, 300, 500);
    if (!sww.window) return false;
    gtkConnect(sww.window, sigDestroy, [](GtkWidget*, gpointer) { sww = SymbolWindowWidgets{}; });
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(sww.window), fixed);
    sww.tree = makeCatalogueTree();
    fillCatalogueTree(sww.tree);
    // The counter is taken right after filling, so the first `symbolSync` does not fill the tree
    // again.
    sww.catalogueShown = symbolWindow.catalogueChanges;
    gtkSymbolRowTooltips(sww.tree, SymbolRows::CatalogueTree, "");
    gtkPlace(fixed, gtkScrolled(sww.tree), 10, 10, 280, 445);
    gtkConnect(GTK_TREE_VIEW(sww.tree), sigRowActivated, rowActivated);
    gtkButton(fixed, lang(Text::SymbolWindowClose), 10, 465, 90, "", DialogId::Symbol, symbolWindowClose);
    gtkButton(fixed, lang(Text::SymbolWindowCancel), 105, 465, 90, lang(Text::SymbolWindowCancelTip) + "\"ESC\" ",
              DialogId::Symbol, symbolWindowCancel);
    gtkButton(fixed, lang(Text::SymbolWindowOk), 200, 465, 90, lang(Text::SymbolWindowOkTip) + "\"Return\" ",
              DialogId::Symbol, symbolWindowOk);
    return true;
}

// Hands the dialog layer this window's steps and the address of its window pointer, which the
// destroy handler sets back to null.
const GtkDialogView symbolView = {symbolBuild, symbolSync, symbolPull, symbolFocus, &sww.window};

}  // namespace

const GtkDialogView& gtkSymbolDialogView() { return symbolView; }
