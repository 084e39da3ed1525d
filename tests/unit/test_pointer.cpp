// Pointer mode's hover highlight, driven as the user drives it: the pointer
// command through the dispatcher and pointer movement through the canvas pass.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/shell.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "canvas/tool_windows.h"
#include "canvas/symbols.h"
#include "library/catalogue.h"
#include "project/undo.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/text.h"
#include "settings/preferences.h"
#include "base/messages.h"
#include "test_env.h"

#include <glib/gstdio.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

std::string maskBytes(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return s;
}

DrawingElement element(const std::string& kind, int x1, int y1, int x2 = 0, int y2 = 0,
                       const std::string& form = "", const std::string& style = "", const std::string& size = "",
                       int variant = 1, int page = 1) {
    return makeElement(kind, x1, y1, x2, y2, form, style, size, variant, page);
}

struct Hover : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        ASSERT_EQ(openProjectCount, 1);
        fakeUi.capturePictures = true;
        // A cross of five pixels in a 3 x 3 box: the other four are transparent.
        writeMask("pruef", "kreuz", 1, maskBytes({3, 3, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }

    void writeMask(const std::string& library, const std::string& symbol, int variant, const std::string& bytes) {
        const std::string folder = shell.symbolFolder + library + "/" + symbol;
        g_mkdir_with_parents(folder.c_str(), 0755);
        writeTextFile(folder + "/" + std::to_string(variant) + ".lst", bytes);
    }

    // The elements as the shown page, drawn afresh, in Pointer mode.
    static void showPage(const std::vector<DrawingElement>& elements) {
        activeList() = elements;
        redrawPage();
        dispatchCommand(cmdPointer);
    }
    static void move(int x, int y) { canvasPass(true, x, y); }

    static std::set<Cell> pixelsOf(const Raster& r, uint32_t colour, int x0 = 0, int y0 = 0, int x1 = pageWidth - 1,
                                   int y1 = pageHeight - 1) {
        std::set<Cell> cells;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (getPixel(r, x, y) == colour) cells.insert({x, y});
        return cells;
    }
    // Pixels where two pictures of the page differ.
    static std::set<Cell> changed(const Raster& a, const Raster& b) {
        std::set<Cell> cells;
        for (int y = 0; y < pageHeight; ++y)
            for (int x = 0; x < pageWidth; ++x)
                if (getPixel(a, x, y) != getPixel(b, x, y)) cells.insert({x, y});
        return cells;
    }
    static bool samePixels(const Raster& a, const Raster& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }
    static std::set<Cell> outline(int xa, int ya, int xb, int yb) {
        std::set<Cell> cells;
        for (int x = std::min(xa, xb); x <= std::max(xa, xb); ++x) cells.insert({x, ya}), cells.insert({x, yb});
        for (int y = std::min(ya, yb); y <= std::max(ya, yb); ++y) cells.insert({xa, y}), cells.insert({xb, y});
        return cells;
    }
};

// What one hover shows, compared with the clean page.
struct Shown {
    Raster page;     // pageImage before the hover
    Raster picture;  // what the canvas shows after it
};

TEST_F(Hover, EveryKindIsDrawnInGreenOverTheCleanPage) {
    struct Case {
        const char* name;
        DrawingElement e;
        int hx, hy;  // a pixel of the element where the pointer rests
        std::function<void(const Shown&)> check;
    };
    auto onlyGreen = [](const std::set<Cell>& want) {
        return [want](const Shown& s) {
            EXPECT_EQ(pixelsOf(s.picture, colourGreen), want);
            EXPECT_EQ(changed(s.page, s.picture), want);
        };
    };
    // One green pixel per step along the longer axis, both end points included.
    auto solidSlant = [](int x1, int y1, int x2, int y2) {
        return [=](const Shown& s) {
            const std::set<Cell> green = pixelsOf(s.picture, colourGreen);
            EXPECT_EQ(green.size(), size_t(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
            EXPECT_EQ(green.count({x1, y1}), 1u);
            EXPECT_EQ(green.count({x2, y2}), 1u);
            std::set<int> columns;
            for (const Cell& c : green) columns.insert(c.first);
            EXPECT_EQ(columns.size(), green.size());
            EXPECT_EQ(changed(s.page, s.picture), green);
        };
    };
    // Text glyphs: full coverage is pure black on the page and pure green
    // on the canvas; nothing outside the box changes, and the white blanks
    // between the letters stay white (transparent) or white (vertical box).
    auto textCheck = [](int x0, int y0, int w, int h) {
        return [=](const Shown& s) {
            const std::set<Cell> black = pixelsOf(s.page, colourBlack, x0, y0, x0 + w - 1, y0 + h - 1);
            EXPECT_GT(black.size(), 10u);
            EXPECT_EQ(pixelsOf(s.picture, colourGreen, x0, y0, x0 + w - 1, y0 + h - 1), black);
            EXPECT_TRUE(pixelsOf(s.picture, colourBlack, x0, y0, x0 + w - 1, y0 + h - 1).empty());
            for (const Cell& c : changed(s.page, s.picture)) {
                EXPECT_GE(c.first, x0);
                EXPECT_LT(c.first, x0 + w);
                EXPECT_GE(c.second, y0);
                EXPECT_LT(c.second, y0 + h);
            }
            EXPECT_FALSE(pixelsOf(s.picture, colourWhite, x0, y0, x0 + w - 1, y0 + h - 1).empty());
        };
    };
    const TextFont font = loadTextFont("DejaVu Sans", 14);
    ASSERT_TRUE(font.valid());
    int tw = 0, th = 0;
    measureText(font, "I     K1", tw, th);
    ASSERT_GT(tw, 30);
    // An unknown font falls back to the text window's preference, on the page and in the highlight alike.
    int fw = 0, fh = 0;
    {
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf));
        selectGroup(pf, "Fenster Text");
        writeText(pf, "Schriftart", "DejaVu Sans");
        writeInteger(pf, "Schriftgroesse", 16);
        ASSERT_TRUE(closePreferences(pf));
        // The fallback's measure is what the page used: read it back from the hit cells.
        activeList() = {element("Text", 500, 400, 0, 0, "I     K1", "Keine Schrift", "14")};
        redrawPage();
        for (int x = 500; hitMapGet(x, 400) == 1; ++x) fw = x - 500;
        for (int y = 400; hitMapGet(500, y) == 1; ++y) fh = y - 400;
        ASSERT_GT(fw, 10);
    }

    const std::vector<Case> cases = {
        {"dotted straight line", element("Linie", 100, 100, 200, 100, "gerade", "PunktPunkt"), 101, 100,
         onlyGreen(outline(100, 100, 200, 100))},
        {"dash-dot vertical line upwards", element("Linie", 130, 300, 130, 120, "gerade", "PunktStrich"), 130, 201,
         onlyGreen(outline(130, 120, 130, 300))},
        {"dashed line at an angle", element("Linie", 100, 100, 300, 251, "schraeg", "StrichStrich"), 100, 100,
         solidSlant(100, 100, 300, 251)},
        {"point", element("Punkt", 300, 300), 301, 302, onlyGreen({{300, 300}, {301, 300}, {302, 300},
                                                                   {300, 301}, {301, 301}, {302, 301},
                                                                   {300, 302}, {301, 302}, {302, 302}})},
        {"dashed rectangle from the top-left corner", element("Rechteck", 200, 150, 400, 300, "gerade", "StrichStrich"),
         400, 220, onlyGreen(outline(200, 150, 400, 300))},
        {"dotted rectangle from the bottom-right corner",
         element("Rechteck", 400, 300, 200, 150, "gerade", "PunktPunkt"), 200, 151, onlyGreen(outline(200, 150, 400, 300))},
        {"horizontal text", element("Text", 300, 200, 0, 0, "I     K1", "DejaVu Sans", "14"), 302, 205,
         textCheck(300, 200, tw, th)},
        {"vertical text", element("Text", 300, 200, 0, 0, "I     K1", "DejaVu Sans", "14", 2), 302, 205,
         textCheck(300, 200, th, tw)},
        {"text in an unknown font", element("Text", 500, 400, 0, 0, "I     K1", "Keine Schrift", "14"), 501, 401,
         textCheck(500, 400, fw, fh)},
        // The transparent mask pixel at (100, 100) lies on a grid dot: the dot stays.
        {"symbol", element("kreuz", 99, 100, 0, 0, "", "", "pruef"), 100, 100,
         [&](const Shown& s) {
             onlyGreen({{99, 100}, {101, 100}, {100, 101}, {99, 102}, {101, 102}})(s);
             EXPECT_NE(getPixel(s.page, 100, 100), colourWhite);
         }},
        {"symbol cut by the page's lower edge", element("kreuz", 99, 573, 0, 0, "", "", "pruef"), 100, 574,
         onlyGreen({{99, 573}, {101, 573}, {100, 574}})},
        {"text cut by the page's upper edge", element("Text", 300, -6, 0, 0, "I     K1", "DejaVu Sans", "14"), 302, 2,
         textCheck(300, 0, tw, th - 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second element keeps the page from being trivially empty; it is not highlighted.
        showPage({element("Punkt", 700, 50), c.e});
        const int32_t number = hitMapGet(c.hx, c.hy);
        ASSERT_GT(number, 0);
        const Raster page = pageImage;
        fakeUi.canvas = CanvasPicture::Page;
        move(c.hx, c.hy);
        EXPECT_EQ(fakeUi.canvas, CanvasPicture::Display);
        EXPECT_EQ(canvas.hoveredNumber, number);
        EXPECT_EQ(canvas.previewShown, 0);
        EXPECT_TRUE(samePixels(pageImage, page));      // the page stays clean
        EXPECT_TRUE(samePixels(displayImage, page));   // and the next pass starts from it
        c.check(Shown{page, fakeUi.shownPicture});
    }
}

// A tool draws straight onto the page; the highlight that follows in Pointer
// mode shows the page with what was just drawn, and leaves it clean.
TEST_F(Hover, AHighlightRightAfterDrawingShowsWhatWasDrawn) {
    showPage({element("Rechteck", 400, 300, 500, 400, "gerade", "Linie")});
    canvas.toolMode = toolStraightLine;
    move(20, 20);
    canvasLeftClick();
    move(120, 20);
    canvasLeftClick();
    dispatchCommand(cmdPointer);
    move(450, 300);
    ASSERT_EQ(canvas.hoveredNumber, 1);
    for (int x = 20; x <= 120; ++x) EXPECT_EQ(getPixel(fakeUi.shownPicture, x, 20), colourBlack) << x;
    EXPECT_EQ(pixelsOf(fakeUi.shownPicture, colourGreen), outline(400, 300, 500, 400));
    EXPECT_TRUE(samePixels(displayImage, pageImage));
    move(70, 20);  // the new line, numbered without a redraw
    EXPECT_EQ(canvas.hoveredNumber, 2);
    EXPECT_EQ(pixelsOf(fakeUi.shownPicture, colourGreen), outline(20, 20, 120, 20));
    EXPECT_TRUE(samePixels(displayImage, pageImage));
}

TEST_F(Hover, HighlightStaysOverEmptyCellsAndOffTheCanvas) {
    showPage({element("Linie", 100, 100, 300, 100, "gerade", "Linie"),
              element("Rechteck", 400, 300, 500, 400, "gerade", "Linie")});
    move(150, 100);
    ASSERT_EQ(canvas.hoveredNumber, 1);
    const Raster highlighted = fakeUi.shownPicture;
    ASSERT_EQ(pixelsOf(highlighted, colourGreen).size(), 201u);
    const int shown = fakeUi.picturesShown;

    move(600, 50);   // an empty cell
    move(0, 200);    // off the canvas
    move(881, 575);  // the widget's outer pixels
    EXPECT_EQ(fakeUi.picturesShown, shown);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Display);
    EXPECT_TRUE(samePixels(fakeUi.shownPicture, highlighted));
    EXPECT_EQ(canvas.hoveredNumber, 1);
    EXPECT_EQ(canvas.previewShown, 0);

    // The next element takes the highlight over; the line's goes.
    move(450, 300);
    EXPECT_EQ(canvas.hoveredNumber, 2);
    EXPECT_EQ(pixelsOf(fakeUi.shownPicture, colourGreen), outline(400, 300, 500, 400));
    EXPECT_EQ(canvas.previewShown, 0);
}

TEST_F(Hover, OnlyTheShownPageIsHighlighted) {
    // Numbers as a damaged file might hold them: a redraw gives the page's
    // elements their own, while the other page keeps its clashing number.
    DrawingElement first = element("Linie", 100, 100, 300, 100, "gerade", "Linie");
    DrawingElement second = element("Linie", 100, 200, 300, 200, "gerade", "Linie");
    DrawingElement elsewhere = element("Rechteck", 50, 50, 600, 500, "gerade", "Linie", "", 1, 2);
    first.number = second.number = elsewhere.number = 1;
    showPage({first, second, elsewhere});
    ASSERT_EQ(activeList()[2].number, 1);
    move(200, 100);
    EXPECT_EQ(canvas.hoveredNumber, 1);
    EXPECT_EQ(pixelsOf(fakeUi.shownPicture, colourGreen), outline(100, 100, 300, 100));
    move(200, 200);
    EXPECT_EQ(canvas.hoveredNumber, 2);
    EXPECT_EQ(pixelsOf(fakeUi.shownPicture, colourGreen), outline(100, 200, 300, 200));

    // A cell whose number only another page's element holds is an empty one.
    DrawingElement point = element("Punkt", 700, 520, 0, 0, "", "", "", 1, 2);
    point.number = 5;
    activeList().push_back(point);
    hitMapWrite(700, 520, 5);
    const int shown = fakeUi.picturesShown;
    move(700, 520);
    EXPECT_EQ(fakeUi.picturesShown, shown);
    EXPECT_EQ(canvas.hoveredNumber, 2);
}

TEST_F(Hover, VerticalTextLeavesTheTextToolsPictureAlone) {
    canvas.textFont = "DejaVu Sans";
    canvas.textSize = 12;
    canvas.textContent = "Relais K2";
    ASSERT_TRUE(loadTextToolFont());
    buildTurnedText();
    const Raster turned = textTool.turnedText;
    ASSERT_FALSE(turned.empty());
    showPage({element("Text", 200, 100, 0, 0, "Sicherung F3", "DejaVu Sans", "12", 2)});
    move(205, 110);
    ASSERT_EQ(canvas.hoveredNumber, 1);
    EXPECT_TRUE(samePixels(textTool.turnedText, turned));
    EXPECT_TRUE(pixelsOf(textTool.turnedText, colourGreen).empty());
}

TEST_F(Hover, OnlyThePointerModeHighlights) {
    showPage({element("Linie", 100, 100, 300, 100, "gerade", "Linie")});
    canvas.toolMode = toolIdle;
    const int shown = fakeUi.picturesShown;
    move(150, 100);
    EXPECT_EQ(fakeUi.picturesShown, shown);
    EXPECT_EQ(canvas.hoveredNumber, 0);
}

TEST_F(Hover, MissingMaskFileIsToldOnceAndChangesNothing) {
    showPage({element("lampe", 200, 200, 0, 0, "", "", "original"), element("kreuz", 99, 100, 0, 0, "", "", "pruef")});
    move(205, 205);  // the lamp lights up first
    ASSERT_EQ(canvas.hoveredNumber, 1);
    const std::string path = shell.symbolFolder + "pruef/kreuz/1.lst";
    ASSERT_EQ(std::remove(path.c_str()), 0);
    fakeUi.messages.clear();
    const ElementList before = activeList();
    const Raster page = pageImage;
    move(100, 101);
    move(100, 100);  // resting on it asks no second time
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    EXPECT_NE(fakeUi.messages[0].text.find(path), std::string::npos);
    EXPECT_EQ(canvas.hoveredNumber, 1);  // the lamp is still what a click picks
    EXPECT_TRUE(samePixels(pageImage, page));
    EXPECT_TRUE(samePixels(displayImage, page));
    EXPECT_EQ(activeList().size(), before.size());
}

// ---- Pick, move, drop, delete and another copy ---------------------------------

struct Move : Hover {
    void SetUp() override {
        Hover::SetUp();
        // The cross gets the rest of a symbol's files, in three variants.
        const std::string folder = shell.symbolFolder + "pruef/kreuz/";
        writeTextFile(folder + "kreuz.txt", "3\n");
        for (int v = 1; v <= 3; ++v) {
            ASSERT_TRUE(saveBmp(folder + std::to_string(v) + "000.bmp", makeRaster(3, 3, rgbColour(v, 50, 50))));
            if (v > 1) writeMask("pruef", "kreuz", v, maskBytes({3, 3, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
        }
        canvas.textFont = "DejaVu Sans";
        fakeUi.messages.clear();
    }
    static void click(int x, int y) {
        move(x, y);
        canvasLeftClick();
    }
    static std::vector<int32_t> numbersOfPage() {
        std::vector<int32_t> n;
        for (const DrawingElement& e : activeList())
            if (e.page == 1) n.push_back(e.number);
        return n;
    }
    static std::vector<int> coords(const DrawingElement& e) { return {e.x1, e.y1, e.x2, e.y2}; }
};

TEST_F(Move, EveryKindIsPickedShownInRedAndDroppedByItsRules) {
    struct Case {
        const char* name;
        DrawingElement e;
        int hx, hy;      // a pixel of the element
        int mode;        // the move mode a pick enters
        int tx, ty;      // where the pointer drops it
        std::vector<int> want;
        bool keepsRecord;  // a line or rectangle keeps its record and number
        int hint;
    };
    const Case cases[] = {
        {"dotted line", element("Linie", 20, 20, 60, 20, "gerade", "PunktPunkt", "", 1), 40, 20, toolMoveLine, 103,
         58, {100, 60, 140, 60}, true, 333},
        {"rectangle on step 5", element("Rechteck", 200, 150, 300, 250, "gerade", "StrichStrich"), 200, 200,
         toolMoveRectangle, 403, 302, {405, 300, 505, 400}, true, 334},
        {"point", element("Punkt", 299, 299), 300, 300, toolMovePoint, 433, 457, {429, 449, 0, 0}, false, 335},
        {"text", element("Text", 500, 100, 0, 0, "K1", "DejaVu Sans", "12"), 502, 105, toolMoveText, 312, 418,
         {310, 420, 0, 0}, false, 336},
        {"symbol", element("kreuz", 99, 100, 0, 0, "", "", "pruef", 2), 100, 101, toolMoveSymbol, 157, 243,
         {150, 240, 0, 0}, false, 332},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingElement e = c.e;
        e.snapStep = e.kind == "Rechteck" || e.kind == "Text" ? "5" : "10";
        // Two more elements round the moved one in the list, away from it on the page.
        showPage({element("Punkt", 700, 50), e, element("Punkt", 800, 500)});
        recordUndoSnapshot();
        const int undoBefore = undoState.undoCount;
        move(c.hx, c.hy);
        ASSERT_EQ(canvas.hoveredNumber, 2);
        move(600, 560);  // an empty place: the element stays hovered
        canvasLeftClick();
        ASSERT_EQ(canvas.toolMode, c.mode);
        ASSERT_EQ(activeList().size(), 3u);  // the element stays on the page while it moves

        move(c.tx, c.ty);
        EXPECT_EQ(canvas.previewShown, 1);
        EXPECT_GT(pixelsOf(fakeUi.shownPicture, e.kind == "kreuz" ? rgbColour(2, 50, 50) : colourRed).size(), 0u);
        canvasLeftClick();

        ASSERT_EQ(activeList().size(), 3u);
        const DrawingElement* moved = nullptr;
        for (const DrawingElement& x : activeList())
            if (x.kind == e.kind && x.x1 != 700 && x.x1 != 800) moved = &x;
        ASSERT_NE(moved, nullptr);
        // A point or text stores the second point's current values, which mean nothing for it.
        const size_t compared = e.kind == "Punkt" || e.kind == "Text" ? 2 : 4;
        const std::vector<int> got = coords(*moved);
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + long(compared)),
                  std::vector<int>(c.want.begin(), c.want.begin() + long(compared)));
        EXPECT_EQ(moved->snapStep, e.kind == "kreuz" || e.kind == "Punkt" ? "" : e.snapStep);
        EXPECT_EQ(moved->styleOrFont, e.styleOrFont);
        EXPECT_EQ(moved->formOrText, e.formOrText);
        EXPECT_EQ(moved->variant, e.variant);
        EXPECT_EQ(moved->sizeOrLibrary, e.sizeOrLibrary);
        if (c.keepsRecord) {
            EXPECT_EQ(moved, &activeList()[1]);
            EXPECT_EQ(moved->number, 2);
        } else {
            EXPECT_NE(moved, &activeList()[1]);  // a new record, sorted in after the other points
        }
        EXPECT_EQ(numbersOfPage(), std::vector<int32_t>({1, 2, 3}));
        EXPECT_EQ(canvas.toolMode, toolPointer);
        EXPECT_EQ(canvas.hoveredNumber, 0);
        EXPECT_EQ(fakeUi.status[1], " " + lang(c.hint));
        EXPECT_EQ(modifiedFlags[1], 1);
        EXPECT_EQ(undoState.undoCount, undoBefore + 1);
        EXPECT_EQ(undoState.undoPosition, undoState.undoCount);
        // The page shows it at the new place only.
        EXPECT_EQ(hitMapGet(c.hx, c.hy), 0);
        EXPECT_EQ(hitMapGet(c.want[0] + 1, c.want[1] + 1) != 0 || hitMapGet(c.want[0], c.want[1]) != 0, true);
        EXPECT_TRUE(fakeUi.messages.empty());

        dispatchCommand(cmdUndo);
        ASSERT_EQ(activeList().size(), 3u);
        for (const DrawingElement& x : activeList())
            if (x.kind == e.kind && x.x1 != 700 && x.x1 != 800) {
                EXPECT_EQ(coords(x), coords(e));
            }
    }
}

// A turned text covers what lies beneath its box, and so does its preview,
// whether it is being placed or moved.
TEST_F(Move, AMovedVerticalTextIsPreviewedOpaqueAsWhenPlaced) {
    const DrawingElement turned = element("Text", 500, 100, 0, 0, "Relais K2", "DejaVu Sans", "12", 2);
    showPage({element("Linie", 100, 300, 400, 300, "gerade", "Linie"), turned});
    activeList()[1].snapStep = "10";
    move(505, 110);
    ASSERT_EQ(canvas.hoveredNumber, 2);
    canvasLeftClick();
    ASSERT_EQ(canvas.toolMode, toolMoveText);
    ASSERT_FALSE(textTool.turnedText.empty());
    const int w = textTool.turnedText.width, h = textTool.turnedText.height;

    // Over the line: the box shows red on white, the line is hidden inside it.
    move(200, 280);
    const Raster moving = fakeUi.shownPicture;
    const int left = canvas.firstX, top = canvas.firstY;
    ASSERT_LT(top, 300);
    ASSERT_GT(top + h, 300);
    EXPECT_TRUE(pixelsOf(moving, colourBlack, left, top, left + w - 1, top + h - 1).empty());
    EXPECT_FALSE(pixelsOf(moving, colourRed, left, top, left + w - 1, top + h - 1).empty());
    EXPECT_FALSE(pixelsOf(moving, colourWhite, left, 300, left + w - 1, 300).empty());

    // The text tool with the same text and place shows the same picture.
    dispatchCommand(cmdLeaveTool);
    canvas.toolMode = toolText;
    move(200, 280);
    EXPECT_TRUE(samePixels(fakeUi.shownPicture, moving));
}

// A text whose font is not installed is drawn on the page in the stand-in
// font; picked up, it is previewed in that font too, not as an empty box.
TEST_F(Move, ATextInAFontNotInstalledIsPreviewedInTheStandIn) {
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        showPage({element("Text", 500, 100, 0, 0, "Relais K2", "Gibt Es Nicht", "12", variant)});
        activeList()[0].snapStep = "10";
        ASSERT_FALSE(pixelsOf(pageImage, colourBlack, 500, 100, 560, 200).empty()) << "drawn in the stand-in";
        move(505, 110);
        ASSERT_EQ(canvas.hoveredNumber, 1);
        canvasLeftClick();
        ASSERT_EQ(canvas.toolMode, toolMoveText);
        move(200, 280);
        EXPECT_GT(pixelsOf(fakeUi.shownPicture, colourRed).size(), 10u);
        canvasLeftClick();
        ASSERT_EQ(activeList().size(), 1u);
        EXPECT_EQ(activeList()[0].styleOrFont, "Gibt Es Nicht") << "the element keeps its own font";
        EXPECT_EQ(activeList()[0].variant, variant);
    }
}

TEST_F(Move, EscapeAbandonsAMoveWithTheElementWhereItWas) {
    showPage({element("Linie", 20, 20, 60, 20, "gerade", "Linie")});
    activeList()[0].snapStep = "10";
    move(40, 20);
    canvasLeftClick();
    ASSERT_EQ(canvas.toolMode, toolMoveLine);
    move(300, 300);
    dispatchCommand(cmdLeaveTool);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    click(200, 200);
    EXPECT_EQ(coords(activeList()[0]), std::vector<int>({20, 20, 60, 20}));
    EXPECT_EQ(modifiedFlags[1], 0);
}

TEST_F(Move, PopUpMenuEntriesFollowTheHoveredElement) {
    showPage({element("Linie", 100, 100, 300, 100, "gerade", "Linie"), element("kreuz", 99, 200, 0, 0, "", "", "pruef")});
    activeList().push_back(element("Text", 500, 300, 0, 0, "K1", "DejaVu Sans", "12"));
    redrawPage();
    struct Case { const char* name; int x, y; bool copy, remove, change; };
    const Case cases[] = {
        {"nothing hovered yet", 600, 500, false, false, false},
        {"a line", 150, 100, false, true, false},
        {"a symbol", 100, 201, true, true, false},
        {"a text", 502, 305, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakeUi.popupsShown.clear();
        move(c.x, c.y);
        canvasRightClick();
        ASSERT_EQ(fakeUi.popupsShown, std::vector<PopupMenu>({PopupMenu::Element}));
        EXPECT_EQ(fakeUi.menuEnabled[cmdPlaceAgain], c.copy);
        EXPECT_EQ(fakeUi.menuEnabled[cmdDeleteElement], c.remove);
        EXPECT_EQ(fakeUi.menuEnabled[cmdChangeText], c.change);
        // The entry on anything but a text opens nothing.
        dispatchCommand(cmdChangeText);
        EXPECT_EQ(toolWindows.text.frame.shown, c.change);
        if (toolWindows.text.frame.shown) textWindowCancel();
    }
}

TEST_F(Move, DeletingTheOnlyElementLeavesAnEmptyPage) {
    showPage({element("Rechteck", 200, 150, 300, 250, "gerade", "Linie")});
    recordUndoSnapshot();
    move(200, 200);
    canvasRightClick();
    dispatchCommand(cmdDeleteElement);
    EXPECT_TRUE(activeList().empty());
    EXPECT_EQ(fakeUi.status[1], lang(383));
    EXPECT_EQ(canvas.toolMode, toolPointer);
    EXPECT_EQ(canvas.hoveredNumber, 0);
    EXPECT_EQ(hitMapGet(200, 200), 0);
    EXPECT_EQ(modifiedFlags[1], 1);
    // Nothing hovered now: the entry deletes nothing more.
    const int undoAfter = undoState.undoPosition;
    dispatchCommand(cmdDeleteElement);
    EXPECT_EQ(undoState.undoPosition, undoAfter);
    dispatchCommand(cmdUndo);
    EXPECT_EQ(activeList().size(), 1u);
}

TEST_F(Move, AnotherCopyArmsTheSameSymbolAndVariant) {
    showPage({element("kreuz", 99, 200, 0, 0, "", "", "pruef", 3)});
    move(100, 201);
    canvasRightClick();
    dispatchCommand(cmdPlaceAgain);
    EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
    EXPECT_EQ(symbols.currentSymbolName, "kreuz");
    EXPECT_EQ(symbols.currentVariant, 3);
    EXPECT_EQ(fakeUi.status[1], " Objekt: kreuz");
    click(305, 405);
    ASSERT_EQ(activeList().size(), 2u);
    EXPECT_EQ(coords(activeList()[0]), std::vector<int>({99, 200, 0, 0}));  // the original is untouched
    EXPECT_EQ(activeList()[1].variant, 3);
    EXPECT_EQ(coords(activeList()[1]), std::vector<int>({300, 400, 0, 0}));
}

TEST_F(Move, MovedSymbolTakesItsCatalogueNameOrKeepsItsOwn) {
    CatalogueEntry cross;
    cross.Bezeichnung = "Kreuzung";
    cross.Datei = "kreuz";
    cross.Library = "pruef";
    for (bool known : {true, false}) {
        SCOPED_TRACE(known);
        catalogueEntries.clear();
        if (known) catalogueEntries.push_back(cross);
        DrawingElement e = element("kreuz", 99, 200, 0, 0, "", "", "pruef");
        e.catalogName = "Altes Kreuz";
        showPage({e});
        move(100, 201);
        canvasLeftClick();
        click(405, 305);
        ASSERT_EQ(activeList().size(), 1u);
        EXPECT_EQ(activeList()[0].catalogName, known ? "Kreuzung" : "Altes Kreuz");
        EXPECT_EQ(coords(activeList()[0]), std::vector<int>({400, 300, 0, 0}));
    }
}

// An element whose files went away after the highlight stays where it is, in
// Pointer mode, and the user is told which file it was.
TEST_F(Move, AnElementWhoseFilesAreGoneIsNotPicked) {
    struct Case {
        const char* what;
        DrawingElement e;
        std::string file;
        FatalReport report;
    };
    const Case cases[] = {
        {"symbol", element("kreuz", 99, 200, 0, 0, "", "", "pruef"), shell.symbolFolder + "pruef/kreuz/kreuz.txt",
         FatalReport::FileRead},
        {"turned text", element("Text", 99, 200, 0, 0, "Relais", "DejaVu Sans", "14", 2),
         shell.imagesFolder + "karte.bmp", FatalReport::ImageLoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showPage({c.e});
        move(100, 201);
        ASSERT_EQ(canvas.hoveredNumber, 1);
        ASSERT_EQ(std::remove(c.file.c_str()), 0);
        fakeUi.messages.clear();
        canvasLeftClick();
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_EQ(fakeUi.messages[0].text, noticeReportText(c.report, c.file).text);
        EXPECT_EQ(canvas.toolMode, toolPointer);
        EXPECT_EQ(activeList().size(), 1u);
        EXPECT_EQ(modifiedFlags[1], 0);
    }
}

// ---- Changing a placed text through the text window ---------------------------

struct ChangeText : Move {
    DrawingElement text;

    void SetUp() override {
        Move::SetUp();
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf));
        selectGroup(pf, "Fenster Text");
        writeText(pf, "Schriftart", "DejaVu Sans");
        writeInteger(pf, "Schriftgroesse", 10);
        ASSERT_TRUE(closePreferences(pf));
        text = element("Text", 500, 100, 0, 0, "K1", "DejaVu Sans", "12");
        text.snapStep = "2";
        text.catalogName = "Text";
        // A line and a point round the text in the list, away from it on the page.
        showPage({element("Linie", 20, 20, 60, 20, "gerade", "Linie"), text, element("Punkt", 800, 500)});
        recordUndoSnapshot();
    }
    // Right click on the text and the menu's entry.
    static void openOnText() {
        move(502, 105);
        ASSERT_EQ(canvas.hoveredNumber, 2);
        canvasRightClick();
        ASSERT_TRUE(fakeUi.menuEnabled[cmdChangeText]);
        dispatchCommand(cmdChangeText);
        ASSERT_TRUE(toolWindows.text.frame.shown);
    }
    static const DrawingElement& placed() { return activeList()[1]; }
};

TEST_F(ChangeText, WindowOpensWithTheTextsOwnSettings) {
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        activeList()[1].variant = variant;
        redrawPage();
        openOnText();
        const TextWindowState& w = toolWindows.text;
        EXPECT_EQ(w.text, "K1");
        EXPECT_EQ(w.fontName, "DejaVu Sans");
        EXPECT_EQ(w.fontSize, 12);
        EXPECT_EQ(w.step, 2);
        EXPECT_EQ(w.vertical, variant == 1 ? 0 : 1);
        EXPECT_EQ(canvas.toolMode, toolIdle);  // nothing is placed while the window is up
        textWindowCancel();
    }
}

TEST_F(ChangeText, OkReplacesTheTextInPlaceAsOneUndoStep) {
    struct Case { const char* name; int vertical; ConfirmedBy how; };
    const Case cases[] = {
        {"horizontal, OK button", 0, ConfirmedBy::Button},
        {"turned, Return key", 1, ConfirmedBy::ReturnKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        canvas.textContent = "Werkzeugtext";  // the text tool's own settings stay
        const int undoBefore = undoState.undoCount;
        openOnText();
        TextWindowState& w = toolWindows.text;
        w.text = "Relais K3 lang";
        w.fontSize = 14;
        w.vertical = c.vertical;
        w.step = 10;  // the place stays: the step goes with it
        if (c.how == ConfirmedBy::ReturnKey) dispatchCommand(cmdTextWindowOk);
        else textWindowOk(c.how);

        EXPECT_FALSE(w.frame.shown);
        ASSERT_EQ(activeList().size(), 3u);
        DrawingElement want = text;
        want.number = 2;
        want.formOrText = "Relais K3 lang";
        want.sizeOrLibrary = "14";
        want.variant = 1 + c.vertical;
        const DrawingElement& got = placed();
        EXPECT_EQ(std::tie(got.page, got.number, got.catalogName, got.kind, got.variant, got.x1, got.y1, got.x2, got.y2,
                           got.snapStep, got.formOrText, got.styleOrFont, got.sizeOrLibrary),
                  std::tie(want.page, want.number, want.catalogName, want.kind, want.variant, want.x1, want.y1,
                           want.x2, want.y2, want.snapStep, want.formOrText, want.styleOrFont, want.sizeOrLibrary));
        EXPECT_EQ(modifiedFlags[1], 1);
        EXPECT_EQ(undoState.undoCount, undoBefore + 1);
        EXPECT_EQ(canvas.toolMode, toolPointer);
        EXPECT_EQ(canvas.hoveredNumber, 0);
        EXPECT_EQ(fakeUi.status[1], " " + lang(361));
        EXPECT_EQ(canvas.textContent, "Werkzeugtext");
        // The page shows the new text: the longer (or turned) box reaches
        // where the old one did not.
        const int farX = c.vertical ? 505 : 580, farY = c.vertical ? 160 : 108;
        EXPECT_EQ(hitMapGet(farX, farY), 2);

        dispatchCommand(cmdUndo);
        ASSERT_EQ(activeList().size(), 3u);
        EXPECT_EQ(placed().formOrText, "K1");
        EXPECT_EQ(placed().sizeOrLibrary, "12");
        EXPECT_EQ(placed().variant, 1);
        EXPECT_EQ(hitMapGet(farX, farY), 0);
    }
}

TEST_F(ChangeText, CancelCloseOrNoChangeLeaveTheProjectAlone) {
    struct Case { const char* name; std::function<void()> finish; };
    const Case cases[] = {
        {"cancel", [] { textWindowCancel(); }},
        {"Escape", [] { dispatchCommand(cmdTextWindowCancel); }},
        {"close button", [] { textWindowClose(); }},
        {"OK with nothing changed", [] {
             toolWindows.text.text = "K1";
             toolWindows.text.vertical = 0;
             textWindowOk(ConfirmedBy::Button);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int undoBefore = undoState.undoCount;
        openOnText();
        toolWindows.text.text = "anders";
        toolWindows.text.vertical = 1;
        c.finish();
        EXPECT_FALSE(toolWindows.text.frame.shown);
        EXPECT_EQ(placed().formOrText, "K1");
        EXPECT_EQ(placed().variant, 1);
        EXPECT_EQ(placed().sizeOrLibrary, "12");
        EXPECT_EQ(modifiedFlags[1], 0);
        EXPECT_EQ(undoState.undoCount, undoBefore);
        EXPECT_EQ(canvas.toolMode, toolPointer);
        EXPECT_EQ(fakeUi.status[1], " " + lang(361));
    }
}

// The text tool finds its window as the user left it, not with the changed text.
TEST_F(ChangeText, TheTextToolKeepsItsOwnWindowOptions) {
    dispatchCommand(cmdTextTool);
    TextWindowState& w = toolWindows.text;
    ASSERT_TRUE(w.frame.shown);
    w.text = "Motor M1";
    w.step = 5;
    textWindowCancel();
    dispatchCommand(cmdPointer);

    openOnText();
    w.text = "K2";
    textWindowOk(ConfirmedBy::Button);
    EXPECT_EQ(placed().formOrText, "K2");

    dispatchCommand(cmdTextTool);
    EXPECT_EQ(w.text, "Motor M1");
    EXPECT_EQ(w.step, 5);
    EXPECT_EQ(w.fontSize, 10);
    w.text = "Motor M2";
    textWindowOk(ConfirmedBy::Button);
    EXPECT_EQ(canvas.toolMode, toolText);  // an ordinary OK arms the tool again
    EXPECT_EQ(placed().formOrText, "K2");
}

// The font chooser of the window changes the placed text's font, not the text tool's.
TEST_F(ChangeText, ChosenFontGoesToThePlacedTextOnly) {
    canvas.textFont = "DejaVu Sans";
    canvas.textSize = 10;
    openOnText();
    fakeUi.fontAnswers.push_back({"DejaVu Serif", 30});
    textWindowChooseFont();
    EXPECT_EQ(toolWindows.text.fontName, "DejaVu Serif");
    EXPECT_EQ(toolWindows.text.fontSize, 24);
    EXPECT_EQ(canvas.textFont, "DejaVu Sans");
    EXPECT_EQ(canvas.textSize, 10);
    textWindowOk(ConfirmedBy::Button);
    EXPECT_EQ(placed().styleOrFont, "DejaVu Serif");
    EXPECT_EQ(placed().sizeOrLibrary, "24");
    EXPECT_EQ(placed().formOrText, "K1");
    EXPECT_EQ(modifiedFlags[1], 1);
}

// A turned text needs the text base; without it the window stays and nothing changes.
TEST_F(ChangeText, TurnedTextWithoutItsBaseKeepsTheWindowOpen) {
    openOnText();
    const std::string base = shell.imagesFolder + "karte.bmp";
    ASSERT_EQ(std::remove(base.c_str()), 0);
    fakeUi.messages.clear();
    toolWindows.text.text = "K9";
    toolWindows.text.vertical = 1;
    textWindowOk(ConfirmedBy::Button);
    EXPECT_TRUE(toolWindows.text.frame.shown);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].text, noticeReportText(FatalReport::ImageLoad, base).text);
    EXPECT_EQ(placed().formOrText, "K1");
    EXPECT_EQ(modifiedFlags[1], 0);
    // Horizontal does without it.
    toolWindows.text.vertical = 0;
    textWindowOk(ConfirmedBy::Button);
    EXPECT_FALSE(toolWindows.text.frame.shown);
    EXPECT_EQ(placed().formOrText, "K9");
}

}  // namespace
