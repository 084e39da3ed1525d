// What the session asks of the edit history: the undo snapshots (undo.h) and
// what crash recovery keeps of every open project (recovery.h), as one set of
// steps. The session calls only these; the history never calls the session
// back and never shows a project (the session shows what a step read).
#pragma once
#include <string>

// A finished edit of the active project: a new snapshot, and a redo beyond
// it is no longer possible.
void recordEdit();
// The active project shown again without an edit: the newest snapshot is
// overwritten with what is shown.
void recordView();
// One step back or forward, read into the active project; false at either
// end or when the snapshot could not be read.
bool stepBack();
bool stepForward();
// Another project is about to be shown: a modified active project's state is
// kept in a file of its own, and the next history starts empty.
void startHistoryForNextProject();
// The active slot is closed: its history and its kept state go.
void dropSlotHistory(int slot);
// A save finished (or failed): the recovery record follows the modified
// flags as they are now.
void checkpointRecovery();
// The project that was shown when the last run ended, once restored; ""
// when none was, and after the first call.
std::string takeRecoveredActiveProject();
