#include "project/core_reset.h"

#include "base/events.h"
#include "base/resets.h"
#include "project/lifecycle.h"
#include "project/recovery.h"
#include "project/undo.h"

namespace {
// The project's session states: undo, crash recovery and the lifecycle.
void resetUndo() { undoState = UndoState{}; }
[[maybe_unused]] const bool undoResetRegistered = registerReset("undo", resetUndo);
[[maybe_unused]] const bool recoveryResetRegistered = registerReset("recovery", resetRecovery);
[[maybe_unused]] const bool lifecycleResetRegistered = registerReset("lifecycle", resetLifecycle);
}  // namespace

void resetCoreState() { runRegisteredResets(); }

void installProjectListeners() { listen(CoreEvent::ProjectModified, refreshSessionRecord); }
