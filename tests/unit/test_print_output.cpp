// Print-quality output from the File menu: all pages into one PDF file under
// the next free name, and printing through the print dialog, whose pages the
// project draws. Both go through the dispatcher like a menu item.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/command_ids.h"
#include "base/file_failure.h"
#include "base/messages.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "render/renderer.h"
#include "test_env.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives the current working directory, or an empty string when getcwd cannot fill the 4096-byte
// buffer; SetUp, run and TearDown compare these values to show that no command leaves the process
// in another folder.
std::string workingFolder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// What a command prints on its standard output; "" when it cannot run.
std::string outputOf(const std::string& command) {
    std::string out;
    // popen runs the command through the shell with its standard output as a pipe; the loop
    // appends 4096-byte chunks until fread returns 0 at the end of the output, and a command that
    // cannot start yields the empty string.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}
// The value of one "Key: value" line of pdfinfo about `pdf`.
std::string pdfInfo(const std::string& pdf, const std::string& key) {
    // Standard error is discarded, so a missing tool or a file pdfinfo cannot read gives an empty
    // answer; the leading newline lets the first output line match the same "\n" + key + ":"
    // search as every later line.
    const std::string info = "\n" + outputOf("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("\n" + key + ":");
    if (at == std::string::npos) return "";
    // at points at the newline before the key, so at + key.size() + 2 is the first character after
    // the colon; for "\nPages:          3\n" and key "Pages" the spaces are skipped and the value
    // up to the next newline, "3", is returned.
    size_t from = info.find_first_not_of(' ', at + key.size() + 2);
    return info.substr(from, info.find('\n', from) - from);
}
std::string pdfPageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    // -f and -l set the first and last page to the same number, so only that page's text comes
    // back, and "-" sends it to standard output, where outputOf collects it.
    return outputOf("pdftotext -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
}

// One element per page, so each page shows whose it is.
const DrawingElement pageMarks[3] = {
    makeElement("Rechteck", 100, 100, 200, 150, "gerade", "Linie", "", 1, 1),
    makeElement("Punkt", 300, 200, 0, 0, "", "", "", 1, 2),
    makeElement("Linie", 400, 50, 400, 250, "gerade", "StrichStrich", "", 1, 3),
};

// Every test starts from a fresh program with one new project named Plan, saved as
// Projects/Plan.vql, holding three elements, three pages and page 2 shown, so the print job and
// the title blocks have known values.
struct PrintOutputTest : ::testing::Test {
    std::string dir;
    std::string startedIn;

    void SetUp() override {
        startedIn = workingFolder();
        dir = startFreshProgram();
        // The answers are queued before the new-project command runs, because it asks for the name
        // and drafter and then for the file to save to, and takes the queued answers in that
        // order.
        fakeUi.newProjectAnswers.push_back({"Plan", "Anna"});
        fakeUi.saveFileAnswers.push_back(dir + "Projects/Plan.vql");
        dispatchCommand(cmdNewProject);
        // Messages from creating the project are cleared so that the assertions see only what the
        // command under test shows.
        fakeUi.messages.clear();
        ASSERT_EQ(activeRecord().path, dir + "Projects/Plan.vql");
        for (const DrawingElement& e : pageMarks) activeList().push_back(e);
        // The page count and the shown page are kept as strings in the record; the print tests
        // expect 3 pages and shown page 2 from these values.
        activeRecord().pageCount = "3";
        activeRecord().currentPage = "2";
    }
    void TearDown() override {
        // The folder is restored before the tree is removed, and TearDown leaves the program ready
        // for another SetUp, which lets the table-driven tests below call both between cases.
        if (chdir(startedIn.c_str()) != 0) ADD_FAILURE() << "working folder not restored";
        resetModel();
        removeTree(dir);
    }
    std::string finished(const std::string& name = "") const { return dir + "Finished_Projects/" + name; }

    // Runs a command and checks what it leaves alone: the program goes on,
    // the busy box is closed, the shown page, the elements, the modified
    // flag and the working folder are as before.
    void run(CommandId id) {
        // The record, the element count, the modified flag and the working folder are copied
        // before dispatching, so the checks after it compare against exactly this state.
        const ProjectRecord before = activeRecord();
        const size_t elements = activeList().size();
        const int modified = modifiedFlags[size_t(activeSlot)];
        const std::string cwd = workingFolder();
        fakeUi.messages.clear();
        try {
            dispatchCommand(id);
        } catch (const ProgramEnded&) {
            // FAIL returns from run at once, so after a command that ends the program none of the
            // later checks are made.
            FAIL() << "the command ended the program";
        }
        EXPECT_FALSE(fakeUi.busyOpen);
        EXPECT_EQ(activeRecord().currentPage, before.currentPage);
        EXPECT_EQ(activeRecord().pageCount, before.pageCount);
        EXPECT_EQ(activeList().size(), elements);
        EXPECT_EQ(modifiedFlags[size_t(activeSlot)], modified);
        EXPECT_EQ(workingFolder(), cwd);
    }
    // On failure ASSERT_GE returns only from this helper; the calling test carries on with its own
    // checks.
    void expectAnnounced() {
        ASSERT_GE(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].title, lang(Text::ExportTitle));
        EXPECT_EQ(fakeUi.messages[0].text, lang(Text::ExportPdfAllPages) + "\n" + lang(Text::ExportMayTakeAMoment));
    }
};

}  // namespace

TEST_F(PrintOutputTest, PdfGoesToTheNextFreeNameWithOnePaperPagePerPage) {
    struct Case {
        const char* pageCount;
        std::vector<std::string> taken;  // names in the finished folder before (files, "/" a folder)
        const char* expected;
    };
    // Each case first rebuilds the finished folder with the listed names; the PDF takes the next
    // free name, so with Plan_1.pdf present the export writes Plan_2.pdf.
    const Case cases[] = {
        {"3", {}, "Plan_1.pdf"},
        {"3", {"Plan_1.pdf"}, "Plan_2.pdf"},
        // The pictures' folder of the same number takes no PDF name.
        {"1", {"Plan_1.pdf", "Plan_2.pdf", "Plan_3/"}, "Plan_3.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Rebuilding the folder for each case keeps one case's PDF from taking a number that the
        // next case expects to be free.
        removeTree(finished());
        ASSERT_EQ(mkdir(finished().c_str(), 0755), 0);
        std::set<std::string> expectedFiles = {c.expected};
        for (std::string name : c.taken) {
            // A trailing "/" marks a folder; the slash is dropped so that the bare name matches
            // what filesIn lists.
            if (name.back() == '/') {
                name.pop_back();
                ASSERT_EQ(mkdir(finished(name).c_str(), 0755), 0);
            } else {
                writeTextFile(finished(name), "keep");
            }
            expectedFiles.insert(name);
        }
        // With page count "1", the elements on pages 2 and 3 stay in the list, but the PDF must
        // have a single page.
        activeRecord().pageCount = c.pageCount;
        run(cmdExportPdf);
        expectAnnounced();
        ASSERT_EQ(fakeUi.messages.size(), 2u);
        EXPECT_EQ(fakeUi.messages[1].title, lang(Text::ExportDoneTitle));
        // The done message puts the project name and the full PDF path each on a line of their own
        // between the language words.
        EXPECT_EQ(fakeUi.messages[1].text, lang(Text::ExportDoneProject) + "\nPlan\n" + lang(Text::ExportPdfDoneFile) +
                                               "\n" + finished(c.expected) + "\n" + lang(Text::ExportPdfDoneEnd));
        for (const ShownMessage& m : fakeUi.messages) EXPECT_EQ(m.kind, MessageKind::Notice);
        // Nothing else is left behind, and what was there stays as it was.
        EXPECT_EQ(filesIn(finished()), expectedFiles);
        for (const std::string& name : c.taken)
            if (name.back() != '/') {
                EXPECT_EQ(readTextFile(finished(name)), "keep");
            }
        const std::string pdf = finished(c.expected);
        EXPECT_EQ(pdfInfo(pdf, "Pages"), c.pageCount);
        double width = 0, height = 0;
        char paper[8] = "";
        // pdfinfo reports the size as, for instance, "842 x 595 pts (A4)"; %7[A-Z0-9] fits the
        // 8-byte buffer, a return value of 3 means all three fields were read, and a width above
        // the height means landscape.
        EXPECT_EQ(std::sscanf(pdfInfo(pdf, "Page size").c_str(), "%lf x %lf pts (%7[A-Z0-9])", &width, &height, paper), 3);
        EXPECT_STREQ(paper, "A4");
        EXPECT_GT(width, height) << "not landscape";
        EXPECT_EQ(pdfInfo(pdf, "Title"), "Plan");
        // Each paper page carries its own page's title block.
        const int pages = std::stoi(c.pageCount);
        for (int p = 1; p <= pages; ++p) {
            // Each page's text must hold the title-block line built from the language words, the
            // page number and the page count, for example page 2 of 3.
            const std::string text = pdfPageText(pdf, p);
            const std::string pageLine =
                lang(Text::TitleBlockPage) + std::to_string(p) + lang(Text::TitleBlockOf) + c.pageCount;
            EXPECT_NE(text.find(pageLine), std::string::npos) << "page " << p << ":\n" << text;
        }
    }
}

TEST_F(PrintOutputTest, PdfFailuresAreToldAndLeaveNothing) {
    struct Case {
        const char* what;
        std::function<void(PrintOutputTest&)> arrange;
        bool folderMissing;  // told by its own message
        FatalReport report;
        std::function<std::string(PrintOutputTest&)> named;
    };
    // arrange spoils one thing after a fresh SetUp, and named gives the path the notice must name;
    // a missing folder is told with its own title and text instead of a file report.
    const Case cases[] = {
        {"no finished folder", [](PrintOutputTest& t) { removeTree(t.finished()); }, true, FatalReport::FileWrite,
         nullptr},
        // Nobody, not even the superuser, makes folders in /proc.
        {"a finished folder that takes nothing", [](PrintOutputTest&) { shell.finishedFolder = "/proc/"; }, false,
         FatalReport::FileWrite, [](PrintOutputTest&) { return std::string("/proc/Plan_1.pdf"); }},
        // Page 1 was drawn: a file with it alone would pass for the export.
        {"a symbol without its pictures on page 2",
         [](PrintOutputTest&) { activeList().push_back(makeElement("fehlt", 10, 10, 0, 0, "", "", "", 1, 2)); },
         false, FatalReport::FileRead,
         [](PrintOutputTest&) { return symbolMaskPath("original", "fehlt", 1); }},
        // A full disk: no file may grow past a few bytes.
        {"a file that cannot be written",
         [](PrintOutputTest&) {
             // SIGXFSZ is ignored so that writing past the limit makes the write call return an
             // error instead of ending the test process; with a soft limit of 1000 bytes and an
             // unlimited hard limit, the process can raise the limit again.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small{1000, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         false, FatalReport::FileWrite, [](PrintOutputTest& t) { return t.finished("Plan_1.pdf"); }},
    };
    // The original file-size limit is read once so it can be put back after each case.
    rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Running TearDown and SetUp by hand gives each case a fresh program and project, so a
        // state spoiled in one case does not reach the next.
        TearDown();
        SetUp();
        // notes.txt is an unrelated file that must survive, showing that a failed export removes
        // only what it wrote itself.
        writeTextFile(finished("notes.txt"), "keep");
        c.arrange(*this);
        run(cmdExportPdf);
        // The limit is lifted right after the command, before the checks and the next SetUp write
        // files that could exceed 1000 bytes.
        setrlimit(RLIMIT_FSIZE, &unlimited);
        expectAnnounced();
        const ReportText expected = c.folderMissing ? ReportText{lang(Text::ExportFolderMissingTitle),
                                                                 lang(Text::ExportFolderMissingText)}
                                                    : noticeReportText(c.report, c.named(*this));
        ASSERT_EQ(fakeUi.messages.size(), 2u);
        EXPECT_EQ(fakeUi.messages[1].title, expected.title);
        EXPECT_EQ(fakeUi.messages[1].text, expected.text);
        EXPECT_EQ(fakeUi.messages[1].kind, MessageKind::Notice);
        // With the finished folder pointed at /proc, the test's own finished folder was not the
        // target, so its contents prove nothing and the leftover check is skipped.
        if (shell.finishedFolder == "/proc/") continue;
        // filesIn reports a missing folder as the single name "<no folder>", so the first case
        // also checks that the export did not create the folder.
        EXPECT_EQ(filesIn(finished()), c.folderMissing ? std::set<std::string>{"<no folder>"}
                                                       : std::set<std::string>{"notes.txt"});
    }
}

TEST_F(PrintOutputTest, PrintDrawsEveryPageOnlyWhenTheDialogPrints) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<PrintOutcome> answers;  // the dialog's; none: printed
        size_t pagesDrawn;
        std::function<ReportText()> told;  // nullptr: nothing
    };
    // An empty answers list means the fake dialog prints; pagesDrawn counts the pages the project
    // was asked to draw: 0 when the dialog cancels or fails, and 1 when drawing stops at page 2.
    const Case cases[] = {
        {"printed", [] {}, {}, 3, nullptr},
        {"cancelled", [] {}, {{PrintResult::Cancelled, ""}}, 0, nullptr},
        {"the print system fails", [] {}, {{PrintResult::Failed, "Kein Drucker erreichbar"}}, 0,
         [] { return ReportText{lang(Text::PrintFailedTitle), lang(Text::PrintFailedText) + "\nKein Drucker erreichbar"}; }},
        // The job stops at the page that cannot be drawn.
        {"a symbol without its pictures on page 2",
         [] { activeList().push_back(makeElement("fehlt", 10, 10, 0, 0, "", "", "", 1, 2)); }, {}, 1,
         [] { return noticeReportText(FatalReport::FileRead, symbolMaskPath("original", "fehlt", 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange();
        const std::set<std::string> finishedBefore = filesIn(finished());
        // The answers are handed to the fake dialog before the command runs, since the dialog
        // takes them while the command is running.
        fakeUi.printAnswers.assign(c.answers.begin(), c.answers.end());
        run(cmdPrint);
        // The dialog is shown once in every case, even when cancelled, with the project's three
        // pages, its name as the job name and the shown page 2 set up in SetUp.
        ASSERT_EQ(fakeUi.printJobs.size(), 1u);
        EXPECT_EQ(fakeUi.printJobs[0].pages, 3);
        EXPECT_EQ(fakeUi.printJobs[0].name, "Plan");
        EXPECT_EQ(fakeUi.printJobs[0].shownPage, 2);
        ASSERT_EQ(fakeUi.printedInk.size(), c.pagesDrawn);
        for (int ink : fakeUi.printedInk) EXPECT_GT(ink, 1000) << "a page drawn without its sheet";
        // c.told builds the expected report from the language table at the time of the check,
        // after the command has run.
        if (c.told) {
            ASSERT_EQ(fakeUi.messages.size(), 1u);
            EXPECT_EQ(fakeUi.messages[0].title, c.told().title);
            EXPECT_EQ(fakeUi.messages[0].text, c.told().text);
            EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        } else {
            EXPECT_TRUE(fakeUi.messages.empty());
        }
        EXPECT_EQ(filesIn(finished()), finishedBefore) << "printing writes no file of its own";
    }
    // The pages differ by their one element each.
    TearDown();
    SetUp();
    run(cmdPrint);
    ASSERT_EQ(fakeUi.printedInk.size(), 3u);
    EXPECT_NE(fakeUi.printedInk[0], fakeUi.printedInk[1]);
    EXPECT_NE(fakeUi.printedInk[1], fakeUi.printedInk[2]);
}

TEST_F(PrintOutputTest, WithoutAProjectNothingIsAskedOrWritten) {
    // Closing the only project leaves none open; both commands are then dispatched as the menu
    // would dispatch them, and neither may show a dialog or a message or write a file.
    dispatchCommand(cmdCloseProject);
    ASSERT_EQ(openProjectCount, 0);
    fakeUi.messages.clear();
    for (CommandId id : {cmdExportPdf, cmdPrint}) dispatchCommand(id);
    EXPECT_TRUE(fakeUi.printJobs.empty());
    EXPECT_TRUE(fakeUi.messages.empty());
    // The finished folder exists here and stays empty, unlike the "<no folder>" answer given for a
    // missing folder.
    EXPECT_EQ(filesIn(finished()), std::set<std::string>{});
    // Once no project is open, the menu items for both commands are disabled.
    EXPECT_FALSE(fakeUi.menuEnabled[cmdExportPdf]);
    EXPECT_FALSE(fakeUi.menuEnabled[cmdPrint]);
}
