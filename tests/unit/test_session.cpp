// Projects end to end through the command dispatcher, with a scripted user.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/shell.h"
#include "base/strings.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "fake_ui.h"
#include "base/messages.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "project/projectfile.h"
#include "app/project_commands.h"
#include "project/project_windows.h"
#include "project/undo.h"
#include "project/new_project_dialog.h"
#include "base/atomic_file.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// What the symbol database says when its libraries are read now.
FileFailure libraryNamesFailure() {
    // The list of names is thrown away; only the failure record is returned, and the callers read
    // its file field.
    std::vector<std::string> names;
    FileFailure failure;
    readLibraryNames(names, failure);
    return failure;
}

// Each test gets a fresh program folder from startFreshProgram and removes it afterwards. Paths
// are built as dir + "Projects/", so the folder ends with a slash.
struct Projects : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = startFreshProgram();
    }
    void TearDown() override { removeTree(dir); }

    // No extension is added here; the program itself adds .vql where the tests expect it.
    std::string project(const std::string& file) { return dir + "Projects/" + file; }

    // Runs the new project dialog and the save chooser with these answers. The default drafter,
    // Anna, is the one most tests expect to find in the preferences.
    void create(const std::string& name, const std::string& file, const std::string& drafter = "Anna") {
        createProject(name, project(file), drafter);
    }
    // Each call adds one element to the active project, records one undo snapshot and marks the
    // project modified; x shows up in the saved line element.
    void edit(int x) { editWithLine(x); }
    std::string pref(const std::string& group, const std::string& key) {
        PreferencesFile pf;
        // The file is opened anew on each call, so the value is what has been written so far.
        // EXPECT is used because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(openPreferences(pf, dir + "Data/Preferences"));
        selectGroup(pf, group);
        // "<missing>" is returned for a key the group does not hold.
        std::string v = readText(pf, key, "<missing>");
        closePreferences(pf);
        return v;
    }
    void setPref(const std::string& group, const std::string& key, const std::string& value) {
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf, dir + "Data/Preferences"));
        selectGroup(pf, group);
        writeText(pf, key, value);
        // The value reaches the file only when it is closed.
        ASSERT_TRUE(closePreferences(pf));
    }
    // runShutdown throws ProgramEnded instead of leaving the process. true means f ended the
    // program; any other exception propagates.
    bool ended(void (*f)()) {
        try {
            f();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }
};

TEST_F(Projects, NewProjectIsCreatedAndShown) {
    create("Haus", "haus");
    std::string file = readTextFile(project("haus.vql"));
    std::string today = todayDotted();
    // Eight header lines: format mark, name, path, drafter, current page, page count, created
    // date, opened date. A new project has both dates today and one page.
    EXPECT_EQ(file, "Vorquill2.01\nHaus\n" + project("haus.vql") + "\nAnna\n1\n1\n" + today + "\n" + today + "\n");
    EXPECT_EQ(openProjectCount, 1);
    EXPECT_EQ(activeSlot, 1);
    // The title joins the app title, the name and the current page and page count.
    EXPECT_EQ(fakeUi.title, std::string(appTitle) + " - Haus" + lang(58) + "1" + lang(59) + "1");
    EXPECT_EQ(fakeUi.projectRows, std::vector<std::string>{"Haus"});
    // The first chooser call is the save chooser, preset to the Projects folder with the project's
    // name.
    EXPECT_EQ(fakeUi.chooserCalls.at(0).title, lang(22));
    EXPECT_EQ(fakeUi.chooserCalls.at(0).text, dir + "Projects/Haus" + lang(23));
    EXPECT_EQ(pref("Zeichner", "Zeichner1"), "Anna");
    // The new project is first in the recent list.
    EXPECT_EQ(pref("Projekt", "Rescent1"), project("haus.vql"));
    EXPECT_TRUE(fakeUi.menuEnabled.at(cmdSaveAs));
    // Save stays off until there is a change.
    EXPECT_FALSE(fakeUi.menuEnabled.at(cmdSave));  // nothing to save yet
}

TEST_F(Projects, DraftersStaySortedWithoutDuplicates) {
    create("A", "a", "zoe");
    create("B", "b", "Anna");
    create("C", "c", "zoe");
    create("D", "d", "bert");
    // The dialog for "D" offered the drafters of the first three projects: zoe only once, sorted
    // after Anna.
    EXPECT_EQ(fakeUi.offeredDrafters, (std::vector<std::string>{"Anna", "zoe"}));
    EXPECT_EQ(pref("Zeichner", "Zeichner1"), "Anna");
    // bert, entered last, is inserted between Anna and zoe.
    EXPECT_EQ(pref("Zeichner", "Zeichner2"), "bert");
    EXPECT_EQ(pref("Zeichner", "Zeichner3"), "zoe");
    // Three distinct drafters, so a fourth key does not exist.
    EXPECT_EQ(pref("Zeichner", "Zeichner4"), "<missing>");
}

TEST_F(Projects, NameThatCannotBeAFileNameGetsTheDatePreset) {
    // The name holds a slash, so it cannot become a file name.
    create("Keller/Garage", "keller.VQL");
    ASSERT_EQ(fakeUi.chooserCalls.size(), 1u);
    EXPECT_EQ(fakeUi.chooserCalls[0].title, lang(29));
    // The preset is "Projekt_" followed by today's date.
    EXPECT_EQ(fakeUi.chooserCalls[0].text, dir + "Projects/Projekt_" + todayUnderscored() + lang(30));
    EXPECT_TRUE(pathExists(project("keller.VQL.vql")));  // the extension test is exact
    // The record keeps the name as typed.
    EXPECT_EQ(activeRecord().name, "Keller/Garage");
}

TEST_F(Projects, OverwriteQuestionDeclinedShowsTheChooserAgain) {
    writeTextFile(project("alt.vql"), "old");
    fakeUi.newProjectAnswers.push_back({"Alt", "Anna"});
    // "alt" is written as "alt.vql", so it is asked about like "alt.vql" itself.
    fakeUi.saveFileAnswers = {project("alt.vql"), project("alt"), project("neu.vql")};
    // One No for alt.vql and one for "alt", which would become alt.vql. neu.vql does not exist, so
    // it asks nothing.
    fakeUi.answers = {Answer::No, Answer::No};
    dispatchCommand(cmdNewProject);
    // Declining leaves the old file as it was.
    EXPECT_EQ(readTextFile(project("alt.vql")), "old");
    EXPECT_TRUE(pathExists(project("neu.vql")));
    EXPECT_FALSE(pathExists(project("alt")));
    ASSERT_EQ(fakeUi.messages.size(), 2u);
    for (const ShownMessage& m : fakeUi.messages) {
        EXPECT_EQ(m.title, lang(24));
        EXPECT_EQ(m.kind, MessageKind::Question);
        EXPECT_EQ(m.text, lang(25) + "\"alt.vql\"" + lang(26) + "\n" + lang(27) + "\n" + lang(28));
    }
}

TEST_F(Projects, LineBreaksTypedIntoTheDialogNeverReachTheFiles) {
    // CR and LF are removed from the name and the drafter.
    create("Haus\nHof", "hh", "An\r\nna");
    std::string today = todayDotted();
    EXPECT_EQ(readTextFile(project("hh.vql")),
              "Vorquill2.01\nHausHof\n" + project("hh.vql") + "\nAnna\n1\n1\n" + today + "\n" + today + "\n");
    EXPECT_EQ(pref("Zeichner", "Zeichner1"), "Anna");
    // "An\r\nna" was stored as Anna, so no second drafter entry appears.
    EXPECT_EQ(pref("Zeichner", "Zeichner2"), "<missing>");
}

TEST_F(Projects, CommandAvailabilityFollowsTheProjects) {
    // Start-up: every project command off; New, Open, the recent entries and Help untouched.
    for (int id : {cmdExport, cmdSave, cmdSaveAs, cmdProperties, cmdNotes, cmdCloseProject, cmdCut, cmdFrameSelect,
                   cmdNewPage, cmdSymbolTool, cmdRectangleTool})
        EXPECT_FALSE(fakeUi.menuEnabled.at(id)) << id;
    for (int id : {cmdCut, cmdFrameSelect, cmdGoToPage, cmdSymbolTool, cmdRectangleTool, cmdUndo, cmdRedo,
                   cmdPreviousPage, cmdNextPage})
        EXPECT_FALSE(fakeUi.toolEnabled.at(id)) << id;
    // count 0: these commands are never touched by the enabling code, neither at startup nor
    // later.
    for (int id : {cmdNewProject, cmdOpenProject, cmdRecent1, cmdExit, cmdSymbolEditor, cmdHelp, cmdSettings, cmdAbout})
        EXPECT_EQ(fakeUi.menuEnabled.count(id), 0u) << id;
    EXPECT_EQ(fakeUi.toolEnabled.count(cmdSettings), 0u);

    create("Haus", "haus");
    // Once a project is open, the commands that need no selection, clipboard or history come on.
    for (int id : {cmdExport, cmdSaveAs, cmdProperties, cmdNotes, cmdCloseProject, cmdFrameSelect, cmdPointer,
                   cmdNewPage, cmdCopyPage, cmdSymbolTool, cmdRectangleTool})
        EXPECT_TRUE(fakeUi.menuEnabled.at(id)) << id;
    // Save waits for a change, the clipboard commands wait for a selection or clipboard, and the
    // page commands stay off with one page.
    for (int id : {cmdSave, cmdCut, cmdCopy, cmdPaste, cmdDelete, cmdGoToPage, cmdDeletePage})
        EXPECT_FALSE(fakeUi.menuEnabled.at(id)) << id;
    for (int id : {cmdFrameSelect, cmdPointer, cmdSymbolTool, cmdRectangleTool})
        EXPECT_TRUE(fakeUi.toolEnabled.at(id)) << id;
    for (int id : {cmdCut, cmdPaste, cmdGoToPage, cmdUndo, cmdRedo, cmdPreviousPage, cmdNextPage})
        EXPECT_FALSE(fakeUi.toolEnabled.at(id)) << id;
    // The first change turns Save and Undo on.
    edit(10);
    EXPECT_TRUE(fakeUi.menuEnabled.at(cmdSave));
    EXPECT_TRUE(fakeUi.toolEnabled.at(cmdUndo));
    dispatchCommand(cmdUndo);
    // After the only snapshot is undone, Undo goes off and Redo comes on.
    EXPECT_FALSE(fakeUi.toolEnabled.at(cmdUndo));
    EXPECT_TRUE(fakeUi.toolEnabled.at(cmdRedo));
}

TEST_F(Projects, EveryEditWritesItsSnapshotWhole) {
    create("Haus", "haus");
    EXPECT_EQ(readTextFile(dir + "Rescent/0.vql"), readTextFile(project("haus.vql")));  // the state when shown
    edit(10);
    edit(20);
    // Snapshot 2 is the state after the second edit, compared field by field with the record and
    // the list.
    EXPECT_EQ(projectFileFields(dir + "Rescent/2.vql"), projectFields(activeRecord(), activeList()));
    // Beside them only the session record of crash recovery, no temporary file.
    EXPECT_EQ(folderEntries(dir + "Rescent"), (std::vector<std::string>{"0.vql", "1.vql", "2.vql", "Sitzung"}));
    // The path line is the project's own, not the snapshot's.
    EXPECT_NE(readTextFile(dir + "Rescent/2.vql").find("\n" + project("haus.vql") + "\n"), std::string::npos);
}

TEST_F(Projects, SaveAsCopiesNotesLineByLine) {
    create("Haus", "haus");
    writeTextFile(project("haus.txt"), "erste\r\nzweite");
    fakeUi.saveFileAnswers.push_back(project("hof"));
    dispatchCommand(cmdSaveAs);
    // Notes are rewritten line by line: CRLF becomes LF and the last line gains a newline. The
    // source notes stay as they were.
    EXPECT_EQ(readTextFile(project("hof.txt")), "erste\nzweite\n");
    EXPECT_EQ(readTextFile(project("haus.txt")), "erste\r\nzweite");

    // Empty notes mean no notes file is made for the next name.
    writeTextFile(project("hof.txt"), "");
    fakeUi.saveFileAnswers.push_back(project("dorf.vql"));
    dispatchCommand(cmdSaveAs);
    EXPECT_FALSE(pathExists(project("dorf.txt")));
    EXPECT_EQ(activeRecord().path, project("dorf.vql"));
}

TEST_F(Projects, ASaveOverAFileWrittenElsewhereAsksFirst) {
    // Another program folder (or a checkout) writes the file while it is open here.
    const std::string elsewhere = "Vorquill2.01\nHaus\nx\nB\n1\n1\n01.01.2020\n01.01.2020\n";
    struct Case {
        const char* what;
        Answer answer;
        std::string fileAfter;  // "" for this program's version
        bool modifiedAfter;
        std::string otherFile;  // where "another name" saves
    };
    // Cancel keeps the foreign file and the unsaved changes. Yes writes over it. No saves under
    // another name and leaves the foreign file alone.
    const Case cases[] = {
        {"cancel", Answer::Cancel, elsewhere, true, ""},
        {"overwrite", Answer::Yes, "", false, ""},
        {"another name", Answer::No, elsewhere, false, "hof.vql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own fresh folder, so no case sees another's files or answers.
        removeTree(dir);
        dir = startFreshProgram();
        create("Haus", "haus");
        edit(100);
        // Written after the edit, so the next save finds a file it did not write.
        writeTextFile(project("haus.vql"), elsewhere);
        fakeUi.messages.clear();
        fakeUi.answers = {c.answer};
        if (!c.otherFile.empty()) fakeUi.saveFileAnswers = {project(c.otherFile)};
        dispatchCommand(cmdSave);
        ASSERT_GE(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Choice);
        EXPECT_EQ(fakeUi.messages[0].title, lang(430));
        EXPECT_NE(fakeUi.messages[0].text.find("\"" + project("haus.vql") + "\""), std::string::npos);
        // Part of the line element edit(100) added, found in whichever file this program wrote.
        const std::string mine = "\nLinie\nLinie\n1\n100\n";
        if (c.fileAfter.empty()) EXPECT_NE(readTextFile(project("haus.vql")).find(mine), std::string::npos);
        else EXPECT_EQ(readTextFile(project("haus.vql")), c.fileAfter);
        if (!c.otherFile.empty()) {
            EXPECT_NE(readTextFile(project(c.otherFile)).find(mine), std::string::npos);
            // The project moves to the file it was saved as.
            EXPECT_EQ(activeRecord().path, project(c.otherFile));
        }
        EXPECT_EQ(modifiedFlags[size_t(activeSlot)] == 1, c.modifiedAfter);
        // After writing over the file or saving under the other name, the program knows that file
        // as its own, so the next save asks nothing.
        if (!c.modifiedAfter) {
            // What this program wrote itself is no change elsewhere.
            edit(200);
            fakeUi.messages.clear();
            dispatchCommand(cmdSave);
            EXPECT_TRUE(fakeUi.messages.empty());
            EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 0);
        }
    }
}

TEST_F(Projects, CloseAsksAboutUnsavedChangesAndDecliningDiscardsThem) {
    create("Haus", "haus");
    std::string before = readTextFile(project("haus.vql"));
    edit(100);
    EXPECT_TRUE(fakeUi.menuEnabled.at(cmdSave));
    // No discards the changes.
    fakeUi.answers = {Answer::No};
    dispatchCommand(cmdCloseProject);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(fakeUi.messages[0].title, lang(49));
    EXPECT_NE(fakeUi.messages[0].text.find("\"" + project("haus.vql") + "\""), std::string::npos);
    // The file still holds what was created.
    EXPECT_EQ(readTextFile(project("haus.vql")), before);
    EXPECT_EQ(openProjectCount, 0);
    EXPECT_EQ(activeSlot, 0);
    EXPECT_EQ(fakeUi.title, appTitle);
    // With no project left, the title and the canvas go back to their empty state.
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Empty);
    EXPECT_FALSE(fakeUi.menuEnabled.at(cmdCloseProject));
}

TEST_F(Projects, SaveTurnsTheQuestionOffAndSaveAsTurnsItOn) {
    create("Haus", "haus");
    edit(100);
    dispatchCommand(cmdSave);
    EXPECT_TRUE(fakeUi.messages.empty());
    // The whole element block edit(100) added, as it appears in the saved file.
    EXPECT_NE(readTextFile(project("haus.vql")).find("\nLinie\nLinie\n1\n100\n10\n100\n50\n10\ngerade\nLinie\n\n"),
              std::string::npos);
    edit(200);
    dispatchCommand(cmdCloseProject);  // closes without asking: Save switched the question off
    EXPECT_TRUE(fakeUi.messages.empty());
    EXPECT_NE(readTextFile(project("haus.vql")).find("\n200\n"), std::string::npos);

    create("Hof", "hof");
    fakeUi.saveFileAnswers.push_back(project("hof2"));
    dispatchCommand(cmdSaveAs);
    ASSERT_EQ(fakeUi.messages.size(), 1u);  // the confirmation of the new name
    EXPECT_EQ(fakeUi.messages[0].title, lang(6));
    EXPECT_EQ(activeRecord().path, project("hof2.vql"));
    EXPECT_TRUE(pathExists(project("hof2.vql")));
    // Save As sets askBeforeSave back to 1.
    EXPECT_EQ(preferenceValues.askBeforeSave, 1);
    edit(50);
    // Yes saves on close; the second message is that question.
    fakeUi.answers = {Answer::Yes};
    dispatchCommand(cmdCloseProject);
    ASSERT_EQ(fakeUi.messages.size(), 2u);
    EXPECT_EQ(fakeUi.messages[1].kind, MessageKind::Question);
}

TEST_F(Projects, FiveProjectsDisableNewAndOpenAndARecentEntryOpensNothing) {
    // Five open projects fill every slot these tests use, so New and Open go off.
    for (int i = 1; i <= 5; ++i) create("P" + std::to_string(i), "p" + std::to_string(i));
    edit(10);
    edit(20);
    dispatchCommand(cmdStraightLineTool);
    const int tool = canvas.toolMode;
    EXPECT_EQ(openProjectCount, 5);
    EXPECT_FALSE(fakeUi.menuEnabled.at(cmdNewProject));
    EXPECT_FALSE(fakeUi.menuEnabled.at(cmdOpenProject));
    dispatchCommand(cmdNewProject);  // the shortcut still arrives; the handler refuses
    EXPECT_EQ(openProjectCount, 5);

    // A readable project file placed in recent entry 2.
    writeTextFile(project("sechs.vql"), "Vorquill2.01\nSechs\nx\nA\n1\n1\n01.01.2020\n01.01.2020\n");
    setPref("Projekt", "Rescent2", project("sechs.vql"));
    std::vector<ProjectRecord> before(projectSlots.begin(), projectSlots.end());
    // With every slot taken, the recent entry opens nothing and a notice is shown instead.
    dispatchCommand(cmdRecent2);
    EXPECT_EQ(openProjectCount, 5);
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(projectSlots[size_t(s)].name, before[size_t(s)].name);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    // Nothing of the shown project changed: its history, its tool, its list.
    EXPECT_EQ(activeSlot, 5);
    EXPECT_EQ(undoState.undoCount, 2);
    EXPECT_EQ(undoState.undoPosition, 2);
    EXPECT_EQ(canvas.toolMode, tool);
    EXPECT_EQ(activeList().size(), 2u);
    // The recent list is not reordered for an entry that was not opened.
    EXPECT_EQ(pref("Projekt", "Rescent1"), project("p5.vql"));

    // No discards p5's changes, and closing it frees a slot for New and Open.
    fakeUi.answers = {Answer::No};
    dispatchCommand(cmdCloseProject);
    EXPECT_TRUE(fakeUi.menuEnabled.at(cmdNewProject));
    EXPECT_TRUE(fakeUi.menuEnabled.at(cmdOpenProject));
}

TEST_F(Projects, ClosingActivatesTheLowestOpenSlot) {
    create("A", "a");
    create("B", "b");
    create("C", "c");
    // Row 2 activates project B.
    projectListClicked(2);
    EXPECT_EQ(activeSlot, 2);
    dispatchCommand(cmdCloseProject);
    // Slot 1 is the lowest still open.
    EXPECT_EQ(activeSlot, 1);
    EXPECT_EQ(fakeUi.projectRows, (std::vector<std::string>{"A", "C"}));
    // The list's highlight moves to the activated row.
    EXPECT_EQ(fakeUi.selectedRow, "A");
}

TEST_F(Projects, SameNameRowsActivateTheirOwnProjectAndReopeningSwitchesWithoutTouchingRecent) {
    create("Gleich", "g1");
    create("Gleich", "g2");
    EXPECT_EQ(activeSlot, 2);
    // Clicking the active project's own row keeps it active.
    projectListClicked(2);
    EXPECT_EQ(activeSlot, 2);
    projectListClicked(1);
    EXPECT_EQ(activeSlot, 1);
    std::string r1 = pref("Projekt", "Rescent1");
    fakeUi.openFileAnswers.push_back(project("g2.vql"));
    // g2 is open already, so opening it switches to slot 2 and opens no second copy.
    dispatchCommand(cmdOpenProject);
    EXPECT_EQ(activeSlot, 2);
    EXPECT_EQ(openProjectCount, 2);
    // The switch does not move the file to the front of the recent list.
    EXPECT_EQ(pref("Projekt", "Rescent1"), r1);
    EXPECT_EQ(fakeUi.title, std::string(appTitle) + " - Gleich" + lang(52) + "1" + lang(53) + "1");
}

// Renamed to one name in the properties window, two projects are still two
// rows: each row reaches its own project, unsaved work included.
TEST_F(Projects, RowsOfProjectsRenamedAlikeEachReachTheirOwnProject) {
    create("Haus", "haus");
    edit(10);
    create("Werk", "werk");
    edit(20);
    edit(30);
    dispatchCommand(cmdProperties);
    propertiesWindow.nameField = "Haus";
    propertiesWindowOk();
    // Both rows now read "Haus".
    ASSERT_EQ(fakeUi.projectRows, (std::vector<std::string>{"Haus", "Haus"}));
    // row: the clicked row; slot and elements: the project it must reach and its element count
    // (Haus has one edit, Werk two).
    struct Click { int row; int slot; size_t elements; };
    for (const Click& c : {Click{1, 1, 1}, Click{2, 2, 2}, Click{1, 1, 1}, Click{2, 2, 2}}) {
        SCOPED_TRACE(c.row);
        projectListClicked(c.row);
        EXPECT_EQ(activeSlot, c.slot);
        EXPECT_EQ(activeList().size(), c.elements);
        EXPECT_EQ(fakeUi.selectedIndex, c.row);
    }
    // Closing the second leaves the first one's row, whatever their names.
    fakeUi.answers = {Answer::No};
    // Werk is active, so closing it, with No, discards its changes.
    dispatchCommand(cmdCloseProject);
    EXPECT_EQ(fakeUi.projectRows, (std::vector<std::string>{"Haus"}));
    EXPECT_EQ(activeSlot, 1);
    EXPECT_EQ(activeList().size(), 1u);
    EXPECT_EQ(fakeUi.selectedIndex, 1);
}

// The list shows the open slots in their order: a project opened into a slot
// freed before it takes that slot's place in the list.
TEST_F(Projects, RowsFollowTheSlotOrder) {
    // Three projects fill slots 1 to 3.
    create("A", "a");
    create("B", "b");
    create("C", "c");
    projectListClicked(1);
    dispatchCommand(cmdCloseProject);
    // Closing A frees slot 1.
    ASSERT_EQ(fakeUi.projectRows, (std::vector<std::string>{"B", "C"}));
    create("D", "d");
    // D is opened into the freed slot 1, so its row comes first.
    EXPECT_EQ(activeSlot, 1);
    EXPECT_EQ(fakeUi.projectRows, (std::vector<std::string>{"D", "B", "C"}));
    EXPECT_EQ(fakeUi.selectedIndex, 1);
    for (int row = 1; row <= 3; ++row) {
        projectListClicked(row);
        // Each row reaches the project whose name it shows.
        EXPECT_EQ(activeRecord().name, fakeUi.projectRows[size_t(row - 1)]);
        EXPECT_EQ(fakeUi.selectedIndex, row);
    }
    projectListClicked(4);  // below the last row: nothing
    EXPECT_EQ(activeRecord().name, "C");
}

// Opening a project that is open already switches to it; the list's
// highlight goes with it.
TEST_F(Projects, TheHighlightFollowsEverySwitch) {
    create("A", "a");
    create("B", "b");
    ASSERT_EQ(fakeUi.selectedIndex, 2);
    // Project A's path, which is open in slot 1.
    fakeUi.openFileAnswers.push_back(projectSlots[1].path);
    dispatchCommand(cmdOpenProject);
    EXPECT_EQ(activeSlot, 1);
    // The highlight moves with the switch to slot 1.
    EXPECT_EQ(fakeUi.selectedIndex, 1);
}

TEST_F(Projects, RecentListShiftsAndSwaps) {
    std::string names[] = {"a", "b", "c", "d", "e", "f"};
    for (const std::string& n : names)
        writeTextFile(project(n + ".vql"), "Vorquill2.01\n" + n + "\nx\nA\n1\n1\n01.01.2020\n01.01.2020\n");
    // The recent list holds a to e in places 1 to 5.
    for (int k = 0; k < 5; ++k) setPref("Projekt", "Rescent" + std::to_string(k + 1), project(names[k] + ".vql"));
    fakeUi.openFileAnswers.push_back(project("f.vql"));
    dispatchCommand(cmdOpenProject);
    // f was not in the list, so it goes first, the others move down one, and e falls off the end.
    const char* afterF[] = {"f", "a", "b", "c", "d"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(pref("Projekt", "Rescent" + std::to_string(k + 1)), project(std::string(afterF[k]) + ".vql"));
    fakeUi.openFileAnswers.push_back(project("c.vql"));
    dispatchCommand(cmdOpenProject);
    // c was in place 4, so it and the first entry swap: c goes first and f takes place 4.
    const char* afterC[] = {"c", "a", "b", "f", "d"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(pref("Projekt", "Rescent" + std::to_string(k + 1)), project(std::string(afterC[k]) + ".vql"));
    // The menu captions follow the new order.
    EXPECT_EQ(fakeUi.menuCaption.at(cmdRecent1), recentDisplayText(project("c.vql")));
    EXPECT_EQ(fakeUi.menuCaption.at(cmdRecent5), recentDisplayText(project("d.vql")));

    // Empty places show "<leer>" and cannot be chosen.
    for (int k = 2; k <= 5; ++k) setPref("Projekt", "Rescent" + std::to_string(k), "");
    setPref("Projekt", "Rescent1", project("a.vql"));
    fakeUi.openFileAnswers.push_back(project("e.vql"));
    // Opening e pushes a down into place 2; place 3 stays empty.
    dispatchCommand(cmdOpenProject);
    EXPECT_EQ(pref("Projekt", "Rescent2"), project("a.vql"));
    EXPECT_EQ(pref("Projekt", "Rescent3"), "");
    // A filled place can be chosen again.
    EXPECT_TRUE(fakeUi.menuEnabled.at(cmdRecent2));
    for (int id = cmdRecent3; id <= cmdRecent5; ++id) {
        EXPECT_EQ(fakeUi.menuCaption.at(id), "<leer>");
        EXPECT_FALSE(fakeUi.menuEnabled.at(id));
    }
}

TEST_F(Projects, UnreadableRecentEntryIsToldAndTheProgramGoesOn) {
    create("Haus", "haus");
    // weg.vql does not exist.
    setPref("Projekt", "Rescent3", project("weg.vql"));
    dispatchCommand(cmdRecent3);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(60));
    EXPECT_NE(fakeUi.messages[0].text.find("\"" + project("weg.vql") + "\""), std::string::npos);
    // The failed open leaves the open project as it was.
    EXPECT_EQ(openProjectCount, 1);
    EXPECT_EQ(activeRecord().name, "Haus");
    EXPECT_EQ(pref("Projekt", "Rescent1"), project("weg.vql"));  // moved up before the file was tried
}

TEST_F(Projects, OpenDialogAsksAgainUntilAFileWithContentIsChosen) {
    // The open chooser is preset to this folder.
    setPref("Projekt", "Pfad_Projekt", "/irgendwo/");
    writeTextFile(project("leer.vql"), "");
    writeTextFile(project("voll.vql"), "Vorquill2.01\nVoll\nx\nA\n1\n1\n01.01.2020\n01.01.2020\n");
    // A missing file, an empty file, a folder and then a real project: the chooser is asked four
    // times, and the first three are refused without a message.
    fakeUi.openFileAnswers = {project("fehlt.vql"), project("leer.vql"), dir + "Projects", project("voll.vql")};
    dispatchCommand(cmdOpenProject);
    ASSERT_EQ(fakeUi.chooserCalls.size(), 4u);
    EXPECT_EQ(fakeUi.chooserCalls[0].title, lang(50));
    EXPECT_EQ(fakeUi.chooserCalls[0].text, "/irgendwo/" + lang(51));
    EXPECT_EQ(activeRecord().name, "Voll");
    EXPECT_EQ(activeRecord().path, project("voll.vql"));
    // Opening sets the opened date to today.
    EXPECT_EQ(activeRecord().openedDate, todayDotted());
    EXPECT_TRUE(fakeUi.messages.empty());

    // The answer list is empty now, so the chooser returns no file.
    dispatchCommand(cmdOpenProject);  // cancelled: nothing happens
    EXPECT_EQ(fakeUi.chooserCalls.size(), 5u);
    EXPECT_EQ(openProjectCount, 1);
}

TEST_F(Projects, WrongHeaderIsRefused) {
    // The format mark is matched exactly, so its lowercase first letter is refused.
    writeTextFile(project("x.vql"), "vorquill2.01\nX\nx\nA\n1\n1\n01.01.2020\n01.01.2020\n");
    fakeUi.openFileAnswers.push_back(project("x.vql"));
    dispatchCommand(cmdOpenProject);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(54));
    EXPECT_EQ(openProjectCount, 0);
}

TEST_F(Projects, LastProjectIsReloadedAtStartAndAMissingOneIsForgotten) {
    create("Haus", "haus");
    edit(100);
    dispatchCommand(cmdSave);
    // Shutdown writes the open project's path to Rescent_sist.
    EXPECT_TRUE(ended([] { runShutdown(); }));
    EXPECT_EQ(pref("Projekt", "Rescent_sist"), project("haus.vql"));

    // A new run in the same folder: fake UI and session state cleared, then startup reads the
    // preferences again.
    resetFakeUi();
    resetSession();
    runStartup(dir);
    EXPECT_EQ(openProjectCount, 1);
    EXPECT_EQ(activeRecord().name, "Haus");
    // The element saved before shutdown comes back.
    EXPECT_EQ(activeList().size(), 1u);

    EXPECT_TRUE(ended([] { runShutdown(); }));
    // The file to be reloaded is gone when startup tries it.
    std::remove(project("haus.vql").c_str());
    resetFakeUi();
    resetSession();
    runStartup(dir);
    EXPECT_EQ(openProjectCount, 0);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(60));
    // The failed reload also empties Rescent_sist.
    EXPECT_EQ(pref("Projekt", "Rescent_sist"), "");
}

TEST_F(Projects, NoReloadWhenSwitchedOff) {
    create("Haus", "haus");
    // Switches the reload off.
    setPref("Projekt", "Letztes Projekt laden", "0");
    EXPECT_TRUE(ended([] { runShutdown(); }));
    // Written after shutdown, so only the switch keeps startup from reloading.
    setPref("Projekt", "Rescent_sist", project("haus.vql"));
    resetFakeUi();
    resetSession();
    runStartup(dir);
    EXPECT_EQ(openProjectCount, 0);
}

TEST_F(Projects, ShutdownAsksForEveryModifiedProjectInCloseOrder) {
    create("A", "a");
    edit(10);
    create("B", "b");
    edit(20);
    create("C", "c");
    edit(30);
    // Three No answers, one per modified project, discard them all.
    fakeUi.answers = {Answer::No, Answer::No, Answer::No};
    EXPECT_TRUE(ended([] { runShutdown(); }));
    ASSERT_EQ(fakeUi.messages.size(), 3u);
    EXPECT_NE(fakeUi.messages[0].text.find("\"C\""), std::string::npos);  // the active one first
    // The asking order is the active project first, then the rest by slot.
    EXPECT_NE(fakeUi.messages[1].text.find("\"A\""), std::string::npos);  // then the lowest slot
    EXPECT_NE(fakeUi.messages[2].text.find("\"B\""), std::string::npos);
}

TEST_F(Projects, UndoCountersKeepSnapshotsAboveThePosition) {
    create("Haus", "haus");
    EXPECT_EQ(undoState.undoCount, 0);
    // At position 0 an undo does nothing.
    dispatchCommand(cmdUndo);  // nothing to undo
    EXPECT_EQ(undoState.undoPosition, 0);
    edit(10);
    edit(20);
    EXPECT_EQ(undoState.undoCount, 2);
    // Position 2 to 1: the list goes back to one element.
    dispatchCommand(cmdUndo);
    EXPECT_EQ(undoState.undoPosition, 1);
    EXPECT_EQ(activeList().size(), 1u);
    EXPECT_TRUE(fakeUi.toolEnabled.at(cmdRedo));
    edit(30);  // an edit after undo does not drop snapshot 2
    // The new snapshot is added as number 3 and the position follows it.
    EXPECT_EQ(undoState.undoCount, 3);
    EXPECT_EQ(undoState.undoPosition, 3);
    dispatchCommand(cmdUndo);
    EXPECT_EQ(activeList().size(), 2u);  // snapshot 2: the state before the first undo
    dispatchCommand(cmdUndo);
    dispatchCommand(cmdUndo);
    dispatchCommand(cmdUndo);
    // Four undos take 3 to 0: an empty list.
    EXPECT_EQ(undoState.undoPosition, 0);
    EXPECT_EQ(activeList().size(), 0u);
    EXPECT_FALSE(fakeUi.toolEnabled.at(cmdUndo));
    // A further undo stays at 0.
    dispatchCommand(cmdUndo);
    EXPECT_EQ(undoState.undoPosition, 0);
    for (int i = 0; i < 3; ++i) dispatchCommand(cmdRedo);
    // Redo runs up to the last snapshot, whose list holds two elements.
    EXPECT_EQ(undoState.undoPosition, 3);
    EXPECT_EQ(activeList().size(), 2u);
}

TEST_F(Projects, UndoAndRedoMarkTheProjectModified) {
    create("Haus", "haus");
    edit(10);
    // Saving clears the modified mark.
    dispatchCommand(cmdSave);  // Save
    ASSERT_EQ(modifiedFlags[size_t(activeSlot)], 0);
    for (CommandId step : {cmdUndo, cmdRedo}) {
        // Cleared before each step, so the mark must come from that step.
        modifiedFlags[size_t(activeSlot)] = 0;
        dispatchCommand(step);
        EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1) << step;
        EXPECT_TRUE(fakeUi.menuEnabled.at(cmdSave));
    }
    // At the end of the history nothing changes, so nothing is marked.
    modifiedFlags[size_t(activeSlot)] = 0;
    // The position is at the last snapshot, so redo has nothing to restore.
    dispatchCommand(cmdRedo);
    EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 0);
}

TEST_F(Projects, SwitchingProjectsStartsANewHistory) {
    create("A", "a");
    edit(10);
    edit(20);
    create("B", "b");
    // Back in A, which has no history after the switch.
    projectListClicked(1);
    EXPECT_EQ(undoState.undoCount, 0);
    dispatchCommand(cmdUndo);
    // The undo does nothing and A keeps both elements.
    EXPECT_EQ(activeList().size(), 2u);
}

TEST_F(Projects, HelpViewerThatCannotStartIsToldNotFatal) {
    create("Haus", "haus");
    edit(10);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    // No viewer can be found on this path.
    setenv("PATH", "/nonexistent", 1);
    // The main window's F1 and the F1 keys of the dialogs alike.
    for (CommandId id : {cmdHelp, cmdNewProjectHelp, cmdLineWindowHelp, cmdNotesHelp}) dispatchCommand(id);
    // Restored before any assertion, so a failing ASSERT cannot leave PATH changed for later
    // tests.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(fakeUi.messages.size(), 4u);
    for (const ShownMessage& m : fakeUi.messages) {
        EXPECT_EQ(m.kind, MessageKind::Notice);
        // Each notice names the help file.
        EXPECT_NE(m.text.find("\"" + dir + "Help/vorquill2_0.chm\""), std::string::npos);
    }
    // A failed viewer start leaves the unsaved change in place.
    EXPECT_EQ(modifiedFlags[1], 1);
}

// A stand-in for an outside program: waits (at most five seconds) for the
// test to say go, then records its arguments and whether it was told.
void writeWaitingProgram(const std::string& path, const std::string& folder) {
    // The copied program folder hard-links the built programs: writing
    // through the link would change the build's own file.
    std::remove(path.c_str());
    // Polls for folder + "go" every 0.05 s, at most 100 times. It then appends "told" or "waited",
    // its argument count and its arguments to folder + "ran".
    writeTextFile(path, "#!/bin/sh\n"
                        "i=0\n"
                        "while [ ! -e '" + folder + "go' ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
                        "[ -e '" + folder + "go' ] && told=told || told=waited\n"
                        "echo \"$told $#:$*\" >> '" + folder + "ran'\n");
    // Without the execute bit the program could not be started.
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

// Polls up to 200 times at 25 ms, about five seconds, until the file holds `lines` newlines. The
// text "<missing>" counts as not yet written.
std::string waitForLines(const std::string& file, size_t lines) {
    for (int i = 0; i < 200; ++i) {
        std::string text = readTextFile(file);
        if (text != "<missing>" && size_t(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
        g_usleep(25000);
    }
    // After the wait, whatever the file holds is returned, so the failing comparison shows it.
    return readTextFile(file);
}

TEST_F(Projects, HelpViewerComesFromTheSearchPathAndIsNeitherWaitedForNorLeftBehind) {
    std::string bin = dir + "bin/";
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    // The fake viewer goes into a new bin folder placed first on PATH, so it is found before any
    // installed viewer.
    writeWaitingProgram(bin + "kchmviewer", dir);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    dispatchCommand(cmdHelp);
    setenv("PATH", path.c_str(), 1);
    writeTextFile(dir + "go", "");  // only after the command has returned
    // The viewer opens the help file at the main window's page.
    EXPECT_EQ(waitForLines(dir + "ran", 1), "told 3:-showPage Allgemein.html " + dir + "Help/vorquill2_0.chm\n");
    EXPECT_TRUE(fakeUi.messages.empty());
    // Nothing of ours is left to reap.
    int status = 0;
    // With no child left, waitpid(-1, WNOHANG) fails with ECHILD. A viewer that exited but was
    // never reaped would be returned here instead.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Projects, SymbolEditorStartsAsOftenAsChosenWithoutArguments) {
    writeWaitingProgram(dir + "Objekteditor", dir);
    // Both starts wait for the same "go", so each is running when the other starts.
    dispatchCommand(cmdSymbolEditor);
    dispatchCommand(cmdSymbolEditor);
    writeTextFile(dir + "go", "");
    // Two lines, one per start, each with no arguments.
    EXPECT_EQ(waitForLines(dir + "ran", 2), "told 0:\ntold 0:\n");
    EXPECT_TRUE(fakeUi.messages.empty());

    // Something there that cannot be started is no editor either.
    ASSERT_EQ(::chmod((dir + "Objekteditor").c_str(), 0644), 0);
    dispatchCommand(cmdSymbolEditor);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(fakeUi.messages[0].title, lang(365));
}

// The dialog's two steps, driven through its keys as the toolkit hands them on.
TEST_F(Projects, NewProjectDialogStepsThroughItsKeys) {
    // Makes Anna the one drafter the dialog will offer.
    create("Plan", "plan.vql");
    NewProjectDialogState& d = newProjectDialog;
    std::vector<std::string> seen;
    // Runs while the dialog is shown, pressing its keys as a user would.
    fakeUi.newProjectScript = [&] {
        EXPECT_EQ(d.title, lang(13));
        EXPECT_EQ(d.caption, lang(14));
        EXPECT_FALSE(d.okEnabled);
        EXPECT_FALSE(fakeUi.mainEnabled);
        dispatchCommand(cmdNewProjectOk);  // Return on an empty name does nothing
        EXPECT_EQ(d.title, lang(13));
        d.nameField = "Schaltschrank";
        // The program reads the field only when told it changed; that enables OK.
        newProjectDialogFieldChanged();
        EXPECT_TRUE(d.okEnabled);
        dispatchCommand(cmdNewProjectOk);
        // The first OK moves to the drafter step and empties the field.
        EXPECT_TRUE(d.drafterStep);
        EXPECT_EQ(d.title, lang(21));
        EXPECT_EQ(d.caption, lang(20));
        EXPECT_EQ(d.nameField, "");
        EXPECT_FALSE(d.okEnabled);
        seen = d.drafters;
        dispatchCommand(cmdNewProjectOk);  // nor on an empty drafter
        EXPECT_FALSE(d.done);
        d.drafterField = "Bernd";
        newProjectDialogFieldChanged();
        dispatchCommand(cmdNewProjectOk);
        EXPECT_TRUE(d.done);
    };
    fakeUi.saveFileAnswers.push_back(dir + "Projects/schrank.vql");
    dispatchCommand(cmdNewProject);
    // The drafter list as the second step showed it.
    EXPECT_EQ(seen, (std::vector<std::string>{"Anna"}));
    EXPECT_TRUE(fakeUi.mainEnabled);
    // The dialog is gone and the main window is enabled again.
    EXPECT_FALSE(d.frame.exists);
    ASSERT_EQ(openProjectCount, 2);
    EXPECT_EQ(activeRecord().name, "Schaltschrank");
    EXPECT_EQ(activeRecord().drafter, "Bernd");

    // Escape in the second step cancels: no chooser, no project.
    const size_t choosers = fakeUi.chooserCalls.size();
    // Escape in the second step, after a name was accepted.
    fakeUi.newProjectScript = [&] {
        d.nameField = "Verworfen";
        newProjectDialogFieldChanged();
        dispatchCommand(cmdNewProjectOk);
        dispatchCommand(cmdNewProjectCancel);
        EXPECT_TRUE(d.done);
        EXPECT_FALSE(d.accepted);
    };
    dispatchCommand(cmdNewProject);
    // No chooser was shown.
    EXPECT_EQ(fakeUi.chooserCalls.size(), choosers);
    EXPECT_EQ(openProjectCount, 2);
}

TEST_F(Projects, MissingSymbolEditorIsReported) {
    // The program folder ships the editor; a folder without it is told so.
    ASSERT_EQ(std::remove((dir + "Objekteditor").c_str()), 0);
    dispatchCommand(cmdSymbolEditor);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(365));
    // The text names the missing editor.
    EXPECT_EQ(fakeUi.messages[0].text, lang(366) + "\"" + lang(367) + "\"" + lang(368));
}

// ---- Files an action needs that cannot be had -----------------------------------

void replaceByFolder(const std::string& path) {
    // Any file at the path is removed first, so the folder can take its place.
    std::remove(path.c_str());
    ASSERT_EQ(std::system(("mkdir -p '" + path + "'").c_str()), 0);
}
// A folder in the place of a file that is only ever written makes every
// write of it fail (whoever runs the tests): the rename cannot replace it.
void blockWrites(const std::string& path) {
    replaceByFolder(path);
    // The file inside keeps the folder from being empty.
    writeTextFile(path + "/x", "x");
}

// Counts the hit map cells that hold element `number`; 0 means it was not drawn.
long long cellsWith(int32_t number) {
    long long n = 0;
    for (int y = 0; y < hitMapHeight; ++y)
        for (int x = 0; x < hitMapWidth; ++x) n += hitMapCells[y][x] == number;
    return n;
}

// Line `first` and the `count` lines after it.
std::string linesOf(const std::string& bytes, size_t first, size_t count) {
    // Lines are counted from 0. For "a\nb\nc\n", first 1 and count 1: at = 2, end = 4, giving
    // "b\n".
    size_t at = 0;
    for (size_t i = 0; i < first && at != std::string::npos; ++i) at = bytes.find('\n', at) + 1;
    size_t end = at;
    for (size_t i = 0; i < count && end != std::string::npos; ++i) end = bytes.find('\n', end) + 1;
    return bytes.substr(at, end - at);
}

TEST_F(Projects, ShutdownWithUnwritablePreferencesStillAsksForEveryModifiedProject) {
    create("A", "a");
    edit(10);
    create("B", "b");
    edit(20);
    // The preferences cannot be written while a folder stands in their place.
    replaceByFolder(dir + "Data/Preferences");
    fakeUi.answers = {Answer::Ok, Answer::Yes, Answer::No};  // the notice, then: save B, discard A
    EXPECT_TRUE(ended([] { runShutdown(); }));
    ASSERT_EQ(fakeUi.messages.size(), 3u);
    // The notice text the program builds for this file and failure.
    const ReportText told = noticeReportText(FatalReport::FileWrite, dir + "Data/Preferences");
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(fakeUi.messages[0].title, told.title);
    EXPECT_EQ(fakeUi.messages[0].text, told.text);
    EXPECT_EQ(fakeUi.messages[1].kind, MessageKind::Question);
    EXPECT_NE(fakeUi.messages[1].text.find("\"B\""), std::string::npos);
    EXPECT_EQ(fakeUi.messages[2].kind, MessageKind::Question);
    EXPECT_NE(fakeUi.messages[2].text.find("\"A\""), std::string::npos);
    // B's edit reached its file.
    EXPECT_NE(readTextFile(project("b.vql")).find("\n20\n"), std::string::npos) << "B saved as answered";
    // A's edit did not reach its file.
    EXPECT_EQ(readTextFile(project("a.vql")).find("\n10\n"), std::string::npos) << "A discarded as answered";
}

TEST_F(Projects, AProjectNamingSymbolsThatAreNotInstalledOpensAndKeepsThem) {
    create("A", "a");
    edit(10);
    // Project A's list, kept to show that opening B leaves it alone.
    const ElementList otherBefore = activeList();

    // One installed symbol between two that are not: lines 8 + 13 n hold element n.
    ProjectRecord record{"B", project("b.vql"), "Anna", "1", "1", "01.01.2020", todayDotted()};
    // The trailing 3 on "fehlt" is the number that appears in the mask path the notice names.
    ElementList list = {makeElement("diode", 100, 100, 0, 0, "", "", "original"),
                        makeElement("fehlt", 200, 200, 0, 0, "", "", "original", 3),
                        makeElement("weg", 300, 300, 0, 0, "", "", "original")};
    // Numbered 1 to 3, so cellsWith can tell the elements apart.
    for (size_t i = 0; i < list.size(); ++i) list[i].number = int32_t(i + 1);
    ASSERT_TRUE(writeProjectFile(project("b.vql"), record, list));
    const std::string original = readTextFile(project("b.vql"));
    fakeUi.openFileAnswers = {project("b.vql")};
    dispatchCommand(cmdOpenProject);

    ASSERT_EQ(fakeUi.messages.size(), 1u) << "one message, not one per element";
    // Only the first unreadable mask is told; "weg" does not add a second notice.
    const ReportText told = noticeReportText(FatalReport::FileRead, dir + "Objects/original/fehlt/3.lst");
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(fakeUi.messages[0].title, told.title);
    EXPECT_EQ(fakeUi.messages[0].text, told.text);
    ASSERT_EQ(openProjectCount, 2);
    EXPECT_EQ(activeRecord().name, "B");
    ASSERT_EQ(activeList().size(), 3u);
    EXPECT_GT(cellsWith(1), 0) << "the installed symbol is drawn";
    // Elements whose masks cannot be read get no cells in the hit map.
    EXPECT_EQ(cellsWith(2), 0);
    EXPECT_EQ(cellsWith(3), 0);
    EXPECT_EQ(elementLists[1].size(), otherBefore.size()) << "the other project is untouched";
    EXPECT_EQ(projectSlots[1].name, "A");
    // Slot 1 is A, still marked by its own edit.
    EXPECT_EQ(modifiedFlags[1], 1);

    // Saved back, the elements that could not be drawn are as they were.
    edit(400);
    fakeUi.answers = {Answer::Yes};
    dispatchCommand(cmdSave);
    const std::string saved = readTextFile(project("b.vql"));
    std::vector<std::string> savedBlocks;
    for (size_t n = 0; n < 4; ++n) savedBlocks.push_back(linesOf(saved, 8 + 13 * n, 13));
    EXPECT_EQ(linesOf(saved, 8 + 13 * 4, 1), "") << "four elements";
    for (size_t n = 0; n < 3; ++n) {
        // Each original element must appear unchanged somewhere among the saved blocks; their
        // order is not checked.
        const std::string block = linesOf(original, 8 + 13 * n, 13);
        EXPECT_NE(std::find(savedBlocks.begin(), savedBlocks.end(), block), savedBlocks.end()) << block;
    }
}

// An action the user started whose preferences cannot be read stops before it
// changes anything; the open project and its changes stay.
TEST_F(Projects, PreferencesThatCannotBeReadStopTheCommandBeforeAnythingChanges) {
    struct Case { const char* what; std::function<void()> act; };
    const Case cases[] = {
        {"open a project", [] { dispatchCommand(cmdOpenProject); }},
        {"open a recent entry", [] { openRecentEntry(2); }},
        {"new project", [] { dispatchCommand(cmdNewProject); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts fresh: two projects, B active with one edit.
        removeTree(dir);
        dir = startFreshProgram();
        create("A", "a");
        create("B", "b");
        edit(10);
        replaceByFolder(dir + "Data/Preferences");
        fakeUi.messages.clear();
        fakeUi.chooserCalls.clear();
        // The answers are ready in case a dialog or chooser is shown; the checks below show none
        // was.
        fakeUi.newProjectAnswers = {{"C", "Anna"}};
        fakeUi.openFileAnswers = {project("a.vql")};
        c.act();
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_EQ(fakeUi.messages[0].text, noticeReportText(FatalReport::FileRead, dir + "Data/Preferences").text);
        EXPECT_TRUE(fakeUi.chooserCalls.empty());
        // The answer was never taken.
        EXPECT_EQ(fakeUi.newProjectAnswers.size(), 1u) << "the dialog was not shown";
        EXPECT_EQ(openProjectCount, 2);
        EXPECT_EQ(activeRecord().name, "B");
        EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1);
    }
}

// Files an action cannot read or write are told once, naming the file; the
// program goes on and nothing is left half done.
TEST_F(Projects, ATextLongerThanAPageCanShowIsCutWhenOpenedAndEverythingElseKept) {
    // A megabyte of text would take about a hundred megabytes to lay out.
    const std::string huge = std::string(maxTextBytes - 1, 'a') + "\u00fc" + std::string(1 << 20, 'b');
    // One element of thirteen lines with no text.
    const std::string point = "1\n1\nPunkt\nPunkt\n1\n10\n10\n0\n0\n1\n\n\n\n";
    const std::string text = "1\n2\nText\nText\n1\n40\n50\n0\n0\n1\n" + huge + "\nDejaVu Sans\n12\n";
    // A point, the long text and another point.
    writeTextFile(project("lang.vql"), "Vorquill2.01\nLang\nx\nA\n1\n1\n01.01.2020\n01.01.2020\n" + point + text + point);
    fakeUi.messages.clear();
    openProject(project("lang.vql"));
    ASSERT_EQ(activeRecord().name, "Lang");
    ASSERT_EQ(activeList().size(), 3u);
    // Cut before the character that would cross the limit, not inside it.
    EXPECT_EQ(activeList()[1].formOrText, std::string(maxTextBytes - 1, 'a'));
    // The fields after the text are read in their places.
    EXPECT_EQ(activeList()[1].styleOrFont, "DejaVu Sans");
    EXPECT_EQ(activeList()[2].kind, "Punkt");
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(427));
    // The notice names the limit and how many texts were cut: one.
    EXPECT_EQ(fakeUi.messages[0].text, lang(428) + std::to_string(maxTextBytes) + "\n" + lang(429) + "1");
    EXPECT_FALSE(modifiedFlags[size_t(activeSlot)]) << "nothing is written until the user saves";
}

// The header fields have bounds of their own, applied when a project is
// opened: the name and the drafter, the page fields and the dates are cut at
// a character's start with one notice that names both limits; the path and
// the opened date are replaced by the open and are not told.
TEST_F(Projects, HeaderFieldsLongerThanAnyProjectNeedsAreCutWhenOpened) {
    // Ten mebibytes of filler.
    const std::string megabytes(10 << 20, 'b');
    struct Case {
        const char* why;
        int line;  // of the header, 2..8
        std::string value, kept;
        bool told;
    };
    // Names and drafters are bounded by maxNameBytes; the page fields and dates by
    // maxShortFieldBytes.
    const std::string name(maxNameBytes, 'n'), date(maxShortFieldBytes, '1');
    const Case cases[] = {
        {"name at the limit", 2, name, name, false},
        {"name one byte over", 2, name + "x", name, true},
        {"name of ten megabytes, a character across the limit", 2,
         name.substr(1) + "\u00fc" + megabytes, name.substr(1), true},
        {"drafter", 4, name + megabytes, name, true},
        {"page", 5, date + "7", date, true},
        {"page count", 6, date + megabytes, date, true},
        {"created", 7, date.substr(1) + "\u00fc", date.substr(1), true},
        {"opened, replaced", 8, megabytes, todayDotted(), false},
        {"path, replaced", 3, megabytes, project("kopf.vql"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Index 0 is unused, so each index equals its header line.
        std::string header[9] = {"", "Vorquill2.01", "Kopf", "x", "A", "1", "1", "01.01.2020", "01.01.2020"};
        header[c.line] = c.value;
        std::string bytes;
        for (int k = 1; k <= 8; ++k) bytes += header[k] + "\n";
        writeTextFile(project("kopf.vql"), bytes + "1\n1\nPunkt\nPunkt\n1\n10\n10\n0\n0\n1\n\n\n\n");
        fakeUi.messages.clear();
        openProject(project("kopf.vql"));
        ASSERT_EQ(activeList().size(), 1u);
        const ProjectRecord& r = activeRecord();
        // The record's fields in the same order as the header.
        const std::string fields[9] = {"", "", r.name, r.path, r.drafter, r.currentPage, r.pageCount, r.createdDate,
                                       r.openedDate};
        EXPECT_EQ(fields[c.line], c.kept);
        if (c.told) {
            ASSERT_EQ(fakeUi.messages.size(), 1u);
            EXPECT_EQ(fakeUi.messages[0].title, lang(Text::TextsShortenedTitle));
            EXPECT_EQ(fakeUi.messages[0].text, lang(Text::HeaderShortenedText) + std::to_string(maxNameBytes) +
                                                   lang(Text::HeaderShortenedShortFields) +
                                                   std::to_string(maxShortFieldBytes) + "\n" +
                                                   lang(Text::HeaderShortenedCount) + "1");
        } else {
            EXPECT_TRUE(fakeUi.messages.empty());
        }
        // Closed without a question; the open has not marked it modified.
        closeProject();
        ASSERT_EQ(openProjectCount, 0);
    }
}

TEST_F(Projects, FilesAnActionCannotHaveAreToldAndNothingIsHalfDone) {
    const std::string voll = "Vorquill2.01\nVoll\nx\nA\n1\n1\n01.01.2020\n01.01.2020\n";
    struct Case {
        const char* what;
        std::function<void()> act;
        FatalReport report;
        std::function<std::string()> file;
        size_t messages;  // the notice first, then what the action tells anyway
        std::function<void()> check;
    };
    const Case cases[] = {
        {"save",
         [&] {
             // Writes fail while this object lives.
             FileWritesFail fail;
             dispatchCommand(cmdSave);
         },
         FatalReport::FileWrite, [&] { return project("haus.vql"); }, 1,
         [&] {
             EXPECT_EQ(modifiedFlags[1], 1) << "the changes are still unsaved";
             EXPECT_TRUE(fakeUi.menuEnabled.at(cmdSave));
             EXPECT_EQ(readTextFile(project("haus.vql")).find("\n10\n"), std::string::npos);
             dispatchCommand(cmdCloseProject);  // a later close still saves them
             EXPECT_NE(readTextFile(project("haus.vql")).find("\n10\n"), std::string::npos);
         }},
        {"save as into a folder that is not there",
         [&] {
             // The folder "fehlt" does not exist.
             fakeUi.saveFileAnswers.push_back(dir + "fehlt/hof");
             dispatchCommand(cmdSaveAs);
         },
         FatalReport::FileWrite, [&] { return dir + "fehlt/hof.vql"; }, 1,
         [&] {
             // The project keeps its path and its changes.
             EXPECT_EQ(activeRecord().path, project("haus.vql")) << "the project stays where it was";
             EXPECT_EQ(modifiedFlags[1], 1);
             EXPECT_EQ(preferenceValues.askBeforeSave, 1);
         }},
        {"save as whose notes cannot be copied",
         [&] {
             writeTextFile(project("haus.txt"), "Notiz\n");
             // The notes cannot be written under the new name.
             blockWrites(project("hof.txt"));
             fakeUi.saveFileAnswers.push_back(project("hof"));
             dispatchCommand(cmdSaveAs);
         },
         FatalReport::FileWrite, [&] { return project("hof.txt"); }, 2,
         [&] {
             EXPECT_EQ(fakeUi.messages[1].title, lang(6)) << "the project itself is saved under the new name";
             EXPECT_EQ(activeRecord().path, project("hof.vql"));
             EXPECT_NE(readTextFile(project("hof.vql")).find("\n10\n"), std::string::npos);
             // The project was saved, so it is no longer modified.
             EXPECT_EQ(modifiedFlags[1], 0);
         }},
        {"new project into a folder that is not there",
         [&] {
             fakeUi.newProjectAnswers.push_back({"Hof", "Berta"});
             fakeUi.saveFileAnswers.push_back(dir + "fehlt/hof");
             dispatchCommand(cmdNewProject);
         },
         FatalReport::FileWrite, [&] { return dir + "fehlt/hof.vql"; }, 1,
         [&] { EXPECT_EQ(openProjectCount, 1); }},
        {"new project whose drafter cannot be kept",
         [&] {
             fakeUi.newProjectAnswers.push_back({"Hof", "Berta"});
             fakeUi.saveFileAnswers.push_back(project("hof"));
             // The first write the command tries fails: the drafter in the preferences.
             FileWritesFail fail;
             dispatchCommand(cmdNewProject);
         },
         FatalReport::FileWrite, [&] { return dir + "Data/Preferences"; }, 1,
         [&] {
             EXPECT_EQ(fakeUi.saveFileAnswers.size(), 1u) << "stopped before the file chooser";
             EXPECT_EQ(openProjectCount, 1);
             // No project file was made.
             EXPECT_FALSE(pathExists(project("hof.vql")));
         }},
        {"recent list when a project opens",
         [&] {
             writeTextFile(project("voll.vql"), voll);
             // A caption the menu would lose if it were rebuilt from a list the file does not
             // hold.
             fakeUi.menuCaption[cmdRecent1] = "unverändert";
             fakeUi.openFileAnswers = {project("voll.vql")};
             // The preferences are longer than this, the snapshot of the
             // empty project and the session record shorter.
             ASSERT_GT(fileSize(dir + "Data/Preferences"), 600);
             FileWritesFail fail(600);
             dispatchCommand(cmdOpenProject);
         },
         FatalReport::FileWrite, [&] { return dir + "Data/Preferences"; }, 1,
         [&] {
             EXPECT_EQ(openProjectCount, 2) << "the project opens all the same";
             EXPECT_EQ(activeRecord().name, "Voll");
             EXPECT_EQ(fakeUi.menuCaption[cmdRecent1], "unverändert") << "the menu shows what the file holds";
             // The recent list in the file did not change.
             EXPECT_EQ(pref("Projekt", "Rescent1"), project("haus.vql"));
         }},
        {"symbol database when a project opens",
         [&] {
             writeTextFile(project("voll.vql"), voll);
             // The symbol database file is filled with bytes it cannot be read from.
             writeTextFile(dir + "Objects/main.obj", std::string(4096, 'x'));
             fakeUi.openFileAnswers = {project("voll.vql")};
             dispatchCommand(cmdOpenProject);
         },
         FatalReport::Database, [] { return libraryNamesFailure().file; }, 1,
         [&] {
             // Still failing after the command.
             EXPECT_FALSE(libraryNamesFailure().file.empty());
             // The project is not opened.
             EXPECT_EQ(openProjectCount, 1);
             EXPECT_EQ(activeRecord().name, "Haus");
         }},
        {"project file that cannot be read",
         [&] { openProject(project("weg.vql")); },
         FatalReport::FileRead, [&] { return project("weg.vql"); }, 1,
         [&] {
             EXPECT_EQ(openProjectCount, 1);
             EXPECT_EQ(activeRecord().name, "Haus");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(dir);
        // Each case starts fresh with one modified project.
        dir = startFreshProgram();
        create("Haus", "haus");
        edit(10);
        fakeUi.messages.clear();
        c.act();
        // The notice comes first; any message after it is one the action gives anyway.
        ASSERT_EQ(fakeUi.messages.size(), c.messages);
        // The file is asked for after the action, since the database case learns it only from the
        // failure.
        const ReportText told = noticeReportText(c.report, c.file());
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_EQ(fakeUi.messages[0].title, told.title);
        EXPECT_EQ(fakeUi.messages[0].text, told.text);
        c.check();
    }
}

}  // namespace
