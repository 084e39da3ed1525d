// Crash recovery. While some open project holds unsaved edits, the snapshot
// folder holds, for every open slot, a file with the state after its last
// finished edit, and a small session record saying which projects are open,
// which file holds each one's state and which are modified. A clean exit
// removes the record; finding it at the next start means the last run ended
// unexpectedly (a kill, a power cut, a fatal report), and the user is offered
// each modified project back.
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

#include "model/model.h"

struct SessionEntry {
    int modified = 0;
    std::string name;         // the project's name, for the question
    std::string projectPath;  // the project's own file, untouched by recovery
    std::string stateFile;    // file name inside the snapshot folder; "" when none could be kept
    int active = 0;           // 1 for the entry on screen then: the start shows it again last
};

struct RecoveryState {
    // The snapshot number whose file holds the active project's state; -1 when
    // none does (undo switched off after a write failed).
    int activeStateNumber = -1;
    // The slot that history belongs to.
    int historySlot = 0;
    // Slot k's state kept in its own file when the user switched away from it.
    std::array<int, slotCount + 1> keptState{};
    // Projects of the last run not yet offered or answered; they stay in the
    // record so that a second crash during the questions loses nothing.
    std::vector<SessionEntry> pending;
    // The record as last written; "" when there is none on disk.
    std::string written;
    // The project that was shown when the last run ended, once restored: the
    // start ends on it.
    std::string activeAtCrash;
};
extern RecoveryState recovery;

void resetRecovery();

// "Sitzung" in the snapshot folder.
std::string sessionRecordPath();

// The record's bytes and its reader. Names and paths are escaped so that any
// path stays on one line. A last line names the shown project's entry
// (counted from 1, 0: none); a record without it is read all the same. The reader accepts only state files that are
// plain names of this folder's own kinds, never a path elsewhere; false
// when the bytes are no session record.
std::string sessionRecordText(const std::vector<SessionEntry>& entries);
bool parseSessionRecord(std::string_view bytes, std::vector<SessionEntry>& entries);

// The record as the open slots and the pending projects are now: written
// when it changed, removed when nothing is left to recover.
void refreshSessionRecord();
// The undo history wrote or read snapshot `number`: it now holds the active
// project's state (-1: none does).
void noteActiveState(int number);
// Before another project is shown: a modified active project's state goes to
// a file of its own, as the next history will overwrite the snapshots.
void keepStateOfActive();

// Without undo snapshots (switched off) the active project's state after an
// edit goes to a file of its own instead.
void keepActiveStateAside();
// A closed slot: its kept state is no longer wanted.
void forgetSlot(int slot);

// At start-up, before anything writes a snapshot: the record of an unclean
// end is read and its state files are moved out of the snapshots' way.
void prepareRecovery();
// With the main window up: asks, per project that had unsaved edits, whether
// to restore it. Yes opens it marked modified; No discards the kept state.
void offerRecovery();
// At the end of the start: the restored project that was shown when the
// last run ended is shown again, whatever was opened after it.
void showProjectActiveAtCrash();
// A clean exit: no record and no kept states are left behind.
void endSession();
