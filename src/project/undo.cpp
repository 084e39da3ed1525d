#include "project/undo.h"

#include "base/events.h"
#include "base/messages.h"
#include "base/shell.h"
#include "model/model.h"
#include "project/lifecycle.h"
#include "project/projectfile.h"
#include "render/renderer.h"

#include <string>

UndoState undoState;

void resetUndo() { undoState = UndoState{}; }

static std::string snapshotPath(int n) { return shell.snapshotFolder + std::to_string(n) + ".vql"; }

void writeSnapshot() {
    if (activeSlot == 0) return;
    std::string target = snapshotPath(undoState.undoCount);
    if (!writeSnapshotFile(target, activeRecord(), activeList())) fatalFileWrite(target);
}

void readSnapshot() {
    if (activeSlot == 0) return;
    const std::string path = snapshotPath(undoState.undoPosition);
    if (!readSnapshotFile(path, activeRecord(), activeList())) fatalFileRead(path);
    announce(CoreEvent::CommandStateChanged);
    redrawPage();
}

void recordUndoSnapshot() {
    ++undoState.undoCount;
    undoState.undoPosition = undoState.undoCount;
    writeSnapshot();
    announce(CoreEvent::CommandStateChanged);
}

// What undo or redo shows differs from what was saved, or may: closing must
// ask about it rather than drop it silently.
void undoStep() {
    if (undoState.undoPosition > 0) {
        --undoState.undoPosition;
        readSnapshot();
        markModified();
    }
}

void redoStep() {
    if (undoState.undoPosition < undoState.undoCount) {
        ++undoState.undoPosition;
        readSnapshot();
        markModified();
    }
}
