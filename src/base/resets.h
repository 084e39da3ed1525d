// The reset of every global state: what each subsystem's state is when a new
// run starts. A subsystem registers its own reset, at namespace scope in the
// file that defines its state:
//
//     [[maybe_unused]] const bool modelResetRegistered = registerReset("model", resetModel);
//
// Registered while the program's statics are made, not listed by each
// layer's start: the layers are static archives, and the file that defines a
// state is linked exactly when something uses that state. So every program
// (the editor, the command-line tools, a test) resets each state it holds and
// no other, and there is no list that a new state can be left out of. A reset
// touches only its own state and installs no listener, so the order in which
// the resets run (the link order) does not matter.
#pragma once
#include <vector>

struct ResetEntry {
    const char* name;  // the subsystem, unique
    void (*reset)();
};

// Adds a subsystem's reset; true, so that it can initialise a static.
bool registerReset(const char* name, void (*reset)());
// Every reset registered so far, in registration order.
const std::vector<ResetEntry>& registeredResets();
// Runs every registered reset.
void runRegisteredResets();
