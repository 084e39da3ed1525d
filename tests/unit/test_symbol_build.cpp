// The shared symbol build: descriptions read with their lines and written in
// their one form, the rules a library symbol keeps, the file set of a symbol
// folder against the installed library, and the all-at-once save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "render/raster.h"
#include "render/symbol_build.h"
#include "render/symbol_drawing.h"
#include "settings/pref_keys.h"
#include "test_env.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Shipped descriptions live in the source tree's data/symbols folder; the installed library has
// one folder per symbol under Objects/original of the program folder. Both roots come from build
// macros.
const std::string sourceDir = VQ_SOURCE_DIR "/data/symbols/";
const std::string libraryDir = VQ_PROGRAM_DIR "/Objects/original/";

// Returns each .sym file's name without its extension, in folderEntries' order; the size check
// skips a file called just ".sym". The result is compared as it stands with the library's folder
// listing.
std::vector<std::string> shippedDescriptions() {
    std::vector<std::string> names;
    for (const std::string& file : folderEntries(sourceDir))
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".sym") == 0) names.push_back(file.substr(0, file.size() - 4));
    return names;
}

// Everything a drawing says, its line numbers aside (a written drawing has
// its items in another order than the file it was read from).
void expectSameDrawing(const SymbolDrawing& a, const SymbolDrawing& b, const std::string& name) {
    EXPECT_EQ(a.width, b.width) << name;
    EXPECT_EQ(a.height, b.height) << name;
    EXPECT_EQ(a.variants, b.variants) << name;
    // Asserting the sizes first stops the loops from indexing past the shorter list.
    ASSERT_EQ(a.shapes.size(), b.shapes.size()) << name;
    for (size_t i = 0; i < a.shapes.size(); ++i) {
        EXPECT_EQ(a.shapes[i].kind, b.shapes[i].kind) << name << " shape " << i;
        EXPECT_EQ(a.shapes[i].values, b.shapes[i].values) << name << " shape " << i;
        EXPECT_EQ(a.shapes[i].from, b.shapes[i].from) << name << " shape " << i;
        EXPECT_EQ(a.shapes[i].to, b.shapes[i].to) << name << " shape " << i;
    }
    ASSERT_EQ(a.labels.size(), b.labels.size()) << name;
    for (size_t i = 0; i < a.labels.size(); ++i) {
        EXPECT_EQ(a.labels[i].x, b.labels[i].x) << name << " label " << i;
        EXPECT_EQ(a.labels[i].y, b.labels[i].y) << name << " label " << i;
        EXPECT_EQ(a.labels[i].scale, b.labels[i].scale) << name << " label " << i;
        EXPECT_EQ(a.labels[i].text, b.labels[i].text) << name << " label " << i;
        EXPECT_EQ(a.labels[i].rows, b.labels[i].rows) << name << " label " << i;
        EXPECT_EQ(a.labels[i].width, b.labels[i].width) << name << " label " << i;
        EXPECT_EQ(a.labels[i].height, b.labels[i].height) << name << " label " << i;
    }
    ASSERT_EQ(a.pins.size(), b.pins.size()) << name;
    for (size_t i = 0; i < a.pins.size(); ++i) {
        EXPECT_EQ(a.pins[i].x, b.pins[i].x) << name << " pin " << i;
        EXPECT_EQ(a.pins[i].y, b.pins[i].y) << name << " pin " << i;
    }
}

// Indexes by the enum's value, so the array order must follow ShapeKind's order, and a new kind
// needs its keyword here too.
const char* keywordOf(ShapeKind kind) {
    static const char* const keywords[] = {"line", "polygon", "solid", "dashed", "rect", "box", "circle", "disc", "arc"};
    return keywords[int(kind)];
}

// Lets a test pass a library path without a trailing slash, to show the save joins names onto it
// just the same.
std::string withoutSlash(std::string folder) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

// Line n (1-based) of a text.
std::string lineOf(const std::string& text, int n) {
    size_t pos = 0;
    for (int i = 1; i < n; ++i) pos = text.find('\n', pos) + 1;
    return text.substr(pos, text.find('\n', pos) - pos);
}

}  // namespace

TEST(SymbolDescription, EveryShippedDescriptionReadsBackFromItsWrittenForm) {
    const std::vector<std::string> names = shippedDescriptions();
    // More than a hundred names guards against an empty or wrong folder, where the loop would pass
    // doing nothing.
    ASSERT_GT(names.size(), 100u);
    int arcs = 0, labels = 0;
    for (const std::string& name : names) {
        const std::string source = readTextFile(sourceDir + name + ".sym");
        SymbolDrawing drawing;
        DescriptionProblem problem;
        ASSERT_TRUE(readSymbolDrawing(source, drawing, &problem)) << name << ":" << problem.line << ": " << problem.what;
        ASSERT_FALSE(drawing.pins.empty()) << name;
        // Each item knows the line it came from.
        for (const SymbolShape& s : drawing.shapes) {
            // rfind at position 0 is a starts-with test: the item's source line must begin with
            // its keyword and a space, so its line field really points at its own line.
            EXPECT_EQ(lineOf(source, s.line).rfind(std::string(keywordOf(s.kind)) + " ", 0), 0u) << name << ":" << s.line;
            arcs += s.kind == ShapeKind::Arc;
        }
        for (const SymbolLabel& l : drawing.labels) {
            EXPECT_EQ(lineOf(source, l.line).rfind("text ", 0), 0u) << name << ":" << l.line;
            EXPECT_NE(lineOf(source, l.line).find(l.text), std::string::npos) << name << ":" << l.line;
            ++labels;
        }
        for (const SymbolPin& p : drawing.pins)
            EXPECT_EQ(lineOf(source, p.line), "pin " + std::to_string(p.x) + " " + std::to_string(p.y)) << name;

        const std::string written = writeSymbolDrawing(drawing);
        EXPECT_EQ(written.rfind("size ", 0), 0u) << name;
        EXPECT_EQ(lineOf(written, 2), "variants " + std::to_string(drawing.variants)) << name;
        SymbolDrawing again;
        ASSERT_TRUE(readSymbolDrawing(written, again, &problem)) << name << ":" << problem.line << ": " << problem.what;
        expectSameDrawing(drawing, again, name);
        // Writing the reread drawing gives the same text again, so writing is a fixed point and
        // repeated rebuilds never drift.
        EXPECT_EQ(writeSymbolDrawing(again), written) << name;
        // In the written form the items stand one per line in their order.
        int line = 3;
        // Shapes, then labels, then pins, one per line and numbered on from 3: a written drawing
        // carries no comments or blank lines.
        for (const SymbolShape& s : again.shapes) EXPECT_EQ(s.line, line++) << name;
        for (const SymbolLabel& l : again.labels) EXPECT_EQ(l.line, line++) << name;
        for (const SymbolPin& p : again.pins) EXPECT_EQ(p.line, line++) << name;
    }
    // The library has both, so the round trip covers angles and texts.
    EXPECT_GT(arcs, 0);
    EXPECT_GT(labels, 0);
}

// Size is kept in pixels and written in grid steps: 41 pixels is written as 4, just as "size 4 2"
// gives a 41 by 21 mask further down. The angles are written with all their digits so they read
// back equal.
TEST(SymbolDescription, AnglesAndLabelTextsAreWrittenSoTheyReadBackExactly) {
    SymbolDrawing d;
    d.width = d.height = 41;
    d.variants = 8;
    SymbolShape arc;
    arc.kind = ShapeKind::Arc;
    arc.values = {20, 20, 9};
    arc.from = 0.1;
    arc.to = -359.999999999;
    d.shapes.push_back(arc);
    SymbolLabel label;
    label.x = 3;
    label.y = 4;
    label.text = "M|3~";
    // layOutLabel at scale 2 fills the label's rows, width and height from its text; each "|"
    // starts a new row.
    ASSERT_TRUE(layOutLabel(label.text, 2, label));
    d.labels.push_back(label);
    d.pins.push_back({0, 20, 0});
    const std::string written = writeSymbolDrawing(d);
    EXPECT_EQ(written, "size 4 4\nvariants 8\narc 20 20 9 0.1 -359.999999999\ntext 3 4 2 M|3~\npin 0 20\n");
    SymbolDrawing back;
    ASSERT_TRUE(readSymbolDrawing(written, back));
    expectSameDrawing(d, back, "written");
}

TEST(SymbolDescription, AFaultyDescriptionNamesItsLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        int line;
        const char* what;  // a part of the problem's words
    };
    const Case cases[] = {
        {"", 1, "empty symbol description"},
        {"# only a comment\n\n", 1, "empty symbol description"},
        {"# a resistor\nline 0 10 40 10\n", 2, "starts with 'size <columns> <rows>'"},
        {"size 4\n", 1, "'size' takes 3 words in all, found 2"},
        {"size 0 2\n", 1, "size must be 1 to 20 grid steps each way"},
        {"size 21 2\n", 1, "size must be 1 to 20"},
        {"size 4 2\nsize 4 2\n", 2, "'size' given twice"},
        {"size 4 2\n\n# lead\nline 0 10\n", 4, "'line' needs at least 2 x y pairs"},
        {"size 4 2\npolygon 0 0 1 1\n", 2, "'polygon' needs at least 3 x y pairs"},
        {"size 4 2\nline 0 10 40 x\n", 2, "'x' is not a whole number"},
        {"size 4 2\nline 0 10 40 +10\n", 2, "'+10' is not a whole number"},
        {"size 4 2\nline 0 10 99999 10\n", 2, "'99999' is not a whole number from -804 to 804"},
        {"size 4 2\ndashed 0 2 0 10 40 10\n", 2, "dash lengths must be at least 1"},
        {"size 4 2\ndashed 1 2 0 10 40\n", 2, "'dashed' takes 7 words in all, found 6"},
        {"size 4 2\nrect 1 1 -3 4\n", 2, "width and height must not be negative"},
        {"size 4 2\ncircle 20 10 0\n", 2, "radius must be at least 1"},
        {"size 4 2\narc 20 10 5 0 nan\n", 2, "'nan' is not an angle in degrees"},
        {"size 4 2\narc 20 10 5 0\n", 2, "'arc' takes 6 words in all, found 5"},
        {"size 4 2\nvariants 3\n", 2, "'variants' is 2"},
        {"size 4 2\nvariants 2\nvariants 4\n", 3, "'variants' given twice"},
        {"size 4 2\npin 0\n", 2, "'pin' takes 3 words in all, found 2"},
        {"size 4 2\ntext 1 1 5 A\n", 2, "text scale must be 1 to 4"},
        {"size 4 2\ntext 1 1 1 A||A\n", 2, "empty line in text"},
        {"size 4 2\ntext 1 1 1 \xC3(\n", 2, "not valid UTF-8"},
        {"size 4 2\ntext 1 1 1 A B\n", 2, "'text' takes 5 words in all, found 6"},
        {"size 4 2\r\nline 0 10 40 10\r\nspiral 1 2 3\r\n", 3, "unknown primitive 'spiral'"},
        {"\xEF\xBB\xBFsize 4 2\nline 0 10 40 10\n\0", 3, "unknown primitive"},
    };
    for (const Case& c : cases) {
        // The last case carries a NUL byte of its own.
        const std::string text = c.text[0] == '\xEF' ? std::string(c.text, std::strlen(c.text) + 1) : std::string(c.text);
        SymbolDrawing d;
        DescriptionProblem problem;
        EXPECT_FALSE(readSymbolDrawing(text, d, &problem)) << c.text;
        EXPECT_EQ(problem.line, c.line) << c.text;
        EXPECT_NE(problem.what.find(c.what), std::string::npos) << c.text << " -> " << problem.what;
        // Without a problem record the reader fails the same way, so the record is optional.
        EXPECT_FALSE(readSymbolDrawing(text, d)) << "without a problem record: " << c.text;
    }
}

TEST(SymbolBuild, EveryInstalledSymbolReadThroughTheCoreGivesTheInstalledFilesByteForByte) {
    // The grid colour a first run writes into the preferences, which the
    // installed pictures carry.
    const uint32_t grid = rgbColour(std::atoi(pref::gridRed.firstRun), std::atoi(pref::gridGreen.firstRun),
                                    std::atoi(pref::gridBlue.firstRun));
    const std::vector<std::string> kinds = folderEntries(libraryDir);
    // The library holds one folder for each shipped description and no other.
    ASSERT_EQ(kinds, shippedDescriptions());
    for (const std::string& kind : kinds) {
        const std::string folder = libraryDir + kind + "/";
        const std::string installed = readTextFile(folder + kind + ".sym");
        SymbolDrawing drawing;
        ASSERT_TRUE(readSymbolDrawing(installed, drawing)) << kind;
        EXPECT_TRUE(checkSymbolRules(drawing).empty()) << kind;
        const std::vector<SymbolFile> files = symbolFileSet(drawing, kind, writeSymbolDrawing(drawing), grid);
        // The set holds 2 files plus 3 for each variant: a 4-variant symbol gives 14 files, an
        // 8-variant one 26.
        ASSERT_EQ(files.size(), 2 + 3 * size_t(drawing.variants)) << kind;
        std::vector<std::string> names;
        for (const SymbolFile& f : files) {
            names.push_back(f.name);
            std::string bytes;
            ASSERT_TRUE(readWholeFile(folder + f.name, bytes)) << kind << "/" << f.name;
            EXPECT_TRUE(bytes == f.bytes) << kind << "/" << f.name << " differs from the installed file";
        }
        // The sorted names must equal the folder listing, so the set neither misses an installed
        // file nor leaves one out of account.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, folderEntries(folder)) << kind;
    }
}

TEST(SymbolBuild, TheRulesNameEveryBreakWithItsItemVariantAndPixel) {
    using R = SymbolRule;
    using I = SymbolItem;
    struct Expected {
        R rule;
        I item;
        int index, line, variant, x, y;
    };
    struct Case {
        const char* what;
        const char* description;
        std::vector<Expected> breaks;
    };
    const Case cases[] = {
        {"a lead one pixel too long: outside, and on the border away from the pin",
         "size 4 2\nline 0 10 41 10\npin 0 10",
         {{R::OutsideBox, I::Shape, 0, 2, 1, 41, 10}, {R::StrokeOnBorder, I::Shape, 0, 2, 1, 40, 10}}},
        {"no pin: the whole lead is border away from a pin, told once at its first pixel",
         "size 4 2\n# lead\nline 0 10 40 10",
         {{R::NoPin, I::None, -1, 0, 1, 0, 0}, {R::StrokeOnBorder, I::Shape, 0, 3, 1, 0, 10}}},
        {"pins off the grid, outside the box and without a stroke, each once",
         "size 4 2\nline 0 10 20 10\npin 0 10\npin 15 10\npin 50 10\npin 40 10\npin 10 10",
         {{R::PinOffGrid, I::Pin, 1, 4, 1, 15, 10},
          {R::PinOutsideBox, I::Pin, 2, 5, 1, 50, 10},
          {R::PinUnreached, I::Pin, 3, 6, 1, 40, 10}}},
        {"a stroke reaching the top edge, the first shape inking the pixel named",
         "size 4 2\nline 0 10 40 10\nline 10 2 10 0\nline 10 0 10 1\npin 0 10\npin 40 10",
         {{R::StrokeOnBorder, I::Shape, 1, 3, 1, 10, 0}}},
        {"a label leaving the box as drawn and turned",
         "size 4 2\nvariants 2\nline 0 10 40 10\ntext 37 12 1 A\npin 0 10\npin 40 10",
         {{R::TextLeavesBox, I::Label, 0, 4, 1, 37, 12}, {R::TextLeavesBox, I::Label, 0, 4, 2, 3, 36}}},
        {"a minus sign next to the lead's end; turned it stands clear",
         "size 4 2\nvariants 2\nline 0 10 20 10\ntext 21 7 1 -\npin 0 10",
         {{R::TextTouchesStroke, I::Label, 0, 4, 1, 20, 10}}},
        {"two labels without a blank column, side by side and turned one above the other",
         "size 4 3\nvariants 2\nline 0 20 40 20\ntext 5 2 1 A\ntext 10 2 1 M\npin 0 20\npin 40 20",
         {{R::TextTouchesText, I::Label, 1, 5, 1, 9, 3}, {R::TextTouchesText, I::Label, 1, 5, 2, 23, 8}}},
        {"the same labels three columns apart keep every rule",
         "size 4 3\nvariants 2\nline 0 20 40 20\ntext 5 2 1 A\ntext 13 2 1 M\npin 0 20\npin 40 20",
         {}},
    };
    // "size 4 2" makes a box from x 0 to 40 in steps of 10, so a lead to 41 leaves it and its
    // pixel at 40 is border with no pin. In the pin case 15 is off the grid, 50 is outside and 40
    // lies past the lead's end at 20, while pins 0 and 10 keep every rule.
    for (const Case& c : cases) {
        SymbolDrawing d;
        DescriptionProblem problem;
        ASSERT_TRUE(readSymbolDrawing(c.description, d, &problem)) << c.what << ": " << problem.what;
        const std::vector<SymbolRuleBreak> found = checkSymbolRules(d);
        ASSERT_EQ(found.size(), c.breaks.size()) << c.what;
        for (size_t i = 0; i < found.size(); ++i) {
            const Expected& e = c.breaks[i];
            const SymbolRuleBreak& b = found[i];
            EXPECT_EQ(b.rule, e.rule) << c.what << ", break " << i;
            EXPECT_EQ(b.item, e.item) << c.what << ", break " << i;
            EXPECT_EQ(b.index, e.index) << c.what << ", break " << i;
            EXPECT_EQ(b.line, e.line) << c.what << ", break " << i;
            EXPECT_EQ(b.variant, e.variant) << c.what << ", break " << i;
            EXPECT_EQ(b.x, e.x) << c.what << ", break " << i;
            EXPECT_EQ(b.y, e.y) << c.what << ", break " << i;
        }
    }
}

TEST(SymbolBuild, MasksKeepToTheBoxAndKnowTheFirstShapeOfEachPixel) {
    SymbolDrawing d;
    // "size 4 2" gives a 41 by 21 mask; the lead reaches x 45, but the mask keeps to the box, so
    // it is inked up to 40,10 and no further.
    ASSERT_TRUE(readSymbolDrawing("size 4 2\nvariants 2\nline 0 10 45 10\ncircle 20 10 5\ntext 37 12 1 A\npin 0 10\n", d));
    std::vector<int> drawnBy;
    // drawnBy gets one entry per mask pixel in rows of the mask's width, so pixel x,y sits at y ×
    // 41 + x; each holds the index of the first shape that inks it, or -1 for none.
    const SymbolMask strokes = strokeMask(d, &drawnBy);
    ASSERT_EQ(strokes.width, 41);
    ASSERT_EQ(strokes.height, 21);
    ASSERT_EQ(drawnBy.size(), strokes.ink.size());
    EXPECT_EQ(drawnBy[10 * 41 + 15], 0) << "the lead came first";
    // The circle at 20,10 with radius 5 reaches up to 20,5, which no earlier shape inks.
    EXPECT_EQ(drawnBy[5 * 41 + 20], 1) << "the circle's top";
    EXPECT_EQ(drawnBy[0], -1);
    EXPECT_EQ(strokes.at(40, 10), 1);
    // Variant 2 is turned: the box turns with it, and the label that leaves
    // it is cut at its edge; so is it as drawn.
    const SymbolMask turned = variantMask(d, 2);
    EXPECT_EQ(turned.width, 21);
    EXPECT_EQ(turned.height, 41);
    EXPECT_EQ(turned.at(10, 40), 1) << "the lead turned downwards";
    const SymbolMask drawn = variantMask(d, 1);
    // The label at 37,12 is kept up to column 40 and cut there; on row 16 column 37 is inked and
    // 38 is not.
    EXPECT_EQ(drawn.at(40, 12), 1) << "the label's top row up to the edge";
    EXPECT_EQ(drawn.at(37, 16), 1);
    EXPECT_EQ(drawn.at(38, 16), 0);
    const std::string bytes = maskFileBytes(drawn);
    // The file holds an 8-byte header, then 4 bytes for each pixel in the same row order, so pixel
    // 40,10 starts at 8 + 4 × (10 × 41 + 40) = 1808.
    ASSERT_EQ(bytes.size(), 8 + 4 * drawn.ink.size());
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x29\0\0\0\x15\0\0\0", 8));
    EXPECT_EQ(bytes.substr(8 + 4 * (10 * 41 + 40), 4), std::string("\x01\0\0\0", 4));
}

// A filled polygon inks exactly the pixels inside it by the even-odd rule,
// compared exactly in integers (the rule every installed picture was made
// by), and its outline: checked pixel by pixel against that rule on polygons
// that cross themselves, have level edges and corners on one row.
TEST(SymbolBuild, AFilledPolygonInksTheEvenOddInsideAndItsOutline) {
    // For each edge j to i with one end's y above py and the other's not, compares px with where
    // the edge crosses the row, cross-multiplied by den so no division is needed; den's sign flips
    // the comparison, and a pixel exactly on the crossing does not toggle. For the box 10,10 70,10
    // 70,50 10,50 and pixel 40,30 only the upright edges count: x = 70 toggles (1200 > 0), x = 10
    // does not (1200 < 0 fails), so the pixel is inside.
    auto insideByRule = [](const std::vector<int>& v, int px, int py) {
        bool inside = false;
        const size_t n = v.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const long long xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
            if ((yi > py) == (yj > py)) continue;
            const long long num = (xj - xi) * (py - yi), den = yj - yi, lhs = (px - xi) * den;
            if (den > 0 ? lhs < num : lhs > num) inside = !inside;
        }
        return inside;
    };
    // A fixed seed makes the forty random polygons the same on every run; next takes the bits from
    // 16 upwards of a linear congruential step and reduces them to 0 to below - 1.
    unsigned seed = 12345;
    auto next = [&](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(below));
    };
    std::vector<std::vector<int>> polygons = {
        {10, 10, 70, 10, 70, 50, 10, 50},                  // a box with level edges
        {40, 0, 80, 60, 0, 60},                            // a triangle to the box's edge
        {10, 10, 70, 50, 70, 10, 10, 50},                  // a bow tie crossing itself
        {10, 30, 20, 10, 30, 30, 40, 10, 50, 30, 60, 10},  // a saw with corners on one row
    };
    for (int n = 0; n < 40; ++n) {
        std::vector<int> v;
        // 3 to 14 corners, each with x from 0 to 80 and y from 0 to 60, which is the 81 by 61 box
        // of "size 8 6".
        for (int k = 3 + next(12); k > 0; --k) v.insert(v.end(), {next(81), next(61)});
        polygons.push_back(v);
    }
    for (const std::vector<int>& v : polygons) {
        std::string corners;
        for (int c : v) corners += " " + std::to_string(c);
        SCOPED_TRACE(corners);
        SymbolDrawing filled, outlined;
        // The same corners are drawn once filled with solid and once as a polygon outline.
        ASSERT_TRUE(readSymbolDrawing("size 8 6\nsolid" + corners + "\npin 0 30\n", filled));
        ASSERT_TRUE(readSymbolDrawing("size 8 6\npolygon" + corners + "\npin 0 30\n", outlined));
        const SymbolMask got = strokeMask(filled), outline = strokeMask(outlined);
        int differ = 0;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                differ += got.at(x, y) != (outline.at(x, y) || insideByRule(v, x, y) ? 1 : 0);
        EXPECT_EQ(differ, 0);
    }
}

namespace {

// The file set of a small drawing with `variants` variants.
std::vector<SymbolFile> fileSetOf(const std::string& kind, int variants, const char* lead = "line 0 10 40 10") {
    // Builds "size 4 2" with the chosen variants, lead and one pin, with colourBlue as the grid
    // colour; a text that does not read gives an empty set.
    SymbolDrawing d;
    const std::string text = "size 4 2\nvariants " + std::to_string(variants) + "\n" + lead + "\npin 0 10\n";
    if (!readSymbolDrawing(text, d)) return {};
    return symbolFileSet(d, kind, writeSymbolDrawing(d), colourBlue);
}

// The files of a folder and their bytes.
std::vector<SymbolFile> filesIn(const std::string& folder) {
    // readWholeFile's result is ignored, so a file that cannot be read shows as empty bytes and
    // then fails the comparison.
    std::vector<SymbolFile> files;
    for (const std::string& name : folderEntries(folder)) {
        SymbolFile f{name, {}};
        readWholeFile(folder + name, f.bytes);
        files.push_back(std::move(f));
    }
    return files;
}

void expectFolderHolds(const std::string& folder, std::vector<SymbolFile> want) {
    // The folder listing is compared position by position, so the wanted set is sorted by name
    // first.
    std::sort(want.begin(), want.end(), [](const SymbolFile& a, const SymbolFile& b) { return a.name < b.name; });
    const std::vector<SymbolFile> have = filesIn(folder);
    ASSERT_EQ(have.size(), want.size()) << folder;
    for (size_t i = 0; i < have.size(); ++i) {
        EXPECT_EQ(have[i].name, want[i].name) << folder;
        EXPECT_TRUE(have[i].bytes == want[i].bytes) << folder << have[i].name;
    }
}

// The child exits at once and is reaped, so its id belongs to no running process; work named with
// it counts as left by an ended save.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Each test gets an empty temporary library. TearDown gives the owner write access back first,
// because one test makes the library read-only and removing its entries would fail otherwise.
class SymbolSave : public ::testing::Test {
protected:
    std::string library;
    void SetUp() override { library = makeTempFolder(); }
    void TearDown() override {
        ::chmod(library.c_str(), 0700);
        removeTree(library);
    }
};

}  // namespace

TEST_F(SymbolSave, ANewFolderHoldsTheFileSetAndATakenNameNeedsReplace) {
    const std::vector<SymbolFile> first = fileSetOf("relais", 4);
    // 4 variants give 2 + 3 × 4 = 14 files.
    ASSERT_EQ(first.size(), 14u);
    FileFailure failure = saveSymbolFolder(library, "relais", first, false);
    EXPECT_FALSE(failure.failed()) << failure.file;
    EXPECT_EQ(folderEntries(library), std::vector<std::string>{"relais"});
    expectFolderHolds(library + "relais/", first);

    const std::vector<SymbolFile> second = fileSetOf("relais", 2, "line 0 10 30 10");
    // Without replace a taken name is refused with EEXIST and a file-write report; the path is
    // named with the slash joined in although the library was passed without one, and the first
    // folder keeps its files.
    failure = saveSymbolFolder(withoutSlash(library), "relais", second, false);
    EXPECT_EQ(failure.file, library + "relais");
    EXPECT_EQ(failure.code, EEXIST);
    EXPECT_EQ(failure.report, FatalReport::FileWrite);
    expectFolderHolds(library + "relais/", first);

    // With replace the second set takes the name whole and the old folder is removed.
    failure = saveSymbolFolder(library, "relais", second, true);
    EXPECT_FALSE(failure.failed()) << failure.file;
    expectFolderHolds(library + "relais/", second);
    EXPECT_EQ(folderEntries(library), std::vector<std::string>{"relais"}) << "the old folder is gone, nothing hidden stays";

    // Replacing a name that a file or a link holds is refused: only a symbol
    // folder is ever replaced.
    writeTextFile(library + "datei", "x");
    // A link to the existing symbol folder still counts as a name that no folder holds.
    ASSERT_EQ(::symlink("relais", (library + "verweis").c_str()), 0);
    for (const char* taken : {"datei", "verweis"}) {
        failure = saveSymbolFolder(library, taken, second, true);
        EXPECT_EQ(failure.file, library + taken);
    }
    // Both refusals leave what held the name untouched, and the folder the link points to keeps
    // the second set.
    EXPECT_EQ(readTextFile(library + "datei"), "x");
    expectFolderHolds(library + "relais/", second);
}

TEST_F(SymbolSave, NamesThatAreNoPlainFolderNameAreRefusedBeforeAnythingIsWritten) {
    const std::vector<SymbolFile> files = fileSetOf("x", 2);
    // Empty and dot names, names with a slash, hidden names and a name with a line break are all
    // refused, each failure naming library + kind.
    for (const char* kind : {"", ".", "..", "a/b", "../raus", ".versteckt", "zeile\nzwei"}) {
        const FileFailure failure = saveSymbolFolder(library, kind, files, true);
        EXPECT_TRUE(failure.failed()) << kind;
        EXPECT_EQ(failure.file, library + kind);
    }
    std::vector<SymbolFile> outside = files;
    outside.push_back({"../raus.txt", "x"});
    // A file name in the set that climbs out of the folder is refused too and named as the joined
    // path; the library stays empty, so no folder was made before the check.
    EXPECT_EQ(saveSymbolFolder(library, "x", outside, false).file, library + "x/../raus.txt");
    EXPECT_TRUE(folderEntries(library).empty());
}

TEST_F(SymbolSave, AFolderThatTakesNothingOrAFullDiskIsToldAndLeavesNothingBehind) {
    const std::vector<SymbolFile> files = fileSetOf("lampe", 8);
    // Nothing can be made in /proc, whoever runs the test.
    FileFailure failure = saveSymbolFolder("/proc", "lampe", files, false);
    EXPECT_EQ(failure.file, "/proc/lampe");
    EXPECT_NE(failure.code, 0);

    // A disk that takes the small files and then no more: the file that
    // failed is named; the old folder stays as it was.
    const std::vector<SymbolFile> old = fileSetOf("lampe", 2);
    ASSERT_FALSE(saveSymbolFolder(library, "lampe", old, false).failed());
    // With limit 0 the first file written, lampe.txt, is the one named; with 600 the writes get
    // past it and fail at 1000.bmp. The inner braces end the limit before the folder is read back.
    for (long long limit : {0LL, 600LL}) {
        {
            FileWritesFail full(limit);
            failure = saveSymbolFolder(library, "lampe", files, true);
        }
        EXPECT_EQ(failure.file, library + "lampe/" + (limit == 0 ? "lampe.txt" : "1000.bmp")) << limit;
        EXPECT_EQ(failure.code, EFBIG);
        // Either way the library holds only lampe, still with its old two-variant set: a failed
        // replace leaves no half folder behind.
        EXPECT_EQ(folderEntries(library), std::vector<std::string>{"lampe"}) << limit;
        expectFolderHolds(library + "lampe/", old);
    }

    // A library folder its user may not write to, as such a user.
    ASSERT_EQ(::chmod(library.c_str(), 0555), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root writes anywhere: the save runs as nobody, who may still look inside.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const FileFailure f = saveSymbolFolder(library, "neu", files, false);
        // The child sends the failed path and error code as "path\ncode" through the pipe, because
        // its own expectations would not reach the parent's test result; exit codes 2 and 3 mark a
        // failed user switch and a short write.
        const std::string told = f.file + "\n" + std::to_string(f.code);
        if (::write(pipeEnds[1], told.data(), told.size()) != ssize_t(told.size())) ::_exit(3);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string told;
    char buffer[512];
    // Reads until end of file, which comes once the child exits, since the parent closed its own
    // write end above.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) told.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The save fails with EACCES at the new folder's path, and nothing is added to the library.
    EXPECT_EQ(told, library + "neu\n" + std::to_string(EACCES));
    EXPECT_EQ(folderEntries(library), std::vector<std::string>{"lampe"});
}

TEST_F(SymbolSave, WhatSavesOfEndedProcessesLeftIsClearedAndTheOldSymbolComesBack) {
    const std::string gone = std::to_string(goneProcess());
    const std::string alive = std::to_string(::getpid());
    const std::vector<SymbolFile> files = fileSetOf("motor", 2);
    // Makes a folder whose files hold "alt " plus their name, so a restored folder can be told by
    // its old contents.
    auto makeFolder = [&](const std::string& name, const std::vector<std::string>& inside) {
        ASSERT_EQ(::mkdir((library + name).c_str(), 0755), 0);
        for (const std::string& f : inside) writeTextFile(library + name + "/" + f, "alt " + f);
    };
    // Half a new folder of a save that died.
    makeFolder(".motor." + gone + ".0.symbol~", {"motor.txt", "1000.bmp"});
    // A replace that died between its two renames: the old folder aside, its name free.
    makeFolder(".lampe." + gone + ".1.replaced~", {"lampe.txt", "lampe.sym"});
    // One that died after the new folder took the name: the old one goes.
    makeFolder("diode", {"diode.txt"});
    makeFolder(".diode." + gone + ".2.replaced~", {"diode.txt"});
    // A save still running, and names no save makes.
    makeFolder(".motor." + alive + ".3.symbol~", {"motor.txt"});
    // These two names lack the leading dot or the sequence number, so the sweep leaves them
    // although their process is gone.
    makeFolder("motor." + gone + ".4.symbol~", {"motor.txt"});
    makeFolder(".motor." + gone + ".symbol~", {"motor.txt"});

    // The one save call both writes motor and clears the leftovers of ended saves.
    EXPECT_FALSE(saveSymbolFolder(library, "motor", files, false).failed());
    // Left are the running save's folder, the two names no save makes, diode, lampe put back from
    // its moved-aside folder, and the new motor; diode already held its name, so its moved-aside
    // copy was deleted.
    const std::vector<std::string> want = {".motor." + alive + ".3.symbol~", ".motor." + gone + ".symbol~", "diode",
                                           "lampe", "motor", "motor." + gone + ".4.symbol~"};
    EXPECT_EQ(folderEntries(library), want);
    EXPECT_EQ(folderEntries(library + "lampe"), (std::vector<std::string>{"lampe.sym", "lampe.txt"}));
    EXPECT_EQ(readTextFile(library + "lampe/lampe.txt"), "alt lampe.txt");
    expectFolderHolds(library + "motor/", files);
    // removeStaleSymbolWork returns how many leftovers it dealt with; right after the save's own
    // sweep it finds none.
    EXPECT_EQ(removeStaleSymbolWork(library), 0) << "a second sweep finds nothing";
}
