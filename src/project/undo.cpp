#include "project/undo.h"

#include "base/resets.h"
#include "base/events.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/language.h"
#include "model/model.h"
#include "project/projectfile.h"
#include "project/recovery.h"

#include <string>

UndoState undoState;

// A history ends with the project it belongs to; undo switched off stays off
// for the run.
void resetUndo() {
    const int off = undoState.switchedOff;
    undoState = UndoState{};
    undoState.switchedOff = off;
}

static std::string snapshotPath(int n) { return shell.snapshotFolder + std::to_string(n) + ".vql"; }

// A snapshot that cannot be written or read (a full disk, a folder that went
// away) costs the undo history, not the projects: undo goes off for the rest
// of the run with one message, and the user keeps working and can save.
static void switchUndoOff(const std::string& file) {
    if (undoState.switchedOff == 0) {
        undoState.switchedOff = 1;
        showMessage(lang(Text::UndoOffTitle), lang(Text::UndoOffText) + "\n\"" + file + "\"\n" + lang(Text::UndoOffGoOn),
                    MessageKind::Notice);
    }
    undoState.undoPosition = 0;
    undoState.undoCount = 0;
    keepActiveStateAside();
    announce(CoreEvent::CommandStateChanged);
}

void writeSnapshot() {
    if (activeSlot == 0 || undoState.switchedOff != 0) return;
    std::string target = snapshotPath(undoState.undoCount);
    ByteCheck written;
    if (!writeSnapshotFile(target, activeRecord(), activeList(), &written)) {
        switchUndoOff(target);
        return;
    }
    noteActiveState(undoState.undoCount, written);
}

bool readSnapshot() {
    if (activeSlot == 0 || undoState.switchedOff != 0) return false;
    const std::string path = snapshotPath(undoState.undoPosition);
    // The reader changes nothing when it fails: the project stays as shown.
    ByteCheck read;
    if (!readSnapshotFile(path, activeRecord(), activeList(), &read)) {
        switchUndoOff(path);
        return false;
    }
    noteActiveState(undoState.undoPosition, read);
    return true;
}

void recordUndoSnapshot() {
    if (undoState.switchedOff != 0) {
        keepActiveStateAside();  // crash recovery still needs the state
        return;
    }
    ++undoState.undoCount;
    undoState.undoPosition = undoState.undoCount;
    writeSnapshot();
    announce(CoreEvent::CommandStateChanged);
}

bool undoStep() {
    if (undoState.undoPosition <= 0) return false;
    --undoState.undoPosition;
    return readSnapshot();
}

bool redoStep() {
    if (undoState.undoPosition >= undoState.undoCount) return false;
    ++undoState.undoPosition;
    return readSnapshot();
}

namespace {
void resetUndo() { undoState = UndoState{}; }
[[maybe_unused]] const bool resetRegistered = registerReset("undo", resetUndo);
}  // namespace
