// Announcements from the core to whoever listens. A lower layer says that
// something happened; the layers above decide what follows (the command
// table refreshes its items, the canvas takes back its preview). This keeps
// every include pointing downwards.
#pragma once

enum class CoreEvent {
    // The facts the availability of commands is computed from changed: open
    // projects, the active page, the selection, the element clipboard, the
    // undo history.
    CommandStateChanged,
    // The active project has just been marked modified.
    ProjectModified,
    // Another project or page is about to be shown, or the shown one closes:
    // the tool is switched off and the selection dropped.
    ViewChanging,
    // A modal window is about to open over the canvas: a preview must not
    // stay on the canvas behind it.
    ModalOpening,
    // The recent-projects list was written anew (project/recent.h): the
    // menu shows its entries.
    RecentListChanged,
    Count
};

using Listener = void (*)();

// Adds a listener; the same listener is added once however often it is given.
void listen(CoreEvent event, Listener listener);
// Calls the listeners of `event` in the order they were added.
void announce(CoreEvent event);
// Forgets every listener (start of a run or of a test).
void clearListeners();
