// The recent-projects list and the drafters, both kept in the preferences
// file. The project layer writes them; the command table shows the recent
// list as menu captions when `CoreEvent::RecentListChanged` is announced.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "base/ui.h"
#include "settings/preferences.h"

inline constexpr int recentEntryCount = 5;

struct RecentListState {
    // The entries as last written, 1..5 (0 unused); "" for an empty entry.
    std::array<std::string, recentEntryCount + 1> entries{};
};
extern RecentListState recentList;

void resetRecentList();

// The preferences an action the user started needs; a file that cannot be
// read is told, and false tells the caller to stop before changing anything.
bool requirePreferences(PreferencesFile& pf);

// Moves `path` to the top of the list in the preferences file and announces
// the new list; a list that cannot be written is told and left as it was.
void updateRecentList(const std::string& path);
// Reads the five recent entries from the open preferences file (group "Projekt").
std::vector<RecentItem> startupRecentItems(PreferencesFile& pf);
// The caption shown for a recent path: long folders are shortened in the middle.
std::string recentDisplayText(const std::string& path);

// Adds a drafter to the sorted list in the open preferences file (group "Zeichner").
void rememberDrafter(PreferencesFile& pf, const std::string& drafter);
std::vector<std::string> readDrafters(PreferencesFile& pf);  // from the open preferences file
