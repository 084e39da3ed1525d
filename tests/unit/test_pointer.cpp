// Pointer mode's hover highlight, driven as the user drives it: the pointer
// command through the dispatcher and pointer movement through the canvas pass.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/shell.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/lifecycle.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/text.h"
#include "settings/preferences.h"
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
        dispatchCommand(211);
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
    EXPECT_EQ(fakeUi.messages[0].kind, 306);
    EXPECT_NE(fakeUi.messages[0].text.find(path), std::string::npos);
    EXPECT_EQ(canvas.hoveredNumber, 1);  // the lamp is still what a click picks
    EXPECT_TRUE(samePixels(pageImage, page));
    EXPECT_TRUE(samePixels(displayImage, page));
    EXPECT_EQ(activeList().size(), before.size());
}

}  // namespace
