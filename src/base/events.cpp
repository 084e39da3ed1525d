#include "base/events.h"

#include "base/resets.h"
#include <algorithm>
#include <array>
#include <vector>

namespace {
std::array<std::vector<Listener>, size_t(CoreEvent::Count)> listeners;
}

void listen(CoreEvent event, Listener listener) {
    std::vector<Listener>& list = listeners[size_t(event)];
    if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void announce(CoreEvent event) {
    // A copy: a listener may add another one while the list is walked.
    const std::vector<Listener> list = listeners[size_t(event)];
    for (Listener l : list) l();
}

void clearListeners() {
    for (std::vector<Listener>& list : listeners) list.clear();
}

namespace {
[[maybe_unused]] const bool listenersResetRegistered = registerReset("listeners", clearListeners);
}
