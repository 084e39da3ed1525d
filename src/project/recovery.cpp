#include "project/recovery.h"

#include "base/resets.h"
#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/shell.h"
#include "project/projectfile.h"
#include "project/session.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

RecoveryState recovery;

void resetRecovery() { recovery = RecoveryState{}; }

namespace {

constexpr std::string_view recordHeader = "Vorquill-Sitzung 3";
constexpr std::string_view unstampedRecordHeader = "Vorquill-Sitzung 2";
constexpr std::string_view olderRecordHeader = "Vorquill-Sitzung 1";
constexpr std::string_view recordEnd = "Ende";
constexpr const char* keptPrefix = "Sicherung";
constexpr const char* recoveredPrefix = "Wiederherstellung";
// States found without a record that could be read, while they wait for
// their question; never swept, only an answer moves or removes one.
constexpr const char* foundPrefix = "Fund";
constexpr int foundNumbers = 20;
// Damaged states and records, and states the user kept aside: no record can
// name one, and no sweep removes one.
constexpr const char* damagedPrefix = "Beschaedigt";
constexpr const char* damagedRecordPrefix = "BeschaedigteSitzung";
constexpr const char* asidePrefix = "Beiseite";
constexpr int asideNumbers = 9999;
// Open slots, projects still waiting from an earlier crash, and found states.
constexpr int maxRecordEntries = 2 * slotCount + foundNumbers;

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

// A number from 1 to `most` written plainly, no leading zero.
bool numberUpTo(std::string_view n, int most) {
    if (!allDigits(n) || n[0] == '0' || n.size() > 4) return false;
    return numberFromLine(n) <= most;
}

// "<number>.vql", "Sicherung<slot>.vql", "Wiederherstellung<n>.vql" or
// "Fund<n>.vql": only files of the snapshot folder's own kinds can be read
// or removed through a record, whatever the record says.
bool isStateFileName(std::string_view name) {
    if (name.size() < 5 || name.substr(name.size() - 4) != ".vql") return false;
    std::string_view stem = name.substr(0, name.size() - 4);
    if (allDigits(stem)) return true;
    for (std::string_view prefix : {std::string_view(keptPrefix), std::string_view(recoveredPrefix)})
        if (startsWith(stem, prefix)) return numberUpTo(stem.substr(prefix.size()), slotCount);
    if (startsWith(stem, foundPrefix)) return numberUpTo(stem.substr(std::string_view(foundPrefix).size()), foundNumbers);
    return false;
}

// The stamp line: size, modification time, inode and device; "" for a stamp
// not known.
std::string stampText(const FileStamp& stamp) {
    if (stamp == unknownFileStamp()) return "";
    return std::to_string(stamp.size) + " " + std::to_string(stamp.modifiedNs) + " " + std::to_string(stamp.inode) +
           " " + std::to_string(stamp.device);
}

bool readStamp(std::string_view line, FileStamp& stamp) {
    if (line.empty()) {
        stamp = unknownFileStamp();
        return true;
    }
    long long size = 0, modified = 0;
    unsigned long long inode = 0, device = 0;
    int used = 0;
    const std::string text(line);
    if (text.size() > 100 || std::sscanf(text.c_str(), "%lld %lld %llu %llu%n", &size, &modified, &inode, &device, &used) != 4 ||
        size_t(used) != text.size() || size < -1 || text != stampText(FileStamp{size, modified, inode, device}))
        return false;
    stamp = FileStamp{size, modified, inode, device};
    return true;
}

// The stamp of the project file now, unless it was written after `sinceNs`
// (the time of the record or state that knew no stamp): then not known.
FileStamp stampUnlessNewer(const std::string& path, long long sinceNs) {
    const FileStamp now = fileStampOf(path);
    return now.size >= 0 && now.modifiedNs > sinceNs ? unknownFileStamp() : now;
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
        if (session.stampedPaths[size_t(s)] == r.path) e.projectStamp = session.diskStamps[size_t(s)];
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
        // Found states wait for an answer however the record fares.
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

// The first name `prefix` + n + `ending` no file of the folder takes; "" when
// none up to `most` is free.
std::string freeName(const char* prefix, const char* ending, int most) {
    for (int n = 1; n <= most; ++n) {
        std::string name = std::string(prefix) + std::to_string(n) + ending;
        if (!nameTaken(inSnapshotFolder(name))) return name;
    }
    return "";
}

// Moves a state to the first free name of a kind; that name, "" when none
// was free or the move failed (the state then stays where it was).
std::string moveState(const std::string& stateFile, const char* prefix, int most) {
    const std::string name = freeName(prefix, ".vql", most);
    if (name.empty() || renameWithoutReplacing(inSnapshotFolder(stateFile), inSnapshotFolder(name)) != 0) return "";
    return name;
}

// Moves a damaged state to a name of its own; that name, "" when none was free.
std::string putAside(const std::string& stateFile) { return moveState(stateFile, damagedPrefix, asideNumbers); }

long long modifiedNsOf(const std::string& path) {
    const FileStamp stamp = fileStampOf(path);
    return stamp.size >= 0 ? stamp.modifiedNs : 0;
}

// Whether the bytes are a project file as the writer leaves it: the header
// line, the seven fields and whole element blocks, every line ended by LF.
// A state cut short by a power cut ends inside a line or a block.
bool wholeProjectFile(std::string_view bytes) {
    if (bytes.empty() || bytes.back() != '\n') return false;
    LineReader lines(bytes);
    if (lines.nextLine() != projectFileHeader) return false;
    const size_t count = size_t(std::count(bytes.begin(), bytes.end(), '\n'));
    return count >= 8 && (count - 8) % 13 == 0 && bytes.find('\r') == std::string_view::npos;
}

// The project path on the third line of a state, read from its start only:
// a history holds many snapshots of a large project.
std::string projectPathOfState(const std::string& file) {
    std::string head(2 * maxNameBytes + maxPathBytes + 64, '\0');
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return "";
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    LineReader lines(head);
    lines.skipLines(2);
    return std::string(lines.nextLine());
}

// A record that cannot be read: its bytes are kept aside for a look, and
// every state of the folder that no record names is offered in its place.
void gatherFoundStates(const std::string& recordBytes, bool recordRead) {
    recovery.recordUnreadable = true;
    const std::string aside = freeName(damagedRecordPrefix, "", asideNumbers);
    // Copied, not moved: until the new record names the states gathered
    // below, a start that ends here finds the same record again.
    if (!aside.empty() && recordRead && writeFileAtomically(inSnapshotFolder(aside), recordBytes))
        recovery.unreadableRecord = inSnapshotFolder(aside);
    else if (!aside.empty() && !recordRead &&
             ::rename(sessionRecordPath().c_str(), inSnapshotFolder(aside).c_str()) == 0)
        recovery.unreadableRecord = inSnapshotFolder(aside);

    // Of the undo snapshots, the newest of each project (the path on its
    // third line): the older ones are steps of a history.
    struct Candidate {
        std::string file;
        long long modifiedNs;
        int kind;  // of two written in one tick: a snapshot after the kept state it followed
    };
    std::vector<Candidate> candidates;
    std::map<std::string, std::pair<Candidate, long long>> newestSnapshot;  // by project path, with its number
    auto later = [](const Candidate& a, const Candidate& b) {
        return std::tie(a.modifiedNs, a.kind, a.file) > std::tie(b.modifiedNs, b.kind, b.file);
    };
    if (DIR* dir = ::opendir(shell.snapshotFolder.c_str())) {
        while (dirent* d = ::readdir(dir)) {
            const std::string name = d->d_name;
            if (!isStateFileName(name)) continue;
            const long long t = modifiedNsOf(inSnapshotFolder(name));
            const std::string stem = name.substr(0, name.size() - 4);
            if (!allDigits(stem)) {
                candidates.push_back({name, t, startsWith(name, keptPrefix) ? 1 : 0});
                continue;
            }
            // Within one history a higher number is a later edit.
            const Candidate c{name, t, 2};
            const long long number = numberFromLine(stem);
            auto [it, added] = newestSnapshot.try_emplace(projectPathOfState(inSnapshotFolder(name)), c, number);
            if (!added && std::tie(t, number) > std::tie(it->second.first.modifiedNs, it->second.second))
                it->second = {c, number};
        }
        ::closedir(dir);
    }
    for (const auto& [path, newest] : newestSnapshot) candidates.push_back(newest.first);
    // The newest first: the last work is asked about first.
    std::sort(candidates.begin(), candidates.end(), later);
    std::vector<ByteCheck> taken;
    for (const Candidate& c : candidates) {
        const std::string file = inSnapshotFolder(c.file);
        ProjectBytes state;
        if (!loadProjectBytes(file, state)) continue;
        LineReader lines(state.view());
        if (lines.nextLine() != projectFileHeader) continue;  // not a state this program wrote
        SessionEntry e;
        e.modified = 1;
        e.name = std::string(lines.nextLine().substr(0, maxNameBytes));
        e.projectPath = std::string(lines.nextLine().substr(0, maxPathBytes));
        if (!wholeProjectFile(state.view()) || e.projectPath.empty()) {
            e.stateFile = putAside(c.file);
            recovery.unrecoverable.push_back(e);
            continue;
        }
        ProjectBytes project;
        if (loadProjectBytes(e.projectPath, project) && project.view() == state.view()) continue;  // nothing unsaved
        e.stateCheck = byteCheckOf(state.view());
        // The same state twice (a kept state and the snapshot it was kept
        // from) is asked about once.
        if (std::find(taken.begin(), taken.end(), e.stateCheck) != taken.end()) continue;
        taken.push_back(e.stateCheck);
        e.projectStamp = stampUnlessNewer(e.projectPath, c.modifiedNs);
        if (!startsWith(c.file, foundPrefix)) {
            e.stateFile = moveState(c.file, foundPrefix, foundNumbers);
            // More found states than names for them: the rest are kept
            // aside unasked rather than left where a sweep or a snapshot
            // would take them.
            if (e.stateFile.empty()) {
                moveState(c.file, asidePrefix, asideNumbers);
                continue;
            }
        } else {
            e.stateFile = c.file;
        }
        recovery.pending.push_back(std::move(e));
    }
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
        out += stampText(e.projectStamp) + '\n';
    }
    size_t active = 0;
    for (size_t i = 0; i < entries.size() && active == 0; ++i)
        if (entries[i].active != 0) active = i + 1;
    out += std::to_string(active) + '\n';
    out += recordEnd;
    out += '\n';
    return out;
}

bool parseSessionRecord(std::string_view bytes, std::vector<SessionEntry>& entries, int* version) {
    entries.clear();
    LineReader lines(bytes);
    const std::string_view header = lines.nextLine();
    const bool older = header == olderRecordHeader;
    const bool stamped = header == recordHeader;
    if (!older && !stamped && header != unstampedRecordHeader) return false;
    if (version) *version = older ? 1 : stamped ? 3 : 2;
    std::string_view count = lines.nextLine();
    if (!allDigits(count) || count.size() > 2) return false;
    const int n = int(numberFromLine(count));
    if (n > maxRecordEntries) return false;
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
            if (stamped && (lines.atEnd() || !readStamp(lines.nextLine(), e.projectStamp))) return false;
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
    // Written whole and renamed over the old one, so a kill leaves one or the
    // other. Forcing it to disk (file and folder) costs more than the
    // snapshot an edit writes (BM_EditWithRecovery: about 15 ms an edit
    // against a 10 ms snapshot), so only the first record of a run is
    // forced: a power cut later may still cut the newest short, and a record
    // that cannot be read is kept aside and the states it would have named
    // are offered all the same (prepareRecovery).
    const bool force = !recovery.recordForced;
    if (writeFileAtomically(path, [&](const ByteSink& sink) { return sink(text.data(), text.size()); }, force)) {
        recovery.written = std::move(text);
        recovery.recordForced = true;
    }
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
    recovery.unreadableRecord.clear();
    recovery.recordUnreadable = false;
    const std::string recordPath = sessionRecordPath();
    if (!nameTaken(recordPath)) {
        removeUnnamedStates({});
        return;
    }
    std::string bytes;
    std::vector<SessionEntry> entries;
    int version = 0;
    const bool read = readWholeFile(recordPath, bytes);
    if (!read || !parseSessionRecord(bytes, entries, &version)) {
        gatherFoundStates(bytes, read);
        removeUnnamedStates(recovery.pending);
        // The record kept aside is replaced by one naming the found states.
        if (recovery.pending.empty()) ::unlink(recordPath.c_str());
        else refreshSessionRecord();
        return;
    }
    // The record on disk is rewritten or removed below, whatever is left of it.
    recovery.written = bytes;
    // A record without stamps: a project file written after it may hold
    // changes made elsewhere since the crash.
    if (version < 3) {
        const long long recordTime = modifiedNsOf(recordPath);
        for (SessionEntry& e : entries) e.projectStamp = stampUnlessNewer(e.projectPath, recordTime);
    }
    // Only modified projects whose state is on disk as it was written can be
    // offered; one offer per project file (found states aside, each its own
    // question). A damaged state is put aside before anything else can
    // remove or overwrite it.
    std::vector<SessionEntry> offered, lost;
    size_t recovered = 0;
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
        if (isFoundState(e)) {
            offered.push_back(e);
            continue;
        }
        bool twice = false;
        for (const SessionEntry& o : offered) twice = twice || (!isFoundState(o) && o.projectPath == e.projectPath);
        if (!twice && recovered < size_t(slotCount)) {
            offered.push_back(e);
            ++recovered;
        }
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
        if (startsWith(e.stateFile, recoveredPrefix) || isFoundState(e)) continue;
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

bool takeUnreadableRecord(std::string& keptAs) {
    const bool unreadable = recovery.recordUnreadable;
    keptAs = std::move(recovery.unreadableRecord);
    recovery.unreadableRecord.clear();
    recovery.recordUnreadable = false;
    return unreadable;
}

bool isFoundState(const SessionEntry& e) { return startsWith(e.stateFile, foundPrefix); }

std::string nextKeptAsidePath() {
    const std::string name = freeName(asidePrefix, ".vql", asideNumbers);
    return name.empty() ? "" : inSnapshotFolder(name);
}

std::string keepOfferAside(const SessionEntry& e) {
    const std::string name = moveState(e.stateFile, asidePrefix, asideNumbers);
    if (name.empty()) return "";
    auto it = std::find_if(recovery.pending.begin(), recovery.pending.end(),
                           [&](const SessionEntry& p) { return p.stateFile == e.stateFile; });
    if (it != recovery.pending.end()) recovery.pending.erase(it);
    refreshSessionRecord();
    return inSnapshotFolder(name);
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
