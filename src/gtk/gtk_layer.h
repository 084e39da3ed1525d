// What the files of the toolkit layer share among themselves.
#pragma once
#include <gtk/gtk.h>
#include <string>

// The main window, or null before start-up has built it.
GtkWidget* gtkMainWindow();

// Makes a dialog window end only through its own buttons and keys: no close
// box, and the window manager's close request is ignored. Window managers
// that honour only an explicit list of allowed actions get "move" alone.
void gtkWithoutCloseBox(GtkWidget* window);

// Puts a widget of the given size at (x, y) of a fixed-position container.
GtkWidget* gtkPlace(GtkWidget* fixed, GtkWidget* w, int x, int y, int width, int height);

// Single-column text lists: a list without headers, a row appended at the end,
// and the list put in a scrolling frame.
GtkWidget* gtkMakeList();
void gtkAppendRow(GtkWidget* view, const std::string& text);
GtkWidget* gtkScrolled(GtkWidget* child);
// The row under a button event: its number counted from 1 and its text.
// False when the event is not over a row.
bool gtkListRowAt(GtkWidget* view, const GdkEventButton* ev, int& row, std::string& text);
