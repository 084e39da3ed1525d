/*
 * Runs every registered reset, and keeps the session record refreshed on each project-modified
 * event.
 */
#include "project/core_reset.h"

#include "base/events.h"
#include "base/resets.h"
#include "project/recovery.h"

void resetCoreState() { runRegisteredResets(); }

void installProjectListeners() { listen(CoreEvent::ProjectModified, refreshSessionRecord); }
