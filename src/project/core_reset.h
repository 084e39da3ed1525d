// The global states of the layers up to the project layer back to what a new
// run starts with. The program's own reset (resetSessionState) adds the
// layers above; the command-line tools, which link no higher layer, start here.
#pragma once

// Every global state of base, model, settings, project (shell, preferences,
// projects, undo, recovery, lifecycle, the project's windows) reset, and every
// listener removed.
void resetCoreState();

// The project layer's own listeners: the session record follows each edit.
void installProjectListeners();
