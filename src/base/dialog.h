// One pattern for every dialog window. Each dialog is a record in the core
// (its options and fields, its frame below) with procedures that do all the
// work that needs no display; the toolkit side builds the widgets from the
// record, pulls what the user changed back into it before forwarding a
// button or key, and shows it again when asked (uiDialogSync). Return,
// Escape and F1 arrive as command ids through the dispatcher; the window
// manager's close box does nothing; while a dialog is up the main window is
// disabled.
#pragma once
#include "base/command_ids.h"

enum class DialogId { Line, Rectangle, Text, NewProject, Symbol, GoToPage, NewPage, Properties, Notes, Settings, Count };

// What every dialog record holds about its window.
struct DialogFrame {
    bool exists = false;          // created and not yet destroyed
    bool shown = false;           // on the screen
    int x = 100, y = 100;         // where the window opens
    int positionPreference = 1;   // "Position": 1 = the close button stores the position
};

// The command ids of a dialog's keys; cmdNone where the window leaves the key
// to its widgets (Return in the notes window starts a new line).
struct DialogKeys {
    CommandId ok, cancel, help;
    CommandId up = cmdNone, down = cmdNone;  // the arrow keys, where the window binds them
};

// The frame's life cycle, each through the toolkit seam. Creating a window
// that the toolkit cannot make is the window report, which ends the program.
void dialogCreate(DialogId which, DialogFrame& frame);
void dialogShowAgain(DialogId which, DialogFrame& frame);
void dialogHide(DialogId which, DialogFrame& frame);
void dialogDestroy(DialogId which, DialogFrame& frame);
