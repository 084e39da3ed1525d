// The two windows about the active project itself: its properties (name,
// drafter, the two dates) and its notes. Each is a record the toolkit side
// builds its widgets from and copies the user's typing into before it hands a
// button or key on to the procedures here. Both are made anew on every
// opening and destroyed when they close.
#pragma once
#include <string>

#include "base/dialog.h"

struct PropertiesWindowState {
    DialogFrame frame;
    std::string title;
    std::string nameField;
    std::string pathField;      // shown, never edited
    std::string drafterField;
    std::string createdField;
    std::string openedField;
};
extern PropertiesWindowState propertiesWindow;

// Opening: the caller has switched the tool off. A preview is taken back and
// the tool hint cleared first.
void openPropertiesWindow();
// OK: every field that is not empty and differs from the record is taken
// over, each marking the project modified; a new name renames the rows of
// the open-projects list and the title bar. The window closes.
void propertiesWindowOk();
void propertiesWindowCancel();

struct NotesWindowState {
    DialogFrame frame;
    std::string title;
    std::string text;   // the text field, lines joined by LF
};
extern NotesWindowState notesWindow;

// Opening: the caller has switched the tool off. Creates the notes file empty
// when there is none and fills the field from it. A file that cannot be
// created or read is told and the window stays closed.
void openNotesWindow();
// Writes the field to the notes file and closes the window; when the file
// cannot be written, tells so and leaves the window open with its text.
void notesWindowSave();
// Closes without writing.
void notesWindowClose();

// Where the notes window's widgets stand for an inner size of width x height:
// the field keeps its corner and grows with the window, the two buttons keep
// their size and their distance from the bottom right corner.
struct WidgetBox {
    int x, y, width, height;
    bool operator==(const WidgetBox&) const = default;
};
struct NotesLayout {
    WidgetBox text, close, save;
};
NotesLayout notesLayout(int width, int height);
// The window's size when it opens, and the smallest it can be made: the close
// button never passes the field's left edge, and the field keeps some height.
inline constexpr int notesWindowWidth = 300, notesWindowHeight = 500;
inline constexpr int notesMinWidth = 230, notesMinHeight = 80;

// Both windows forgotten (start of a run or of a test).
void resetProjectWindows();
