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
#include "project/lifecycle.h"
#include "project/projectfile.h"
#include "project/project_windows.h"
#include "project/recovery.h"
#include "project/undo.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

TEST(SessionRecord, ReadsBackWhatItWritesAndRefusesForeignFiles) {
    std::vector<SessionEntry> entries = {
        {1, "Haus", "/home/a/Projects/haus.vql", "3.vql"},
        {0, "Zeile\nzwei", "/tmp/mit\\rück\nstrich\r.vql", ""},
        {1, "Alt", "/p/alt.vql", "Sicherung2.vql"},
        {1, "Rest", "/p/rest.vql", "Wiederherstellung5.vql"},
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
        fakeUi.answers.push_back(6);
        saveProject();
    }
    // The program ends without its shutdown and starts again in the same
    // folder, answering the recovery questions with `answers`.
    void crashAndRestart(std::vector<int> answers) {
        resetFakeUi();
        for (int a : answers) fakeUi.answers.push_back(a);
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
    // The state file is the newest snapshot, byte for byte the project as shown.
    EXPECT_EQ(readTextFile(dir + "Rescent/" + entries[0].stateFile), projectFileContent(activeRecord(), activeList()));

    save();
    EXPECT_FALSE(pathExists(record())) << "saved: nothing to recover";
    edit(300);
    EXPECT_TRUE(pathExists(record()));
    create("Zwei", "zwei.vql");  // Haus is kept aside, modified
    edit(100);
    ASSERT_TRUE(leftovers(true));

    fakeUi.answers.push_back(7);  // the close questions: not saved
    fakeUi.answers.push_back(7);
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

        crashAndRestart(std::vector<int>(size_t(offered), 6));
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

        crashAndRestart({6, 6});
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

    crashAndRestart({7, 6});
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(slotOf(project("eins.vql")), 0) << "No discards";
    EXPECT_EQ(readTextFile(project("eins.vql")), one);
    int two = slotOf(project("zwei.vql"));
    ASSERT_NE(two, 0);
    EXPECT_EQ(elementLists[size_t(two)].size(), 2u);
    EXPECT_FALSE(leftovers());

    // The restored project is unsaved work of this run in turn; the discarded one is gone.
    crashAndRestart({6});
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(openProjectCount, 1);
}

TEST_F(Recovery, ADamagedRecordOffersNothingAndIsRemoved) {
    writeTextFile(record(), "Vorquill-Sitzung 1\n1\n1\nA\n/a.vql\n../../Data/Preferences\n");
    crashAndRestart({});
    EXPECT_EQ(questions(), 0);
    EXPECT_FALSE(pathExists(record()));
    EXPECT_TRUE(pathExists(dir + "Data/Preferences"));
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
        dispatchCommand(241);  // undo changes nothing now
        EXPECT_EQ(activeList().size(), 33u);
        EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1);

        if (cause == FolderInTheWay) {
            // The state aside is the one after the last edit.
            std::vector<SessionEntry> entries;
            ASSERT_TRUE(parseSessionRecord(readTextFile(record()), entries));
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(readTextFile(dir + "Rescent/" + entries[0].stateFile),
                      projectFileContent(activeRecord(), activeList()));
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
    dispatchCommand(241);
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
    crashAndRestart({6});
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
        fakeUi.answers = {6, 1};  // save Zwei: yes; the notice
        dispatchCommand(194);
    }
    EXPECT_EQ(openProjectCount, 2);
    EXPECT_EQ(activeRecord().name, "Zwei");
    EXPECT_EQ(activeList().size(), 2u);
    EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1);
    EXPECT_EQ(fakeUi.projectRows, (std::vector<std::string>{"Eins", "Zwei"}));

    {
        FileWritesFail fail;
        fakeUi.answers = {1, 6, 1};  // the preferences notice; save Zwei: yes; its notice
        EXPECT_FALSE(exitProgram());
    }
    EXPECT_EQ(runState.quitRequested, 0);
    EXPECT_EQ(openProjectCount, 2);
    EXPECT_TRUE(pathExists(record())) << "still recoverable";

    // Once the disk takes it again, the same exit saves and ends.
    fakeUi.answers = {6, 6};
    EXPECT_TRUE(exitProgram());
    ProjectRecord r;
    ElementList list;
    ASSERT_TRUE(readProjectFile(project("zwei.vql"), r, list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(pathExists(record()));
}

}  // namespace
