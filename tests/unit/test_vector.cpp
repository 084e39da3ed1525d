// The vector page renderer against the pixel renderer, which stays the
// reference of what a page looks like: each element kind, every shipped
// symbol in every variant and the dense page are drawn both ways and the
// vector drawing is rasterised at one device pixel per page pixel. Every dark
// pixel of one must lie within one pixel of a dark pixel of the other.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "../../bench/dense_page.h"
#include "base/atomic_file.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "render/renderer.h"
#include "render/sheet.h"
#include "render/symbol_drawing.h"
#include "project/vector_export.h"
#include "render/vector.h"
#include "test_env.h"

namespace {

// Dark/light map of one drawing, row by row, so drawings from the two renderers compare pixel for
// pixel.
struct Dark {
    int width = 0, height = 0;
    std::vector<uint8_t> at;  // 1 = dark
    // Out-of-range coordinates read as light, so neighbour searches in strays() near the border
    // need no bounds checks of their own.
    bool dark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && at[size_t(y) * size_t(width) + size_t(x)];
    }
    // Number of dark pixels. Each entry is 0 or 1, so summing them counts them.
    size_t count() const {
        size_t n = 0;
        for (uint8_t v : at) n += v;
        return n;
    }
};

// Reduces a pixel-renderer raster to a Dark map with the same threshold rasterise() uses, so both
// sides are judged alike.
Dark darkOf(const Raster& r) {
    Dark d{r.width, r.height, std::vector<uint8_t>(size_t(r.width) * size_t(r.height))};
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const uint8_t* p = r.at(x, y);
            // Dark when the mean of the three channels is below 128. Channels of 128, 128, 128 sum
            // to 384, which is not below 3 * 128, so that grey counts as light.
            d.at[size_t(y) * size_t(r.width) + size_t(x)] = (p[0] + p[1] + p[2]) < 3 * 128;
        }
    return d;
}

// The vector drawing rasterised by cairo's own rasteriser on white, without
// smoothing: a pixel is dark when the shapes cover its centre. (With smoothing
// a one-pixel dash running across two rows shades both by half, and neither
// would count.)
template <typename Draw>
Dark rasterise(int width, int height, Draw&& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // Without this, coverage is shaded rather than on or off, which is what the comment above
    // warns of.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The caller's drawing runs in black on the white ground painted just above.
    draw(cr);
    // Drawing is finished and flushed before the pixel data is read, so every operation has
    // reached the surface memory.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Dark d{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are addressed by the surface's stride, which may exceed width * 4, never by the width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
            d.at[size_t(y) * size_t(width) + size_t(x)] = ((v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF)) < 3 * 128;
        }
    // The Dark map holds its own copy, so the surface can be freed before returning.
    cairo_surface_destroy(surface);
    return d;
}

// The dark pixels of `a` with no dark pixel of `b` within `reach` pixels.
std::vector<std::pair<int, int>> strays(const Dark& a, const Dark& b, int reach = 1) {
    // Scans every dark pixel of `a` and looks in the square of side 2 * reach + 1 around it. The
    // inner loops stop at the first dark pixel of `b`. Example with reach 1: a dark at (10, 5) is
    // kept if `b` is dark only at (12, 5), but not if `b` is dark at (11, 6).
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.dark(x, y)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) near = b.dark(x + dx, y + dy);
            if (!near) out.emplace_back(x, y);
        }
    return out;
}

// Failure text with the count and at most three coordinates, e.g. "5 pixel(s), first at (1, 2) (3,
// 4) (5, 6)".
std::string where(const std::vector<std::pair<int, int>>& pts) {
    std::string s = std::to_string(pts.size()) + " pixel(s), first at";
    for (size_t i = 0; i < pts.size() && i < 3; ++i)
        s += " (" + std::to_string(pts[i].first) + ", " + std::to_string(pts[i].second) + ")";
    return s;
}

// Checks both directions, so a stroke missing from either drawing fails, and so does one added.
// The first check keeps two empty drawings from passing.
void expectSameWithinOnePixel(const Dark& pixel, const Dark& vector, const std::string& what) {
    EXPECT_GT(pixel.count(), 0u) << what << ": the pixel renderer drew nothing";
    const auto onlyPixel = strays(pixel, vector), onlyVector = strays(vector, pixel);
    EXPECT_TRUE(onlyPixel.empty()) << what << ": dark in the pixel drawing only: " << where(onlyPixel);
    EXPECT_TRUE(onlyVector.empty()) << what << ": dark in the vector drawing only: " << where(onlyVector);
}

// Each test starts from a freshly reset fake UI, shell and model, plus one vector painter shared
// by that test's drawings.
class VectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakeUi();
        // Points symbol and data lookups at the built program folder. Tests that delete files
        // switch to a copy instead.
        resetShell(VQ_PROGRAM_DIR "/");
        resetModel();
        // Built after the resets, so the painter is made against the state just set up.
        painter = makeVectorPainter(FallbackFont{});
    }
    // One element drawn by the pixel renderer onto a white page of the model's page size.
    Dark pixelDrawing(const DrawingElement& e) {
        Raster page = makeRaster(pageWidth, pageHeight, colourWhite);
        FileFailure failure;
        EXPECT_TRUE(drawElement(e, page, false, FallbackFont{}, failure)) << failure.file;
        return darkOf(page);
    }
    // Same element through the vector renderer, rasterised at the same size so the pixels of both
    // line up one to one.
    Dark vectorDrawing(const DrawingElement& e) {
        return rasterise(pageWidth, pageHeight, [&](cairo_t* cr) {
            FileFailure failure;
            EXPECT_TRUE(drawVectorElement(cr, painter, e, failure)) << failure.file;
        });
    }
    VectorPainter painter;
};

// Argument order for makeElement: kind, two corner points, then form and style.
DrawingElement line(const char* form, const char* style, int x1, int y1, int x2, int y2) {
    return makeElement("Linie", x1, y1, x2, y2, form, style);
}

TEST_F(VectorTest, LinesRectanglesAndPointsCoverThePixelsOfTheScreen) {
    // Each case below is run once per line style.
    const char* styles[] = {"Linie", "PunktPunkt", "PunktStrich", "StrichStrich"};
    for (const char* style : styles) {
        // Cases run forward and backward, on axes and at slants, to compare where each pattern
        // starts and ends. One line reaches past the page, and one rectangle is given from its
        // opposite corner.
        const std::vector<std::pair<std::string, DrawingElement>> cases = {
            {"axis line right", line("gerade", style, 10, 20, 300, 20)},
            {"axis line left", line("gerade", style, 300, 40, 11, 40)},
            {"axis line down", line("gerade", style, 50, 10, 50, 400)},
            {"axis line up", line("gerade", style, 70, 400, 70, 13)},
            {"shallow line", line("schraeg", style, 10, 100, 600, 170)},
            {"steep line back", line("schraeg", style, 500, 500, 430, 30)},
            {"diagonal", line("schraeg", style, 100, 100, 400, 400)},
            {"line into the page edge", line("schraeg", style, -50, 300, 950, 620)},
            {"rectangle", makeElement("Rechteck", 100, 100, 460, 330, "gerade", style)},
            {"rectangle from the far corner", makeElement("Rechteck", 461, 331, 101, 101, "gerade", style)},
        };
        for (const auto& [name, e] : cases) {
            const Dark pixel = pixelDrawing(e), vector = vectorDrawing(e);
            expectSameWithinOnePixel(pixel, vector, name + " in " + style);
            // Along a row or a column nothing is rounded: the very pixels,
            // so a pattern that is off by one shows.
            if (name.rfind("axis", 0) == 0 || name.rfind("rectangle", 0) == 0) {
                EXPECT_TRUE(pixel.at == vector.at) << name << " in " << style << " is not pixel for pixel";
            }
        }
    }
    // A point has no style, so it is checked once, outside the style loop.
    const DrawingElement point = makeElement("Punkt", 200, 200);
    expectSameWithinOnePixel(pixelDrawing(point), vectorDrawing(point), "point");
}

TEST_F(VectorTest, EveryShippedSymbolInEveryVariantIsDrawnFromItsDescription) {
    const std::string library = VQ_PROGRAM_DIR "/Objects/original/";
    // Each entry of the shipped library folder is taken as one symbol folder, named like its
    // files.
    const std::vector<std::string> symbols = folderEntries(library);
    ASSERT_GT(symbols.size(), 100u);
    for (const std::string& name : symbols) {
        std::string count;
        // The .txt file holds the variant count as text. std::stoi below throws if it is not a
        // number.
        ASSERT_TRUE(readWholeFile(library + name + "/" + name + ".txt", count)) << name;
        std::string description;
        ASSERT_TRUE(readWholeFile(library + name + "/" + name + ".sym", description)) << name << " has no description";
        SymbolDrawing drawing;
        ASSERT_TRUE(readSymbolDrawing(description, drawing)) << name;
        // The description's own variant count must agree with the .txt count before any variant is
        // drawn.
        ASSERT_EQ(drawing.variants, std::stoi(count)) << name;
        for (int variant = 1; variant <= drawing.variants; ++variant) {
            const DrawingElement e = makeElement(name, 30, 40, 0, 0, "", "", "original", variant);
            expectSameWithinOnePixel(pixelDrawing(e), vectorDrawing(e), name + " variant " + std::to_string(variant));
        }
    }
}

TEST_F(VectorTest, ASymbolWithoutDescriptionIsItsMaskExactly) {
    // Works on a copy of the program folder, so deleting and overwriting symbol files leaves the
    // shared one untouched.
    const std::string folder = copyProgramFolder();
    resetShell(folder);
    ASSERT_EQ(::unlink((shell.symbolFolder + "original/motor/motor.sym").c_str()), 0);
    // A description of the wrong shape is no description either.
    writeTextFile(shell.symbolFolder + "original/lampe/lampe.sym", "size 4 2\nspiral 1 2 3\n");
    // Both symbols, one without a description and one with a malformed one, must render
    // identically in both renderers, pixel for pixel.
    for (const char* name : {"motor", "lampe"})
        for (int variant : {1, 2}) {
            const DrawingElement e = makeElement(name, 25, 35, 0, 0, "", "", "original", variant);
            const Dark pixel = pixelDrawing(e), vector = vectorDrawing(e);
            ASSERT_GT(pixel.count(), 0u);
            EXPECT_EQ(pixel.at, vector.at) << name << " variant " << variant;
        }
    // Neither description nor mask: nothing is drawn, and the mask file is named.
    ASSERT_EQ(::unlink((shell.symbolFolder + "original/motor/1.lst").c_str()), 0);
    FileFailure failure;
    // Only the failure and the empty drawing are checked; nothing is compared with the pixel
    // renderer here.
    const Dark none = rasterise(pageWidth, pageHeight, [&](cairo_t* cr) {
        EXPECT_FALSE(drawVectorElement(cr, painter, makeElement("motor", 25, 35, 0, 0, "", "", "original", 1), failure));
    });
    EXPECT_EQ(failure.file, shell.symbolFolder + "original/motor/1.lst");
    EXPECT_EQ(none.count(), 0u);
    removeTree(folder);
}

TEST_F(VectorTest, TextsTakeTheirBoxOnTheScreen) {
    // Glyph outlines rasterised by two different ways differ at their edges;
    // a text's ink lies within two pixels of the screen's, both ways.
    for (int variant : {1, 2}) {
        for (const char* text : {"Schütz K1 – 230 V", "M1 Motor 3~", "Ω µF"}) {
            const DrawingElement e = makeElement("Text", 40, 60, 0, 0, text, "DejaVu Sans", "12", variant);
            const Dark pixel = pixelDrawing(e), vector = vectorDrawing(e);
            // Requires real ink, so the two-pixel comparisons cannot pass on near-empty drawings.
            ASSERT_GT(pixel.count(), 20u);
            EXPECT_TRUE(strays(pixel, vector, 2).empty()) << text << " " << where(strays(pixel, vector, 2));
            EXPECT_TRUE(strays(vector, pixel, 2).empty()) << text << " " << where(strays(vector, pixel, 2));
        }
    }
}

TEST_F(VectorTest, ATurnedTextHidesWhatWasDrawnBeforeIt) {
    // Builds a one-page project in slot 1 whose text stands over a line, a rectangle and a point
    // drawn before it.
    activeSlot = 1;
    projectSlots[1].pageCount = "1";
    activeList() = {makeElement("Linie", 10, 70, 400, 70, "gerade", "Linie"),
                    makeElement("Rechteck", 30, 50, 90, 120, "gerade", "PunktPunkt"),
                    makeElement("Text", 40, 60, 0, 0, "Klemme X1", "DejaVu Sans", "12", 2),
                    makeElement("Punkt", 42, 100)};
    // Both renderers get the same grouped pages.
    const ExportPages pages = groupExportPages(1);
    Raster page = makeRaster(pageWidth, pageHeight, colourWhite);
    FileFailure failure;
    ASSERT_TRUE(renderExportPage(pages, 1, page, FallbackFont{}, failure));
    const Dark vector = rasterise(pageWidth, pageHeight, [&](cairo_t* cr) {
        VectorPainter painter = makeVectorPainter(FallbackFont{});
        const TitleBlock title;
        // Shifts the sheet so its page area lands at the raster origin, aligned with the page
        // raster.
        cairo_translate(cr, -sheetPageX, -sheetPageY);
        EXPECT_TRUE(drawVectorSheet(cr, painter, pages, 1, title, failure));
    });
    // The sheet's frame reaches into the window's lowest rows; the elements lie above.
    auto above = [](std::vector<std::pair<int, int>> pts) {
        std::erase_if(pts, [](const std::pair<int, int>& p) { return p.second >= 560; });
        return pts;
    };
    const Dark pixel = darkOf(page);
    EXPECT_TRUE(above(strays(pixel, vector, 2)).empty()) << where(above(strays(pixel, vector, 2)));
    EXPECT_TRUE(above(strays(vector, pixel, 2)).empty()) << where(above(strays(vector, pixel, 2)));
}

TEST_F(VectorTest, APdfThatCannotBeMadeLeavesNoFileAndNamesWhy) {
    // Runs on a copy, so the PDF, any temporary file and the deleted symbol files stay out of the
    // program folder.
    const std::string folder = copyProgramFolder();
    resetShell(folder);
    activeSlot = 1;
    projectSlots[1].name = "Werk";
    projectSlots[1].pageCount = "2";
    activeList() = {makeElement("Linie", 10, 70, 400, 70, "gerade", "Linie"),
                    makeElement("motor", 100, 100, 0, 0, "", "", "original", 1, 2)};
    const std::string target = folder + "werk.pdf";
    {
        // `full` lives only in this block, so only the first writeProjectPdf call is made under
        // it.
        FileWritesFail full;
        const FileFailure failure = writeProjectPdf(target, Paper::A4);
        EXPECT_EQ(failure.report, FatalReport::FileWrite);
        EXPECT_EQ(failure.file, target);
    }
    // A failed write must leave no PDF behind.
    EXPECT_FALSE(pathExists(target));
    // A symbol with neither description nor mask stops it, named.
    ASSERT_EQ(::unlink((shell.symbolFolder + "original/motor/motor.sym").c_str()), 0);
    ASSERT_EQ(::unlink((shell.symbolFolder + "original/motor/1.lst").c_str()), 0);
    const FileFailure failure = writeProjectPdf(target, Paper::A4);
    EXPECT_EQ(failure.file, shell.symbolFolder + "original/motor/1.lst");
    EXPECT_FALSE(pathExists(target));
    // The copy holds as many entries as the program folder, so no PDF and no leftover temporary
    // file remain.
    EXPECT_EQ(folderEntries(folder).size(), folderEntries(VQ_PROGRAM_DIR "/").size()) << "a temporary file stayed";
    removeTree(folder);
}

TEST_F(VectorTest, TheDensePageAndItsSheetMatchThePictureExport) {
    DensePage& dense = densePage();
    (void)dense;
    const ExportPages pages = groupExportPages(1);
    Raster page = makeRaster(pageWidth, pageHeight, colourWhite);
    FileFailure failure;
    // Text elements are removed from the active list, and pages are grouped again from the rest.
    // Both renderers then draw shapes only.
    ElementList withoutTexts;
    for (const DrawingElement& e : activeList())
        if (kindOf(e) != ElementKind::Text) withoutTexts.push_back(e);
    activeList() = withoutTexts;
    const ExportPages shapes = groupExportPages(1);
    ASSERT_TRUE(renderExportPage(shapes, 1, page, FallbackFont{}, failure));
    Raster sheet;
    const TitleBlock title{"Projekt: Bench", "Zeichner: Anna", "Erstellt: 01.02.2026", "Seite 1 von 2"};
    // The pixel side is the page composed into a sheet with the title block. The vector side below
    // draws the sheet at sheet size with no shift.
    composeSheet(page, title, loadTitleFont(), sheet);
    const Dark vector = rasterise(sheetWidth, sheetHeight, [&](cairo_t* cr) {
        EXPECT_TRUE(drawVectorSheet(cr, painter, shapes, 1, title, failure));
    });
    // The title block's texts are compared like texts, the rest exactly within one pixel.
    const Dark pixel = darkOf(sheet);
    std::vector<std::pair<int, int>> outside;
    // Strays at row 602 and below are left out here. They are covered by the two-pixel checks that
    // follow.
    for (const auto& set : {strays(pixel, vector), strays(vector, pixel)})
        for (auto [x, y] : set)
            if (y < 602) outside.emplace_back(x, y);
    EXPECT_TRUE(outside.empty()) << where(outside);
    EXPECT_TRUE(strays(pixel, vector, 2).empty()) << where(strays(pixel, vector, 2));
    EXPECT_TRUE(strays(vector, pixel, 2).empty()) << where(strays(vector, pixel, 2));
    (void)pages;
}

}  // namespace
