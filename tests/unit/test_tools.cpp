// The drawing tools driven as the user drives them: tool commands through the
// dispatcher, pointer movement through the canvas pass, clicks on the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "app/commands.h"
#include "base/messages.h"
#include "base/shell.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "project/undo.h"
#include "render/linestyle.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/text.h"
#include "test_env.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// Fixture for each test: SetUp starts a fresh program in a new directory and opens one new project
// in it, and TearDown resets the model and deletes that directory. The helpers are static and act
// only on shared state (canvas, fakeUi, the active list, pageImage, the hit map), so lambdas and
// tests can call them without an instance.
struct Tools : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        // A fatal failure in SetUp stops gtest from running the test body, so no test runs without
        // exactly one open project.
        ASSERT_EQ(openProjectCount, 1);
        // The fake UI keeps a copy of each picture it is asked to show, so tests can read pixels
        // from fakeUi.shownPicture.
        fakeUi.capturePictures = true;
        // Text tests that set no font or size read these. HorizontalTextSnapsAndStoresItsSettings
        // expects "DejaVu Sans" and "12" in the stored element, and TurningNeedsTheTextBaseImage
        // loads this font directly.
        canvas.textFont = "DejaVu Sans";
        canvas.textSize = 12;
        canvas.textContent = "Schalter K1";
    }
    void TearDown() override {
        // The model is reset before its directory is removed, so the next test's SetUp finds no
        // elements from this one.
        resetModel();
        removeTree(dir);
    }

    // A canvas pass with the canvas window active, which samples the pointer at (x, y). A pass
    // with false samples nothing (see ClickUsesThePointerOfTheLatestActivePass).
    static void move(int x, int y) { canvasPass(true, x, y); }
    // A left click acts on the pointer of the latest active pass, so the pass must come first or
    // the click lands where the last move left it.
    static void click(int x, int y) {
        move(x, y);
        canvasLeftClick();
    }
    // What the line, rectangle and text windows' OK leaves behind.
    static void lineTool(int step, int anyAngle, int dotted, int dotStyle) {
        // The step is the snap grid in pixels. Across the cases below, dotted 0 stores style
        // "Linie", and dotStyle 1, 2 and 3 store "PunktPunkt", "PunktStrich" and "StrichStrich".
        canvas.lineStep = step;
        canvas.lineAnyAngle = anyAngle;
        canvas.lineDotted = dotted;
        canvas.lineDotStyle = dotStyle;
        // The mode is set last, after all the settings the tool reads on its next click.
        canvas.toolMode = toolLine;
    }
    static void rectangleTool(int step, int dotted, int dotStyle) {
        canvas.rectStep = step;
        canvas.rectDotted = dotted;
        canvas.rectDotStyle = dotStyle;
        canvas.toolMode = toolRectangle;
    }
    // A failing ASSERT inside a void helper returns only from the helper, and the calling test
    // then carries on. Only vertical text (vertical == 1) needs the turned picture in
    // textTool.turnedText.
    static void textTool_(int step, int vertical, const std::string& text) {
        canvas.textStep = step;
        canvas.textVertical = vertical;
        canvas.textContent = text;
        ASSERT_TRUE(loadTextToolFont());
        if (vertical == 1) buildTurnedText();
        canvas.toolMode = toolText;
    }
    // An empty page, drawn afresh.
    static void clearPage() {
        // The page is redrawn from the now empty list, so each case's pageImage and hit map start
        // from a blank page.
        activeList().clear();
        redrawPage();
    }
    // Finds the element on page 1 whose number is canvas.lastAddedNumber. If none matches, it
    // records a non-fatal failure and returns a default element held in a function-local static,
    // so callers can still read its fields.
    static const DrawingElement& added() {
        for (const DrawingElement& e : activeList())
            if (e.page == 1 && e.number == canvas.lastAddedNumber) return e;
        ADD_FAILURE() << "no element " << canvas.lastAddedNumber;
        static DrawingElement none;
        return none;
    }
    // Scans the whole hit map row by row and gathers each cell that holds the element's number, as
    // {x, y}.
    static std::set<Cell> cellsOf(int32_t number) {
        std::set<Cell> cells;
        for (int y = 0; y < hitMapHeight; ++y)
            for (int x = 0; x < hitMapWidth; ++x)
                if (hitMapCells[y][x] == number) cells.insert({x, y});
        return cells;
    }
    // Both corners are inclusive: box(20, 20, 60, 20) holds 41 cells. A corner past the other
    // gives an empty set.
    static std::set<Cell> box(int x0, int y0, int x1, int y1) {
        std::set<Cell> cells;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cells.insert({x, y});
        return cells;
    }
    static int countColour(const Raster& r, uint32_t colour) {
        int n = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) n += getPixel(r, x, y) == colour;
        return n;
    }
    // Every cell except the outermost ring: rows 1 to height-2 and columns 1 to width-2, flattened
    // row after row in one vector, so two calls compare with ==.
    static std::vector<int32_t> innerCells() {
        std::vector<int32_t> cells;
        for (int y = 1; y < hitMapHeight - 1; ++y)
            cells.insert(cells.end(), &hitMapCells[y][1], &hitMapCells[y][hitMapWidth - 1]);
        return cells;
    }
    // Equal only when both sizes and the whole pixel buffers match.
    static bool samePixels(const Raster& a, const Raster& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }
};

// ---- Snapping -----------------------------------------------------------------

TEST_F(Tools, ClicksSnapByTheTable) {
    // Each case gives the step, the pointer and the first point a click must store. With step 10,
    // pointer (15, 15) stores (20, 10) and (14, 16) stores (10, 20), so a tie on x and a tie on y
    // do not go the same way. Step 1 keeps the pointer as it is.
    struct Case { int step, px, py, x, y; };
    const Case cases[] = {
        {10, 15, 15, 20, 10}, {10, 14, 16, 10, 20}, {10, 25, 26, 30, 30}, {10, 24, 25, 20, 20},
        {10, 880, 574, 880, 570}, {10, 882, 576, 880, 580},  // the widget's outer pixels act too
        {5, 12, 13, 10, 15}, {5, 7, 8, 5, 10}, {2, 7, 9, 6, 8}, {1, 7, 9, 7, 9},
        {10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " at " << c.px << "," << c.py);
        lineTool(c.step, 0, 0, 0);
        // Cleared before each click, so every click is a first click and does not finish a line
        // from the previous case.
        canvas.firstPointSet = 0;
        click(c.px, c.py);
        EXPECT_EQ(canvas.firstPointSet, 1);
        EXPECT_EQ(canvas.firstX, c.x);
        EXPECT_EQ(canvas.firstY, c.y);
    }
    // A step the tools never store leaves the point as it was.
    lineTool(3, 0, 0, 0);
    canvas.firstPointSet = 0;
    canvas.firstX = 123;
    canvas.firstY = 45;
    // With step 3, the point keeps the 123, 45 seeded above.
    click(200, 300);
    EXPECT_EQ(canvas.firstX, 123);
    EXPECT_EQ(canvas.firstY, 45);
}

TEST_F(Tools, ClickUsesThePointerOfTheLatestActivePass) {
    lineTool(1, 0, 0, 0);
    move(57, 31);
    canvasPass(false, 400, 400);  // another window is active: nothing is sampled
    canvasLeftClick();
    // Step 1 does not snap, so the stored point equals the pointer of the active pass, not the
    // later (400, 400).
    EXPECT_EQ(canvas.firstX, 57);
    EXPECT_EQ(canvas.firstY, 31);
}

// ---- Straight line -----------------------------------------------------------

TEST_F(Tools, StraightLineAxisRule) {
    // fx, fy is the first click, px, py the second, and x1..y2 the stored ends after snapping to
    // 10 and the axis rule. For (22, 21) from (20, 20), both snap back to (20, 20), dx and dy are
    // both 0, and the tie gives a one-pixel vertical line.
    struct Case { int fx, fy, px, py; int x1, y1, x2, y2; };
    const Case cases[] = {
        {20, 20, 57, 31, 20, 20, 60, 20},      // dx 40 > dy 10: horizontal
        {20, 20, 31, 57, 20, 20, 20, 60},      // vertical
        {20, 20, 40, 40, 20, 20, 20, 40},      // a tie is vertical
        {20, 20, 22, 21, 20, 20, 20, 20},      // the first point again: one pixel
        {100, 100, 52, 108, 100, 100, 50, 100}, // leftwards
        {300, 300, 310, 150, 300, 300, 300, 150},  // upwards
    };
    // The mode is set without any tool window, yet the stored snapStep is "10", so this tool snaps
    // on the 10 grid whatever the line settings hold.
    canvas.toolMode = toolStraightLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        clearPage();
        click(c.fx, c.fy);
        click(c.px, c.py);
        ASSERT_EQ(activeList().size(), 1u);
        const DrawingElement& e = activeList()[0];
        EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.x2, e.y2}), std::vector<int>({c.x1, c.y1, c.x2, c.y2}));
        EXPECT_EQ(e.catalogName, "Linie");
        EXPECT_EQ(e.kind, "Linie");
        EXPECT_EQ(e.variant, 1);
        EXPECT_EQ(e.snapStep, "10");
        EXPECT_EQ(e.formOrText, "gerade");
        EXPECT_EQ(e.styleOrFont, "Linie");
        EXPECT_EQ(e.sizeOrLibrary, "");
        // Min and max order the corners, so a leftwards or upwards line has the same extent as its
        // mirror.
        const std::set<Cell> extent = box(std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2),
                                          std::max(c.y1, c.y2));
        // The hit map holds the element's number on exactly the line's pixels, no more.
        EXPECT_EQ(cellsOf(e.number), extent);
        for (const Cell& cell : extent) EXPECT_EQ(getPixel(pageImage, cell.first, cell.second), colourBlack);
        // After the second click no first point is pending, so the next click starts a new line.
        EXPECT_EQ(canvas.firstPointSet, 0);
    }
}

TEST_F(Tools, RubberBandFollowsThePointerUntilTheSecondClick) {
    canvas.toolMode = toolStraightLine;
    move(100, 100);
    // The preview counts as shown from the first pass, even though nothing was drawn.
    EXPECT_EQ(canvas.previewShown, 1);
    EXPECT_EQ(fakeUi.picturesShown, 0);  // no first point: nothing drawn

    click(20, 20);
    move(57, 31);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Display);
    Raster shown = fakeUi.shownPicture;
    // From (20, 20), pointer (57, 31) snaps to (60, 30). dx 40 beats dy 10, so the preview is the
    // horizontal run x 20 to 60 on row 20: 41 red pixels.
    EXPECT_EQ(countColour(shown, colourRed), 41);
    for (int x = 20; x <= 60; ++x) EXPECT_EQ(getPixel(shown, x, 20), colourRed);
    // The red is drawn only into the picture handed to the UI. displayImage is put back to the
    // page, and the page itself holds no red.
    EXPECT_TRUE(samePixels(displayImage, pageImage));  // the next pass starts clean
    EXPECT_EQ(countColour(pageImage, colourRed), 0);
    EXPECT_EQ(canvas.secondX, 60);
    EXPECT_EQ(canvas.secondY, 20);

    canvasLeftClick();
    // Once the line is placed no first point is pending, so the following move shows no new
    // picture. The last picture shown already has no red.
    const int shownBefore = fakeUi.picturesShown;
    move(200, 200);
    EXPECT_EQ(fakeUi.picturesShown, shownBefore);
    EXPECT_EQ(countColour(fakeUi.shownPicture, colourRed), 0);

    // Leaving the canvas takes the preview back.
    click(300, 300);
    move(400, 310);
    move(0, 310);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
    EXPECT_EQ(canvas.previewShown, 0);
    EXPECT_EQ(countColour(fakeUi.shownPicture, colourRed), 0);
}

// ---- Line tool -----------------------------------------------------------------

TEST_F(Tools, LineToolStoresFormAndStyleFromItsSettings) {
    // With step 5, pointer (73, 41) snaps to (75, 40) and any angle keeps both axes. With step 2
    // and any angle off, it snaps to (72, 40), dx 62 beats dy 30, and the end is forced onto row
    // 10.
    struct Case { int step, anyAngle, dotted, dotStyle; int px, py; const char* form; const char* style;
                  int x2, y2; };
    const Case cases[] = {
        {1, 1, 0, 0, 73, 41, "schraeg", "Linie", 73, 41},
        {1, 1, 1, 3, 73, 41, "schraeg", "StrichStrich", 73, 41},
        {5, 1, 1, 1, 73, 41, "schraeg", "PunktPunkt", 75, 40},
        {2, 0, 1, 2, 73, 41, "gerade", "PunktStrich", 72, 10},
        {10, 0, 0, 0, 73, 41, "gerade", "Linie", 70, 10},
        {1, 0, 1, 1, 13, 81, "gerade", "PunktPunkt", 10, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " " << c.style << " step " << c.step);
        clearPage();
        lineTool(c.step, c.anyAngle, c.dotted, c.dotStyle);
        // (10, 10) lies on every step's grid, so the first point is the same in all cases.
        click(10, 10);
        click(c.px, c.py);
        ASSERT_EQ(activeList().size(), 1u);
        const DrawingElement& e = activeList()[0];
        EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.x2, e.y2}), std::vector<int>({10, 10, c.x2, c.y2}));
        // The step is stored as its decimal text.
        EXPECT_EQ(e.snapStep, std::to_string(c.step));
        EXPECT_EQ(e.formOrText, c.form);
        EXPECT_EQ(e.styleOrFont, c.style);
        EXPECT_EQ(e.kind, "Linie");
        EXPECT_EQ(e.catalogName, "Linie");
    }
}

TEST_F(Tools, PatternedLineDrawsItsPatternButPreviewsSolid) {
    // Step 1, so the ends stay at (100, 50) and (117, 50). dy 2 is below dx 17, so the line runs
    // along row 50.
    lineTool(1, 0, 1, 2);  // dash-dot
    click(100, 50);
    move(117, 52);
    for (int x = 100; x <= 117; ++x) EXPECT_EQ(getPixel(fakeUi.shownPicture, x, 50), colourRed) << x;
    canvasLeftClick();
    // Dash-dot as the page shows it: the black pixels repeat every 8 from the first point, as a
    // run of three, a gap of two, one pixel and a gap of two.
    const std::set<int> set = {100, 101, 102, 105, 108, 109, 110, 113, 116};
    for (int x = 100; x <= 117; ++x)
        EXPECT_EQ(getPixel(pageImage, x, 50) == colourBlack, set.count(x) == 1) << x;
    // The gaps in the pattern still hit, so the element can be picked anywhere along its length.
    EXPECT_EQ(cellsOf(canvas.lastAddedNumber), box(100, 50, 117, 50));  // the whole extent
}

TEST_F(Tools, AnyAngleLinePreviewIsNotForcedOntoAnAxis) {
    lineTool(1, 1, 0, 0);
    click(10, 10);
    move(73, 41);
    EXPECT_EQ(getPixel(fakeUi.shownPicture, 73, 41), colourRed);
    EXPECT_EQ(getPixel(fakeUi.shownPicture, 10, 10), colourRed);
    // An axis-forced line would have run through (73, 10). Its absence shows the preview goes
    // straight to the pointer.
    EXPECT_NE(getPixel(fakeUi.shownPicture, 73, 10), colourRed);
}

// ---- Rectangle and point -----------------------------------------------------

TEST_F(Tools, RectangleFromEitherCornerStoresTheClickOrderAndCoversAllSides) {
    struct Case { int ax, ay, bx, by; int x1, y1, x2, y2; };
    // Snapped to 10, (23, 18) is (20, 20) and (61, 44) is (60, 40). The stored corners keep the
    // order of the clicks, and for the third case the top-right corner comes first.
    const Case cases[] = {
        {23, 18, 61, 44, 20, 20, 60, 40},
        {61, 44, 23, 18, 60, 40, 20, 20},
        {61, 18, 23, 44, 60, 20, 20, 40},
    };
    std::set<Cell> outline;
    // The four sides without the interior. The corners are inserted twice, but the set keeps one
    // copy of each.
    for (int x = 20; x <= 60; ++x) outline.insert({x, 20}), outline.insert({x, 40});
    for (int y = 20; y <= 40; ++y) outline.insert({20, y}), outline.insert({60, y});
    rectangleTool(10, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay);
        clearPage();
        click(c.ax, c.ay);
        click(c.bx, c.by);
        ASSERT_EQ(activeList().size(), 1u);
        const DrawingElement& e = activeList()[0];
        EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.x2, e.y2}), std::vector<int>({c.x1, c.y1, c.x2, c.y2}));
        EXPECT_EQ(e.kind, "Rechteck");
        EXPECT_EQ(e.catalogName, "Rechteck");
        EXPECT_EQ(e.formOrText, "gerade");
        EXPECT_EQ(e.styleOrFont, "Linie");
        EXPECT_EQ(e.snapStep, "10");
        // Only the sides hit, so a click inside the rectangle does not pick it.
        EXPECT_EQ(cellsOf(e.number), outline);
        for (const Cell& cell : outline) EXPECT_EQ(getPixel(pageImage, cell.first, cell.second), colourBlack);
    }
}

TEST_F(Tools, DashedRectanglePreviewsSolidRed) {
    // Step 1, dashed (style 3), so the corners stay exactly at the clicked pixels.
    rectangleTool(1, 1, 3);
    click(100, 100);
    move(113, 106);
    int red = 0;
    for (int x = 100; x <= 113; ++x) red += (getPixel(fakeUi.shownPicture, x, 100) == colourRed) + (getPixel(fakeUi.shownPicture, x, 106) == colourRed);
    // Top row 100 and bottom row 106, each running x 100 to 113: 14 red pixels each, 28 in all,
    // with no gaps from the dash pattern.
    EXPECT_EQ(red, 28);
    canvasLeftClick();
    EXPECT_EQ(added().styleOrFont, "StrichStrich");
    // The right side starts its own pattern at the top-right corner.
    const std::set<int> dashed = {100, 101, 102, 106, 107, 108, 112, 113};
    for (int x = 100; x <= 113; ++x)
        EXPECT_EQ(getPixel(pageImage, x, 100) == colourBlack, dashed.count(x) == 1) << x;
}

TEST_F(Tools, PointsSitOnGridIntersections) {
    struct Case { int px, py; int x1, y1; };
    // The stored corner lies one pixel up and left of the grid point, and the point fills the 3 by
    // 3 block from there. Pointer (57, 31) stores (49, 29) and fills 49-51 by 29-31, centred on
    // (50, 30).
    const Case cases[] = {{57, 31, 49, 29}, {19, 11, 9, 9}, {5, 5, -1, -1}, {880, 574, 879, 569}};
    dispatchCommand(cmdPointTool);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        clearPage();
        move(c.px, c.py);
        // The preview covers exactly the pixels a click fills.
        std::set<Cell> red;
        for (int y = 0; y < pageHeight; ++y)
            for (int x = 0; x < pageWidth; ++x)
                if (getPixel(fakeUi.shownPicture, x, y) == colourRed) red.insert({x, y});
        canvasLeftClick();
        ASSERT_EQ(activeList().size(), 1u);
        const DrawingElement& e = activeList()[0];
        EXPECT_EQ(e.x1, c.x1);
        EXPECT_EQ(e.y1, c.y1);
        EXPECT_EQ(e.kind, "Punkt");
        EXPECT_EQ(e.catalogName, "Punkt");
        // All four strings are joined, so an empty result means each of them is empty.
        EXPECT_EQ(e.snapStep + e.formOrText + e.styleOrFont + e.sizeOrLibrary, "");
        std::set<Cell> black, cells;
        // black keeps only cells inside the page picture, while cells keeps each cell with no
        // negative coordinate. For (5, 5) the corner is (-1, -1), and both sets drop that row and
        // column.
        for (const Cell& cell : box(c.x1, c.y1, c.x1 + 2, c.y1 + 2)) {
            if (cell.first >= 0 && cell.second >= 0) cells.insert(cell);
            if (cell.first >= 0 && cell.second >= 0 && cell.first < pageWidth && cell.second < pageHeight)
                black.insert(cell);
        }
        EXPECT_EQ(red, black);
        for (const Cell& cell : black) EXPECT_EQ(getPixel(pageImage, cell.first, cell.second), colourBlack);
        EXPECT_EQ(cellsOf(e.number), cells);  // cells off the map are skipped
    }
}

TEST_F(Tools, NewPointIsShownByTheNextPass) {
    dispatchCommand(cmdPointTool);
    move(57, 31);
    const int shown = fakeUi.picturesShown;
    canvasLeftClick();
    // The new point reaches the screen only with the next pass, which draws it black at its centre
    // (50, 30) together with the red preview at the new pointer.
    EXPECT_EQ(fakeUi.picturesShown, shown);  // the click itself shows nothing
    move(200, 200);
    EXPECT_EQ(getPixel(fakeUi.shownPicture, 50, 30), colourBlack);
    EXPECT_EQ(getPixel(fakeUi.shownPicture, 200, 200), colourRed);
    // The point tool stays active after placing a point.
    EXPECT_EQ(canvas.toolMode, toolPoint);
}

// ---- Text ------------------------------------------------------------------

TEST_F(Tools, HorizontalTextSnapsAndStoresItsSettings) {
    textTool_(10, 0, "Schalter K1");
    move(33, 47);
    // The move alone stores the snapped point, so the preview and the click use the same (30, 50).
    EXPECT_GT(countColour(fakeUi.shownPicture, colourRed), 0);  // a red preview at the snapped point
    EXPECT_EQ(canvas.firstX, 30);
    EXPECT_EQ(canvas.firstY, 50);
    canvasLeftClick();
    canvasLeftClick();  // the tool stays: a second, independent copy
    ASSERT_EQ(activeList().size(), 2u);
    // Each click adds its own element with a fresh number, and added() then finds the second one.
    EXPECT_NE(activeList()[0].number, activeList()[1].number);
    const DrawingElement& e = added();
    EXPECT_EQ(e.kind, "Text");
    EXPECT_EQ(e.catalogName, "Text");
    EXPECT_EQ(e.variant, 1);
    EXPECT_EQ(e.x1, 30);
    EXPECT_EQ(e.y1, 50);
    EXPECT_EQ(e.snapStep, "10");
    EXPECT_EQ(e.formOrText, "Schalter K1");
    EXPECT_EQ(e.styleOrFont, "DejaVu Sans");
    EXPECT_EQ(e.sizeOrLibrary, "12");
    int w = 0, h = 0;
    measureText(loadTextFont("DejaVu Sans", 12), "Schalter K1", w, h);
    ASSERT_GT(w, 20);
    // The box is inclusive, so the text hits a block of w + 1 by h + 1 cells from the snapped
    // point.
    EXPECT_EQ(cellsOf(e.number), box(30, 50, 30 + w, 50 + h));
    EXPECT_EQ(canvas.toolMode, toolText);
}

TEST_F(Tools, VerticalTextIsTurnedToReadUpwards) {
    // Only the leading "I" has ink, and the blanks stretch the text so its turned height is well
    // above the 12 rows the letter may use.
    textTool_(1, 1, "I        ");
    const Raster& t = textTool.turnedText;
    // Turning swaps the sides: the turned width is the text height and its height the text width.
    EXPECT_EQ(t.width, textTool.textHeight);
    EXPECT_EQ(t.height, textTool.textWidth);
    ASSERT_GT(t.height, 30);
    // Only the first letter has ink: it lies in the bottom rows.
    int red = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (getPixel(t, x, y) == colourRed) {
                ++red;
                // The first letter sits in the bottom rows, so the text reads from bottom to top.
                EXPECT_GE(y, t.height - 12);
            }
    EXPECT_GT(red, 5);

    click(200, 100);
    const DrawingElement& e = added();
    // Variant 2 marks vertical text. Horizontal text stores variant 1.
    EXPECT_EQ(e.variant, 2);
    EXPECT_EQ(cellsOf(e.number), box(200, 100, 200 + t.width, 100 + t.height));
    EXPECT_EQ(countColour(t, colourRed), red);  // the picture stays red for the preview
}

TEST_F(Tools, HorizontalTextShowsTheLineBeneathAndVerticalTextHidesIt) {
    for (int vertical : {0, 1}) {
        SCOPED_TRACE(vertical);
        clearPage();
        canvas.toolMode = toolStraightLine;
        // A vertical line on column 100 from y 100 to 300, which the blank text box will cover.
        click(100, 100);
        click(100, 300);
        const std::string blanks(8, ' ');  // the text box without glyphs
        textTool_(1, vertical, blanks);
        click(90, 150);
        int w = 0, h = 0;
        measureText(textTool.textFontHandle, blanks, w, h);
        // A turned box swaps width and height. Starting at x 90, a width over 10 reaches column
        // 100, and the second ASSERT keeps the box bottom above the line's end at 300.
        const int boxW = vertical ? h : w, boxH = vertical ? w : h;
        ASSERT_GT(boxW, 10);
        ASSERT_LT(150 + boxH, 300);
        // Under a horizontal box the line stays black, while a vertical box paints its whole area
        // white over the line.
        for (int y = 150; y < 150 + boxH; ++y)
            EXPECT_EQ(getPixel(pageImage, 100, y), vertical ? colourWhite : colourBlack) << y;
        // The pixel just below the box shows the line itself is still there.
        EXPECT_EQ(getPixel(pageImage, 100, 150 + boxH), colourBlack);
    }
}

TEST_F(Tools, TurningNeedsTheTextBaseImage) {
    // Deletes the base image from the images folder, so building the turned picture cannot load
    // it.
    ASSERT_EQ(std::remove((shell.imagesFolder + "karte.bmp").c_str()), 0);
    canvas.textContent = "X";
    ASSERT_TRUE(loadTextToolFont());
    // A 3 by 4 picture set beforehand, so any change to turnedText by the failed build shows up.
    textTool.turnedText = makeRaster(3, 4);
    EXPECT_FALSE(buildTurnedText());
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    // The notice text must match the one noticeReportText builds for an image-load report on that
    // same path.
    EXPECT_EQ(fakeUi.messages[0].text, noticeReportText(FatalReport::ImageLoad, shell.imagesFolder + "karte.bmp").text);
    EXPECT_EQ(textTool.turnedText.width, 3) << "the turned text is left as it was";
    EXPECT_EQ(textTool.turnedText.height, 4);
}

// ---- Commands and switching tools ----------------------------------------------

TEST_F(Tools, PendingFirstPointIsCompletedByTheNextTwoClickTool) {
    rectangleTool(10, 0, 1);
    // The rectangle tool snaps the first point to (20, 20). Switching to the straight line keeps
    // it pending.
    click(23, 18);
    dispatchCommand(cmdStraightLineTool);
    EXPECT_EQ(canvas.toolMode, toolStraightLine);
    // (57, 31) snaps to (60, 30). The axis rule makes it horizontal, so the line ends at (60, 20).
    click(57, 31);
    ASSERT_EQ(activeList().size(), 1u);
    const DrawingElement& e = activeList()[0];
    EXPECT_EQ(e.kind, "Linie");
    EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.x2, e.y2}), std::vector<int>({20, 20, 60, 20}));

    // The straight line tool takes (400, 400) as a new first point, and the any-angle line tool
    // then finishes the line from it with step 1.
    click(400, 400);
    lineTool(1, 1, 0, 0);
    click(455, 433);
    EXPECT_EQ(added().formOrText, "schraeg");
    EXPECT_EQ(std::vector<int>({added().x1, added().y1, added().x2, added().y2}),
              std::vector<int>({400, 400, 455, 433}));
}

TEST_F(Tools, ToolCommands) {
    // id is a raw command number. mode, status, selection and the three window flags are what that
    // command must leave behind.
    struct Case { int id; int mode; std::string status; int selection; int line, rect, text; };
    const Case cases[] = {
        {211, toolPointer, " " + lang(361), 1, 0, 0, 0},
        {210, toolFrameSelect, " " + lang(362), 0, 0, 0, 0},
        {217, toolPoint, " " + lang(374), 0, 0, 0, 0},
        {218, toolStraightLine, " " + lang(373), 0, 0, 0, 0},
        {219, toolIdle, "", 0, 1, 0, 0},
        {220, toolIdle, "", 0, 0, 0, 1},
        {221, toolIdle, "", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        resetFakeUi();
        // Each case starts from the same state, with a tool active, an element hovered, a
        // selection and an old status hint, so each expectation shows what the command itself
        // changed.
        canvas.toolMode = toolRectangle;
        canvas.hoveredNumber = 5;
        canvas.selectionActive = 1;
        fakeUi.status[1] = "old hint";
        // Commands 219 to 221 open the line, text and rectangle windows and leave the tool idle
        // with an empty hint. 211 keeps the selection and clears the hover, and the others clear
        // the selection.
        dispatchCommand(c.id);
        EXPECT_EQ(canvas.toolMode, c.mode);
        EXPECT_EQ(fakeUi.status[1], c.status);
        EXPECT_EQ(canvas.selectionActive, c.selection);
        EXPECT_EQ(fakeUi.dialog(DialogId::Line).opened, c.line);
        EXPECT_EQ(fakeUi.dialog(DialogId::Rectangle).opened, c.rect);
        EXPECT_EQ(fakeUi.dialog(DialogId::Text).opened, c.text);
        if (c.id == 211) {
            EXPECT_EQ(canvas.hoveredNumber, 0);
        }
        if (c.id == 217 || c.id == 218) {
            EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
        }
    }

    // Without a project they do nothing.
    dispatchCommand(cmdCloseProject);
    ASSERT_EQ(openProjectCount, 0);
    for (const Case& c : cases) {
        resetFakeUi();
        canvas.toolMode = toolIdle;
        dispatchCommand(c.id);
        EXPECT_EQ(canvas.toolMode, toolIdle) << c.id;
        EXPECT_EQ(fakeUi.dialog(DialogId::Line).opened + fakeUi.dialog(DialogId::Rectangle).opened + fakeUi.dialog(DialogId::Text).opened, 0);
    }
}

TEST_F(Tools, RightClickReopensTheToolWindowAndTakesThePreviewBack) {
    struct Case { int mode; int line, rect, text; };
    const Case cases[] = {{toolLine, 1, 0, 0}, {toolRectangle, 0, 1, 0}, {toolText, 0, 0, 1},
                          {toolStraightLine, 0, 0, 0}, {toolPoint, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        resetFakeUi();
        canvas.toolMode = c.mode;
        move(300, 300);
        // The move shows the preview, so the right click has something to take back.
        ASSERT_EQ(canvas.previewShown, 1);
        canvasRightClick();
        EXPECT_EQ(fakeUi.dialog(DialogId::Line).opened, c.line);
        EXPECT_EQ(fakeUi.dialog(DialogId::Rectangle).opened, c.rect);
        EXPECT_EQ(fakeUi.dialog(DialogId::Text).opened, c.text);
        const bool opened = c.line + c.rect + c.text > 0;
        // Only line, rectangle and text own a window. For them the right click reopens it, goes
        // idle, takes the preview back and shows the page. The straight line and the point keep
        // their mode and their preview.
        EXPECT_EQ(canvas.toolMode, opened ? toolIdle : c.mode);
        EXPECT_EQ(canvas.previewShown, opened ? 0 : 1);
        if (opened) {
            EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
        }
        // Cleared by hand so the next case's ASSERT proves its own move set the flag, not a
        // leftover 1 from this case.
        canvas.previewShown = 0;
    }
}

TEST_F(Tools, EscapeRemovesThePreview) {
    rectangleTool(10, 0, 1);
    click(100, 100);
    move(200, 200);
    ASSERT_GT(countColour(fakeUi.shownPicture, colourRed), 0);
    dispatchCommand(cmdLeaveTool);
    // After leaving the tool, the shown picture is the page itself, with no red left.
    EXPECT_EQ(countColour(fakeUi.shownPicture, colourRed), 0);
    EXPECT_TRUE(samePixels(fakeUi.shownPicture, pageImage));
    EXPECT_EQ(canvas.previewShown, 0);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    const int shown = fakeUi.picturesShown;
    // In idle mode a move shows no picture at all.
    move(250, 250);
    EXPECT_EQ(fakeUi.picturesShown, shown);
}

TEST_F(Tools, EscapeAbandonsAPendingFirstPoint) {
    for (int tool : {int(cmdStraightLineTool), int(cmdRectangleTool)}) {
        SCOPED_TRACE(tool);
        clearPage();
        // The rectangle is set up as its window's OK would leave it, while the straight line comes
        // from its own command.
        if (tool == cmdRectangleTool) rectangleTool(10, 0, 1);
        else dispatchCommand(tool);
        click(100, 100);
        dispatchCommand(cmdLeaveTool);
        if (tool == cmdRectangleTool) rectangleTool(10, 0, 1);
        else dispatchCommand(tool);
        // With the pending point dropped, this click starts a new shape. The list stays empty
        // until the next click finishes it at x 300.
        click(300, 100);  // a first point again, not the end of a shape from (100, 100)
        EXPECT_TRUE(activeList().empty());
        click(300, 200);
        ASSERT_EQ(activeList().size(), 1u);
        EXPECT_EQ(activeList()[0].x1, 300);
    }
}

// ---- Placed elements are what the page redraw draws ----------------------------

struct Placement {
    // Names the case in the failure trace.
    const char* name;
    // Places one element on a cleared page by driving the tool as the user would.
    std::function<void()> place;
};

TEST_F(Tools, PlacedElementsMatchTheRedrawAndAreRecordedAsEdits) {
    auto twoClicks = [](int ax, int ay, int bx, int by) { click(ax, ay); click(bx, by); };
    // Sixty W's measure wider than the page, so the vertical text placed near the top runs off the
    // page and only the part within it is drawn.
    const std::string longText(60, 'W');  // wider than the page: the mask keeps a part
    const std::vector<Placement> cases = {
        {"straight line", [&] { canvas.toolMode = toolStraightLine; twoClicks(120, 130, 487, 141); }},
        {"line solid", [&] { lineTool(1, 0, 0, 0); twoClicks(121, 133, 131, 402); }},
        {"line dotted", [&] { lineTool(2, 0, 1, 1); twoClicks(121, 133, 487, 141); }},
        {"line dash-dot", [&] { lineTool(5, 0, 1, 2); twoClicks(487, 133, 121, 141); }},
        {"line dashed", [&] { lineTool(1, 0, 1, 3); twoClicks(121, 433, 124, 133); }},
        {"any angle solid", [&] { lineTool(1, 1, 0, 0); twoClicks(121, 133, 487, 341); }},
        {"any angle dotted", [&] { lineTool(1, 1, 1, 1); twoClicks(487, 341, 121, 133); }},
        {"any angle dash-dot", [&] { lineTool(1, 1, 1, 2); twoClicks(300, 20, 310, 500); }},
        {"any angle dashed", [&] { lineTool(1, 1, 1, 3); twoClicks(50, 50, 250, 250); }},
        {"any angle one pixel", [&] { lineTool(1, 1, 0, 0); twoClicks(77, 77, 77, 77); }},
        {"rectangle solid", [&] { rectangleTool(1, 0, 1); twoClicks(401, 303, 117, 121); }},
        {"rectangle dotted", [&] { rectangleTool(2, 1, 1); twoClicks(117, 121, 401, 303); }},
        {"rectangle dash-dot", [&] { rectangleTool(5, 1, 2); twoClicks(401, 121, 117, 303); }},
        {"rectangle dashed", [&] { rectangleTool(10, 1, 3); twoClicks(117, 303, 401, 121); }},
        {"point", [&] { dispatchCommand(cmdPointTool); click(457, 231); }},
        {"text horizontal", [&] { textTool_(1, 0, "Motor M1 (400 V)"); click(333, 247); }},
        {"text vertical", [&] { textTool_(2, 1, "Sicherung F3"); click(333, 247); }},
        {"text vertical, larger than the page", [&] { textTool_(5, 1, longText); click(333, 20); }},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        clearPage();
        // The flag and the Save menu item are cleared first, so the checks below show that placing
        // the element set them again.
        modifiedFlags[size_t(activeSlot)] = 0;
        fakeUi.menuEnabled[cmdSave] = false;
        const int undoBefore = undoState.undoCount;
        c.place();
        ASSERT_EQ(activeList().size(), 1u);
        // One placement adds exactly one undo step and leaves the undo position at the newest
        // step.
        EXPECT_EQ(undoState.undoCount, undoBefore + 1);
        EXPECT_EQ(undoState.undoPosition, undoState.undoCount);
        EXPECT_EQ(modifiedFlags[size_t(activeSlot)], 1);
        EXPECT_TRUE(fakeUi.menuEnabled.at(cmdSave));

        // The picture and the inner hit cells are copied before the redraw overwrites them.
        const Raster placed = pageImage;
        const std::vector<int32_t> placedCells = innerCells();
        EXPECT_GT(countColour(placed, colourBlack), 0);
        // The redraw rebuilds the page from the element list alone, so equal pixels mean the tool
        // drew what the stored element describes.
        redrawPage();
        EXPECT_TRUE(samePixels(pageImage, placed));
        // The redraw leaves the outermost cells empty where a tool may write them.
        EXPECT_TRUE(placedCells == innerCells());
    }
}

TEST_F(Tools, PlacedPageComesBackTheSameAfterSavingAndReopening) {
    canvas.toolMode = toolStraightLine;
    // The comma operator runs the two clicks in order, one shape per line.
    click(20, 20), click(200, 24);
    lineTool(1, 1, 1, 2);
    click(30, 40), click(300, 170);
    rectangleTool(5, 1, 3);
    click(400, 300), click(600, 380);
    dispatchCommand(cmdPointTool);
    click(700, 100);
    textTool_(1, 0, "Klemme X1");
    click(50, 450);
    textTool_(1, 1, "Relais K2");
    click(800, 300);
    const Raster placed = pageImage;

    dispatchCommand(cmdSave);  // save
    dispatchCommand(cmdCloseProject);  // close
    ASSERT_EQ(openProjectCount, 0);
    // The next open-file prompt of the fake UI answers with the project file under the test
    // directory.
    fakeUi.openFileAnswers.push_back(dir + "Projects/plan.vql");
    dispatchCommand(cmdOpenProject);
    ASSERT_EQ(openProjectCount, 1);
    // Six elements: straight line, line, rectangle, point and two texts.
    EXPECT_EQ(activeList().size(), 6u);
    EXPECT_TRUE(samePixels(pageImage, placed));
}

// Each tool mode has exactly one row, and each row shows something in the
// canvas pass and acts on a left click; only a move mode's row names a drop
// hint. Idle has none, so the canvas does nothing.
TEST(ToolTable, EveryToolHasOneRow) {
    const int modes[] = {toolPointer, toolPlaceSymbol, toolStraightLine, toolLine, toolRectangle, toolPoint,
                         toolText, toolFrameSelect, toolPaste, toolMoveSymbol, toolMoveLine, toolMoveRectangle,
                         toolMovePoint, toolMoveText};
    const int moveModes[] = {toolMoveSymbol, toolMoveLine, toolMoveRectangle, toolMovePoint, toolMoveText};
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        int rows = 0;
        // Counts matching rows by hand, since toolRow alone would find only one of several
        // duplicate rows.
        for (const ToolRow& row : toolTable()) rows += row.mode == mode ? 1 : 0;
        EXPECT_EQ(rows, 1);
        const ToolRow* row = toolRow(mode);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->preview, nullptr);
        EXPECT_NE(row->leftClick, nullptr);
        const bool moves = std::find(std::begin(moveModes), std::end(moveModes), mode) != std::end(moveModes);
        // A drop hint is set exactly for the five move modes.
        EXPECT_EQ(row->dropHint != Text{}, moves);
    }
    // Each listed mode has one row, so equal sizes leave no room for a row of any other mode.
    EXPECT_EQ(toolTable().size(), std::size(modes)) << "a row of a mode the list above lacks";
    EXPECT_EQ(toolRow(toolIdle), nullptr);
}

}  // namespace
