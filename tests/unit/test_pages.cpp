// The pages of a project driven as the user drives them: the page commands
// and the windows' keys through the dispatcher, questions answered by the
// scripted toolkit.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/pages.h"
#include "app/startup.h"
#include "base/atomic_file.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "project/projectfile.h"
#include "project/undo.h"
#include "test_env.h"

#include <glib/gstdio.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each test runs on a fresh program in its own directory, with one new project open. TearDown
// resets the model and deletes the directory tree.
struct Pages : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        ASSERT_EQ(openProjectCount, 1);
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }

    // A project of `count` pages with one point per page at x = 10 * page
    // (two on page 2), shown on page `current`.
    static void pagesOf(int count, int current) {
        ElementList list;
        for (int p = 1; p <= count; ++p) {
            // Arguments after the kind: x1, y1, x2, y2, three strings, variant 1, then the page p.
            list.push_back(makeElement("Punkt", 10 * p, 100, 0, 0, "", "", "", 1, p));
            if (p == 2) list.push_back(makeElement("Punkt", 25, 200, 0, 0, "", "", "", 1, p));
        }
        activeList() = list;
        activeRecord().pageCount = std::to_string(count);
        activeRecord().currentPage = std::to_string(current);
        // Redrawing fills the hit map for the shown page. The undo snapshot makes this state the
        // base that undo returns to. announceState refreshes which commands are enabled.
        redrawPage();
        recordUndoSnapshot();
        announceState();
    }
    static void announceState() { refreshCommandAvailability(); }
    // Both values parse the record's text fields through pageNumberValue, so text that is not a
    // number reads as 0.
    static int current() { return pageNumberValue(activeRecord().currentPage); }
    static int count() { return pageNumberValue(activeRecord().pageCount); }
    // "page:x" of every element, in list order.
    static std::vector<std::string> layout() {
        std::vector<std::string> out;
        for (const DrawingElement& e : activeList()) out.push_back(std::to_string(e.page) + ":" + std::to_string(e.x1));
        return out;
    }
};

// ---- Moving between pages ------------------------------------------------------

TEST_F(Pages, PreviousAndNextStopAtTheEnds) {
    // From page 1 of 3, Previous stays on 1, and Next reaches 3 and then stops. After each step
    // the title must contain the page number, and each arrow button is enabled only where a move
    // is possible.
    pagesOf(3, 1);
    struct Step { CommandId id; int page; };
    const Step steps[] = {{cmdPreviousPage, 1}, {cmdNextPage, 2}, {cmdNextPage, 3}, {cmdNextPage, 3},
                          {cmdPreviousPage, 2}};
    for (const Step& s : steps) {
        dispatchCommand(s.id);
        EXPECT_EQ(current(), s.page);
        EXPECT_NE(fakeUi.title.find(std::to_string(s.page)), std::string::npos);
        EXPECT_EQ(fakeUi.toolEnabled[cmdPreviousPage], s.page > 1);
        EXPECT_EQ(fakeUi.toolEnabled[cmdNextPage], s.page < 3);
    }
    // The shown page is what the redraw numbered: page 2 holds two elements.
    EXPECT_EQ(hitMapGet(20, 100) != 0, true);
    // On page 2, the point at (20,100) is drawn, but page 3's point at (30,100) is not.
    EXPECT_EQ(hitMapGet(30, 100), 0);
}

TEST_F(Pages, TheToolIsCarriedToTheNewPage) {
    // The straight-line tool is still active after Next Page, and pages.savedTool stays 0.
    pagesOf(3, 1);
    dispatchCommand(cmdStraightLineTool);
    dispatchCommand(cmdNextPage);
    EXPECT_EQ(canvas.toolMode, toolStraightLine);
    EXPECT_EQ(pages.savedTool, 0);
}

// ---- What a page change leaves of the tool ---------------------------------------

// Every way the shown page changes under a tool, from page 1 of a two-page
// project. Undo and redo find their snapshots of page 2 prepared by `prepare`.
struct PageChange {
    // name labels the trace, prepare builds any undo history before the pick, and change performs
    // the page change.
    const char* name;
    void (*prepare)();
    void (*change)();
};

// "page:kind:x1,y1,x2,y2" of every element, in list order.
std::vector<std::string> elementsAsText() {
    std::vector<std::string> out;
    for (const DrawingElement& e : activeList())
        out.push_back(std::to_string(e.page) + ":" + e.kind + ":" + std::to_string(e.x1) + "," + std::to_string(e.y1) +
                      "," + std::to_string(e.x2) + "," + std::to_string(e.y2));
    return out;
}

// Page 1: a line (number 1) and a point (number 2); page 2: a rectangle
// (number 1) and a line (number 2), the numbers the picked ones carry.
void twoPagesWithNumbersInCommon(int shown) {
    ElementList list = {makeElement("Linie", 20, 20, 60, 20, "gerade", "Linie"), makeElement("Punkt", 300, 300),
                        makeElement("Rechteck", 100, 100, 200, 200, "gerade", "Linie", "", 1, 2),
                        makeElement("Linie", 400, 400, 500, 400, "gerade", "Linie", "", 1, 2)};
    // Each element gets snapStep "10". The redraw then fills the hit map for the shown page only.
    for (DrawingElement& e : list) e.snapStep = "10";
    activeList() = list;
    activeRecord().pageCount = "2";
    activeRecord().currentPage = std::to_string(shown);
    redrawPage();
}

const PageChange pageChanges[] = {
    {"Right arrow", [] {}, [] { dispatchCommand(cmdNextPage); }},
    {"go to page", [] {},
     [] {
         // Opens the dialog, types 2, runs the text handler so the dialog's value follows, then
         // confirms.
         dispatchCommand(cmdGoToPage);
         goToPageWindow.text = "2";
         goToPageTextChanged();
         dispatchCommand(cmdGoToPageOk);
     }},
    {"new page", [] {},
     [] {
         dispatchCommand(cmdNewPage);
         dispatchCommand(cmdNewPageOk);
     }},
    {"delete page", [] {}, [] { dispatchCommand(cmdDeletePage); }},
    // Snapshot 1 shows page 2, snapshot 2 page 1.
    {"undo",
     [] {
         twoPagesWithNumbersInCommon(2);
         recordUndoSnapshot();
         twoPagesWithNumbersInCommon(1);
         recordUndoSnapshot();
     },
     [] { dispatchCommand(cmdUndo); }},
    // Snapshot 1 shows page 1, snapshot 2 page 2; undo goes back to page 1.
    {"redo",
     [] {
         recordUndoSnapshot();
         twoPagesWithNumbersInCommon(2);
         recordUndoSnapshot();
         dispatchCommand(cmdUndo);
     },
     [] { dispatchCommand(cmdRedo); }},
};

TEST_F(Pages, APickedElementStaysOnItsPageWhateverChangesThePage) {
    struct Pick { const char* kind; int x, y; };
    // (40,20) lies on page 1's line and (300,300) is its point. Page 2 uses the same numbers 1 and
    // 2, so a pick that outlived the change would act on a page-2 element.
    const Pick picks[] = {{"line", 40, 20}, {"point", 300, 300}};
    for (const PageChange& way : pageChanges) {
        for (const Pick& pick : picks) {
            SCOPED_TRACE(std::string(way.name) + ", " + pick.kind);
            twoPagesWithNumbersInCommon(1);
            way.prepare();
            ASSERT_EQ(current(), 1);
            dispatchCommand(cmdPointer);
            canvasPass(true, pick.x, pick.y);
            canvasLeftClick();
            // A successful pick moves the tool out of pointer mode.
            ASSERT_NE(canvas.toolMode, toolPointer) << "picked";

            way.change();
            // Deleting or adding a page turns the tool off. The other changes return to the
            // pointer with the pick dropped.
            EXPECT_EQ(canvas.toolMode, way.name == std::string("delete page") || way.name == std::string("new page")
                                           ? toolIdle
                                           : toolPointer);
            EXPECT_EQ(canvas.hoveredNumber, 0);
            const std::vector<std::string> shown = elementsAsText();
            // With a pick still alive, this click would move or place the element. Unchanged text
            // proves the pick was dropped.
            canvasPass(true, 650, 450);
            canvasLeftClick();
            EXPECT_EQ(elementsAsText(), shown) << "shown on page " << current();
        }
    }
}

TEST_F(Pages, AFirstPointIsForgottenWhenThePageChanges) {
    struct Tool { const char* name; CommandId id; };
    const Tool tools[] = {{"straight line", cmdStraightLineTool}, {"frame selection", cmdFrameSelect}};
    for (const PageChange& way : pageChanges) {
        if (way.name == std::string("delete page") || way.name == std::string("new page")) continue;  // tool goes off
        for (const Tool& tool : tools) {
            SCOPED_TRACE(std::string(way.name) + ", " + tool.name);
            dispatchCommand(cmdLeaveTool);  // no first point left from the case before
            twoPagesWithNumbersInCommon(1);
            way.prepare();
            dispatchCommand(tool.id);
            // The click at (600,100) sets a first point. The page change must clear it, so the
            // click at (700,500) starts a shape instead of finishing one.
            canvasPass(true, 600, 100);
            canvasLeftClick();
            ASSERT_EQ(canvas.firstPointSet, 1);
            way.change();
            ASSERT_EQ(current(), 2);
            EXPECT_EQ(canvas.firstPointSet, 0);
            // The first click on the new page is a first point again, not the end of a shape.
            const size_t before = activeList().size();
            canvasPass(true, 700, 500);
            canvasLeftClick();
            EXPECT_EQ(canvas.firstPointSet, 1);
            EXPECT_EQ(activeList().size(), before);
        }
    }
}

// A tool carried to another page keeps its hint: the status bar goes on
// telling what a click does.
TEST_F(Pages, ACarriedToolKeepsItsHint) {
    for (const PageChange& way : pageChanges) {
        if (way.name == std::string("delete page") || way.name == std::string("new page")) continue;  // tool goes off
        SCOPED_TRACE(way.name);
        twoPagesWithNumbersInCommon(1);
        way.prepare();
        dispatchCommand(cmdPointTool);
        // The hint shown for the point tool must survive the page change word for word.
        ASSERT_EQ(fakeUi.status[1], " " + lang(374));
        way.change();
        ASSERT_EQ(current(), 2);
        EXPECT_EQ(canvas.toolMode, toolPoint);
        EXPECT_EQ(fakeUi.status[1], " " + lang(374));
    }
}

TEST_F(Pages, TheTitleFollowsEveryChangeOfPageOrPageCount) {
    // The title reads as the program title, " - Plan", then lang(52), the page, lang(53) and the
    // page count.
    const std::string words = lang(52) + "1" + lang(53) + "3";
    // Undo back to a state on page 1 of 3, from page 2 of 4.
    pagesOf(3, 1);
    dispatchCommand(cmdNewPage);
    newPageWindow.place = NewPagePlace::AfterCurrent;
    dispatchCommand(cmdNewPageOk);
    ASSERT_EQ(current(), 2);
    ASSERT_EQ(count(), 4);
    dispatchCommand(cmdUndo);
    ASSERT_EQ(current(), 1);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(fakeUi.title, std::string(appTitle) + " - Plan" + words);
    dispatchCommand(cmdRedo);
    EXPECT_EQ(fakeUi.title, std::string(appTitle) + " - Plan" + lang(52) + "2" + lang(53) + "4");
}

TEST_F(Pages, GoToPageTakesTheTypedNumberWithinTheRange) {
    pagesOf(7, 3);
    struct Case { const char* typed; int page; };
    // Typed text is clamped to 1..7. "500" becomes 7, "x" and empty text become 1, and "5" stays
    // 5.
    const Case cases[] = {{"500", 7}, {"x", 1}, {"5", 5}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dispatchCommand(cmdPointer);
        dispatchCommand(cmdGoToPage);
        const FakeUi::Dialog& d = fakeUi.dialog(DialogId::GoToPage);
        ASSERT_TRUE(d.shown);
        // The dialog opens at (250,250) and sets the tool to idle while it is open. After Return
        // the dialog is gone, the main window is enabled again, and the pointer tool is back.
        EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(250, 250));
        EXPECT_EQ(canvas.toolMode, toolIdle);
        goToPageWindow.text = c.typed;
        goToPageTextChanged();
        EXPECT_EQ(goToPageWindow.value, c.page);
        dispatchCommand(cmdGoToPageOk);  // Return
        EXPECT_FALSE(goToPageWindow.frame.exists);
        EXPECT_TRUE(fakeUi.mainEnabled);
        EXPECT_EQ(current(), c.page);
        EXPECT_EQ(canvas.toolMode, toolPointer);
    }
}

TEST_F(Pages, GoToPageArrowsAndCancel) {
    pagesOf(3, 2);
    dispatchCommand(cmdStraightLineTool);
    dispatchCommand(cmdGoToPage);
    std::vector<int> values;
    // From page 2 of 3, Up and Down step the value within 1..3: 3, 3, 2, 1, 1.
    for (CommandId key : {cmdGoToPageUp, cmdGoToPageUp, cmdGoToPageDown, cmdGoToPageDown, cmdGoToPageDown}) {
        dispatchCommand(key);
        values.push_back(goToPageWindow.value);
    }
    EXPECT_EQ(values, std::vector<int>({3, 3, 2, 1, 1}));
    dispatchCommand(cmdGoToPageCancel);  // Escape
    // Cancel keeps page 2 and restores the straight-line tool that was active before the dialog.
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(canvas.toolMode, toolStraightLine);
    EXPECT_FALSE(goToPageWindow.frame.exists);
    EXPECT_TRUE(fakeUi.mainEnabled);

    // A project of one page has nowhere to go.
    pagesOf(1, 1);
    // With one page, the command creates no dialog, so the creation count is unchanged.
    const int created = fakeUi.dialog(DialogId::GoToPage).created;
    dispatchCommand(cmdGoToPage);
    EXPECT_EQ(fakeUi.dialog(DialogId::GoToPage).created, created);
}

// ---- Deleting a page ------------------------------------------------------------

TEST_F(Pages, DeletingAPageMovesTheLaterOnesDown) {
    struct Case { int count, current; std::vector<std::string> after; int shown; };
    // Deleting page 2 of 4 removes its two points and moves pages 3 and 4 down to 2 and 3, with
    // page 2 still shown. Deleting the last page, 4, shows page 3.
    const Case cases[] = {
        {4, 2, {"1:10", "2:30", "3:40"}, 2},
        {4, 4, {"1:10", "2:20", "2:25", "3:30"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        pagesOf(c.count, c.current);
        // The flag is cleared first so the test sees that the delete itself sets it.
        modifiedFlags[1] = 0;
        dispatchCommand(cmdDeletePage);
        ASSERT_EQ(fakeUi.messages.back().kind, MessageKind::Confirm);
        EXPECT_EQ(layout(), c.after);
        EXPECT_EQ(count(), c.count - 1);
        EXPECT_EQ(current(), c.shown);
        EXPECT_EQ(canvas.toolMode, toolIdle);
        EXPECT_EQ(modifiedFlags[1], 1);
    }
}

TEST_F(Pages, OnlyPageAndNoAnswerChangeNothing) {
    pagesOf(1, 1);
    // A project's only page is not deleted.
    dispatchCommand(cmdDeletePage);
    EXPECT_EQ(layout(), std::vector<std::string>({"1:10"}));
    EXPECT_EQ(count(), 1);
    pagesOf(3, 2);
    // The "No" answer to the confirmation keeps all 3 pages and 4 elements.
    fakeUi.answers.push_back(Answer::No);  // No
    dispatchCommand(cmdDeletePage);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(activeList().size(), 4u);
}

TEST_F(Pages, UndoBringsADeletedPageBackWithoutLosingTheEditBefore) {
    pagesOf(3, 2);
    dispatchCommand(cmdPointTool);
    canvasPass(true, 500, 500);
    // With 4 elements from pagesOf, the click makes 5. The delete is a separate undo step after
    // this one.
    canvasLeftClick();  // an edit on page 2
    ASSERT_EQ(activeList().size(), 5u);
    dispatchCommand(cmdDeletePage);
    ASSERT_EQ(count(), 2);
    dispatchCommand(cmdUndo);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(activeList().size(), 5u);  // the page is back, with the point placed before
    // A second undo takes back the placed point and returns to the 4 elements of pagesOf.
    dispatchCommand(cmdUndo);
    EXPECT_EQ(activeList().size(), 4u);
}

// ---- New pages -------------------------------------------------------------------

TEST_F(Pages, NewPageGoesWhereTheOptionSays) {
    struct Case { int count, current; NewPagePlace place; std::vector<std::string> after; int shown; };
    const Case cases[] = {
        {3, 2, NewPagePlace::AfterCurrent, {"1:10", "2:20", "2:25", "4:30"}, 3},
        {1, 1, NewPagePlace::Beginning, {"2:10"}, 1},
        {2, 1, NewPagePlace::Append, {"1:10", "2:20", "2:25"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.place));
        pagesOf(c.count, c.current);
        modifiedFlags[1] = 0;
        dispatchCommand(cmdNewPage);
        const FakeUi::Dialog& d = fakeUi.dialog(DialogId::NewPage);
        ASSERT_TRUE(d.shown);
        EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(100, 100));
        EXPECT_EQ(newPageWindow.place, NewPagePlace::Append);  // preselected every time
        newPageWindow.place = c.place;
        dispatchCommand(cmdNewPageOk);
        EXPECT_FALSE(newPageWindow.frame.exists);
        EXPECT_EQ(layout(), c.after);
        EXPECT_EQ(count(), c.count + 1);
        EXPECT_EQ(current(), c.shown);
        EXPECT_EQ(modifiedFlags[1], 1);
        EXPECT_TRUE(fakeUi.messages.empty());  // nothing copied: no question
    }
    // Escape closes the window and adds nothing.
    dispatchCommand(cmdNewPage);
    dispatchCommand(cmdNewPageCancel);
    EXPECT_EQ(count(), 3);
}

TEST_F(Pages, NinetyNinePagesTakeNoMore) {
    // At 99 pages the New Page menu entry is disabled, and dispatching the command opens no
    // window. At 98 pages it is enabled.
    pagesOf(99, 99);
    EXPECT_FALSE(fakeUi.menuEnabled[cmdNewPage]);
    dispatchCommand(cmdNewPage);
    EXPECT_FALSE(newPageWindow.frame.exists);
    pagesOf(98, 1);
    EXPECT_TRUE(fakeUi.menuEnabled[cmdNewPage]);
}

// ---- The page clipboard file ---------------------------------------------------

TEST_F(Pages, CopiedPageGoesIntoANewPageOfAnotherProject) {
    pagesOf(3, 2);
    // Page 2 holds the elements at index 1 and 2, so this marks one of them.
    activeList()[1].formOrText = "Notiz";  // one of page 2's points carries text
    const ElementList original = activeList();
    // The file must hold exactly page 2's two element blocks in list order. 26 lines means 13 per
    // block.
    dispatchCommand(cmdCopyPage);
    ASSERT_EQ(session.pageClipboardFull, 1);
    std::string want;
    for (const DrawingElement& e : original)
        if (e.page == 2) writeElementBlock(want, e);
    EXPECT_EQ(readTextFile(shell.pageClipboardFile), want);
    EXPECT_EQ(std::count(want.begin(), want.end(), '\n'), 26);
    EXPECT_EQ(layout(), std::vector<std::string>({"1:10", "2:20", "2:25", "3:30"}));  // the page itself stays

    // The scripted answers create a second project, "Zweit", which becomes the active one with a
    // single page.
    fakeUi.newProjectAnswers.push_back({"Zweit", "Anna"});
    fakeUi.saveFileAnswers.push_back(dir + "Projects/zweit.vql");
    dispatchCommand(cmdNewProject);
    ASSERT_EQ(openProjectCount, 2);
    fakeUi.messages.clear();
    fakeUi.answers = {Answer::Yes, Answer::No, Answer::No};  // paste: Yes; save: No (asked before saving); keep the file: No
    // The new page is appended as page 2 and receives the copied elements, text included.
    // Answering No to keeping the file empties the clipboard and deletes the file.
    dispatchCommand(cmdNewPage);
    dispatchCommand(cmdNewPageOk);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(layout(), std::vector<std::string>({"2:20", "2:25"}));
    EXPECT_EQ(activeList()[0].formOrText, "Notiz");
    EXPECT_EQ(session.pageClipboardFull, 0);
    EXPECT_FALSE(pathExists(shell.pageClipboardFile));
    EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1);  // not saved: still to be asked about
    ASSERT_GE(fakeUi.messages.size(), 2u);
    // The first question is the paste offer and the last is the keep-the-file question.
    EXPECT_EQ(fakeUi.messages.front().kind, MessageKind::Question);
    EXPECT_EQ(fakeUi.messages.back().kind, MessageKind::Question);
}

TEST_F(Pages, AKeptPageIsOfferedAgainAfterARestart) {
    pagesOf(2, 2);
    dispatchCommand(cmdCopyPage);
    // Answering Yes to keeping the file leaves both the flag and the file in place.
    fakeUi.answers = {Answer::Yes, Answer::No, Answer::Yes};  // paste; no save; keep the file
    dispatchCommand(cmdNewPage);
    dispatchCommand(cmdNewPageOk);
    ASSERT_EQ(session.pageClipboardFull, 1);
    ASSERT_TRUE(pathExists(shell.pageClipboardFile));

    resetFakeUi();
    // Startup sets the flag again from the existing file. Once the file is emptied, the next
    // startup clears it.
    runStartup(dir);
    EXPECT_EQ(session.pageClipboardFull, 1);
    writeTextFile(shell.pageClipboardFile, "");
    resetFakeUi();
    runStartup(dir);
    EXPECT_EQ(session.pageClipboardFull, 0);
}

TEST_F(Pages, ClipboardFilesThatCannotBeWrittenOrReadLoseNothing) {
    pagesOf(2, 2);
    // A folder where the file should be: the copy cannot be written.
    ASSERT_EQ(g_mkdir(shell.pageClipboardFile.c_str(), 0755), 0);
    // The failed write is reported by a single notice that names the path, and the flag stays 0.
    dispatchCommand(cmdCopyPage);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    EXPECT_NE(fakeUi.messages[0].text.find(shell.pageClipboardFile), std::string::npos);
    EXPECT_EQ(session.pageClipboardFull, 0);
    EXPECT_EQ(g_rmdir(shell.pageClipboardFile.c_str()), 0);

    // A copy that vanished before the paste: told, nothing added.
    dispatchCommand(cmdCopyPage);
    ASSERT_EQ(std::remove(shell.pageClipboardFile.c_str()), 0);
    fakeUi.messages.clear();
    fakeUi.answers = {Answer::Yes};
    const size_t before = activeList().size();
    dispatchCommand(cmdNewPage);
    dispatchCommand(cmdNewPageOk);
    // The new page is still added, so the count rises to 3. The notice is the second message,
    // after the paste question.
    EXPECT_EQ(activeList().size(), before);
    ASSERT_EQ(fakeUi.messages.size(), 2u);
    EXPECT_EQ(fakeUi.messages[1].kind, MessageKind::Notice);
    EXPECT_EQ(count(), 3);
}

TEST_F(Pages, ALastBlockCutShortReadsItsMissingFieldsEmpty) {
    pagesOf(1, 1);
    // Only the first seven fields are present: page, number, name, kind, variant, x1 and y1. The
    // missing x2 and y2 read as 0.
    writeTextFile(shell.pageClipboardFile, "1\n4\nLampe\nlampe\n2\n50\n60\n");  // seven of thirteen lines
    session.pageClipboardFull = 1;
    fakeUi.answers = {Answer::Yes, Answer::No, Answer::Yes};
    dispatchCommand(cmdNewPage);
    dispatchCommand(cmdNewPageOk);
    // The list holds the page-1 point and the one pasted element, which lands on the new page 2.
    ASSERT_EQ(activeList().size(), 2u);
    const DrawingElement* pasted = nullptr;
    for (const DrawingElement& e : activeList())
        if (e.kind == "lampe") pasted = &e;
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->page, 2);
    EXPECT_EQ(pasted->variant, 2);
    EXPECT_EQ(std::vector<int>({pasted->x1, pasted->y1, pasted->x2, pasted->y2}), std::vector<int>({50, 60, 0, 0}));
    EXPECT_EQ(pasted->sizeOrLibrary, "original");  // filled in by the redraw, as for any symbol without one
}

TEST_F(Pages, APasteRunsTheChecksOfOpeningAProject) {
    // A library that is not installed, and a name that would lead out of the
    // library: told, and nothing of the clipboard is added.
    const std::string point = "1\n1\nPunkt\nPunkt\n1\n10\n10\n0\n0\n1\n\n\n\n";
    const std::string cases[] = {
        point + "1\n2\nLampe\nlampe\n1\n50\n60\n0\n0\n\n\n\nfremd\n",
        point + "1\n2\nLampe\n../../../../etc/passwd\n1\n50\n60\n0\n0\n\n\n\noriginal\n",
    };
    const std::string titles[] = {lang(56), lang(423)};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i]);
        pagesOf(1, 1);
        writeTextFile(shell.pageClipboardFile, cases[i]);
        session.pageClipboardFull = 1;
        fakeUi.messages.clear();
        fakeUi.answers = {Answer::Yes};
        dispatchCommand(cmdNewPage);
        dispatchCommand(cmdNewPageOk);
        // The page is still added, but none of the clipboard's elements reach it, not even the
        // valid point. The second message's title tells which check failed.
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(layout(), std::vector<std::string>({"1:10"}));
        ASSERT_EQ(fakeUi.messages.size(), 2u);
        EXPECT_EQ(fakeUi.messages[1].title, titles[i]);
        EXPECT_EQ(fakeUi.messages[1].kind, MessageKind::Notice);
    }
}

TEST_F(Pages, CopyingAnEmptyPageIsToldAndTouchesNoFile) {
    // Clearing the list leaves the shown page empty. Copying is refused with a message titled
    // lang(167), and no clipboard file is created.
    pagesOf(1, 1);
    activeList().clear();
    dispatchCommand(cmdCopyPage);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(167));
    EXPECT_FALSE(pathExists(shell.pageClipboardFile));
    EXPECT_EQ(session.pageClipboardFull, 0);
}

}  // namespace
