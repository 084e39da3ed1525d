// What the files of the toolkit layer share among themselves.
#pragma once
#include <gtk/gtk.h>

// The main window, or null before start-up has built it.
GtkWidget* gtkMainWindow();

// Makes a dialog window end only through its own buttons and keys: no close
// box, and the window manager's close request is ignored. Window managers
// that honour only an explicit list of allowed actions get "move" alone.
void gtkWithoutCloseBox(GtkWidget* window);
