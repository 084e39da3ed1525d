// The undo history: every finished edit of the active project is written as
// a numbered snapshot file; undo and redo read one back. The history belongs
// to the shown project and starts again when another project is shown.
#pragma once

struct UndoState {
    int undoPosition = 0;  // the snapshot the page shows
    int undoCount = 0;     // the newest snapshot
    int switchedOff = 0;   // a snapshot could not be written or read: no undo for the rest of the run
};
extern UndoState undoState;

// A new, empty history (undo stays off once switched off; a new run starts
// with `undoState = UndoState{}`).
void resetUndo();
// Writes the active project as snapshot `undoCount`.
void writeSnapshot();
// Reads snapshot `undoPosition` back into the active project; false when
// there is none to read or it could not be read (undo is off then). Showing
// it is the caller's: the history never reaches up to the view.
bool readSnapshot();
// A new snapshot after an edit; a redo beyond it is no longer possible.
void recordUndoSnapshot();
// One step back or forward, read into the active project; false at either
// end or when the snapshot could not be read. The session shows the result
// and marks the project modified (`sessionUndo`, `sessionRedo`).
bool undoStep();
bool redoStep();
