#include "project/recovery.h"

#include "base/resets.h"
#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/shell.h"
#include "project/projectfile.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

RecoveryState recovery;

void resetRecovery() { recovery = RecoveryState{}; }

namespace {

constexpr std::string_view recordHeader = "Vorquill-Sitzung 2";
constexpr std::string_view olderRecordHeader = "Vorquill-Sitzung 1";
constexpr std::string_view recordEnd = "Ende";
constexpr const char* keptPrefix = "Sicherung";
constexpr const char* recoveredPrefix = "Wiederherstellung";
// Damaged states put aside: no record can name one, and no sweep removes one.
constexpr const char* damagedPrefix = "Beschaedigt";
constexpr int damagedNumbers = 9999;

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
            e.stateCheck = recovery.activeStateCheck;
        } else if (recovery.keptState[size_t(s)].taken()) {
            e.stateFile = keptFileName(s);
            e.stateCheck = recovery.keptState[size_t(s)];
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

// Decimal digits of a file length (at most 18, so that it fits).
bool readLength(std::string_view s, long long& length) {
    if (s.empty() || s.size() > 18) return false;
    length = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + (c - '0');
    }
    return true;
}

enum class StateFound { Intact, Missing, Damaged };

// Whether the state file still holds the bytes the record says it was
// written with. A state named by an older record has no check: one that
// exists is taken as it is, as the build that wrote it would have.
StateFound examineState(const SessionEntry& e) {
    const std::string file = inSnapshotFolder(e.stateFile);
    struct stat st;
    // Something that is no file (a folder in the way) holds no state to keep.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return StateFound::Missing;
    if (!e.stateCheck.taken()) return StateFound::Intact;
    if ((long long)st.st_size != e.stateCheck.length) return StateFound::Damaged;
    ProjectBytes bytes;
    if (!loadProjectBytes(file, bytes)) return StateFound::Damaged;
    return byteCheckOf(bytes.view()) == e.stateCheck ? StateFound::Intact : StateFound::Damaged;
}

// Moves a damaged state to a name of its own; that name, "" when none was free.
std::string putAside(const std::string& stateFile) {
    for (int n = 1; n <= damagedNumbers; ++n) {
        std::string name = std::string(damagedPrefix) + std::to_string(n) + ".vql";
        if (nameTaken(inSnapshotFolder(name))) continue;
        if (::rename(inSnapshotFolder(stateFile).c_str(), inSnapshotFolder(name).c_str()) == 0) return name;
        return "";
    }
    return "";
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
        if (!e.stateFile.empty() && e.stateCheck.taken()) {
            out += std::to_string(e.stateCheck.length) + '\n';
            out += byteCheckDigits(e.stateCheck) + '\n';
        } else {
            out += "\n\n";
        }
    }
    size_t active = 0;
    for (size_t i = 0; i < entries.size() && active == 0; ++i)
        if (entries[i].active != 0) active = i + 1;
    out += std::to_string(active) + '\n';
    out += recordEnd;
    out += '\n';
    return out;
}

bool parseSessionRecord(std::string_view bytes, std::vector<SessionEntry>& entries) {
    entries.clear();
    LineReader lines(bytes);
    const std::string_view header = lines.nextLine();
    const bool older = header == olderRecordHeader;
    if (!older && header != recordHeader) return false;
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
        if (!older) {
            if (lines.atEnd()) return false;
            const std::string_view length = lines.nextLine();
            const std::string_view check = lines.nextLine();
            if (!length.empty() || !check.empty()) {
                if (e.stateFile.empty() || !readLength(length, e.stateCheck.length) ||
                    !readByteCheckDigits(check, e.stateCheck))
                    return false;
            }
        }
        entries.push_back(std::move(e));
    }
    if (older) {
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
    const std::string_view active = lines.nextLine();
    if (!allDigits(active)) return false;
    const long long k = numberFromLine(active);
    if (k > n) return false;
    if (k >= 1) entries[size_t(k - 1)].active = 1;
    // A record cut short ends before this line.
    return lines.nextLine() == recordEnd;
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

void noteActiveState(int number, const ByteCheck& check) {
    recovery.activeStateNumber = number;
    recovery.activeStateCheck = number >= 0 ? check : ByteCheck{};
    recovery.historySlot = activeSlot;
    refreshSessionRecord();
}

void keepStateOfActive() {
    if (activeSlot == 0) return;
    const size_t s = size_t(activeSlot);
    // A slot made active without a history of its own (closing another
    // project hands over to it) has not changed since its state was kept.
    if (recovery.historySlot != activeSlot && recovery.keptState[s].taken()) return;
    recovery.keptState[s] = ByteCheck{};
    if (modifiedFlags[s] != 0) {
        const std::string target = inSnapshotFolder(keptFileName(activeSlot));
        ByteCheck written;
        if (writeSnapshotFile(target, activeRecord(), activeList(), &written)) recovery.keptState[s] = written;
    }
    // From here on the snapshots belong to the next history.
    recovery.activeStateNumber = -1;
    recovery.activeStateCheck = ByteCheck{};
    recovery.historySlot = 0;
    refreshSessionRecord();
}

void keepActiveStateAside() {
    if (activeSlot == 0) return;
    const size_t s = size_t(activeSlot);
    const std::string target = inSnapshotFolder(keptFileName(activeSlot));
    ByteCheck written;
    recovery.keptState[s] = writeSnapshotFile(target, activeRecord(), activeList(), &written) ? written : ByteCheck{};
    recovery.activeStateNumber = -1;
    recovery.activeStateCheck = ByteCheck{};
    recovery.historySlot = activeSlot;
    refreshSessionRecord();
}

void forgetSlot(int slot) {
    if (slot < 1 || slot > slotCount) return;
    if (recovery.keptState[size_t(slot)].taken()) ::unlink(inSnapshotFolder(keptFileName(slot)).c_str());
    recovery.keptState[size_t(slot)] = ByteCheck{};
    if (recovery.historySlot == slot) {
        recovery.historySlot = 0;
        recovery.activeStateNumber = -1;
        recovery.activeStateCheck = ByteCheck{};
    }
    refreshSessionRecord();
}

void prepareRecovery() {
    recovery.pending.clear();
    recovery.unrecoverable.clear();
    recovery.written.clear();
    std::string bytes;
    std::vector<SessionEntry> entries;
    if (!readWholeFile(sessionRecordPath(), bytes) || !parseSessionRecord(bytes, entries)) {
        ::unlink(sessionRecordPath().c_str());
        removeUnnamedStates({});
        return;
    }
    // The record on disk is rewritten or removed below, whatever is left of it.
    recovery.written = bytes;
    // Only modified projects whose state is on disk as it was written can be
    // offered; one offer per project file. A damaged state is put aside
    // before anything else can remove or overwrite it.
    std::vector<SessionEntry> offered, lost;
    for (SessionEntry& e : entries) {
        if (e.modified == 0 || e.stateFile.empty()) continue;
        // A second entry naming a state already offered (no run writes one)
        // must not move that state away.
        bool named = false;
        for (const SessionEntry& o : offered) named = named || o.stateFile == e.stateFile;
        if (named) continue;
        const StateFound found = examineState(e);
        if (found != StateFound::Intact) {
            e.stateFile = found == StateFound::Damaged ? putAside(e.stateFile) : std::string();
            lost.push_back(e);
            continue;
        }
        bool twice = false;
        for (const SessionEntry& o : offered) twice = twice || o.projectPath == e.projectPath;
        if (!twice && offered.size() < size_t(slotCount)) offered.push_back(e);
    }
    // Told once per project, and not for one whose intact state is offered.
    for (const SessionEntry& e : lost) {
        bool told = false;
        for (const SessionEntry& o : offered) told = told || o.projectPath == e.projectPath;
        for (const SessionEntry& u : recovery.unrecoverable) told = told || u.projectPath == e.projectPath;
        if (!told) recovery.unrecoverable.push_back(e);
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

std::vector<SessionEntry> takeUnrecoverableStates() {
    std::vector<SessionEntry> lost = std::move(recovery.unrecoverable);
    recovery.unrecoverable.clear();
    return lost;
}

std::string recoveredStatePath(const SessionEntry& e) { return inSnapshotFolder(e.stateFile); }

void settleOffer(const SessionEntry& e, bool restored) {
    if (restored && e.active != 0) recovery.activeAtCrash = e.projectPath;
    // A restored state is in the new run's own snapshot by now.
    auto it = std::find_if(recovery.pending.begin(), recovery.pending.end(),
                           [&](const SessionEntry& p) { return p.stateFile == e.stateFile; });
    if (it != recovery.pending.end()) recovery.pending.erase(it);
    ::unlink(recoveredStatePath(e).c_str());
    refreshSessionRecord();
}

std::string takeProjectActiveAtCrash() {
    std::string path = std::move(recovery.activeAtCrash);
    recovery.activeAtCrash.clear();
    return path;
}

void endSession() {
    recovery.pending.clear();
    ::unlink(sessionRecordPath().c_str());
    recovery.written.clear();
    removeUnnamedStates({});
}

namespace {
[[maybe_unused]] const bool resetRegistered = registerReset("recovery", resetRecovery);
}  // namespace
