// The shared symbol build: descriptions read with their lines and written in
// their one form, the rules a library symbol keeps, the file set of a symbol
// folder against the installed library, and the all-at-once save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "render/symbol_drawing.h"
#include "test_env.h"

namespace {

const std::string sourceDir = VQ_SOURCE_DIR "/data/symbols/";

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

const char* keywordOf(ShapeKind kind) {
    static const char* const keywords[] = {"line", "polygon", "solid", "dashed", "rect", "box", "circle", "disc", "arc"};
    return keywords[int(kind)];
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
        EXPECT_EQ(writeSymbolDrawing(again), written) << name;
        // In the written form the items stand one per line in their order.
        int line = 3;
        for (const SymbolShape& s : again.shapes) EXPECT_EQ(s.line, line++) << name;
        for (const SymbolLabel& l : again.labels) EXPECT_EQ(l.line, line++) << name;
        for (const SymbolPin& p : again.pins) EXPECT_EQ(p.line, line++) << name;
    }
    // The library has both, so the round trip covers angles and texts.
    EXPECT_GT(arcs, 0);
    EXPECT_GT(labels, 0);
}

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
        EXPECT_FALSE(readSymbolDrawing(text, d)) << "without a problem record: " << c.text;
    }
}
