/*
 * Keeps the five recent projects and the list of drafters in the preferences file.
 * updateRecentList reads the five entries, puts the opened path first and writes them back; only
 * after the file closes without error does it copy them into recentList and announce the change.
 * startupRecentItems turns the same entries into menu captions. rememberDrafter adds a name at the
 * first free key and then rewrites the whole list sorted without regard to case.
 */
#include "project/recent.h"

#include "base/casefold.h"
#include "base/events.h"
#include "base/messages.h"
#include "base/resets.h"
#include "base/shell.h"
#include "settings/pref_keys.h"

#include <algorithm>

RecentListState recentList;

void resetRecentList() { recentList = RecentListState{}; }

namespace {
[[maybe_unused]] const bool recentResetRegistered = registerReset("recent", resetRecentList);
}

bool requirePreferences(PreferencesFile& pf) {
    if (openPreferences(pf)) return true;
    noticeReport(FatalReport::FileRead, shell.preferencesFile);
    return false;
}

namespace {

bool lessIgnoringCase(const std::string& a, const std::string& b) { return foldCase(a) < foldCase(b); }

}  // namespace

std::string recentDisplayText(const std::string& path) {
    const std::string folder = folderOf(path);
    if (folder.size() <= 30) return path;
    // A folder of 40 characters shows as the path's first six characters, three dots, the folder's
    // last 25 characters and the file name.
    return path.substr(0, 6) + "..." + folder.substr(folder.size() - 25) + fileNameOf(path);
}

std::vector<RecentItem> startupRecentItems(PreferencesFile& pf) {
    std::vector<RecentItem> items;
    for (int k = 1; k <= 5; ++k) {
        // Only a key that is there and empty shows as empty.
        if (readPrefTextOr(pf, pref::recent, std::to_string(k) + ":", k).empty()) {
            items.push_back({lang(Text::MenuRecentEmpty), false});
        } else {
            items.push_back({recentDisplayText(readPrefText(pf, pref::recent, k)), true});
        }
    }
    return items;
}

void updateRecentList(const std::string& P) {
    // A list that cannot be kept is told and the project opens all the same;
    // the menu goes on showing what the file holds.
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::string R[6];
    for (int k = 1; k <= 5; ++k) R[k] = readPrefText(pf, pref::recent, k);
    // A path already in the list trades places with the first entry instead of shifting the
    // others: opening D in A,B,C,D,E gives D,B,C,A,E.
    if (R[2] == P) std::swap(R[1], R[2]);
    else if (R[3] == P) std::swap(R[1], R[3]);
    else if (R[4] == P) std::swap(R[1], R[4]);
    else if (R[5] == P) std::swap(R[1], R[5]);
    else if (R[1] != P) {
        // A new path moves each entry down one place, from the bottom up so that none is
        // overwritten before it is copied; the fifth entry drops off.
        if (!R[4].empty() && R[4] != P && R[4] != R[5]) R[5] = R[4];
        if (!R[3].empty() && R[3] != P && R[3] != R[4]) R[4] = R[3];
        if (!R[2].empty() && R[2] != P && R[2] != R[3]) R[3] = R[2];
        if (!R[1].empty() && R[1] != P && R[1] != R[2]) R[2] = R[1];
    }
    R[1] = P;
    for (int k = 1; k <= 5; ++k) writePrefText(pf, pref::recent, R[k], k);
    if (!closePreferences(pf)) {
        noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        return;
    }
    // The state copy changes only after a successful write, so the menu never shows a list the
    // file does not hold.
    for (int k = 1; k <= recentEntryCount; ++k) recentList.entries[size_t(k)] = R[k];
    announce(CoreEvent::RecentListChanged);
}

std::vector<std::string> readDrafters(PreferencesFile& pf) {
    std::vector<std::string> names;
    for (int k = 1; k < 100000; ++k) {
        std::string v = readPrefText(pf, pref::drafter, k);
        // The fallback value marks the first missing key and ends the list.
        if (v == pref::drafter.fallback) break;
        names.push_back(v);
    }
    return names;
}

void rememberDrafter(PreferencesFile& pf, const std::string& drafter) {
    for (int k = 1; k < 100000; ++k) {
        std::string v = readPrefText(pf, pref::drafter, k);
        // A name already listed leaves the file unchanged.
        if (v == drafter) return;
        if (v == pref::drafter.fallback) {
            writePrefText(pf, pref::drafter, drafter, k);
            // The rewrite covers keys 1 to n, and the list has grown by exactly one name, so no
            // stale key is left behind.
            std::vector<std::string> names = readDrafters(pf);
            std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
            for (size_t i = 0; i < names.size(); ++i) writePrefText(pf, pref::drafter, names[i], int(i + 1));
            return;
        }
    }
}
