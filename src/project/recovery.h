// Crash recovery. While some open project holds unsaved edits, the snapshot
// folder holds, for every open slot, a file with the state after its last
// finished edit, and a small session record saying which projects are open,
// which file holds each one's state and which are modified. A clean exit
// removes the record; finding it at the next start means the last run ended
// unexpectedly (a kill, a power cut, a fatal report), and the user is offered
// each modified project back.
//
// The states are not forced to disk (every edit writes one), so after a power
// cut a state can be shorter than it was written or hold blocks that never
// reached the disk. The record therefore carries, for every state it names,
// the length and check (base/byte_check.h) of the bytes the state was written
// with, and is written after the state. A state that does not match is never
// offered: the user is told, the project file stays as it is, and the state
// is put aside as "Beschaedigt<n>.vql" in the snapshot folder for a look at
// it, where no start and no exit removes it. The record itself is written
// whole and renamed over the old one, the first of a run forced to disk
// (forcing every one would cost an edit more than its snapshot); a record
// that cannot be read all the same is kept aside and told, and every state
// the folder holds is offered one by one (open, keep aside or delete)
// instead, so nothing the record would have named is ever overwritten
// unasked.
//
// Each entry also carries the stamp of the project file as the program last
// read or wrote it: a restored project asks before its first save when the
// file changed meanwhile, whether before or after the crash.
//
// The active project costs nothing extra: its newest undo snapshot is its
// state, so every edit adds only the rewrite of the small record. A project
// the user switches away from keeps its state in a file of its own, since the
// next history overwrites the snapshots.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"
#include "base/byte_check.h"
#include "model/model.h"

// A stamp no file has: a save compared with it always finds the file changed.
constexpr FileStamp unknownFileStamp() { return FileStamp{-2, 0, 0, 0}; }

struct SessionEntry {
    int modified = 0;
    std::string name;         // the project's name, for the question
    std::string projectPath;  // the project's own file, untouched by recovery
    std::string stateFile;    // file name inside the snapshot folder; "" when none could be kept
    int active = 0;           // 1 for the entry on screen then: the start shows it again last
    // Of the state file's bytes as written; not taken for a state named by a
    // record of an earlier version, which had no checks.
    ByteCheck stateCheck;
    // The project file as the slot last read or wrote it; unknownFileStamp()
    // where that is not known, which makes the first save ask whenever a file
    // is there.
    FileStamp projectStamp = unknownFileStamp();
};


struct RecoveryState {
    // The snapshot number whose file holds the active project's state; -1 when
    // none does (undo switched off after a write failed).
    int activeStateNumber = -1;
    ByteCheck activeStateCheck;  // of that snapshot's bytes
    // The slot that history belongs to.
    int historySlot = 0;
    // Slot k's state kept in its own file when the user switched away from
    // it: the check of the file's bytes, not taken when none is kept.
    std::array<ByteCheck, slotCount + 1> keptState{};
    // Projects of the last run not yet offered or answered; they stay in the
    // record so that a second crash during the questions loses nothing.
    std::vector<SessionEntry> pending;
    // Projects of the last run whose state is missing or failed its check:
    // told at the offer. `stateFile` is the name the damaged state was put
    // aside under, "" when there was none to keep.
    std::vector<SessionEntry> unrecoverable;
    // The record as last written; "" when there is none on disk.
    std::string written;
    // A record of this run has been forced to disk.
    bool recordForced = false;
    // The project that was shown when the last run ended, once restored: the
    // start ends on it.
    std::string activeAtCrash;
    // A record that could not be read, kept aside under this path (once
    // told, ""); `recordUnreadable` says one was found even when it could
    // not be kept.
    std::string unreadableRecord;
    bool recordUnreadable = false;
};
extern RecoveryState recovery;

void resetRecovery();

// "Sitzung" in the snapshot folder.
std::string sessionRecordPath();

// The record's bytes and its reader. The record is lines:
//   "Vorquill-Sitzung 3", the number of entries, then per entry seven lines:
//   modified (0 or 1), name, project path, state file name, the state's length
//   in bytes and its check (byteCheckDigits), the project file's stamp (size,
//   modification time in nanoseconds, inode and device in decimal, "" when
//   not known), then the number of the entry that was shown (counted from 1,
//   0: none), and "Ende" last.
// Names and paths are escaped so that any path stays on one line. Length and
// check are empty where no state is named, and for a state that a record of
// an earlier version named (carried over while it waits for its question).
// A record without its last line was cut short and is refused. Records of
// version 2 (six lines per entry, no stamp) and version 1 (four lines per
// entry, no checks, the shown entry's line optional, no end line) were
// written by earlier builds and are read as before, their stamps not known
// (`version` tells which was read): refusing them would throw away the
// unsaved work they name.
// The reader accepts only state files that are plain names of this folder's
// own kinds, never a path elsewhere; false when the bytes are no session
// record.
std::string sessionRecordText(const std::vector<SessionEntry>& entries);
bool parseSessionRecord(std::string_view bytes, std::vector<SessionEntry>& entries, int* version = nullptr);

// The record as the open slots and the pending projects are now: written
// when it changed, removed when nothing is left to recover.
void refreshSessionRecord();
// The undo history wrote or read snapshot `number` with the bytes that
// `check` was taken of: it now holds the active project's state (-1: none does).
void noteActiveState(int number, const ByteCheck& check);
// Before another project is shown: a modified active project's state goes to
// a file of its own, as the next history will overwrite the snapshots.
void keepStateOfActive();

// Without undo snapshots (switched off) the active project's state after an
// edit goes to a file of its own instead.
void keepActiveStateAside();
// A closed slot: its kept state is no longer wanted.
void forgetSlot(int slot);

// At start-up, before anything writes a snapshot: the record of an unclean
// end is read, each state it names is checked against it, the intact ones
// are moved out of the snapshots' way and the damaged ones put aside. The
// stamp of an entry from a record without stamps is that of the file as it
// is now, unless the file is newer than the record: then it is not known.
//
// A record that cannot be read is copied aside as "BeschaedigteSitzung<n>"
// and the states no record names are gathered instead, each moved to a
// "Fund<n>.vql" of its own and offered: every kept and recovered state, and
// the newest undo snapshot (the project shown last; older ones are steps of
// its history). A state holding exactly its project file's bytes has nothing
// unsaved and is left alone; one that is no whole project file (cut inside a
// line or an element) is put aside as damaged. The stamp of a found state is
// that of its file unless the file is newer than the state.
void prepareRecovery();
// The record that could not be read, once: the path it was kept under (""
// when it could not be kept); false when every record read.
bool takeUnreadableRecord(std::string& keptAs);
// Whether a pending entry is a state found without a record: its question
// offers to open, keep aside or delete it.
bool isFoundState(const SessionEntry& e);
// The name a state kept aside next takes ("Beiseite<n>.vql" in the snapshot
// folder, never named by a record, never swept): "" when none is free.
std::string nextKeptAsidePath();
// A pending entry kept aside under that name; the record follows. The path it
// is kept under, "" when it could not be moved (it then stays pending).
std::string keepOfferAside(const SessionEntry& e);
// The offer at start, in pieces the session puts together (it opens what
// the user wants back; recovery itself never opens a project).
// The projects whose unsaved edits cannot be restored, handed out once: the
// caller tells the user, the project files stay as they are. An entry's
// `stateFile` is empty when its state is missing, else it names the state
// put aside as damaged.
std::vector<SessionEntry> takeUnrecoverableStates();
// The file holding a pending entry's state.
std::string recoveredStatePath(const SessionEntry& e);
// A pending entry answered: restored (opened) or declined. Its kept state is
// removed and the record follows; the restored entry that was shown when
// the last run ended is remembered for the end of the start.
void settleOffer(const SessionEntry& e, bool restored);
// That entry's project path, once ("" when none was restored).
std::string takeProjectActiveAtCrash();
// A clean exit: no record and no kept states are left behind.
void endSession();
