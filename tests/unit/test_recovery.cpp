// Crash recovery: the session record, the states it names, and the offer at
// the next start; and undo that switches itself off instead of ending the
// program when its snapshots cannot be written or read.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/startup.h"
#include "base/atomic_file.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "app/project_commands.h"
#include "project/projectfile.h"
#include "project/project_windows.h"
#include "project/recovery.h"
#include "project/undo.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(SessionRecord, ReadsBackWhatItWritesAndRefusesForeignFiles) {
    std::vector<SessionEntry> entries = {
        {1, "Haus", "/home/a/Projects/haus.vql", "3.vql", 0, {}},
        {0, "Zeile\nzwei", "/tmp/mit\\rück\nstrich\r.vql", "", 0, {}},
        {1, "Alt", "/p/alt.vql", "Sicherung2.vql", 0, {}},
        {1, "Rest", "/p/rest.vql", "Wiederherstellung5.vql", 0, {}},
    };
    std::vector<SessionEntry> back;
    ASSERT_TRUE(parseSessionRecord(sessionRecordText(entries), back));
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].modified, entries[i].modified);
        EXPECT_EQ(back[i].name, entries[i].name);
        EXPECT_EQ(back[i].projectPath, entries[i].projectPath);
        EXPECT_EQ(back[i].stateFile, entries[i].stateFile);
    }
    // The shown project's entry is named after the entries; without that line
    // (a record of an earlier version) none is.
    entries[2].active = 1;
    ASSERT_TRUE(parseSessionRecord(sessionRecordText(entries), back));
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(back[i].active, i == 2 ? 1 : 0) << i;
    const std::string older = "Vorquill-Sitzung 1\n2\n1\nA\n/a.vql\n1.vql\n1\nB\n/b.vql\nSicherung2.vql\n";
    for (const std::string& tail : {std::string(), std::string("0\n"), std::string("7\n"), std::string("x\n")}) {
        SCOPED_TRACE(tail);
        ASSERT_TRUE(parseSessionRecord(older + tail, back));
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].active + back[1].active, 0);
        EXPECT_EQ(back[1].stateFile, "Sicherung2.vql");
    }
    // States named by such a record carry no check.
    for (const SessionEntry& e : back) EXPECT_FALSE(e.stateCheck.taken());
    const std::string head = "Vorquill-Sitzung 1\n";
    struct Case { const char* why; std::string bytes; };
    const Case refused[] = {
        {"other header", "Vorquill2.01\n0\n"},
        {"empty", ""},
        {"count not a number", head + "x\n"},
        {"too many entries", head + "11\n"},
        {"entries missing", head + "2\n1\nA\n/a.vql\n1.vql\n"},
        {"modified flag", head + "1\n2\nA\n/a.vql\n1.vql\n"},
        {"no project path", head + "1\n1\nA\n\n1.vql\n"},
        {"state outside the folder", head + "1\n1\nA\n/a.vql\n../a.vql\n"},
        {"absolute state path", head + "1\n1\nA\n/a.vql\n/etc/passwd\n"},
        {"no slot nine", head + "1\n1\nA\n/a.vql\nSicherung9.vql\n"},
        {"not a state file", head + "1\n1\nA\n/a.vql\nPreferences\n"},
    };
    for (const Case& c : refused) EXPECT_FALSE(parseSessionRecord(c.bytes, back)) << c.why;
}

// Every named state carries the length and check of its bytes, and a record
// cut short anywhere is refused, not read as fewer entries.
TEST(SessionRecord, CarriesEachStatesCheckAndRefusesARecordCutShort) {
    std::vector<SessionEntry> entries = {
        {1, "Haus", "/p/haus.vql", "3.vql", 1, byteCheckOf("Vorquill2.01\nHaus\n")},
        {0, "Leer", "/p/leer.vql", "", 0, {}},
        {1, "Alt", "/p/alt.vql", "Wiederherstellung2.vql", 0, {}},  // carried over from an older record: no check
        {1, "Gross", "/p/gross.vql", "Sicherung5.vql", 0, ByteCheck{123456789012345, ~0ull, 1}},
    };
    const std::string text = sessionRecordText(entries);
    std::vector<SessionEntry> back;
    ASSERT_TRUE(parseSessionRecord(text, back));
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].stateFile, entries[i].stateFile) << i;
        EXPECT_EQ(back[i].stateCheck, entries[i].stateCheck) << i;
        EXPECT_EQ(back[i].active, entries[i].active) << i;
    }
    // The last byte is the end line's own line break; any shorter piece lacks
    // the end line or more.
    for (size_t cut = 0; cut + 1 < text.size(); ++cut)
        EXPECT_FALSE(parseSessionRecord(text.substr(0, cut), back)) << "cut after " << cut << " bytes";

    const std::string head = "Vorquill-Sitzung 2\n1\n1\nA\n/a.vql\n";
    const std::string digits = byteCheckDigits(byteCheckOf("x"));
    EXPECT_TRUE(parseSessionRecord(head + "1.vql\n1\n" + digits + "\n1\nEnde\n", back));
    struct Case { const char* why; std::string bytes; };
    const Case refused[] = {
        {"check without a state", head + "\n1\n" + digits + "\n0\nEnde\n"},
        {"length without a check", head + "1.vql\n1\n\n0\nEnde\n"},
        {"check without a length", head + "1.vql\n\n" + digits + "\n0\nEnde\n"},
        {"length not a number", head + "1.vql\n-1\n" + digits + "\n0\nEnde\n"},
        {"check too short", head + "1.vql\n1\n" + digits.substr(1) + "\n0\nEnde\n"},
        {"check not hexadecimal", head + "1.vql\n1\n" + std::string(31, '0') + "g\n0\nEnde\n"},
        {"shown entry beyond the entries", head + "1.vql\n1\n" + digits + "\n2\nEnde\n"},
        {"no end line", head + "1.vql\n1\n" + digits + "\n0\n"},
    };
    for (const Case& c : refused) EXPECT_FALSE(parseSessionRecord(c.bytes, back)) << c.why;
}

// The check of bytes handed over in pieces is that of the whole, and it
// tells the whole from every shorter piece and from every one-byte change.
TEST(ByteCheck, PiecesGiveTheCheckOfTheWholeAndEveryDamageShows) {
    std::string bytes;
    for (int i = 0; i < 70; ++i) bytes += char('A' + i % 26 + (i % 7 == 0 ? 128 : 0));
    const ByteCheck whole = byteCheckOf(bytes);
    EXPECT_EQ(whole.length, 70);
    for (size_t a = 0; a <= bytes.size(); ++a) {
        for (size_t b = a; b <= bytes.size(); b += 3) {
            ByteChecker checker;
            checker.add(bytes.data(), a);
            checker.add(bytes.data() + a, b - a);
            checker.add(bytes.data() + b, bytes.size() - b);
            ASSERT_EQ(checker.result(), whole) << a << " " << b;
        }
    }
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_NE(byteCheckOf(bytes.substr(0, n)), whole) << n;
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string changed = bytes;
            changed[i] = char(changed[i] ^ (1 << bit));
            ASSERT_NE(byteCheckOf(changed), whole) << i << " " << bit;
        }
    }
    // Two words swapped: the plain sum stays, the running sum does not.
    std::string swapped = bytes.substr(8, 8) + bytes.substr(0, 8) + bytes.substr(16);
    EXPECT_NE(byteCheckOf(swapped), whole);
    ByteCheck back;
    ASSERT_TRUE(readByteCheckDigits(byteCheckDigits(whole), back));
    EXPECT_EQ(back.sum, whole.sum);
    EXPECT_EQ(back.runningSum, whole.runningSum);
}

struct Recovery : ::testing::Test {
    std::string dir;
    void SetUp() override { dir = startFreshProgram(); }
    void TearDown() override {
        fakeUi.answers.clear();
        removeTree(dir);
    }

    std::string project(const std::string& file) { return dir + "Projects/" + file; }
    std::string record() { return dir + "Rescent/Sitzung"; }

    void create(const std::string& name, const std::string& file) { createProject(name, project(file)); }
    void edit(int x) { editWithLine(x); }
    void save() {
        fakeUi.answers.push_back(Answer::Yes);
        saveProject();
    }
    // The program ends without its shutdown and starts again in the same
    // folder, answering the recovery questions with `answers`.
    void crashAndRestart(std::vector<Answer> answers) {
        resetFakeUi();
        for (Answer a : answers) fakeUi.answers.push_back(a);
        runStartup(dir);
    }
    // Exit as the user asks for it; true when the program ended.
    bool exitProgram() {
        requestQuit();
        try {
            runShutdown();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }
    int slotOf(const std::string& path) {
        for (int s = 1; s <= slotCount; ++s)
            if (!projectSlots[size_t(s)].name.empty() && projectSlots[size_t(s)].path == path) return s;
        return 0;
    }
    int questions() {
        int n = 0;
        for (const ShownMessage& m : fakeUi.messages) n += m.title == lang(414);
        return n;
    }
    // States of the last run still on disk (with `kept`: also those this run keeps).
    bool leftovers(bool kept = false) {
        for (int k = 1; k <= slotCount; ++k) {
            if (pathExists(dir + "Rescent/Wiederherstellung" + std::to_string(k) + ".vql")) return true;
            if (kept && pathExists(dir + "Rescent/Sicherung" + std::to_string(k) + ".vql")) return true;
        }
        return false;
    }
};

TEST_F(Recovery, RecordFollowsTheUnsavedWorkAndACleanExitRemovesIt) {
    create("Haus", "haus.vql");
    EXPECT_FALSE(pathExists(record())) << "nothing unsaved yet";
    edit(100);
    edit(200);
    std::vector<SessionEntry> entries;
    ASSERT_TRUE(parseSessionRecord(readTextFile(record()), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].modified, 1);
    EXPECT_EQ(entries[0].projectPath, project("haus.vql"));
    // The state file is the newest snapshot, field for field the project as shown.
    EXPECT_EQ(projectFileFields(dir + "Rescent/" + entries[0].stateFile), projectFields(activeRecord(), activeList()));

    save();
    EXPECT_FALSE(pathExists(record())) << "saved: nothing to recover";
    edit(300);
    EXPECT_TRUE(pathExists(record()));
    create("Zwei", "zwei.vql");  // Haus is kept aside, modified
    edit(100);
    ASSERT_TRUE(leftovers(true));

    fakeUi.answers.push_back(Answer::No);  // the close questions: not saved
    fakeUi.answers.push_back(Answer::No);
    EXPECT_TRUE(exitProgram());
    EXPECT_FALSE(pathExists(record()));
    EXPECT_FALSE(leftovers(true));
}

// Projects 1..n are created and edited in turn (project k gets k lines), so
// every one but the last is switched away from while modified; with five the
// third is saved and must not be offered.
TEST_F(Recovery, AfterACrashEveryModifiedProjectIsOfferedAndRestored) {
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        if (n != 1) {
            removeTree(dir);
            dir = startFreshProgram();
        }
        std::vector<std::string> files, bytes;
        std::vector<size_t> counts;
        for (int k = 1; k <= n; ++k) {
            files.push_back(project("p" + std::to_string(k) + ".vql"));
            create("P" + std::to_string(k), "p" + std::to_string(k) + ".vql");
            for (int e = 0; e < k; ++e) edit(100 + 10 * e);
            if (k == 3) save();
            counts.push_back(activeList().size());
        }
        for (const std::string& f : files) bytes.push_back(readTextFile(f));
        const int offered = n == 5 ? 4 : n;

        crashAndRestart(std::vector<Answer>(size_t(offered), Answer::Yes));
        EXPECT_EQ(questions(), offered);
        EXPECT_EQ(openProjectCount, offered);
        for (int k = 1; k <= n; ++k) {
            SCOPED_TRACE(k);
            int s = slotOf(files[size_t(k - 1)]);
            EXPECT_EQ(readTextFile(files[size_t(k - 1)]), bytes[size_t(k - 1)]) << "the file waits for a save";
            if (k == 3) {
                EXPECT_EQ(s, 0);
                continue;
            }
            ASSERT_NE(s, 0);
            EXPECT_EQ(elementLists[size_t(s)].size(), counts[size_t(k - 1)]);
            EXPECT_EQ(modifiedFlags[size_t(s)], 1);
            EXPECT_EQ(projectSlots[size_t(s)].name, "P" + std::to_string(k));
        }
        EXPECT_FALSE(leftovers());
        // Saving a restored project writes its recovered elements to its own file.
        activeSlot = slotOf(files[0]);
        save();
        ProjectRecord r;
        ElementList list;
        ASSERT_TRUE(readProjectFile(files[0], r, list));
        EXPECT_EQ(list.size(), counts[0]);
    }
}

// The restored projects come back in slot order; the start ends on the one
// that was shown, also when the project of the last clean exit is opened
// after them, and the open-projects list highlights the project shown.
TEST_F(Recovery, TheProjectShownAtTheCrashIsShownAgainAndHighlighted) {
    struct Case { const char* why; bool reloadLast; };
    for (const Case& c : {Case{"no reload", false}, Case{"last project reloaded", true}}) {
        SCOPED_TRACE(c.why);
        removeTree(dir);
        dir = startFreshProgram();
        create("Eins", "eins.vql");
        edit(100);
        create("Zwei", "zwei.vql");
        edit(100);
        edit(200);
        create("Drei", "drei.vql");
        if (c.reloadLast) {
            // As a clean exit with Drei shown would have left it.
            PreferencesFile pf;
            ASSERT_TRUE(openPreferences(pf));
            selectGroup(pf, "Projekt");
            writeInteger(pf, "Letztes Projekt laden", 1);
            writeText(pf, "Rescent_sist", project("drei.vql"));
            ASSERT_TRUE(closePreferences(pf));
        }
        projectListClicked(1);
        edit(300);
        ASSERT_EQ(activeRecord().name, "Eins");

        crashAndRestart({Answer::Yes, Answer::Yes});
        ASSERT_EQ(openProjectCount, c.reloadLast ? 3 : 2);
        EXPECT_EQ(activeRecord().name, "Eins");
        EXPECT_EQ(activeList().size(), 2u);
        EXPECT_EQ(fakeUi.title.find(std::string(appTitle) + " - Eins"), 0u) << fakeUi.title;
        ASSERT_GE(fakeUi.selectedIndex, 1);
        EXPECT_EQ(fakeUi.selectedIndex, projectListRow(activeSlot));
        EXPECT_EQ(fakeUi.selectedRow, "Eins");
    }
}

TEST_F(Recovery, NoDiscardsAndACrashDuringTheQuestionsLosesNothing) {
    create("Eins", "eins.vql");
    edit(100);
    create("Zwei", "zwei.vql");
    edit(100);
    edit(200);
    const std::string one = readTextFile(project("eins.vql"));

    // The next start dies before its questions are answered.
    resetFakeUi();
    resetSessionState();
    setProgramFolder(dir);
    prepareRecovery();

    crashAndRestart({Answer::No, Answer::Yes});
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(slotOf(project("eins.vql")), 0) << "No discards";
    EXPECT_EQ(readTextFile(project("eins.vql")), one);
    int two = slotOf(project("zwei.vql"));
    ASSERT_NE(two, 0);
    EXPECT_EQ(elementLists[size_t(two)].size(), 2u);
    EXPECT_FALSE(leftovers());

    // The restored project is unsaved work of this run in turn; the discarded one is gone.
    crashAndRestart({Answer::Yes});
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(openProjectCount, 1);
}

// A state that is not on disk as it was written (a power cut cut it short or
// never wrote a block of it) is not offered: the user is told, the project
// file stays as it is, and the damaged state is kept aside for a look, where
// no later start or exit removes it and no later start asks about it. The
// other project's intact state is offered and restored all the same. Eins's
// state is the one kept when the user switched to Zwei; Zwei's is the undo
// snapshot read back by an undo.
TEST_F(Recovery, AStateNotAsWrittenIsKeptAsideAndNotOffered) {
    enum Damage { None, CutShort, OneByteChanged, Removed };
    struct Case { const char* why; Damage damage; const char* project; };
    const Case cases[] = {
        {"intact", None, ""},
        {"Zwei's snapshot cut short", CutShort, "zwei.vql"},
        {"one byte of Eins's kept state changed", OneByteChanged, "eins.vql"},
        {"Zwei's snapshot gone", Removed, "zwei.vql"},
        {"Eins's kept state cut short", CutShort, "eins.vql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        removeTree(dir);
        dir = startFreshProgram();
        create("Eins", "eins.vql");
        edit(100);
        edit(200);
        create("Zwei", "zwei.vql");
        edit(100);
        edit(200);
        dispatchCommand(cmdUndo);  // undo: Zwei's state is the snapshot read back
        ASSERT_EQ(activeList().size(), 1u);
        const std::map<std::string, size_t> counts = {{"eins.vql", 2}, {"zwei.vql", 1}};
        std::map<std::string, std::string> files;
        for (const auto& [file, n] : counts) files[file] = readTextFile(project(file));

        std::vector<SessionEntry> entries;
        ASSERT_TRUE(parseSessionRecord(readTextFile(record()), entries));
        std::string state, damaged;
        for (const SessionEntry& e : entries)
            if (e.projectPath == project(c.project)) state = dir + "Rescent/" + e.stateFile;
        if (c.damage != None) {
            ASSERT_FALSE(state.empty());
            damaged = readTextFile(state);
            if (c.damage == CutShort) damaged.resize(damaged.size() / 2);
            if (c.damage == OneByteChanged) damaged[damaged.size() - 3] ^= 1;
            if (c.damage == Removed) std::remove(state.c_str());
            else writeTextFile(state, damaged);
        }

        crashAndRestart({Answer::Yes, Answer::Yes});
        const std::string aside = dir + "Rescent/Beschaedigt1.vql";
        EXPECT_EQ(questions(), c.damage == None ? 2 : 1);
        for (const auto& [file, n] : counts) {
            SCOPED_TRACE(file);
            EXPECT_EQ(readTextFile(project(file)), files[file]) << "the project file waits for a save";
            const int s = slotOf(project(file));
            if (file == c.project) {
                EXPECT_EQ(s, 0) << "a damaged state was restored";
                continue;
            }
            ASSERT_NE(s, 0);
            EXPECT_EQ(elementLists[size_t(s)].size(), n);
        }
        if (c.damage == None) {
            EXPECT_EQ(fakeUi.messages.size(), 2u) << "nothing but the questions";
            EXPECT_FALSE(pathExists(aside));
            continue;
        }
        std::vector<ShownMessage> told;
        for (const ShownMessage& m : fakeUi.messages)
            if (m.title != lang(414) && m.text.find("\"" + project(c.project) + "\"") != std::string::npos)
                told.push_back(m);
        ASSERT_EQ(told.size(), 1u) << "the user is told once which project's changes are lost";
        if (c.damage == Removed) {
            EXPECT_FALSE(pathExists(aside));
        } else {
            EXPECT_EQ(readTextFile(aside), damaged) << "the damaged state is kept as it was found";
            EXPECT_NE(told[0].text.find("\"" + aside + "\""), std::string::npos) << told[0].text;
        }

        // The restored project is unsaved work of this run; the damaged one is
        // neither asked about nor told again, and its state stays aside.
        crashAndRestart({Answer::No});
        EXPECT_EQ(questions(), 1);
        EXPECT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_TRUE(exitProgram());
        EXPECT_EQ(pathExists(aside), c.damage != Removed);
    }
}

// With nothing left to offer, the record that named the damaged state goes:
// a later start neither asks nor tells again.
TEST_F(Recovery, ADamagedStateIsToldOnce) {
    create("Haus", "haus.vql");
    edit(100);
    std::vector<SessionEntry> entries;
    ASSERT_TRUE(parseSessionRecord(readTextFile(record()), entries));
    ASSERT_EQ(entries.size(), 1u);
    const std::string state = dir + "Rescent/" + entries[0].stateFile;
    writeTextFile(state, readTextFile(state).substr(0, 20));

    crashAndRestart({});
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_FALSE(pathExists(record()));
    crashAndRestart({});
    EXPECT_EQ(fakeUi.messages.size(), 0u);
    EXPECT_TRUE(pathExists(dir + "Rescent/Beschaedigt1.vql"));
}

// A record naming a file outside the folder reaches nothing there: it is
// kept aside as it was, told once, and the start after it finds nothing.
TEST_F(Recovery, ADamagedRecordIsKeptAsideAndToldAndReachesNothingOutside) {
    const std::string damaged = "Vorquill-Sitzung 1\n1\n1\nA\n/a.vql\n../../Data/Preferences\n";
    writeTextFile(record(), damaged);
    crashAndRestart({});
    EXPECT_EQ(questions(), 0);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(Text::RecoveryRecordUnreadableTitle));
    EXPECT_FALSE(pathExists(record()));
    EXPECT_EQ(readTextFile(dir + "Rescent/BeschaedigteSitzung1"), damaged);
    EXPECT_TRUE(pathExists(dir + "Data/Preferences"));
    crashAndRestart({});
    EXPECT_TRUE(fakeUi.messages.empty());
}

// A snapshot that cannot be written: the edit stays, undo goes off with one
// message, later edits still reach the recovery state and Save still works.
TEST_F(Recovery, UndoGoesOffWhenASnapshotCannotBeWritten) {
    enum Cause { FolderInTheWay, DiskFull };
    for (Cause cause : {FolderInTheWay, DiskFull}) {
        SCOPED_TRACE(cause);
        if (cause != FolderInTheWay) {
            removeTree(dir);
            dir = startFreshProgram();
        }
        create("Haus", "haus.vql");
        for (int k = 0; k < 30; ++k) edit(10 * (k + 1));
        save();
        edit(400);
        ASSERT_EQ(undoState.undoCount, 31);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (cause == FolderInTheWay) {
            ASSERT_EQ(mkdir((dir + "Rescent/32.vql").c_str(), 0755), 0);
        } else {
            rlimit small = before;
            small.rlim_cur = 1024;  // a snapshot is larger, the session record smaller
            setrlimit(RLIMIT_FSIZE, &small);
        }
        edit(410);
        edit(420);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        int offMessages = 0;
        for (const ShownMessage& m : fakeUi.messages) offMessages += m.title == lang(418);
        EXPECT_EQ(offMessages, 1);
        EXPECT_EQ(undoState.switchedOff, 1);
        EXPECT_EQ(undoState.undoPosition, 0);
        EXPECT_EQ(activeList().size(), 33u);
        dispatchCommand(cmdUndo);  // undo changes nothing now
        EXPECT_EQ(activeList().size(), 33u);
        EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1);

        if (cause == FolderInTheWay) {
            // The state aside is the one after the last edit.
            std::vector<SessionEntry> entries;
            ASSERT_TRUE(parseSessionRecord(readTextFile(record()), entries));
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(projectFileFields(dir + "Rescent/" + entries[0].stateFile),
                      projectFields(activeRecord(), activeList()));
        }
        save();
        ProjectRecord r;
        ElementList list;
        ASSERT_TRUE(readProjectFile(project("haus.vql"), r, list));
        EXPECT_EQ(list.size(), 33u);
    }
}

TEST_F(Recovery, ASnapshotThatVanishedSwitchesUndoOffAndKeepsThePage) {
    create("Haus", "haus.vql");
    edit(100);
    edit(200);
    std::remove((dir + "Rescent/1.vql").c_str());
    dispatchCommand(cmdUndo);
    EXPECT_EQ(activeList().size(), 2u);
    ASSERT_FALSE(fakeUi.messages.empty());
    EXPECT_EQ(fakeUi.messages.back().title, lang(418));
    EXPECT_NE(fakeUi.messages.back().text.find(dir + "Rescent/1.vql"), std::string::npos);
    EXPECT_EQ(undoState.switchedOff, 1);
}

}  // namespace

namespace {

// The properties window changes no element and records no undo step, but a
// crash right after it must not cost the new fields.
TEST_F(Recovery, ChangedPropertiesAreRecovered) {
    create("Haus", "haus.vql");
    openPropertiesWindow();
    propertiesWindow.drafterField = "Bert";
    propertiesWindowOk();
    ASSERT_EQ(modifiedFlags[size_t(activeSlot)], 1);
    crashAndRestart({Answer::Yes});
    int s = slotOf(project("haus.vql"));
    ASSERT_NE(s, 0);
    EXPECT_EQ(projectSlots[size_t(s)].drafter, "Bert");
}

}  // namespace

namespace {

// Yes to saving, and the save cannot be written: closing the project or the
// program would throw the changes away, so both are called off.
TEST_F(Recovery, ASaveThatFailsOnCloseKeepsTheProjectAndTheProgram) {
    create("Eins", "eins.vql");
    edit(100);
    create("Zwei", "zwei.vql");
    edit(100);
    edit(200);
    {
        FileWritesFail fail;
        fakeUi.answers = {Answer::Yes, Answer::Ok};  // save Zwei: yes; the notice
        dispatchCommand(cmdCloseProject);
    }
    EXPECT_EQ(openProjectCount, 2);
    EXPECT_EQ(activeRecord().name, "Zwei");
    EXPECT_EQ(activeList().size(), 2u);
    EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1);
    EXPECT_EQ(fakeUi.projectRows, (std::vector<std::string>{"Eins", "Zwei"}));

    {
        FileWritesFail fail;
        fakeUi.answers = {Answer::Ok, Answer::Yes, Answer::Ok};  // the preferences notice; save Zwei: yes; its notice
        EXPECT_FALSE(exitProgram());
    }
    EXPECT_EQ(runState.quitRequested, 0);
    EXPECT_EQ(openProjectCount, 2);
    EXPECT_TRUE(pathExists(record())) << "still recoverable";

    // Once the disk takes it again, the same exit saves and ends.
    fakeUi.answers = {Answer::Yes, Answer::Yes};
    EXPECT_TRUE(exitProgram());
    ProjectRecord r;
    ElementList list;
    ASSERT_TRUE(readProjectFile(project("zwei.vql"), r, list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(pathExists(record()));
}

}  // namespace

namespace {

// The project file as another program leaves it: a rectangle appended, and
// its time a second past the session record's, so that it reads as written
// after the record however coarse the clock.
void changeElsewhere(const std::string& file, const std::string& record) {
    writeTextFile(file, readTextFile(file) + "1\n0\nRechteck\nRechteck\n1\n10\n10\n50\n50\n10\ngerade\nLinie\n\n");
    struct stat st {};
    ASSERT_EQ(::stat(record.c_str(), &st), 0);
    const timespec times[2] = {st.st_mtim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A record as the build before stamps wrote it: version 2, six lines per entry.
std::string withoutStamps(const std::string& record) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < record.size();) {
        const size_t end = record.find('\n', from);
        lines.push_back(record.substr(from, end - from));
        from = end + 1;
    }
    std::string out = "Vorquill-Sitzung 2\n" + lines[1] + "\n";
    const size_t n = std::stoul(lines[1]);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < 6; ++k) out += lines[2 + 7 * i + k] + "\n";
    for (size_t k = 2 + 7 * n; k < lines.size(); ++k) out += lines[k] + "\n";
    return out;
}

int shown(Text title) {
    int n = 0;
    for (const ShownMessage& m : fakeUi.messages) n += m.title == lang(title);
    return n;
}

}  // namespace

// The stamp of the project file travels with each entry; a stamp not known
// is an empty line, and anything else in its place is no record.
TEST(SessionRecord, CarriesTheProjectFilesStampAndReadsOlderRecordsWithoutOne) {
    std::vector<SessionEntry> entries = {
        {1, "Haus", "/p/haus.vql", "3.vql", 1, byteCheckOf("x"), FileStamp{1234, 1700000000123456789, 42, 2049}},
        {1, "Neu", "/p/neu.vql", "Sicherung2.vql", 0, byteCheckOf("y"), FileStamp{}},  // no file there
        {1, "Alt", "/p/alt.vql", "Wiederherstellung1.vql", 0, {}, unknownFileStamp()},
    };
    std::vector<SessionEntry> back;
    int version = 0;
    ASSERT_TRUE(parseSessionRecord(sessionRecordText(entries), back, &version));
    EXPECT_EQ(version, 3);
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(back[i].projectStamp, entries[i].projectStamp) << i;
    ASSERT_TRUE(parseSessionRecord(withoutStamps(sessionRecordText(entries)), back, &version));
    EXPECT_EQ(version, 2);
    ASSERT_EQ(back.size(), entries.size());
    for (const SessionEntry& e : back) EXPECT_EQ(e.projectStamp, unknownFileStamp());

    const std::string head = "Vorquill-Sitzung 3\n1\n1\nA\n/a.vql\n1.vql\n1\n" + byteCheckDigits(byteCheckOf("x")) + "\n";
    EXPECT_TRUE(parseSessionRecord(head + "5 6 7 8\n1\nEnde\n", back));
    struct Case { const char* why; std::string stamp; };
    const Case refused[] = {
        {"three numbers", "5 6 7"},   {"five numbers", "5 6 7 8 9"}, {"not a number", "5 x 7 8"},
        {"size below -1", "-2 6 7 8"}, {"a leading space", " 5 6 7 8"}, {"a leading zero", "05 6 7 8"},
    };
    for (const Case& c : refused) EXPECT_FALSE(parseSessionRecord(head + c.stamp + "\n1\nEnde\n", back)) << c.why;
    EXPECT_FALSE(parseSessionRecord(head + "1\nEnde\n", back)) << "stamp line missing";
}

// A restored project's first save asks when its file was written by another
// program since the crashed run last read or wrote it, in every order of
// crash, outside change and restore, and from a record of every kind: one
// with stamps, one of the build before them (version 2: a file newer than the
// record is taken as changed), and one that cannot be read (the state found
// in its place: a file newer than the state). Cancel leaves the file as the
// other program wrote it; without a change the save writes at once.
TEST_F(Recovery, ARestoredProjectsSaveAsksWhenItsFileChangedElsewhere) {
    enum class Record { Stamped, Unstamped, Unreadable };
    enum class Change { None, BeforeLastEdit, AfterCrash, AfterRestore };
    struct Case { const char* why; Record record; Change change; };
    const Case cases[] = {
        {"stamped, unchanged", Record::Stamped, Change::None},
        {"stamped, changed before the last edit", Record::Stamped, Change::BeforeLastEdit},
        {"stamped, changed after the crash", Record::Stamped, Change::AfterCrash},
        {"stamped, changed after the restore", Record::Stamped, Change::AfterRestore},
        {"version 2, unchanged", Record::Unstamped, Change::None},
        {"version 2, changed after the crash", Record::Unstamped, Change::AfterCrash},
        {"version 2, changed after the restore", Record::Unstamped, Change::AfterRestore},
        {"unreadable, unchanged", Record::Unreadable, Change::None},
        {"unreadable, changed after the crash", Record::Unreadable, Change::AfterCrash},
        {"unreadable, changed after the restore", Record::Unreadable, Change::AfterRestore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        removeTree(dir);
        dir = startFreshProgram();
        const std::string file = project("haus.vql");
        create("Haus", "haus.vql");
        edit(100);
        if (c.change == Change::BeforeLastEdit) changeElsewhere(file, record());
        edit(200);
        if (c.record == Record::Unstamped) writeTextFile(record(), withoutStamps(readTextFile(record())));
        if (c.record == Record::Unreadable) writeTextFile(record(), readTextFile(record()).substr(0, 30));
        if (c.change == Change::AfterCrash) changeElsewhere(file, record());

        crashAndRestart({});  // every question Yes: restored
        const int s = slotOf(file);
        ASSERT_NE(s, 0);
        ASSERT_EQ(elementLists[size_t(s)].size(), 2u);
        activeSlot = s;
        if (c.change == Change::AfterRestore) changeElsewhere(file, record());
        const std::string before = readTextFile(file);
        fakeUi.messages.clear();
        fakeUi.answers = {Answer::Cancel};
        dispatchCommand(cmdSave);
        fakeUi.answers.clear();
        if (c.change == Change::None) {
            EXPECT_EQ(shown(Text::ChangedElsewhereTitle), 0);
            ProjectRecord r;
            ElementList list;
            ASSERT_TRUE(readProjectFile(file, r, list));
            EXPECT_EQ(list.size(), 2u) << "the restored state is saved";
        } else {
            EXPECT_EQ(shown(Text::ChangedElsewhereTitle), 1) << "a file written elsewhere was overwritten unasked";
            EXPECT_EQ(readTextFile(file), before);
            EXPECT_EQ(modifiedFlags[size_t(s)], 1);
        }
    }
}

// A session record that cannot be read (cut short anywhere, naming more
// states than a run keeps, naming a state that is no plain name of the
// folder) is kept aside as it was and told, and the states of the folder are
// offered in its place, each once: Eins's kept when the user switched to
// Zwei, and Zwei's newest undo snapshot. Yes to each opens both with every
// edit, the project files untouched.
TEST_F(Recovery, ARecordThatCannotBeReadIsKeptAsideAndEveryIntactStateIsOffered) {
    create("Eins", "eins.vql");
    edit(100);
    edit(200);
    create("Zwei", "zwei.vql");
    edit(100);
    const std::string good = readTextFile(record());
    std::vector<SessionEntry> entries;
    ASSERT_TRUE(parseSessionRecord(good, entries));
    ASSERT_EQ(entries.size(), 2u);
    std::map<std::string, std::string> rescent;
    for (const std::string& name : folderEntries(dir + "Rescent/"))
        if (name != "Sitzung") rescent[name] = readTextFile(dir + "Rescent/" + name);
    const std::string one = readTextFile(project("eins.vql")), two = readTextFile(project("zwei.vql"));
    const std::string countLine = "\n2\n";
    ASSERT_EQ(good.find(countLine), good.find('\n'));

    struct Case { std::string why, bytes; };
    std::vector<Case> cases;
    for (size_t cut = 0; cut + 1 < good.size(); cut += 8) cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    std::string many = good;
    many.replace(good.find(countLine), countLine.size(), "\n99\n");
    cases.push_back({"99 entries", many});
    for (const std::string& name : {std::string("../x"), dir + "Rescent/" + entries[1].stateFile}) {
        std::string bytes = good;
        bytes.replace(bytes.find("\n" + entries[1].stateFile + "\n") + 1, entries[1].stateFile.size(), name);
        cases.push_back({"state named " + name, bytes});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (const std::string& name : folderEntries(dir + "Rescent/")) std::remove((dir + "Rescent/" + name).c_str());
        for (const auto& [name, bytes] : rescent) writeTextFile(dir + "Rescent/" + name, bytes);
        writeTextFile(record(), c.bytes);

        crashAndRestart({});
        const std::string aside = dir + "Rescent/BeschaedigteSitzung1";
        ASSERT_EQ(shown(Text::RecoveryRecordUnreadableTitle), 1);
        EXPECT_NE(fakeUi.messages[0].text.find("\"" + aside + "\""), std::string::npos) << fakeUi.messages[0].text;
        EXPECT_EQ(readTextFile(aside), c.bytes) << "kept as it was found";
        EXPECT_EQ(questions(), 2);
        ASSERT_EQ(openProjectCount, 2);
        EXPECT_EQ(elementLists[size_t(slotOf(project("eins.vql")))].size(), 2u);
        EXPECT_EQ(elementLists[size_t(slotOf(project("zwei.vql")))].size(), 1u);
        for (int s = 1; s <= 2; ++s) EXPECT_EQ(modifiedFlags[size_t(s)], 1);
        EXPECT_EQ(readTextFile(project("eins.vql")), one);
        EXPECT_EQ(readTextFile(project("zwei.vql")), two);
        for (const std::string& name : folderEntries(dir + "Rescent/")) EXPECT_NE(name.rfind("Fund", 0), 0u) << name;
    }
}

// Cancel keeps a found state aside under the name its question showed, where
// no edit of the new run and no later start touches it; No deletes it. The
// newest state is asked about first.
TEST_F(Recovery, AFoundStateIsKeptAsideOrDeletedAsAnsweredAndNeverOverwritten) {
    create("Eins", "eins.vql");
    edit(100);
    edit(200);
    create("Zwei", "zwei.vql");
    edit(100);
    std::vector<SessionEntry> entries;
    ASSERT_TRUE(parseSessionRecord(readTextFile(record()), entries));
    const std::string zwei = readTextFile(dir + "Rescent/" + entries[1].stateFile);
    writeTextFile(record(), "Vorquill-Sitzung 3\n");

    crashAndRestart({Answer::Ok, Answer::Cancel, Answer::No});
    ASSERT_EQ(questions(), 2);
    const std::string aside = dir + "Rescent/Beiseite1.vql";
    std::vector<ShownMessage> asked;
    for (const ShownMessage& m : fakeUi.messages)
        if (m.title == lang(Text::RecoveryTitle)) asked.push_back(m);
    EXPECT_NE(asked[0].text.find("\"" + project("zwei.vql") + "\""), std::string::npos);
    EXPECT_NE(asked[0].text.find("\"" + aside + "\""), std::string::npos) << asked[0].text;
    EXPECT_NE(asked[1].text.find("\"" + project("eins.vql") + "\""), std::string::npos);
    EXPECT_EQ(openProjectCount, 0);
    EXPECT_EQ(readTextFile(aside), zwei);
    EXPECT_FALSE(pathExists(record())) << "nothing left to offer";
    for (const std::string& name : folderEntries(dir + "Rescent/"))
        EXPECT_TRUE(name == "Beiseite1.vql" || name == "BeschaedigteSitzung1" || name.find(".vql") == 1) << name;

    // The new run's edits and the next start leave it as it is.
    create("Drei", "drei.vql");
    for (int x = 100; x <= 400; x += 100) edit(x);
    crashAndRestart({Answer::No});
    EXPECT_EQ(questions(), 1) << "only Drei's changes";
    EXPECT_EQ(shown(Text::RecoveryRecordUnreadableTitle), 0);
    EXPECT_EQ(readTextFile(aside), zwei);
}
