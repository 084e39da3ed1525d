// The catalogue tree widget shared by the windows that show the symbol
// catalogue: a tree view over an icon and a text column.
#pragma once
#include <gtk/gtk.h>

// A new tree view with the two columns and no headers.
GtkWidget* makeCatalogueTree();
// Empties the tree and fills it from catalogueEntries: folders with the folder
// icon, symbols with the symbol icon, nesting from order and level.
void fillCatalogueTree(GtkWidget* tree);
