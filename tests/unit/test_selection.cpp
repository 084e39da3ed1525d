// Frame selection and the element clipboard, driven as the user drives them:
// the frame tool's clicks on the canvas, the Edit commands through the
// dispatcher, the paste tool's preview and clicks.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "canvas/selection.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "project/undo.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "test_env.h"

#include <glib/gstdio.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// Writes each value as four bytes, lowest first, so {20, 20} becomes 14 00 00 00 14 00 00 00. This
// is the layout the fixture's mask file is written in.
std::string maskBytes(const std::vector<int32_t>& values) {
    std::string s;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return s;
}

// Each test runs in a fresh program folder with one new project. The fake UI keeps every shown
// picture, and a diagonal symbol is installed in the library "pruef" that smallPage names.
struct Selection : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        // The project must be open before any page is shown.
        ASSERT_EQ(openProjectCount, 1);
        // Lets the tests read fakeUi.shownPicture, the picture the canvas was last given.
        fakeUi.capturePictures = true;
        // A 20 x 20 symbol that is only its diagonal: most of its box is transparent.
        std::vector<int32_t> values = {20, 20};
        // Width and height come first, then 400 values row by row: 1 on the diagonal x == y, 0
        // elsewhere.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) values.push_back(x == y ? 1 : 0);
        const std::string folder = shell.symbolFolder + "pruef/diagonale/";
        // The library and symbol folders must exist before the mask file can be written into them.
        g_mkdir_with_parents(folder.c_str(), 0755);
        writeTextFile(folder + "1.lst", maskBytes(values));
    }
    void TearDown() override {
        // Clears the projects before their folder goes.
        resetModel();
        removeTree(dir);
    }

    // A small page: a short line, a long dashed line and the diagonal symbol.
    static ElementList smallPage() {
        // The symbol at (300, 300) has a 20 x 20 box covering x and y from 300 to 319; only its
        // diagonal is drawn.
        return {makeElement("Linie", 120, 80, 160, 80, "gerade", "Linie"),
                makeElement("Linie", 100, 100, 700, 100, "gerade", "StrichStrich"),
                makeElement("diagonale", 300, 300, 0, 0, "", "", "pruef")};
    }
    static void showPage(const ElementList& elements) {
        // The redraw rebuilds pageImage and the hit map from the new list. The snapshot makes this
        // page the state an undo returns to.
        activeList() = elements;
        redrawPage();
        recordUndoSnapshot();
    }
    static void move(int x, int y) { canvasPass(true, x, y); }
    static void click(int x, int y) {
        // The pointer is moved first, so the click happens at that point.
        move(x, y);
        canvasLeftClick();
    }
    static void frame(int ax, int ay, int bx, int by) {
        // Chooses the frame tool, so that the two clicks are taken as the frame's corners.
        dispatchCommand(cmdFrameSelect);
        click(ax, ay);
        click(bx, by);
    }
    static std::vector<std::string> kindsAt(const ElementList& list) {
        std::vector<std::string> out;
        // Selected copies hold coordinates relative to the frame's corner, so these strings show
        // where the frame was as well.
        for (const DrawingElement& e : list) out.push_back(e.kind + "@" + std::to_string(e.x1) + "," + std::to_string(e.y1));
        return out;
    }
    static std::set<Cell> pixelsOf(const Raster& r, uint32_t colour) {
        std::set<Cell> cells;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (getPixel(r, x, y) == colour) cells.insert({x, y});
        return cells;
    }
    static std::set<Cell> row(int x0, int x1, int y) {
        std::set<Cell> cells;
        // Both ends are included: row(120, 160, 80) holds 41 cells.
        for (int x = x0; x <= x1; ++x) cells.insert({x, y});
        return cells;
    }
    // Blue pixels of a picture of the page that the page itself does not have
    // (the grid dots are blue too).
    static std::set<Cell> newBlue(const Raster& shown, const Raster& page) {
        std::set<Cell> cells;
        for (const Cell& c : pixelsOf(shown, colourBlue))
            if (getPixel(page, c.first, c.second) != colourBlue) cells.insert(c);
        return cells;
    }
    static std::set<Cell> without(std::set<Cell> cells, const std::set<Cell>& drop) {
        for (const Cell& c : drop) cells.erase(c);
        return cells;
    }
    // operator[] inserts false for an id that was never set, so a command never touched counts as
    // disabled.
    static bool enabled(CommandId id) { return fakeUi.menuEnabled[id] && fakeUi.toolEnabled[id]; }
};

TEST_F(Selection, FramesCatchEveryElementWithACellInside) {
    showPage(smallPage());
    struct Case {
        const char* name;
        int ax, ay, bx, by;
        std::vector<std::string> caught;  // kind@x1,y1 in the order of first appearance
        int width, height;                // of the selection picture
    };
    // Coordinates are relative to the frame's smaller corner, unsnapped here. At (110, 70), the
    // short line's start (120, 80) becomes 10,10 and the dashed line's (100, 100) becomes -10,30.
    // Past the hit map, the picture is 2000 - (-50) = 2050 wide.
    const Case cases[] = {
        {"one pixel of the long dashed line", 400, 100, 400, 100, {"Linie@-300,0"}, 0, 0},
        {"only the end point", 700, 100, 705, 104, {"Linie@-600,0"}, 5, 4},
        {"inside the symbol's box, off its pixels", 312, 303, 315, 306, {"diagonale@-12,-3"}, 3, 3},
        {"top-left to bottom-right", 110, 70, 170, 110, {"Linie@10,10", "Linie@-10,30"}, 60, 40},
        {"bottom-right to top-left", 170, 110, 110, 70, {"Linie@10,10", "Linie@-10,30"}, 60, 40},
        {"nothing", 500, 400, 520, 420, {}, 20, 20},
        {"zero width over the symbol: an empty picture", 305, 290, 305, 330, {"diagonale@-5,10"}, 0, 0},
        {"reaching past the hit map on every side", -50, -60, 2000, 1500,
         {"Linie@170,140", "Linie@150,160", "diagonale@350,360"}, 2050, 1560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set beforehand so the case that catches nothing shows that selectInFrame clears it.
        canvas.selectionActive = 1;
        selectInFrame(c.ax, c.ay, c.bx, c.by);
        EXPECT_EQ(kindsAt(selection.selectedElements), c.caught);
        EXPECT_EQ(selection.selectedNumbers.size(), c.caught.size());
        // Nothing caught leaves no active selection.
        EXPECT_EQ(canvas.selectionActive, c.caught.empty() ? 0 : 1);
        EXPECT_EQ(selection.selectionImage.width, c.width);
        EXPECT_EQ(selection.selectionImage.height, c.height);
        // The busy indicator must be closed again after every frame.
        EXPECT_FALSE(fakeUi.busyOpen);
    }
}

TEST_F(Selection, CaughtElementsAreShownGreenAndPaintedBlueRelativeToTheFrame) {
    showPage(smallPage());
    // Kept to show that the selection draws neither on the page nor on the image the next pass
    // starts from.
    const Raster page = pageImage;
    frame(103, 57, 170, 90);  // the first corner snaps down to (100, 50)
    ASSERT_EQ(canvas.selectionActive, 1);
    ASSERT_EQ(selection.selectedElements.size(), 1u);
    const DrawingElement& copy = selection.selectedElements[0];
    // Relative to the snapped corner (100, 50): 120 - 100 = 20, 80 - 50 = 30, 160 - 100 = 60.
    EXPECT_EQ(std::vector<int>({copy.x1, copy.y1, copy.x2, copy.y2}), std::vector<int>({20, 30, 60, 30}));
    EXPECT_EQ(copy.styleOrFont, "Linie");
    EXPECT_EQ(pixelsOf(fakeUi.shownPicture, colourGreen), row(120, 160, 80));
    // 170 - 100 = 70 wide and 90 - 50 = 40 high; the second corner is not snapped.
    EXPECT_EQ(selection.selectionImage.width, 70);
    EXPECT_EQ(selection.selectionImage.height, 40);
    EXPECT_EQ(pixelsOf(selection.selectionImage, colourBlue), row(20, 60, 30));
    // 70 * 40 pixels less the 41 blue ones: every other pixel of the picture is white.
    EXPECT_EQ(pixelsOf(selection.selectionImage, colourWhite).size(), 70u * 40u - 41u);
    // The page itself is untouched and the next pass starts from it.
    EXPECT_EQ(pageImage.pixels, page.pixels);
    EXPECT_EQ(displayImage.pixels, page.pixels);
}

TEST_F(Selection, FrameToolShowsABlueRubberBandFromTheSnappedCorner) {
    showPage(smallPage());
    dispatchCommand(cmdFrameSelect);
    // Snaps to (200, 200), while the moved corner (250, 251) stays as given.
    click(203, 207);
    move(250, 251);
    // The band is not a paste preview.
    EXPECT_EQ(canvas.previewShown, 0);
    std::set<Cell> want = row(200, 250, 200);
    for (const Cell& c : row(200, 250, 251)) want.insert(c);
    for (int y = 200; y <= 251; ++y) want.insert({200, y}), want.insert({250, y});
    // Cells of the band that already hold grid dots on the page cannot show up in newBlue, so they
    // are taken out of the expected set.
    EXPECT_EQ(newBlue(fakeUi.shownPicture, pageImage), without(want, pixelsOf(pageImage, colourBlue)));
}

TEST_F(Selection, CommandStatesFollowSelectionAndClipboard) {
    showPage(smallPage());
    auto states = [] {
        return std::vector<bool>({enabled(cmdCut), enabled(cmdCopy), enabled(cmdDelete), enabled(cmdPaste)});
    };
    frame(110, 70, 170, 110);
    // Cut, copy and delete need a selection; paste stays off until something has been copied.
    EXPECT_EQ(states(), std::vector<bool>({true, true, true, false}));
    dispatchCommand(cmdCopy);
    // Copying ends the selection, which turns the first three off, and fills the clipboard, which
    // turns paste on.
    EXPECT_EQ(states(), std::vector<bool>({false, false, false, true}));
    EXPECT_EQ(modifiedFlags[1], 0);  // copying changes nothing
    frame(500, 400, 520, 420);       // catches nothing
    EXPECT_EQ(states(), std::vector<bool>({false, false, false, true}));
    const ElementList before = activeList();
    // With no selection, each of these commands leaves the list as it was.
    for (CommandId id : {cmdCopy, cmdCut, cmdDelete}) dispatchCommand(id);
    EXPECT_EQ(activeList().size(), before.size());
    frame(110, 70, 170, 110);
    dispatchCommand(cmdLeaveTool);   // Escape ends the selection
    EXPECT_EQ(states(), std::vector<bool>({false, false, false, true}));
}

TEST_F(Selection, PasteTakesTheCopiedElementsWhilePreviewingTheLatestFrame) {
    showPage(smallPage());
    frame(103, 57, 170, 90);  // the short line
    dispatchCommand(cmdCopy);
    // This frame only selects the symbol. The clipboard still holds the line, yet the preview
    // shows this frame's picture.
    frame(290, 290, 330, 330);  // the symbol, not copied
    ASSERT_EQ(canvas.selectionActive, 1);
    dispatchCommand(cmdPaste);
    EXPECT_EQ(canvas.toolMode, toolPaste);
    const Raster page = pageImage;
    // The pointer snaps to (400, 510). The symbol sat 10 from the frame's corner (300 - 290), so
    // its diagonal shows from (410, 520).
    move(407, 512);  // the preview: the symbol frame's picture at (400, 510)
    EXPECT_EQ(canvas.previewShown, 1);
    std::set<Cell> diagonal;
    for (int i = 0; i < 20; ++i) diagonal.insert({410 + i, 520 + i});
    EXPECT_EQ(newBlue(fakeUi.shownPicture, page), without(diagonal, pixelsOf(page, colourBlue)));
    // The preview is drawn only on the shown picture.
    EXPECT_EQ(pageImage.pixels, page.pixels);

    const size_t count = activeList().size();
    // Clicks at the last position (407, 512). The line's start lands at 400 + 20 and 510 + 30, its
    // offset from the copy frame's snapped corner (100, 50).
    canvasLeftClick();
    canvasLeftClick();  // twice at the same place: two independent copies
    // Snaps to (600, 300), giving a start of (620, 330).
    click(600, 300);
    ASSERT_EQ(activeList().size(), count + 3);
    for (size_t i = count; i < count + 3; ++i) {
        const DrawingElement& e = activeList()[i];
        EXPECT_EQ(e.kind, "Linie");
        EXPECT_EQ(e.page, 1);
        // Each copy keeps the line's length of 40.
        EXPECT_EQ(e.x2 - e.x1, 40);
    }
    EXPECT_EQ(std::vector<int>({activeList()[count].x1, activeList()[count].y1}), std::vector<int>({420, 540}));
    EXPECT_EQ(std::vector<int>({activeList()[count + 2].x1, activeList()[count + 2].y1}), std::vector<int>({620, 330}));
    // Numbers are unique again after the redraw.
    std::set<int32_t> numbers;
    for (const DrawingElement& e : activeList()) numbers.insert(e.number);
    // Pasting the same clipboard three times must not repeat an element number.
    EXPECT_EQ(numbers.size(), activeList().size());
    EXPECT_EQ(canvas.toolMode, toolPaste);
    EXPECT_EQ(modifiedFlags[1], 1);
    // Every paste records a snapshot and leaves the undo position at the newest one.
    EXPECT_EQ(undoState.undoPosition, undoState.undoCount);
}

TEST_F(Selection, CutAndPasteInTheFirstCornersGridCellPutsThingsBackAsNewRecords) {
    ElementList page = smallPage();
    // An extra point that stays outside the frame.
    page.push_back(makeElement("Punkt", 600, 500));
    showPage(page);
    const ElementList before = activeList();
    // The lines' offsets from (90, 70) are (30, 10) and (10, 30).
    frame(95, 75, 180, 120);  // first corner (90, 70): both lines
    ASSERT_EQ(selection.selectedElements.size(), 2u);
    dispatchCommand(cmdCut);
    // Only the symbol and the point stay.
    EXPECT_EQ(activeList().size(), 2u);
    EXPECT_EQ(modifiedFlags[1], 1);
    const int afterCut = undoState.undoPosition;
    // The cut is a snapshot of its own, at the top of the history.
    EXPECT_EQ(afterCut, undoState.undoCount);

    dispatchCommand(cmdPaste);
    // (98, 79) snaps to (90, 70) as well, so the offsets put the lines back at (120, 80) and (100,
    // 100).
    click(98, 79);  // the same 10 x 10 cell as the first corner
    ASSERT_EQ(activeList().size(), 4u);
    // The lines come back at their places, appended after what stayed.
    EXPECT_EQ(kindsAt(activeList()),
              std::vector<std::string>({"diagonale@300,300", "Punkt@600,500", "Linie@120,80", "Linie@100,100"}));
    // The far end and the line style come through the clipboard unchanged.
    EXPECT_EQ(activeList()[3].x2, 700);
    EXPECT_EQ(activeList()[3].styleOrFont, "StrichStrich");

    // Undo and redo give back each state exactly.
    const ElementList pasted = activeList();
    // The first undo goes back to the state after the cut, the second to the state before it.
    dispatchCommand(cmdUndo);
    EXPECT_EQ(kindsAt(activeList()), std::vector<std::string>({"diagonale@300,300", "Punkt@600,500"}));
    dispatchCommand(cmdUndo);
    EXPECT_EQ(kindsAt(activeList()), kindsAt(before));
    dispatchCommand(cmdRedo);
    dispatchCommand(cmdRedo);
    EXPECT_EQ(kindsAt(activeList()), kindsAt(pasted));
}

TEST_F(Selection, DeleteRemovesTheCaughtElementsAndLeavesTheClipboard) {
    showPage(smallPage());
    frame(103, 57, 170, 90);
    dispatchCommand(cmdCopy);
    // Selects the symbol without copying it, so the clipboard keeps the line.
    frame(290, 290, 330, 330);
    dispatchCommand(cmdDelete);
    EXPECT_EQ(kindsAt(activeList()), std::vector<std::string>({"Linie@120,80", "Linie@100,100"}));
    // (310, 310) is a cell of the diagonal; it is emptied in the hit map as well.
    EXPECT_EQ(hitMapGet(310, 310), 0);
    EXPECT_EQ(modifiedFlags[1], 1);
    ASSERT_EQ(selection.clipboardElements.size(), 1u);
    EXPECT_EQ(selection.clipboardElements[0].kind, "Linie");
    dispatchCommand(cmdUndo);
    EXPECT_EQ(activeList().size(), 3u);
}

TEST_F(Selection, TheClipboardServesOtherPagesAndProjects) {
    showPage(smallPage());
    frame(103, 57, 170, 90);
    dispatchCommand(cmdCopy);

    // Page 2 of the same project.
    activeRecord().pageCount = "2";
    activeRecord().currentPage = "2";
    redrawPage();
    dispatchCommand(cmdPaste);
    // Snaps to (200, 200), so the line starts at (220, 230).
    click(205, 205);
    ASSERT_EQ(activeList().back().page, 2);
    EXPECT_EQ(std::vector<int>({activeList().back().x1, activeList().back().y1}), std::vector<int>({220, 230}));

    // Another open project: the clipboard and the paste command stay.
    fakeUi.newProjectAnswers.push_back({"Zweit", "Anna"});
    fakeUi.saveFileAnswers.push_back(dir + "Projects/zweit.vql");
    dispatchCommand(cmdNewProject);
    ASSERT_EQ(openProjectCount, 2);
    ASSERT_TRUE(activeList().empty());
    EXPECT_TRUE(enabled(cmdPaste));
    dispatchCommand(cmdPaste);
    click(5, 5);
    ASSERT_EQ(activeList().size(), 1u);
    // (5, 5) snaps to (0, 0), so the coordinates are the copy's offsets themselves.
    EXPECT_EQ(std::vector<int>({activeList()[0].x1, activeList()[0].y1, activeList()[0].x2}),
              std::vector<int>({20, 30, 60}));
    // Numbering in the new project's list starts at 1, whatever the numbers in the first project.
    EXPECT_EQ(activeList()[0].number, 1);
}

TEST_F(Selection, AnUnreadableSymbolMaskIsToldAndLeavesNoSelection) {
    showPage(smallPage());
    dispatchCommand(cmdFrameSelect);
    // Only the first corner; the frame is still open.
    click(290, 290);
    // The mask goes after the first corner's redraw, before the frame is closed.
    const std::string path = shell.symbolFolder + "pruef/diagonale/1.lst";
    // Without its mask the symbol cannot be hit-tested when the frame closes.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Only the closing click's messages are counted.
    fakeUi.messages.clear();
    click(330, 330);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    // The notice names the mask file it could not read.
    EXPECT_NE(fakeUi.messages[0].text.find(path), std::string::npos);
    EXPECT_EQ(canvas.selectionActive, 0);
    EXPECT_FALSE(enabled(cmdCut));
    EXPECT_FALSE(fakeUi.busyOpen);
    // Nothing was removed or changed on the page.
    EXPECT_EQ(activeList().size(), 3u);
}

}  // namespace
