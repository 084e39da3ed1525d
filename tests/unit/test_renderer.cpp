// The full page redraw and the drawing of each kind of element: pixels, hit
// cells, numbering, and damaged or missing input.
#include <gtest/gtest.h>

#include "base/messages.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "base/atomic_file.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/symbol_files.h"
#include "project/session.h"
#include "render/text.h"
#include "test_env.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t gridColour = colourBlue;

std::string bytesOf(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return s;
}

struct RendererTest : ::testing::Test {
    std::string dir;
    Raster blank;

    void SetUp() override {
        dir = makeTempFolder();
        resetShell(dir);
        resetModel();
        resetFakeUi();
        g_mkdir_with_parents(shell.imagesFolder.c_str(), 0755);
        g_mkdir_with_parents((shell.symbolFolder + "original").c_str(), 0755);
        // Blank page: white with grid dots every 10 pixels.
        blank = makeRaster(pageWidth, pageHeight, colourWhite);
        for (int y = 10; y < pageHeight; y += 10)
            for (int x = 10; x < pageWidth; x += 10) setPixel(blank, x, y, gridColour);
        ASSERT_TRUE(saveBmp(shell.imagesFolder + "projekt.bmp", blank));
        ASSERT_TRUE(saveBmp(shell.imagesFolder + "karte.bmp", makeRaster(300, 100)));
        writeTextFile(shell.preferencesFile,
                      "\xEF\xBB\xBF\n[Fenster Text]\nSchriftart = DejaVu Sans\nSchriftgroesse = 20\n");
        activeSlot = 1;
        openProjectCount = 1;
        projectSlots[1].name = "Test";
        projectSlots[1].currentPage = "1";
        projectSlots[1].pageCount = "2";
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }

    void writeMask(const std::string& library, const std::string& symbol, int variant, const std::string& bytes) {
        std::string folder = shell.symbolFolder + library + "/" + symbol;
        g_mkdir_with_parents(folder.c_str(), 0755);
        writeTextFile(folder + "/" + std::to_string(variant) + ".lst", bytes);
    }

    static DrawingElement make(const std::string& kind, int x1, int y1, int x2 = 0, int y2 = 0,
                               const std::string& form = "", const std::string& style = "",
                               const std::string& size = "", int variant = 1, int page = 1) {
        return makeElement(kind, x1, y1, x2, y2, form, style, size, variant, page);
    }
    static DrawingElement line(int x1, int y1, int x2, int y2, const std::string& form, const std::string& style) {
        return make("Linie", x1, y1, x2, y2, form, style);
    }
    static DrawingElement text(int x, int y, const std::string& content, int variant,
                               const std::string& font = "DejaVu Sans", const std::string& size = "14") {
        return make("Text", x, y, 0, 0, content, font, size, variant);
    }

    // Renders a page holding exactly these elements.
    void renderOnly(std::vector<DrawingElement> elements) {
        activeList() = std::move(elements);
        redrawPage();
    }

    // Cells of the map holding `number`, as a count, and whether the box
    // (inclusive) holds exactly them.
    static long long cellsWith(int32_t number) {
        long long n = 0;
        for (int y = 0; y < hitMapHeight; ++y)
            for (int x = 0; x < hitMapWidth; ++x) n += hitMapCells[y][x] == number;
        return n;
    }
    static bool boxIs(long long x0, long long y0, long long x1, long long y1, int32_t number) {
        for (long long y = y0; y <= y1; ++y)
            for (long long x = x0; x <= x1; ++x)
                if (hitMapGet(x, y) != number) return false;
        return true;
    }
    long long changedPixels() const {
        long long n = 0;
        for (int y = 0; y < pageHeight; ++y)
            for (int x = 0; x < pageWidth; ++x) n += getPixel(pageImage, x, y) != getPixel(blank, x, y);
        return n;
    }
};

}  // namespace

TEST_F(RendererTest, RedrawNumbersTheShownPageAndShowsTheResult) {
    DrawingElement a = make("Punkt", 100, 100), b = make("Punkt", 200, 100), c = make("Punkt", 300, 100);
    DrawingElement other = make("Punkt", 400, 100, 0, 0, "", "", "", 1, 2);
    a.number = 7;
    b.number = 3;
    c.number = 5;
    other.number = 9;
    renderOnly({a, other, b, c});
    const ElementList& list = activeList();
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[1].number, 9);
    EXPECT_EQ(list[2].number, 2);
    EXPECT_EQ(list[3].number, 3);
    EXPECT_EQ(hitMapGet(201, 101), 2);
    EXPECT_EQ(getPixel(pageImage, 401, 101), colourWhite);  // other page: not drawn
    EXPECT_EQ(hitMapGet(401, 101), 0);

    EXPECT_EQ(fakeUi.busyOpenCount, 1);
    EXPECT_FALSE(fakeUi.busyOpen);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Display);
    EXPECT_EQ(displayImage.pixels, pageImage.pixels);
    EXPECT_EQ(displayImage.width, pageWidth);
}

TEST_F(RendererTest, OnlyTheCurrentPageTextIsShown) {
    DrawingElement one = make("Punkt", 100, 100), two = make("Punkt", 200, 200, 0, 0, "", "", "", 1, 2);
    projectSlots[1].currentPage = "2";
    renderOnly({one, two});
    EXPECT_EQ(getPixel(pageImage, 101, 101), colourWhite);
    EXPECT_EQ(getPixel(pageImage, 201, 201), colourBlack);
    EXPECT_EQ(activeList()[1].number, 1);

    projectSlots[1].currentPage = "02";  // not canonical: nothing matches
    redrawPage();
    EXPECT_EQ(changedPixels(), 0);
    EXPECT_EQ(cellsWith(0), (long long)hitMapWidth * hitMapHeight);
}

TEST_F(RendererTest, NothingIsRenderedWithoutAProject) {
    activeSlot = 0;
    openProjectCount = 0;
    pageImage = makeRaster(3, 3, colourRed);
    redrawPage();
    EXPECT_EQ(fakeUi.busyOpenCount, 0);
    EXPECT_EQ(pageImage.width, 3);
    activeSlot = 1;  // a slot left over while the count says no project is open
    redrawPage();
    EXPECT_EQ(fakeUi.busyOpenCount, 0);
    EXPECT_EQ(pageImage.width, 3);
}

TEST_F(RendererTest, PointIsAThreeByThreeBlock) {
    renderOnly({make("Punkt", 100, 100)});
    for (int y = 99; y <= 103; ++y)
        for (int x = 99; x <= 103; ++x) {
            bool inside = x >= 100 && x <= 102 && y >= 100 && y <= 102;
            EXPECT_EQ(getPixel(pageImage, x, y) == colourBlack, inside) << x << "," << y;
            EXPECT_EQ(hitMapGet(x, y), inside ? 1 : 0) << x << "," << y;
        }
    EXPECT_EQ(cellsWith(1), 9);
}

TEST_F(RendererTest, AxisLineCellsCoverTheWholeExtentWhateverThePattern) {
    struct Case {
        DrawingElement e;
        long long x0, y0, x1, y1;  // expected cell box
        std::vector<std::pair<int, int>> black, white;
    };
    Case cases[] = {
        {line(50, 40, 20, 40, "gerade", "Linie"), 20, 40, 50, 40, {{20, 40}, {35, 40}, {50, 40}}, {{19, 40}, {51, 40}}},
        {line(30, 90, 30, 60, "gerade", "Linie"), 30, 60, 30, 90, {{30, 60}, {30, 90}}, {{30, 59}, {30, 91}}},
        {line(20, 40, 50, 40, "gerade", "PunktPunkt"), 20, 40, 50, 40, {{20, 40}, {48, 40}}, {{21, 40}, {50, 40}}},
        {line(30, 90, 30, 60, "gerade", "StrichStrich"), 30, 60, 30, 90, {{30, 90}, {30, 88}, {30, 84}}, {{30, 87}, {30, 60}}},
        // Horizontal at y1 when the x differ; y2 plays no part in the cells.
        {line(20, 40, 50, 45, "gerade", "PunktStrich"), 20, 40, 50, 40, {{20, 40}, {22, 40}, {25, 40}}, {{23, 40}, {20, 45}}},
        // Coincident end points: a solid line is one pixel, a patterned one
        // leaves its end point out and so draws nothing; one cell either way.
        {line(60, 60, 60, 60, "gerade", "Linie"), 60, 60, 60, 60, {{60, 60}}, {{61, 60}, {60, 61}}},
        {line(60, 60, 60, 60, "gerade", "PunktPunkt"), 60, 60, 60, 60, {}, {{60, 60}}},
    };
    for (Case& c : cases) {
        renderOnly({c.e});
        long long expected = (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
        EXPECT_EQ(cellsWith(1), expected) << c.e.styleOrFont;
        EXPECT_TRUE(boxIs(c.x0, c.y0, c.x1, c.y1, 1)) << c.e.styleOrFont;
        for (auto& p : c.black) EXPECT_EQ(getPixel(pageImage, p.first, p.second), colourBlack) << c.e.styleOrFont << p.first << "," << p.second;
        for (auto& p : c.white) EXPECT_NE(getPixel(pageImage, p.first, p.second), colourBlack) << c.e.styleOrFont << p.first << "," << p.second;
    }
}

TEST_F(RendererTest, AnyAngleLineRecordsOneCellPerStep) {
    renderOnly({line(100, 100, 110, 105, "schraeg", "Linie")});
    const int pixelRows[] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5};
    const int cellRows[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(getPixel(pageImage, 100 + i, 100 + pixelRows[i]), colourBlack) << i;
        EXPECT_EQ(hitMapGet(100 + i, 100 + cellRows[i]), 1) << i;
    }
    EXPECT_EQ(cellsWith(1), 11);
    EXPECT_EQ(changedPixels(), 11);

    // Any form other than "gerade" is an any-angle line.
    renderOnly({line(100, 100, 110, 105, "", "StrichStrich")});
    EXPECT_EQ(cellsWith(1), 11);
    EXPECT_EQ(changedPixels(), 6);  // steps 0, 1, 2, 6, 7, 8
}

TEST_F(RendererTest, RectangleFromEitherCornerIsTheSame) {
    for (const char* style : {"Linie", "PunktPunkt"}) {
        renderOnly({make("Rechteck", 100, 100, 200, 150, "gerade", style)});
        Raster first = pageImage;
        std::vector<int32_t> firstCells(&hitMapCells[0][0], &hitMapCells[0][0] + hitMapWidth * hitMapHeight);
        EXPECT_EQ(cellsWith(1), 2 * 101 + 2 * 49) << style;
        EXPECT_TRUE(boxIs(100, 100, 200, 100, 1) && boxIs(100, 150, 200, 150, 1) && boxIs(100, 100, 100, 150, 1) &&
                    boxIs(200, 100, 200, 150, 1)) << style;
        EXPECT_EQ(hitMapGet(150, 125), 0);

        renderOnly({make("Rechteck", 200, 150, 100, 100, "", style)});
        std::vector<int32_t> secondCells(&hitMapCells[0][0], &hitMapCells[0][0] + hitMapWidth * hitMapHeight);
        EXPECT_EQ(firstCells, secondCells) << style;
        if (std::string(style) == "Linie") {
            EXPECT_EQ(first.pixels, pageImage.pixels);
        }
    }
}

TEST_F(RendererTest, PatternedRectangleLeavesTheFarCornerUnset) {
    // 0..6 wide, 0..6 high dashed: each edge starts afresh at its first point.
    renderOnly({make("Rechteck", 100, 100, 106, 106, "gerade", "StrichStrich")});
    EXPECT_EQ(getPixel(pageImage, 106, 106), colourWhite);
    for (int k = 0; k < 6; ++k) {
        bool set = k <= 2;
        EXPECT_EQ(getPixel(pageImage, 100 + k, 100) == colourBlack, set) << "top " << k;
        EXPECT_EQ(getPixel(pageImage, 100 + k, 106) == colourBlack, set) << "bottom " << k;
        EXPECT_EQ(getPixel(pageImage, 100, 100 + k) == colourBlack, set) << "left " << k;
        EXPECT_EQ(getPixel(pageImage, 106, 100 + k) == colourBlack, set) << "right " << k;
    }
    // Corners given the other way round: the pattern starts at (x1, y1) and
    // the corner left out is again (x2, y2).
    renderOnly({make("Rechteck", 106, 106, 100, 100, "gerade", "PunktPunkt")});
    EXPECT_NE(getPixel(pageImage, 100, 100), colourBlack);
    EXPECT_EQ(getPixel(pageImage, 106, 106), colourBlack);
    EXPECT_EQ(getPixel(pageImage, 104, 106), colourBlack);
    EXPECT_EQ(getPixel(pageImage, 105, 106), colourWhite);
}

TEST_F(RendererTest, LaterElementsWinTheHitMap) {
    renderOnly({line(90, 101, 120, 101, "gerade", "Linie"), make("Punkt", 100, 100)});
    EXPECT_EQ(hitMapGet(95, 101), 1);
    EXPECT_EQ(hitMapGet(101, 101), 2);
    EXPECT_EQ(hitMapGet(110, 101), 1);
    // The first drawn loses its cells but its pixels stay where not covered.
    EXPECT_EQ(getPixel(pageImage, 110, 101), colourBlack);
}

TEST_F(RendererTest, RedrawLeavesTheOuterCellsEmpty) {
    renderOnly({make("Rechteck", -5, -5, 2000, 1000, "gerade", "Linie"), line(-10, 0, 1100, 774, "schraeg", "Linie")});
    for (int x = 0; x < hitMapWidth; ++x) {
        EXPECT_EQ(hitMapCells[0][x], 0);
        EXPECT_EQ(hitMapCells[hitMapHeight - 1][x], 0);
    }
    for (int y = 0; y < hitMapHeight; ++y) {
        EXPECT_EQ(hitMapCells[y][0], 0);
        EXPECT_EQ(hitMapCells[y][hitMapWidth - 1], 0);
    }
}

TEST_F(RendererTest, HorizontalTextBlendsOverTheBackground) {
    DrawingElement t = text(100, 95, "Schaltplan HH", 1);
    int w = 0, h = 0;
    measureText(loadTextFont("DejaVu Sans", 14), t.formOrText, w, h);
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 10);
    renderOnly({t});
    long long dark = 0, untouched = 0, gridKept = 0;
    for (int y = 95; y < 95 + h; ++y)
        for (int x = 100; x < 100 + w; ++x) {
            uint32_t p = getPixel(pageImage, x, y), before = getPixel(blank, x, y);
            if (p == before) {
                ++untouched;
                gridKept += p == gridColour;
            } else if ((p & 0xFF) < 100) {
                ++dark;
            }
        }
    EXPECT_GT(dark, 50);
    EXPECT_GT(untouched, w * h / 2);  // the background shows between the letters
    EXPECT_GT(gridKept, 0);
    EXPECT_TRUE(boxIs(100, 95, 100 + w, 95 + h, 1));
    EXPECT_EQ(cellsWith(1), (long long)(w + 1) * (h + 1));
}

TEST_F(RendererTest, VerticalTextCoversItsTurnedBoxWhite) {
    // A solid black symbol lies under the text; the text box paints it over.
    std::string ones;
    for (int i = 0; i < 200 * 200; ++i) ones += bytesOf({1});
    writeMask("original", "Block", 1, bytesOf({200, 200}) + ones);
    DrawingElement block = make("Block", 100, 100);
    block.sizeOrLibrary = "original";
    DrawingElement t = text(150, 120, "WWWW" + std::string(14, '.'), 2);
    int w = 0, h = 0;
    measureText(loadTextFont("DejaVu Sans", 14), t.formOrText, w, h);
    ASSERT_LT(h, 100);
    ASSERT_LT(w, 180);
    renderOnly({block, t});

    long long white = 0, black = 0, other = 0, blackBottom = 0, blackTop = 0;
    for (int y = 120; y < 120 + w; ++y)
        for (int x = 150; x < 150 + h; ++x) {
            uint32_t p = getPixel(pageImage, x, y);
            if (p == colourWhite) ++white;
            else if (p == colourBlack) {
                ++black;
                (y >= 120 + w / 2 ? blackBottom : blackTop) += 1;
            } else ++other;
        }
    EXPECT_EQ(other, 0);          // a mask: no shades
    EXPECT_GT(white, black);      // the symbol beneath is covered
    EXPECT_GT(black, 30);
    EXPECT_GT(blackBottom, 2 * blackTop);  // reads from bottom to top: the heavy letters come first
    EXPECT_EQ(getPixel(pageImage, 149, 125), colourBlack);      // the symbol outside the box stays
    EXPECT_EQ(getPixel(pageImage, 150 + h, 125), colourBlack);
    EXPECT_TRUE(boxIs(150, 120, 150 + h, 120 + w, 2));
    EXPECT_EQ(hitMapGet(150 + h + 1, 120), 1);
}

TEST_F(RendererTest, VerticalTextLargerThanTheScratchMaskShowsWhatLandsOnThePage) {
    // Reference: the whole text's coverage, turned by hand. Text column x goes
    // to page row y1 + w - 1 - x, text row y to page column x1 + y; turned
    // rows beyond what the scratch mask holds stay white.
    auto check = [&](int x1, int y1, const std::string& content, const std::string& size) {
        SCOPED_TRACE(content.substr(0, 12) + " " + size);
        const TextFont font = loadTextFont("DejaVu Sans", std::stoll(size));
        int w = 0, h = 0;
        measureText(font, content, w, h);
        std::vector<uint8_t> cov;
        renderTextCoverage(font, content, 0, 0, w, h, cov);
        renderOnly({text(x1, y1, content, 2, "DejaVu Sans", size)});
        long long black = 0;
        for (int py = std::max(0, y1); py < std::min(pageHeight, y1 + w); ++py)
            for (int px = std::max(0, x1); px < std::min(pageWidth, x1 + h); ++px) {
                const int tx = y1 + w - 1 - py, ty = px - x1;
                const bool set = ty < textMaskHeight && cov[size_t(ty) * size_t(w) + size_t(tx)] > 100;
                ASSERT_EQ(getPixel(pageImage, px, py), set ? colourBlack : colourWhite) << px << "," << py;
                black += set;
            }
        EXPECT_GT(black, 200);
        EXPECT_TRUE(boxIs(std::max(1, x1), std::max(1, y1), std::min(1079, x1 + h), std::min(773, y1 + w), 1));
    };
    // Far longer than the mask is wide, starting above the page: the page
    // shows the end of the text.
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "Klemmleiste X" + std::to_string(i) + " ";
    check(100, -1500, longText, "40");
    // Taller than the mask: the rows of the text past the mask stay white.
    check(0, 20, "Wg", "600");

    // Far outside: nothing but the part of the white box on the page.
    std::string wide(60, 'W');
    renderOnly({text(-50, 10, wide, 2, "DejaVu Sans", "200"), text(5, -20000, wide, 1, "DejaVu Sans", "999")});
    EXPECT_EQ(pageImage.width, pageWidth);
    EXPECT_GT(changedPixels(), 0);
    EXPECT_EQ(hitMapGet(1, 1), 0);
    EXPECT_EQ(hitMapGet(1, 20), 1);
}

TEST_F(RendererTest, MissingFontFallsBackToThePreferencesFont) {
    renderOnly({text(100, 100, "Fallback 12", 1, "DejaVu Sans", "20")});
    Raster expected = pageImage;
    for (auto bad : {std::make_pair("Gibt Es Nicht Sans", "20"), std::make_pair("DejaVu Sans", "0"),
                     std::make_pair("DejaVu Sans", "-4"), std::make_pair("DejaVu Sans", "abc"),
                     std::make_pair("", "12"), std::make_pair("DejaVu Sans", "99999999999")}) {
        renderOnly({text(100, 100, "Fallback 12", 1, bad.first, bad.second)});
        EXPECT_EQ(pageImage.pixels, expected.pixels) << bad.first << " " << bad.second;
    }
    // The fallback itself unusable: some font still draws the text.
    writeTextFile(shell.preferencesFile, "\xEF\xBB\xBF\n[Fenster Text]\nSchriftart = Auch Nicht\nSchriftgroesse = 0\n");
    renderOnly({text(100, 100, "Fallback 12", 1, "Gibt Es Nicht Sans", "12")});
    EXPECT_GT(changedPixels(), 20);

    // Without a readable preferences file the defaults stand in ("Arial" 10,
    // or what the machine gives for it); the program goes on.
    writeTextFile(shell.preferencesFile, "\xEF\xBB\xBF\n[Fenster Text]\nSchriftart = Arial\nSchriftgroesse = 10\n");
    renderOnly({text(100, 100, "Fallback 12", 1, "Gibt Es Nicht Sans", "12")});
    const Raster withDefaults = pageImage;
    std::remove(shell.preferencesFile.c_str());
    resetFakeUi();
    renderOnly({text(100, 100, "Fallback 12", 1, "Gibt Es Nicht Sans", "12")});
    EXPECT_TRUE(fakeUi.messages.empty());
    EXPECT_EQ(pageImage.pixels, withDefaults.pixels);
}

TEST_F(RendererTest, FontAvailabilityFollowsTheFontConfiguration) {
    EXPECT_TRUE(fontFamilyAvailable("DejaVu Sans"));
    EXPECT_TRUE(fontFamilyAvailable("dejavu sans"));
    EXPECT_TRUE(fontFamilyAvailable("Liberation Sans"));
    EXPECT_TRUE(fontFamilyAvailable("Arial"));  // metric-compatible stand-in
    EXPECT_TRUE(fontFamilyAvailable("sans-serif"));
    EXPECT_FALSE(fontFamilyAvailable("Gibt Es Nicht Sans"));
    EXPECT_FALSE(fontFamilyAvailable(""));
    EXPECT_FALSE(loadTextFont("Gibt Es Nicht Sans", 10).valid());
    EXPECT_FALSE(loadTextFont("DejaVu Sans", 0).valid());
    EXPECT_FALSE(loadTextFont("DejaVu Sans", maxFontPoints + 1).valid());
    EXPECT_TRUE(loadTextFont("DejaVu Sans", 10).valid());
}

TEST_F(RendererTest, TextIsLaidOutAtNinetySixDpi) {
    // 72 points are 96 pixels at 96 dpi (72 at 72 dpi); the line is a bit
    // taller than the em, and a row of em-wide dashes is as wide as its ems.
    int w = 0, h = 0;
    measureText(loadTextFont("DejaVu Sans", 72), "\u2014\u2014\u2014\u2014", w, h);
    EXPECT_GE(h, 100);
    EXPECT_LE(h, 125);
    EXPECT_NEAR(w, 4 * 96, 8);
}

TEST_F(RendererTest, TextIsTheSameAtEveryCall) {
    // Fonts and drawn texts are kept between calls; the pixels must not depend on it.
    dropTextPictures();
    renderOnly({text(100, 100, "Abc", 1), text(100, 200, "Wechsel", 1, "Liberation Sans", "11"), text(100, 300, "Abc", 2)});
    Raster first = pageImage;
    renderOnly({text(100, 300, "Abc", 2), text(100, 100, "Abc", 1), text(100, 200, "Wechsel", 1, "Liberation Sans", "11")});
    EXPECT_EQ(first.pixels, pageImage.pixels);
}

TEST_F(RendererTest, TextPixelsDoNotDependOnWhereTheTextIsCut) {
    // Kept text pictures rest on this: a text drawn at a whole-pixel position
    // has the same glyph pixels whatever part of it lands on the target. A
    // text too large to be kept is rasterised for the visible part only, so
    // two placements cut differently must agree where they overlap.
    const TextFont font = loadTextFont("DejaVu Sans", 400);
    ASSERT_TRUE(font.valid());
    const std::string big = "Wg&Q|jy";
    int w = 0, h = 0;
    measureText(font, big, w, h);
    ASSERT_GT((long long)w * h, 1LL << 20);
    Raster a = makeRaster(300, 200), b = makeRaster(300, 200);
    const int dx = 37, dy = 21;
    drawText(a, font, big, -250, -180, colourBlack);
    drawText(b, font, big, -250 - dx, -180 - dy, colourBlack);
    long long inked = 0;
    for (int y = 0; y + dy < 200; ++y)
        for (int x = 0; x + dx < 300; ++x) {
            ASSERT_EQ(getPixel(a, x + dx, y + dy), getPixel(b, x, y)) << x << "," << y;
            inked += getPixel(b, x, y) != colourWhite;
        }
    EXPECT_GT(inked, 100);

    // A small text, kept after its first drawing, lands the same way.
    const TextFont small = loadTextFont("DejaVu Sans", 12);
    dropTextPictures();
    Raster c = makeRaster(120, 40), d = makeRaster(120, 40);
    drawText(c, small, "Kept 42", -3, 5, colourRed);
    drawText(d, small, "Kept 42", 10, 12, colourRed);
    for (int y = 0; y + 7 < 40; ++y)
        for (int x = 0; x + 13 < 120; ++x) ASSERT_EQ(getPixel(c, x, y), getPixel(d, x + 13, y + 7)) << x << "," << y;
}

TEST_F(RendererTest, SymbolsAreTransparentWhereTheMaskIsNotOne) {
    writeMask("original", "Diode", 1, bytesOf({2, 2, 1, 0, 0, 1}));
    writeMask("original", "Diode", 2, bytesOf({3, 1, 1, 7, -1}));
    DrawingElement under = line(95, 101, 110, 101, "gerade", "Linie");
    DrawingElement diag = make("Diode", 100, 100);  // library left empty: "original"
    DrawingElement second = make("Diode", 100, 200, 0, 0, "", "", "original", 2);
    renderOnly({under, diag, second});
    EXPECT_EQ(getPixel(pageImage, 100, 100), colourBlack);
    EXPECT_EQ(getPixel(pageImage, 101, 101), colourBlack);
    EXPECT_EQ(getPixel(pageImage, 101, 100), colourWhite);
    EXPECT_EQ(getPixel(pageImage, 100, 101), colourBlack);  // the line beneath shows through
    EXPECT_EQ(activeList()[1].sizeOrLibrary, "original");
    EXPECT_TRUE(boxIs(100, 100, 101, 101, 2));
    EXPECT_EQ(hitMapGet(102, 101), 1);
    EXPECT_EQ(getPixel(pageImage, 100, 200), colourBlack);
    EXPECT_EQ(getPixel(pageImage, 101, 200), colourWhite);
    EXPECT_EQ(getPixel(pageImage, 102, 200), colourWhite);
    EXPECT_TRUE(boxIs(100, 200, 102, 200, 3));
}

TEST_F(RendererTest, ExportDrawingReadsAnEmptyLibraryWithoutWritingIt) {
    writeMask("original", "Diode", 1, bytesOf({2, 2, 1, 0, 0, 1}));
    DrawingElement e = make("Diode", 10, 10);
    Raster target = makeRaster(40, 40);
    clearHitMap();
    FileFailure failure;
    ASSERT_TRUE(drawElement(e, target, false, FallbackFont{}, failure));
    EXPECT_TRUE(e.sizeOrLibrary.empty());
    EXPECT_EQ(getPixel(target, 11, 11), colourBlack);
    EXPECT_EQ(cellsWith(0), (long long)hitMapWidth * hitMapHeight);
}

TEST_F(RendererTest, DamagedMaskFilesNeverCrash) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<int, int>> black;  // offsets from (300, 300)
        bool cells;                              // the declared box is recorded
        int boxW, boxH;
    };
    std::string halfValue = bytesOf({2, 1, 0}) + std::string("\x01", 1);  // 0, then 0x01 completed with zeros
    Case cases[] = {
        {"empty file", "", {}, false, 0, 0},
        {"width only, cut short", std::string("\x05\x00", 2), {}, false, 0, 0},
        {"no values", bytesOf({3, 3}), {}, true, 3, 3},
        {"value cut short", halfValue, {{1, 0}}, true, 2, 1},
        {"short file repeats the last value", bytesOf({3, 2, 0, 1}), {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, true, 3, 2},
        {"more values than the box", bytesOf({1, 1, 1, 1, 1, 1}), {{0, 0}}, true, 1, 1},
        {"negative width", bytesOf({-3, 2, 1, 1, 1, 1, 1, 1}), {}, false, 0, 0},
        {"zero height", bytesOf({3, 0, 1, 1, 1}), {}, false, 0, 0},
        {"huge and negative", bytesOf({INT32_MIN, INT32_MIN, 1}), {}, false, 0, 0},
        {"huge box, last value not 1", bytesOf({INT32_MAX, INT32_MAX, 1, 0}), {{0, 0}}, true, 780, 474},
    };
    for (Case& c : cases) {
        writeMask("lib", "Kaputt", 1, c.bytes);
        resetFakeUi();
        renderOnly({make("Kaputt", 300, 300, 0, 0, "", "", "lib")});
        EXPECT_TRUE(fakeUi.messages.empty()) << c.name;
        EXPECT_EQ(changedPixels(), (long long)c.black.size()) << c.name;
        for (auto& p : c.black) EXPECT_EQ(getPixel(pageImage, 300 + p.first, 300 + p.second), colourBlack) << c.name;
        EXPECT_EQ(cellsWith(1), c.cells ? (long long)c.boxW * c.boxH : 0) << c.name;
    }
}

TEST_F(RendererTest, HugeMaskBoxesRepeatTheLastValueUpToTheEdges) {
    // The box a file claims is drawn as far as the page and the hit map reach,
    // whatever its size; pixels past the file's last value repeat it.
    struct Case {
        const char* name;
        std::string bytes;
        long long blackPixels;  // from (300, 300) to the page's edges
        long long cellRows;     // rows of cells from row 300 on, each to the hit map's last inner column
    };
    const long long pageCols = pageWidth - 300, cellCols = hitMapWidth - 1 - 300;
    Case cases[] = {
        {"huge box", bytesOf({INT32_MAX, INT32_MAX, 1}), pageCols * (pageHeight - 300), hitMapHeight - 1 - 300},
        {"wide but flat", bytesOf({100000, 1, 1}), pageCols, 1},
        {"wide, two rows, first value 0", bytesOf({INT32_MAX, 2, 0, 1}), 2 * pageCols - 1, 2},
    };
    for (Case& c : cases) {
        writeMask("lib", "Kaputt", 1, c.bytes);
        resetFakeUi();
        renderOnly({make("Kaputt", 300, 300, 0, 0, "", "", "lib")});
        EXPECT_TRUE(fakeUi.messages.empty()) << c.name;
        long long black = 0;
        for (int y = 300; y < pageHeight; ++y)
            for (int x = 300; x < pageWidth; ++x) black += getPixel(pageImage, x, y) == colourBlack;
        EXPECT_EQ(black, c.blackPixels) << c.name;
        EXPECT_EQ(changedPixels(), c.blackPixels) << c.name;
        EXPECT_EQ(cellsWith(1), cellCols * c.cellRows) << c.name;
        EXPECT_TRUE(boxIs(300, 300, 1079, 300 + c.cellRows - 1, 1)) << c.name;
    }

    // A file too big to read at once: only the rows that land on the page are
    // read. Row 0 holds a pattern, row 1 ten values and then the file ends
    // with a 1, which every later pixel repeats.
    const int32_t w = 1 << 22;
    std::string bytes = bytesOf({w, 3});
    std::vector<int32_t> values(size_t(w) + 10, 0);
    for (int x = 0; x < pageWidth; x += 3) values[size_t(x)] = 1;
    values[size_t(w) + 4] = 1;
    values[size_t(w) + 9] = 1;
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * 4);
    writeMask("lib", "Riesig", 1, bytes);
    renderOnly({make("Riesig", 0, 100, 0, 0, "", "", "lib")});
    EXPECT_TRUE(fakeUi.messages.empty());
    for (int x = 0; x < pageWidth; ++x) {
        ASSERT_EQ(getPixel(pageImage, x, 100) == colourBlack, x % 3 == 0) << x;
        ASSERT_EQ(getPixel(pageImage, x, 101) == colourBlack, x == 4 || x >= 9) << x;
        ASSERT_EQ(getPixel(pageImage, x, 102), colourBlack) << x;
    }
    EXPECT_TRUE(boxIs(1, 100, 1079, 102, 1));
    EXPECT_EQ(cellsWith(1), 1079 * 3);
}

TEST_F(RendererTest, AnElementWhoseFileIsMissingIsLeftOutAndToldOncePerRedraw) {
    // Two elements the page cannot have, between two it can: the first broken
    // file is told once, after the redraw, and everything else is drawn.
    writeMask("original", "Da", 1, bytesOf({2, 2, 1, 1, 1, 1}));
    g_mkdir_with_parents((shell.symbolFolder + "norm/Ordner/1.lst").c_str(), 0755);
    // A readable mask outside the library, reached by a library name "..".
    writeMask("..", "Draussen", 1, bytesOf({2, 2, 1, 1, 1, 1}));
    struct Case {
        const char* what;
        DrawingElement broken, alsoBroken;
        FatalReport report;
        std::string file;
        bool withoutTextBase;
    };
    const Case cases[] = {
        {"mask file missing", make("Fehlt", 300, 300, 0, 0, "", "", "norm", 4), make("Weg", 400, 400),
         FatalReport::FileRead, shell.symbolFolder + "norm/Fehlt/4.lst", false},
        {"mask file is a folder", make("Ordner", 300, 300, 0, 0, "", "", "norm", 1), make("Weg", 400, 400),
         FatalReport::FileRead, shell.symbolFolder + "norm/Ordner/1.lst", false},
        {"library name leading out of the library", make("Draussen", 300, 300, 0, 0, "", "", "..", 1),
         make("Weg", 400, 400), FatalReport::FileRead, shell.symbolFolder + "../Draussen/1.lst", false},
        {"text base missing for a turned text", text(300, 300, "Senkrecht", 2), make("Weg", 400, 400),
         FatalReport::ImageLoad, shell.imagesFolder + "karte.bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withoutTextBase) std::remove((shell.imagesFolder + "karte.bmp").c_str());
        else ASSERT_TRUE(saveBmp(shell.imagesFolder + "karte.bmp", makeRaster(300, 100)));
        resetFakeUi();
        renderOnly({make("Da", 10, 10), c.broken, c.alsoBroken, make("Punkt", 50, 50)});
        const ReportText told = noticeReportText(c.report, c.file);
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_EQ(fakeUi.messages[0].title, told.title);
        EXPECT_EQ(fakeUi.messages[0].text, told.text);
        // The symbol before and the point after are drawn and can be hit;
        // the broken elements leave neither pixels nor cells.
        EXPECT_TRUE(boxIs(10, 10, 11, 11, 1));
        EXPECT_EQ(getPixel(pageImage, 11, 11), colourBlack);
        EXPECT_TRUE(boxIs(50, 50, 52, 52, 4));
        EXPECT_EQ(getPixel(pageImage, 52, 52), colourBlack);
        EXPECT_EQ(cellsWith(2), 0);
        EXPECT_EQ(cellsWith(3), 0);
        EXPECT_EQ(getPixel(pageImage, 300, 300), getPixel(blank, 300, 300));
        EXPECT_EQ(getPixel(displayImage, 11, 11), colourBlack) << "the page is shown";
        EXPECT_EQ(activeList().size(), 4u) << "the elements stay in the project";

        redrawPage();
        EXPECT_EQ(fakeUi.messages.size(), 2u) << "every redraw tells it again";
    }

    // The text base went with the last case; a horizontal text needs none.
    resetFakeUi();
    renderOnly({text(10, 10, "Horizontal", 1)});
    EXPECT_TRUE(fakeUi.messages.empty());

    // Drawing one element shows nothing: the file comes back to the caller.
    Raster target = makeRaster(40, 40);
    FileFailure failure;
    EXPECT_FALSE(drawElement(make("Fehlt", 1, 1, 0, 0, "", "", "norm", 4), target, false, FallbackFont{}, failure));
    EXPECT_TRUE(fakeUi.messages.empty());
    EXPECT_EQ(failure.report, FatalReport::FileRead);
    EXPECT_EQ(failure.file, shell.symbolFolder + "norm/Fehlt/4.lst");
}

// Masks are kept between redraws and read again when their file changes.
// The hard case is a rewrite that keeps the size, the inode and, within the
// file system's time step, the times: such a file is read again at every
// redraw until it has been read clearly after its last change.
TEST_F(RendererTest, AMaskRewrittenOnDiskIsDrawnNewAtTheNextRedraw) {
    const std::string mask = shell.symbolFolder + "original/Schalter/1.lst";
    const std::string left = bytesOf({2, 1, 1, 0}), right = bytesOf({2, 1, 0, 1});
    struct Way {
        const char* name;
        void (*write)(const std::string& path, const std::string& bytes);
    };
    const Way ways[] = {
        {"in place, same inode", [](const std::string& path, const std::string& bytes) { writeTextFile(path, bytes); }},
        {"replaced by a renamed file",
         [](const std::string& path, const std::string& bytes) {
             writeTextFile(path + ".neu", bytes);
             ASSERT_EQ(std::rename((path + ".neu").c_str(), path.c_str()), 0);
         }},
    };
    const std::vector<DrawingElement> page = {make("Schalter", 100, 100), make("Schalter", 200, 100)};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        writeMask("original", "Schalter", 1, left);
        renderOnly(page);
        ASSERT_EQ(getPixel(pageImage, 100, 100), colourBlack);
        way.write(mask, right);
        redrawPage();
        EXPECT_EQ(getPixel(pageImage, 100, 100), getPixel(blank, 100, 100));
        EXPECT_EQ(getPixel(pageImage, 101, 100), colourBlack);
        EXPECT_EQ(getPixel(pageImage, 201, 100), colourBlack);
        way.write(mask, left);
        redrawPage();
        EXPECT_EQ(getPixel(pageImage, 100, 100), colourBlack);
        EXPECT_EQ(getPixel(pageImage, 101, 100), getPixel(blank, 101, 100));
    }

    // Fresh from its rewrite, the file is read at every redraw; once the
    // keep's clock is past its time step, one more reading settles it, and
    // it is no longer read, however often and wherever it is drawn; a
    // rewrite then changes the file's times.
    long long reads = symbolFileReads();
    redrawPage();
    EXPECT_EQ(symbolFileReads(), reads + 1) << "a file just written is trusted";
    moveSymbolFileClockAhead(symbolFileTimeStepNs + 1000000000LL);
    redrawPage();
    reads = symbolFileReads();
    for (int i = 0; i < 3; ++i) redrawPage();
    ASSERT_EQ(symbolFileReads(), reads) << "the file never settled";
    Raster target = makeRaster(40, 40, colourWhite);
    FileFailure failure;
    EXPECT_TRUE(drawHighlighted(make("Schalter", 1, 1), target, colourGreen, FallbackFont{}, failure));
    EXPECT_EQ(symbolFileReads(), reads);
    writeTextFile(mask, right);
    redrawPage();
    EXPECT_EQ(symbolFileReads(), reads + 1) << "two copies, one reading";
    EXPECT_EQ(getPixel(pageImage, 100, 100), getPixel(blank, 100, 100));
    EXPECT_EQ(getPixel(pageImage, 101, 100), colourBlack);
}

TEST_F(RendererTest, AKeptMaskThatDisappearsIsToldAndLeftOut) {
    struct Case {
        const char* name;
        void (*breakIt)(const std::string& path);
    };
    const Case cases[] = {
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
        {"replaced by a folder",
         [](const std::string& path) {
             std::remove(path.c_str());
             g_mkdir_with_parents(path.c_str(), 0755);
         }},
    };
    const std::string mask = shell.symbolFolder + "original/Lampe/1.lst";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeTree(shell.symbolFolder + "original/Lampe");
        writeMask("original", "Lampe", 1, bytesOf({2, 2, 1, 1, 1, 1}));
        resetFakeUi();
        renderOnly({make("Lampe", 100, 100), make("Punkt", 50, 50)});
        ASSERT_EQ(getPixel(pageImage, 101, 101), colourBlack);
        ASSERT_TRUE(fakeUi.messages.empty());
        c.breakIt(mask);
        redrawPage();
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].text, noticeReportText(FatalReport::FileRead, mask).text);
        EXPECT_EQ(getPixel(pageImage, 101, 101), getPixel(blank, 101, 101));
        EXPECT_EQ(cellsWith(1), 0);
        EXPECT_TRUE(boxIs(50, 50, 52, 52, 2));
        Raster target = makeRaster(40, 40, colourWhite);
        FileFailure failure;
        EXPECT_FALSE(drawHighlighted(make("Lampe", 1, 1), target, colourGreen, FallbackFont{}, failure));
        EXPECT_EQ(failure.file, mask);
    }
}

TEST_F(RendererTest, MissingBlankPageIsAFatalLoadReport) {
    activeList() = {make("Punkt", 10, 10)};
    redrawPage();  // loads and keeps the blank page
    std::remove((shell.imagesFolder + "projekt.bmp").c_str());
    resetFakeUi();
    EXPECT_THROW(redrawPage(), ProgramEnded);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_NE(fakeUi.messages[0].text.find("\"" + shell.imagesFolder + "projekt.bmp\""), std::string::npos);
}

TEST_F(RendererTest, ARepaintedBlankPageIsUsedAtTheNextRedraw) {
    renderOnly({});
    EXPECT_EQ(getPixel(pageImage, 10, 10), gridColour);
    Raster green = blank;
    setPixel(green, 10, 10, colourGreen);
    ASSERT_TRUE(saveBmp(shell.imagesFolder + "projekt.bmp", green));
    redrawPage();
    EXPECT_EQ(getPixel(pageImage, 10, 10), colourGreen);
    EXPECT_EQ(getPixel(displayImage, 10, 10), colourGreen);
}

TEST_F(RendererTest, ExtremeCoordinatesAreClipped) {
    writeMask("original", "Klein", 1, bytesOf({4, 4, 1}));
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    std::vector<DrawingElement> list;
    for (const char* style : {"Linie", "PunktPunkt", "PunktStrich", "StrichStrich"}) {
        list.push_back(line(lo, 5, hi, 5, "gerade", style));
        list.push_back(line(7, hi, 7, lo, "gerade", style));
        list.push_back(line(lo, lo, hi, hi, "schraeg", style));
        list.push_back(line(hi, lo + 3, lo, hi - 9, "gerade", style));  // damaged: neither axis
        list.push_back(make("Rechteck", lo, lo, hi, hi, "gerade", style));
    }
    list.push_back(make("Punkt", hi, hi));
    list.push_back(make("Punkt", hi - 1, 50));
    list.push_back(make("Punkt", lo, lo));
    list.push_back(make("Klein", hi - 2, hi - 2));
    list.push_back(make("Klein", lo, lo));
    list.push_back(text(hi - 3, hi - 3, "Rand", 1));
    list.push_back(text(lo, lo, "Rand", 2));
    list.push_back(text(hi, 100, "Rand", 2));
    renderOnly(list);
    EXPECT_EQ(getPixel(pageImage, 300, 5), colourBlack);
    EXPECT_EQ(getPixel(pageImage, 300, 300), colourBlack);
    EXPECT_NE(hitMapGet(1079, 5), 0);
    EXPECT_EQ(hitMapGet(1080, 5), 0);
    EXPECT_TRUE(fakeUi.messages.empty());
}

namespace {

// 54 bytes of headers and a few of data, claiming a picture that cannot fit.
std::string bmpHeader(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, size_t dataBytes,
                      uint32_t headerSize = 40) {
    std::string b(54 + dataBytes, '\0');
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i)); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, headerSize);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[28] = char(bpp);
    put32(30, compression);
    return b;
}

std::string withColourCount(std::string b, uint32_t count) {
    for (int i = 0; i < 4; ++i) b[46 + size_t(i)] = char(count >> (8 * i));
    return b;
}

std::string withDataOffset(std::string b, uint32_t offset) {
    for (int i = 0; i < 4; ++i) b[10 + size_t(i)] = char(offset >> (8 * i));
    return b;
}

}  // namespace

TEST(BmpHeaders, APictureThatCannotFitItsFileIsRefusedBeforeAnyAllocation) {
    const std::string dir = makeTempFolder();
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"run-length 30000 x 30000 in 11 bytes", bmpHeader(30000, 30000, 8, 1, 11)},
        {"uncompressed 24-bit rows missing", bmpHeader(1000, 1000, 24, 0, 100)},
        {"bit fields 16-bit rows missing", bmpHeader(20000, 20000, 16, 3, 64)},
        {"no bits per pixel", bmpHeader(10, 10, 0, 0, 400)},
        {"an absurd header size", bmpHeader(4, 4, 24, 0, 64, 0xFFFFFF00u)},
        {"a header size no BMP has", bmpHeader(4, 4, 24, 0, 64, 41)},
        {"an unknown compression", bmpHeader(4, 4, 24, 1572865, 64)},
        // 57 bytes for which the decoder would reserve a palette of 2 GB.
        {"a colour count of 2^29", withColourCount(bmpHeader(1, 1, 8, 1, 3), 0x1FFFFFFFu)},
        {"more colours than 8 bits address", withColourCount(bmpHeader(1, 1, 8, 1, 1100), 257)},
        {"a palette longer than the file", withColourCount(bmpHeader(1, 1, 8, 1, 12), 16)},
        // The decoder would reserve the 1.7 GB up to the pixels.
        {"run-length pixels 1.7 GB into the file", withDataOffset(bmpHeader(4, 4, 4, 2, 50), 0x67616d69u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTextFile(dir + "x.bmp", c.bytes);
        Raster r = makeRaster(2, 2, colourRed);
        EXPECT_FALSE(loadBmp(dir + "x.bmp", r));
        EXPECT_EQ(r.width, 2);  // untouched
        // Under another name the bytes decide, and the same checks hold.
        writeTextFile(dir + "x.png", c.bytes);
        EXPECT_FALSE(loadImageFile(dir + "x.png", r));
        EXPECT_EQ(r.width, 2);
    }
    // A real small picture still loads, under its name and under another,
    // and so does one with a palette that fits.
    ASSERT_TRUE(saveBmp(dir + "ok.bmp", makeRaster(3, 2, colourBlue)));
    Raster ok;
    ASSERT_TRUE(loadBmp(dir + "ok.bmp", ok));
    EXPECT_EQ(getPixel(ok, 2, 1), colourBlue);
    std::string okBytes;
    ASSERT_TRUE(readWholeFile(dir + "ok.bmp", okBytes));
    writeTextFile(dir + "ok.png", okBytes);
    ok = Raster{};
    ASSERT_TRUE(loadImageFile(dir + "ok.png", ok));
    EXPECT_EQ(getPixel(ok, 2, 1), colourBlue);
    std::string paletted = withColourCount(bmpHeader(1, 1, 1, 0, 12), 2);
    paletted[10] = 62;                                     // pixels after the two palette entries
    paletted.replace(54, 8, std::string("\0\0\xff\0\xff\0\0\0", 8));  // red, blue (stored B, G, R, 0)
    paletted[62] = char(0x80);                             // the one pixel takes entry 1
    writeTextFile(dir + "pal.bmp", paletted);
    ASSERT_TRUE(loadBmp(dir + "pal.bmp", ok));
    EXPECT_EQ(getPixel(ok, 0, 0), colourBlue);
    removeTree(dir);
}
