// The global states back to what a new run starts with. The program's own
// reset (resetSessionState) adds its listeners; the command-line tools, which
// link no higher layer, start here.
#pragma once

// Every global state the program links reset (each subsystem registers its
// own, base/resets.h), and every listener removed.
void resetCoreState();

// The project layer's own listeners: the session record follows each edit.
void installProjectListeners();
