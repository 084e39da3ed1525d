/*
 * Passes each history step the session asks for straight on to the undo snapshots or to crash
 * recovery, one call apiece, without adding any state or checks of its own.
 */
#include "project/history.h"

#include "project/recovery.h"
#include "project/undo.h"

void recordEdit() { recordUndoSnapshot(); }

void recordView() { writeSnapshot(); }

bool stepBack() { return undoStep(); }

bool stepForward() { return redoStep(); }

// The active project's state is kept before the undo history is reset, so the kept state is taken
// before anything is cleared.
void startHistoryForNextProject() {
    keepStateOfActive();
    resetUndo();
}

void dropSlotHistory(int slot) {
    resetUndo();
    forgetSlot(slot);
}

void checkpointRecovery() { refreshSessionRecord(); }

std::string takeRecoveredActiveProject() { return takeProjectActiveAtCrash(); }
