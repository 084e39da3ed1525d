// The properties and notes windows of the active project, driven as the
// toolkit layer drives them: openings and keys as command ids through the
// dispatcher, the user's typing written into the window records, buttons as
// calls of the procedures they forward to.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/messages.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "fake_ui.h"
#include "model/model.h"
#include "app/project_commands.h"
#include "project/notes.h"
#include "project/project_windows.h"
#include "base/atomic_file.h"
#include "test_env.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test starts from a fresh program with one newly created project open and unmodified;
// openNewProject creates it in dir.
struct ProjectWindows : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        ASSERT_EQ(openProjectCount, 1);
        ASSERT_EQ(modifiedFlags[size_t(activeSlot)], 0);
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }

    // The notes file has the project file's base name with .txt and lies in the same folder, so
    // Projects/plan.vql has Projects/plan.txt.
    std::string notesFile() const { return dir + "Projects/plan.txt"; }
    // Reads whether the fake UI currently shows the given dialog.
    static bool shown(DialogId w) { return fakeUi.dialog(w).shown; }
    // The modified flag of the active slot; nonzero means modified.
    static bool modified() { return modifiedFlags[size_t(activeSlot)] != 0; }
    // A tool with its preview on the canvas, as the properties and notes
    // commands find it when chosen from the menu.
    static void toolWithPreview() {
        // Sets a drawing tool with its preview shown, the canvas showing the display picture and a
        // hint in status field 1, so the tests can see that opening a window turns all of these
        // off.
        canvas.toolMode = toolStraightLine;
        canvas.previewShown = 1;
        fakeUi.canvas = CanvasPicture::Display;
        fakeUi.status[1] = " Hinweis";
    }
    // The one message told for `file`: kind 306 with the report's title and text.
    static void expectNotice(FatalReport report, const std::string& file) {
        // Asserts exactly one message and checks that its text names the file, so a notice for
        // another path does not pass.
        const ReportText t = noticeReportText(report, file);
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_EQ(fakeUi.messages[0].title, t.title);
        EXPECT_EQ(fakeUi.messages[0].text, t.text);
        EXPECT_NE(t.text.find(file), std::string::npos);
    }
};

// ---- properties -------------------------------------------------------------

TEST_F(ProjectWindows, PropertiesOpenOverTheProjectWithTheToolOff) {
    toolWithPreview();
    activeRecord().createdDate = "01.02.2003";
    activeRecord().openedDate = "04.05.2006";
    dispatchCommand(cmdProperties);

    // Opening the properties ends the tool: the preview goes, the canvas returns to the page
    // picture and the status hint is cleared.
    EXPECT_EQ(canvas.toolMode, toolIdle);
    EXPECT_EQ(canvas.previewShown, 0);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
    EXPECT_EQ(fakeUi.status[1], "");
    const PropertiesWindowState& w = propertiesWindow;
    EXPECT_EQ(w.title, lang(36) + "Plan");
    // The five fields are filled from the record: the name, the full project path, the drafter and
    // both dates as stored.
    EXPECT_EQ(std::vector<std::string>({w.nameField, w.pathField, w.drafterField, w.createdField, w.openedField}),
              std::vector<std::string>({"Plan", dir + "Projects/plan.vql", "Anna", "01.02.2003", "04.05.2006"}));
    EXPECT_TRUE(shown(DialogId::Properties));
    EXPECT_TRUE(fakeUi.dialog(DialogId::Properties).above);
    // The window sits at 100,100 and stays above the main window, and the main window is disabled
    // while it is open.
    EXPECT_EQ(fakeUi.dialog(DialogId::Properties).x, 100);
    EXPECT_EQ(fakeUi.dialog(DialogId::Properties).y, 100);
    EXPECT_FALSE(fakeUi.mainEnabled);
}

TEST_F(ProjectWindows, PropertiesOkTakesOverOnlyWhatIsNewAndNotEmpty) {
    struct Case {
        const char* what;
        std::function<void(PropertiesWindowState&)> type;
        ProjectRecord expected;  // name, path (unused), drafter, page, pages (unused), created, opened
        bool modified;
    };
    // The dates are taken from the project as created, so the cases can expect them unchanged.
    const std::string created = activeRecord().createdDate, opened = activeRecord().openedDate;
    // A field is taken over only when it differs from the record and is not empty. An unchanged
    // name, an emptied name or an emptied date leaves the project unmodified; dates are stored as
    // typed, and "Ber\r\nnd" becomes "Bernd".
    const std::vector<Case> cases = {
        {"drafter only", [](auto& w) { w.drafterField = "Bernd"; }, {"Plan", "", "Bernd", "", "", created, opened}, true},
        {"the same name again", [](auto& w) { w.nameField = "Plan"; }, {"Plan", "", "Anna", "", "", created, opened}, false},
        {"name emptied", [](auto& w) { w.nameField = ""; }, {"Plan", "", "Anna", "", "", created, opened}, false},
        {"created date emptied", [](auto& w) { w.createdField = ""; }, {"Plan", "", "Anna", "", "", created, opened}, false},
        {"dates are not checked", [](auto& w) { w.openedField = "gestern"; }, {"Plan", "", "Anna", "", "", created, "gestern"}, true},
        {"a pasted line break is dropped", [](auto& w) { w.drafterField = "Ber\r\nnd"; },
         {"Plan", "", "Bernd", "", "", created, opened}, true},
        {"everything", [](auto& w) {
             w.nameField = "Werk"; w.drafterField = "Carl"; w.createdField = "1"; w.openedField = "2";
         }, {"Werk", "", "Carl", "", "", "1", "2"}, true},
    };
    const ProjectRecord original = activeRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restores the record and resets the modified flag, the save item, the project
        // rows and the title to known values, so any change seen afterwards comes from this case's
        // OK.
        activeRecord() = original;
        modifiedFlags[size_t(activeSlot)] = 0;
        fakeUi.menuEnabled[cmdSave] = false;
        fakeUi.projectRows = {"Plan"};
        fakeUi.title = "vorher";

        dispatchCommand(cmdProperties);
        c.type(propertiesWindow);
        dispatchCommand(cmdPropertiesOk);  // Return; the OK button forwards to the same procedure

        const ProjectRecord& r = activeRecord();
        // Only the name, the drafter and both dates are compared; the path, page and page count in
        // the Case record are left empty.
        EXPECT_EQ(std::vector<std::string>({r.name, r.drafter, r.createdDate, r.openedDate}),
                  std::vector<std::string>({c.expected.name, c.expected.drafter, c.expected.createdDate,
                                            c.expected.openedDate}));
        EXPECT_EQ(r.path, original.path);
        EXPECT_EQ(modified(), c.modified);
        EXPECT_EQ(fakeUi.menuEnabled[cmdSave], c.modified) << "the save item follows the modified flag";
        // The window title is rewritten only on a rename; otherwise it keeps the "vorher" placed
        // before the case.
        const bool renamed = c.expected.name != original.name;
        // The single project row always shows the resulting name, whether the project was renamed
        // or not.
        EXPECT_EQ(fakeUi.projectRows, std::vector<std::string>({c.expected.name}));
        EXPECT_EQ(fakeUi.title == "vorher", !renamed);
        EXPECT_FALSE(shown(DialogId::Properties));
        // frame.exists being false means the window was removed, not only hidden.
        EXPECT_FALSE(propertiesWindow.frame.exists);
        EXPECT_TRUE(fakeUi.mainEnabled);
    }
}

TEST_F(ProjectWindows, RenamingRenamesEveryRowOfTheOldNameAndWritesTheTitleWordsLiterally) {
    // A second project of the same name and a third of another.
    fakeUi.newProjectAnswers = {{"Plan", "Anna"}, {"Haus", "Anna"}};
    // The second project named Plan is saved as plan2.vql and a third, named Haus, as haus.vql,
    // giving three rows, two of them with the same name.
    fakeUi.saveFileAnswers = {dir + "Projects/plan2.vql", dir + "Projects/haus.vql"};
    dispatchCommand(cmdNewProject);
    const int secondPlan = activeSlot;
    dispatchCommand(cmdNewProject);
    ASSERT_EQ(openProjectCount, 3);
    // Opening the file of an already open project makes its slot active again, which the assertion
    // checks before renaming.
    openProject(dir + "Projects/plan2.vql");
    ASSERT_EQ(activeSlot, secondPlan);
    ASSERT_EQ(fakeUi.projectRows, std::vector<std::string>({"Plan", "Plan", "Haus"}));
    // Language words that differ from the literal ones, to tell them apart.
    shell.languageTable[52] = shell.languageTable[58] = " S. ";
    shell.languageTable[53] = shell.languageTable[59] = " / ";
    activeRecord().currentPage = "2";
    activeRecord().pageCount = "3";

    dispatchCommand(cmdProperties);
    propertiesWindow.nameField = "Werk";
    // Called directly, as the OK button forwards to it.
    propertiesWindowOk();

    // Both rows named Plan change, although only the active project's record is renamed.
    EXPECT_EQ(fakeUi.projectRows, std::vector<std::string>({"Werk", "Werk", "Haus"}));
    // The title uses the literal words " Seite " and " von " around page 2 and count 3, not the
    // table words set above.
    EXPECT_EQ(fakeUi.title, std::string(appTitle) + " - Werk Seite 2 von 3");
    EXPECT_EQ(activeRecord().name, "Werk");
    // Another slot still named Plan keeps its name and stays unmodified.
    EXPECT_EQ(projectSlots[1].name, "Plan") << "only the active project is renamed";
    EXPECT_EQ(modifiedFlags[1], 0);
    EXPECT_TRUE(modified());
}

TEST_F(ProjectWindows, CancelAndEscapeChangeNothing) {
    // The cancel button calls propertiesWindowCancel directly; Escape arrives as a command through
    // the dispatcher.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"cancel button", propertiesWindowCancel},
        {"Escape", [] { dispatchCommand(cmdPropertiesCancel); }},
    };
    const ProjectRecord original = activeRecord();
    for (const auto& [way, cancel] : ways) {
        SCOPED_TRACE(way);
        fakeUi.title = "vorher";
        dispatchCommand(cmdProperties);
        PropertiesWindowState& w = propertiesWindow;
        // Every field is changed before cancelling, so any field that was taken over would show
        // below.
        w.nameField = "Werk"; w.drafterField = "Bernd"; w.createdField = "1"; w.openedField = "2";
        cancel();
        const ProjectRecord& r = activeRecord();
        EXPECT_EQ(std::vector<std::string>({r.name, r.drafter, r.createdDate, r.openedDate}),
                  std::vector<std::string>({original.name, original.drafter, original.createdDate, original.openedDate}));
        EXPECT_FALSE(modified());
        EXPECT_EQ(fakeUi.projectRows, std::vector<std::string>({"Plan"}));
        EXPECT_EQ(fakeUi.title, "vorher");
        EXPECT_FALSE(shown(DialogId::Properties));
        EXPECT_TRUE(fakeUi.mainEnabled);
    }
}

// ---- notes -------------------------------------------------------------------

TEST_F(ProjectWindows, FirstNotesCreateAnEmptyFileBesideTheProject) {
    // No notes file exists yet after the project is created.
    ASSERT_FALSE(pathExists(notesFile()));
    toolWithPreview();
    dispatchCommand(cmdNotes);

    // Opening the notes with no file creates an empty one and shows an empty field, without any
    // message.
    EXPECT_EQ(fileSize(notesFile()), 0);
    EXPECT_EQ(notesWindow.text, "");
    EXPECT_EQ(notesWindow.title, lang(10) + "Plan)");
    EXPECT_TRUE(shown(DialogId::Notes));
    EXPECT_TRUE(fakeUi.dialog(DialogId::Notes).above);
    // focused counts how often the fake gave the dialog the focus; at least once is required.
    EXPECT_GE(fakeUi.dialog(DialogId::Notes).focused, 1);
    EXPECT_FALSE(fakeUi.mainEnabled);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    EXPECT_EQ(canvas.previewShown, 0);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
    EXPECT_EQ(fakeUi.status[1], "");
    EXPECT_TRUE(fakeUi.messages.empty());
}

TEST_F(ProjectWindows, TwoLinesAreSavedByteForByteAndComeBackTheSame) {
    // The project file is read first so the test can show that saving the notes leaves its bytes
    // untouched.
    const std::string project = readTextFile(dir + "Projects/plan.vql");
    dispatchCommand(cmdNotes);
    notesWindow.text = "a\nb";
    notesWindowSave();
    // Saving adds a line end after the last line, so "a\nb" is written as "a\nb\n", and it closes
    // the window.
    EXPECT_EQ(readTextFile(notesFile()), "a\nb\n");
    EXPECT_FALSE(shown(DialogId::Notes));
    EXPECT_FALSE(notesWindow.frame.exists);
    EXPECT_TRUE(fakeUi.mainEnabled);
    // Notes are no part of the project.
    EXPECT_FALSE(modified());
    EXPECT_EQ(readTextFile(dir + "Projects/plan.vql"), project);

    dispatchCommand(cmdNotes);
    // Reading drops the last line end again, so the field shows what was typed before saving.
    EXPECT_EQ(notesWindow.text, "a\nb");
    notesWindowSave();
    EXPECT_EQ(readTextFile(notesFile()), "a\nb\n");
}

TEST_F(ProjectWindows, NotesAreReadWithAnyLineEndAndWrittenWithLf) {
    struct Case { const char* file; const char* field; const char* saved; };
    // Each row holds the file bytes, the field text after opening and the bytes after saving.
    // CRLF, CR and LF each end a line; reading drops the last line end and saving adds one LF. So
    // "x\n\n" reads as "x\n" and saves as "x\n\n", and an empty file saves as "\n".
    const std::vector<Case> cases = {
        {"a\r\nb\r\n", "a\nb", "a\nb\n"},
        {"a\rb\r", "a\nb", "a\nb\n"},
        {"a\nb", "a\nb", "a\nb\n"},           // a last line without its end
        {"x\n\ny\n", "x\n\ny", "x\n\ny\n"},   // an empty line inside
        {"x\n\n", "x\n", "x\n\n"},             // an empty last line
        {"", "", "\n"},                        // the field always has one line
        // Notes written by another editor in Latin-1 come to the field as
        // UTF-8 and stay so when saved; UTF-8 notes are taken as they are.
        {"Gr\xfc\xdf" "e aus M\xfcnchen\r\n", "Gr\u00fc\u00dfe aus M\u00fcnchen",
         "Gr\u00fc\u00dfe aus M\u00fcnchen\n"},
        {"Gr\u00fc\u00dfe\n", "Gr\u00fc\u00dfe", "Gr\u00fc\u00dfe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeTextFile(notesFile(), c.file);
        dispatchCommand(cmdNotes);
        EXPECT_EQ(notesWindow.text, c.field);
        notesWindowSave();
        EXPECT_EQ(readTextFile(notesFile()), c.saved);
    }
    // Line ends the text field itself may hold are written as LF too.
    dispatchCommand(cmdNotes);
    // A trailing "\n" in the field makes an empty last line, so the four lines a, b, c and the
    // empty one are each written with LF.
    notesWindow.text = "a\r\nb\rc\n";
    notesWindowSave();
    EXPECT_EQ(readTextFile(notesFile()), "a\nb\nc\n\n");
}

TEST_F(ProjectWindows, CloseAfterEditingLeavesTheFile) {
    writeTextFile(notesFile(), "alt\r\n");
    dispatchCommand(cmdNotes);
    notesWindow.text = "neu";
    // Closing discards the typed text; the file keeps its old bytes, including the CRLF.
    notesWindowClose();
    EXPECT_EQ(readTextFile(notesFile()), "alt\r\n");
    EXPECT_FALSE(shown(DialogId::Notes));
    EXPECT_TRUE(fakeUi.mainEnabled);
    // The next opening reads the file again.
    dispatchCommand(cmdNotes);
    // The field shows the file's content again, read afresh with its line end dropped.
    EXPECT_EQ(notesWindow.text, "alt");
}

TEST_F(ProjectWindows, NotesThatCannotBeWrittenAreToldAndTheTextIsKept) {
    writeTextFile(notesFile(), "alt\n");
    dispatchCommand(cmdNotes);
    notesWindow.text = "neu\nzeile";
    // The project folder goes away under the open window (a root user can
    // write into any folder, so taking it away is how it becomes unwritable).
    removeTree(dir + "Projects");

    // The save does not throw. It shows one write notice naming the notes file, keeps the window
    // open and the main window disabled, and keeps the typed text.
    EXPECT_NO_THROW(notesWindowSave());
    expectNotice(FatalReport::FileWrite, notesFile());
    EXPECT_TRUE(shown(DialogId::Notes));
    EXPECT_FALSE(fakeUi.mainEnabled);
    EXPECT_EQ(notesWindow.text, "neu\nzeile");
    EXPECT_EQ(openProjectCount, 1);

    // The folder back, the same text saves.
    ASSERT_EQ(::mkdir((dir + "Projects").c_str(), 0755), 0);
    notesWindowSave();
    EXPECT_EQ(readTextFile(notesFile()), "neu\nzeile\n");
    EXPECT_FALSE(shown(DialogId::Notes));
}

TEST_F(ProjectWindows, NotesThatCannotBeCreatedOrReadAreToldAndNoWindowOpens) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        FatalReport report;
    };
    // A folder at the notes path makes reading fail; a missing project folder makes creating the
    // empty file fail, which is told as a write notice.
    const std::vector<Case> cases = {
        {"a folder where the notes should be", [](const std::string& file) { ::mkdir(file.c_str(), 0755); }, FatalReport::FileRead},
        {"project folder gone", [this](const std::string&) { removeTree(dir + "Projects"); }, FatalReport::FileWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // removeTree clears the notes path whether the previous case left a file or a folder
        // there.
        removeTree(notesFile());
        fakeUi.messages.clear();
        c.spoil(notesFile());
        // A tool is set so the case shows that opening the notes ends it even when no window
        // opens.
        canvas.toolMode = toolStraightLine;
        EXPECT_NO_THROW(dispatchCommand(cmdNotes));
        expectNotice(c.report, notesFile());
        EXPECT_FALSE(shown(DialogId::Notes));
        EXPECT_FALSE(notesWindow.frame.exists);
        EXPECT_TRUE(fakeUi.mainEnabled);
        EXPECT_EQ(canvas.toolMode, toolIdle);
        EXPECT_EQ(openProjectCount, 1);
    }
}

TEST(NotesLayout, FieldGrowsWithTheWindowAndTheButtonsKeepToTheCorner) {
    struct Case { int w, h; WidgetBox text, close, save; };
    // With margins of 10, the field is the width minus 20 by the height minus 50. Both 100×25
    // buttons sit 30 above the bottom, save at the width minus 110 and close 110 to its left, so
    // 640×300 gives a 620×250 field and buttons at y 270, x 530 and 420.
    const std::vector<Case> cases = {
        {300, 500, {10, 10, 280, 450}, {80, 470, 100, 25}, {190, 470, 100, 25}},  // the opening size
        {640, 300, {10, 10, 620, 250}, {420, 270, 100, 25}, {530, 270, 100, 25}},
        {notesMinWidth, notesMinHeight, {10, 10, 210, 30}, {10, 50, 100, 25}, {120, 50, 100, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // At the minimum size the same rules give a 210×30 field and put the close button at the
        // left margin, x 10.
        const NotesLayout l = notesLayout(c.w, c.h);
        EXPECT_EQ(l.text, c.text);
        EXPECT_EQ(l.close, c.close);
        EXPECT_EQ(l.save, c.save);
    }
}

}  // namespace
