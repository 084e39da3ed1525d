#include "project/recovery.h"

#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/shell.h"
#include "project/lifecycle.h"
#include "project/projectfile.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>

RecoveryState recovery;

void resetRecovery() { recovery = RecoveryState{}; }

namespace {

// Language entries of the question.
constexpr int entryTitle = 414, entryBefore = 415, entryAfter = 416, entryAsk = 417;

constexpr std::string_view recordHeader = "Vorquill-Sitzung 1";
constexpr const char* keptPrefix = "Sicherung";
constexpr const char* recoveredPrefix = "Wiederherstellung";

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool allDigits(std::string_view s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "<number>.vql", "Sicherung<slot>.vql" or "Wiederherstellung<n>.vql": only
// files of the snapshot folder's own kinds can be read or removed through a
// record, whatever the record says.
bool isStateFileName(std::string_view name) {
    if (name.size() < 5 || name.substr(name.size() - 4) != ".vql") return false;
    std::string_view stem = name.substr(0, name.size() - 4);
    if (allDigits(stem)) return true;
    for (std::string_view prefix : {std::string_view(keptPrefix), std::string_view(recoveredPrefix)}) {
        if (startsWith(stem, prefix)) {
            std::string_view n = stem.substr(prefix.size());
            return n.size() == 1 && n[0] >= '1' && n[0] <= char('0' + slotCount);
        }
    }
    return false;
}

std::string keptFileName(int slot) { return std::string(keptPrefix) + std::to_string(slot) + ".vql"; }
std::string recoveredFileName(int n) { return std::string(recoveredPrefix) + std::to_string(n) + ".vql"; }
std::string inSnapshotFolder(const std::string& name) { return shell.snapshotFolder + name; }

std::vector<SessionEntry> currentEntries() {
    std::vector<SessionEntry> entries;
    for (int s = 1; s <= slotCount; ++s) {
        const ProjectRecord& r = projectSlots[size_t(s)];
        if (r.name.empty()) continue;
        SessionEntry e;
        e.modified = modifiedFlags[size_t(s)] != 0 ? 1 : 0;
        e.name = r.name;
        e.projectPath = r.path;
        e.active = s == activeSlot ? 1 : 0;
        if (s == activeSlot && recovery.activeStateNumber >= 0) {
            e.stateFile = std::to_string(recovery.activeStateNumber) + ".vql";
        } else if (recovery.keptState[size_t(s)] != 0) {
            e.stateFile = keptFileName(s);
        }
        entries.push_back(std::move(e));
    }
    // A project still waiting from an earlier crash stays the one to end on
    // only while no open project is shown.
    for (const SessionEntry& e : recovery.pending) {
        entries.push_back(e);
        if (activeSlot != 0) entries.back().active = 0;
    }
    return entries;
}

bool anythingToRecover(const std::vector<SessionEntry>& entries) {
    for (const SessionEntry& e : entries)
        if (e.modified != 0) return true;
    return false;
}

// Kept and recovered states that no record names any more: left by a run
// that ended between keeping a state and writing the record.
void removeUnnamedStates(const std::vector<SessionEntry>& named) {
    DIR* dir = ::opendir(shell.snapshotFolder.c_str());
    if (!dir) return;
    std::vector<std::string> doomed;
    while (dirent* d = ::readdir(dir)) {
        std::string name = d->d_name;
        if (!isStateFileName(name) || !(startsWith(name, keptPrefix) || startsWith(name, recoveredPrefix))) continue;
        bool used = false;
        for (const SessionEntry& e : named) used = used || e.stateFile == name;
        if (!used) doomed.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : doomed) ::unlink(inSnapshotFolder(name).c_str());
}

}  // namespace

std::string sessionRecordPath() { return shell.snapshotFolder + "Sitzung"; }

std::string sessionRecordText(const std::vector<SessionEntry>& entries) {
    std::string out(recordHeader);
    out += '\n';
    out += std::to_string(entries.size()) + '\n';
    for (const SessionEntry& e : entries) {
        out += std::to_string(e.modified != 0 ? 1 : 0) + '\n';
        out += escaped(e.name) + '\n';
        out += escaped(e.projectPath) + '\n';
        out += e.stateFile + '\n';
    }
    size_t active = 0;
    for (size_t i = 0; i < entries.size() && active == 0; ++i)
        if (entries[i].active != 0) active = i + 1;
    out += std::to_string(active) + '\n';
    return out;
}

bool parseSessionRecord(std::string_view bytes, std::vector<SessionEntry>& entries) {
    entries.clear();
    LineReader lines(bytes);
    if (lines.nextLine() != recordHeader) return false;
    std::string_view count = lines.nextLine();
    if (!allDigits(count) || count.size() > 2) return false;
    const int n = int(numberFromLine(count));
    // Open slots and projects still waiting from an earlier crash.
    if (n > 2 * slotCount) return false;
    for (int i = 0; i < n; ++i) {
        if (lines.atEnd()) return false;
        std::string_view modified = lines.nextLine();
        if (modified != "0" && modified != "1") return false;
        SessionEntry e;
        e.modified = modified == "1" ? 1 : 0;
        e.name = unescaped(lines.nextLine());
        e.projectPath = unescaped(lines.nextLine());
        std::string_view state = lines.nextLine();
        if (e.projectPath.empty()) return false;
        if (isStateFileName(state)) e.stateFile = std::string(state);
        else if (!state.empty()) return false;
        entries.push_back(std::move(e));
    }
    // Records written before the shown project was named end here.
    if (!lines.atEnd()) {
        std::string_view active = lines.nextLine();
        if (allDigits(active)) {
            const long long k = numberFromLine(active);
            if (k >= 1 && k <= n) entries[size_t(k - 1)].active = 1;
        }
    }
    return true;
}

void refreshSessionRecord() {
    if (shell.snapshotFolder.empty()) return;
    std::vector<SessionEntry> entries = currentEntries();
    const std::string path = sessionRecordPath();
    if (!anythingToRecover(entries)) {
        if (!recovery.written.empty()) {
            ::unlink(path.c_str());
            recovery.written.clear();
        }
        return;
    }
    std::string text = sessionRecordText(entries);
    if (text == recovery.written) return;
    // Not forced to disk, like the snapshots it names: it guards against the
    // program ending, and every edit rewrites it.
    if (writeFileAtomically(path, [&](const ByteSink& sink) { return sink(text.data(), text.size()); }, false))
        recovery.written = std::move(text);
}

void noteActiveState(int number) {
    recovery.activeStateNumber = number;
    recovery.historySlot = activeSlot;
    refreshSessionRecord();
}

void keepStateOfActive() {
    if (activeSlot == 0) return;
    const size_t s = size_t(activeSlot);
    // A slot made active without a history of its own (closing another
    // project hands over to it) has not changed since its state was kept.
    if (recovery.historySlot != activeSlot && recovery.keptState[s] != 0) return;
    recovery.keptState[s] = 0;
    if (modifiedFlags[s] != 0) {
        const std::string target = inSnapshotFolder(keptFileName(activeSlot));
        recovery.keptState[s] = writeSnapshotFile(target, activeRecord(), activeList()) ? 1 : 0;
    }
    // From here on the snapshots belong to the next history.
    recovery.activeStateNumber = -1;
    recovery.historySlot = 0;
    refreshSessionRecord();
}

void keepActiveStateAside() {
    if (activeSlot == 0) return;
    const size_t s = size_t(activeSlot);
    const std::string target = inSnapshotFolder(keptFileName(activeSlot));
    recovery.keptState[s] = writeSnapshotFile(target, activeRecord(), activeList()) ? 1 : 0;
    recovery.activeStateNumber = -1;
    recovery.historySlot = activeSlot;
    refreshSessionRecord();
}

void forgetSlot(int slot) {
    if (slot < 1 || slot > slotCount) return;
    if (recovery.keptState[size_t(slot)] != 0) ::unlink(inSnapshotFolder(keptFileName(slot)).c_str());
    recovery.keptState[size_t(slot)] = 0;
    if (recovery.historySlot == slot) {
        recovery.historySlot = 0;
        recovery.activeStateNumber = -1;
    }
    refreshSessionRecord();
}

void prepareRecovery() {
    recovery.pending.clear();
    recovery.written.clear();
    std::string bytes;
    std::vector<SessionEntry> entries;
    if (!readWholeFile(sessionRecordPath(), bytes) || !parseSessionRecord(bytes, entries)) {
        ::unlink(sessionRecordPath().c_str());
        removeUnnamedStates({});
        return;
    }
    // Only modified projects with a state on disk can be offered; one offer per project file.
    std::vector<SessionEntry> offered;
    for (SessionEntry& e : entries) {
        if (e.modified == 0 || e.stateFile.empty() || !pathExists(inSnapshotFolder(e.stateFile))) continue;
        bool twice = false;
        for (const SessionEntry& o : offered) twice = twice || o.projectPath == e.projectPath;
        if (!twice && offered.size() < size_t(slotCount)) offered.push_back(e);
    }
    // Out of the way of the snapshots the new run writes: a state already
    // moved by an earlier start keeps its name, the others take free ones.
    auto taken = [&](const std::string& name) {
        for (const SessionEntry& o : offered)
            if (o.stateFile == name) return true;
        return false;
    };
    for (SessionEntry& e : offered) {
        if (startsWith(e.stateFile, recoveredPrefix)) continue;
        for (int n = 1; n <= slotCount; ++n) {
            std::string name = recoveredFileName(n);
            if (taken(name)) continue;
            if (::rename(inSnapshotFolder(e.stateFile).c_str(), inSnapshotFolder(name).c_str()) == 0) e.stateFile = name;
            else e.stateFile.clear();
            break;
        }
    }
    for (SessionEntry& e : offered)
        if (!e.stateFile.empty()) recovery.pending.push_back(e);
    removeUnnamedStates(recovery.pending);
    refreshSessionRecord();
}

void offerRecovery() {
    const std::string Q = "\"";
    const std::vector<SessionEntry> offers = recovery.pending;
    for (const SessionEntry& e : offers) {
        const std::string file = inSnapshotFolder(e.stateFile);
        int answer = showMessage(lang(entryTitle),
                                 lang(entryBefore) + Q + e.name + Q + lang(entryAfter) + "\n" + Q + e.projectPath + Q +
                                     "\n" + lang(entryAsk),
                                 309);
        if (answer == 6) {
            // Still named by the record while it opens: a state that cannot
            // be opened (the reason has been shown) is offered again at the
            // next start rather than thrown away.
            if (!openRecoveredProject(file, e.projectPath)) continue;
            if (e.active != 0) recovery.activeAtCrash = e.projectPath;
        }
        // A restored state is in the new run's own snapshot by now.
        auto it = std::find_if(recovery.pending.begin(), recovery.pending.end(),
                          [&](const SessionEntry& p) { return p.stateFile == e.stateFile; });
        if (it != recovery.pending.end()) recovery.pending.erase(it);
        ::unlink(file.c_str());
        refreshSessionRecord();
    }
}

void showProjectActiveAtCrash() {
    const std::string path = recovery.activeAtCrash;
    recovery.activeAtCrash.clear();
    if (path.empty()) return;
    for (int s = 1; s <= slotCount; ++s) {
        const ProjectRecord& r = projectSlots[size_t(s)];
        if (!r.name.empty() && r.path == path) {
            if (s != activeSlot) openProject(path);
            return;
        }
    }
}

void endSession() {
    recovery.pending.clear();
    ::unlink(sessionRecordPath().c_str());
    recovery.written.clear();
    removeUnnamedStates({});
}
