#include "base/resets.h"

namespace {
// Made on first use: registrations run while other files' statics are made,
// in an order no file can rely on.
std::vector<ResetEntry>& entries() {
    static std::vector<ResetEntry> all;
    return all;
}
}  // namespace

bool registerReset(const char* name, void (*reset)()) {
    entries().push_back({name, reset});
    return true;
}

const std::vector<ResetEntry>& registeredResets() { return entries(); }

void runRegisteredResets() {
    for (const ResetEntry& e : entries()) e.reset();
}
