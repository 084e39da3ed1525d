// The installed symbol library "original" against its descriptions: every
// variant of every symbol is the drawing turned or mirrored, its leads end on
// grid points and touch the box's border nowhere else, and its labels stay
// upright and readable however the symbol is placed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/atomic_file.h"

namespace {

const std::string libraryDir = VQ_PROGRAM_DIR "/Objects/original/";
const std::string sourceDir = VQ_SOURCE_DIR "/data/symbols/";

struct Mask {
    int width = 0, height = 0;
    std::vector<int32_t> values;
    int32_t at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

bool readMask(const std::string& path, Mask& m) {
    std::string bytes;
    if (!readWholeFile(path, bytes) || bytes.size() < 8 || bytes.size() % 4 != 0) return false;
    auto word = [&](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    m.width = word(0);
    m.height = word(1);
    m.values.clear();
    for (size_t i = 2; i < bytes.size() / 4; ++i) m.values.push_back(word(i));
    return m.width > 0 && m.height > 0 && m.values.size() == size_t(m.width) * size_t(m.height);
}

std::vector<std::string> descriptionLines(const std::string& path) {
    std::string text;
    std::vector<std::string> lines;
    if (!readWholeFile(path, text)) return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> symbolNames() {
    std::vector<std::string> names;
    for (const std::string& line : descriptionLines(VQ_SOURCE_DIR "/data/catalogue/catalogue.txt")) {
        size_t eq = line.find('=');
        if (line.empty() || line[0] != ' ' || eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

// A glyph as rows of ink, from glyphs.txt.
using Glyph = std::vector<std::string>;

std::map<std::string, Glyph> readGlyphs() {
    std::map<std::string, Glyph> glyphs;
    Glyph* current = nullptr;
    for (const std::string& line : descriptionLines(sourceDir + "glyphs.txt")) {
        if (line.rfind("glyph ", 0) == 0) {
            current = &glyphs[line.substr(6)];
        } else if (current && !line.empty() && line.find_first_not_of("X.") == std::string::npos) {
            current->push_back(line);
        } else {
            current = nullptr;
        }
    }
    return glyphs;
}

// A label as the ink pixels it must show, relative to its top-left corner:
// lines of glyphs one blank column apart, lines two blank rows apart and
// centred on each other, every glyph pixel scale x scale.
struct Label {
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
    std::set<std::pair<int, int>> ink;
};

Label layOut(const std::map<std::string, Glyph>& glyphs, int x, int y, int scale, const std::string& text) {
    std::vector<std::vector<const Glyph*>> rows(1);
    for (size_t i = 0; i < text.size();) {
        size_t len = (unsigned char)text[i] < 0x80 ? 1 : ((unsigned char)text[i] >> 5) == 6 ? 2 : 3;
        std::string ch = text.substr(i, len);
        i += len;
        if (ch == "|") {
            rows.emplace_back();
            continue;
        }
        auto it = glyphs.find(ch);
        EXPECT_NE(it, glyphs.end()) << "no glyph " << ch;
        if (it != glyphs.end()) rows.back().push_back(&it->second);
    }
    auto rowWidth = [&](const std::vector<const Glyph*>& row) {
        int w = 0;
        for (const Glyph* g : row) w += (int(g->at(0).size()) + 1) * scale;
        return w - scale;
    };
    Label label;
    label.text = text;
    label.x = x;
    label.y = y;
    for (const auto& row : rows) label.width = std::max(label.width, rowWidth(row));
    int top = 0;
    for (const auto& row : rows) {
        int left = (label.width - rowWidth(row)) / 2;
        int h = 0;
        for (const Glyph* g : row) {
            for (size_t gy = 0; gy < g->size(); ++gy)
                for (size_t gx = 0; gx < g->at(gy).size(); ++gx)
                    if (g->at(gy)[gx] == 'X')
                        for (int s = 0; s < scale * scale; ++s)
                            label.ink.emplace(left + int(gx) * scale + s % scale, top + int(gy) * scale + s / scale);
            left += (int(g->at(0).size()) + 1) * scale;
            h = std::max(h, int(g->size()));
        }
        top += (h + 2) * scale;
    }
    label.height = top - 2 * scale;
    return label;
}

// Variants 1 to 4 are the drawing turned 0 to 3 quarter turns clockwise,
// 5 to 8 its mirror image (left and right exchanged) turned the same way.
// Works on doubled coordinates so that the centre of a label stays exact.
std::pair<int, int> placeDoubled(int x2, int y2, int width, int height, int variant) {
    if (variant > 4) x2 = 2 * (width - 1) - x2;
    for (int k = 0; k < (variant - 1) % 4; ++k) {
        int turnedX = 2 * (height - 1) - y2;
        y2 = x2;
        x2 = turnedX;
        std::swap(width, height);
    }
    return {x2, y2};
}

struct Symbol {
    std::string name;
    std::vector<Mask> variants;  // [0] is variant 1
    std::vector<Label> labels;   // as described, in variant 1
};

std::vector<Symbol> installedSymbols() {
    std::map<std::string, Glyph> glyphs = readGlyphs();
    std::vector<Symbol> symbols;
    for (const std::string& name : symbolNames()) {
        Symbol s;
        s.name = name;
        std::string count;
        EXPECT_TRUE(readWholeFile(libraryDir + name + "/" + name + ".txt", count)) << name;
        int n = std::atoi(count.c_str());
        EXPECT_TRUE(n == 2 || n == 4 || n == 8) << name << " offers " << n << " variants";
        for (int v = 1; v <= n; ++v) {
            Mask m;
            EXPECT_TRUE(readMask(libraryDir + name + "/" + std::to_string(v) + ".lst", m)) << name << " variant " << v;
            s.variants.push_back(m);
        }
        for (const std::string& line : descriptionLines(sourceDir + name + ".sym")) {
            std::istringstream words(line);
            std::string op, text;
            int x = 0, y = 0, scale = 0;
            if (words >> op && op == "text" && words >> x >> y >> scale >> text)
                s.labels.push_back(layOut(glyphs, x, y, scale, text));
        }
        symbols.push_back(std::move(s));
    }
    return symbols;
}

const std::vector<Symbol>& library() {
    static const std::vector<Symbol> symbols = installedSymbols();
    return symbols;
}

// Where a label of variant 1 stands in `variant`: upright, its centre where
// the drawing takes the centre of the label as described.
std::pair<int, int> placedLabelCorner(const Label& l, const Mask& first, int variant) {
    auto [cx2, cy2] = placeDoubled(2 * l.x + l.width - 1, 2 * l.y + l.height - 1, first.width, first.height, variant);
    return {(cx2 - (l.width - 1)) / 2, (cy2 - (l.height - 1)) / 2};
}

bool nearLabel(int x, int y, int left, int top, const Label& l) {
    return x >= left - 1 && y >= top - 1 && x <= left + l.width && y <= top + l.height;
}

TEST(SymbolLibrary, EveryCatalogueSymbolIsInstalledWithVariantsOfTheRightSize) {
    ASSERT_GE(library().size(), 50u);
    for (const Symbol& s : library()) {
        SCOPED_TRACE(s.name);
        ASSERT_FALSE(s.variants.empty());
        const Mask& first = s.variants[0];
        for (size_t i = 0; i < s.variants.size(); ++i) {
            bool turnedOnce = i % 2 == 1;
            EXPECT_EQ(s.variants[i].width, turnedOnce ? first.height : first.width) << "variant " << i + 1;
            EXPECT_EQ(s.variants[i].height, turnedOnce ? first.width : first.height) << "variant " << i + 1;
        }
    }
}

// A wire on the page runs along grid lines, so every pixel a symbol puts on
// its outermost rows and columns is a lead's end on a grid point, and every
// variant has the leads of variant 1 where the turn or mirror takes them.
TEST(SymbolLibrary, LeadsMeetTheBorderOnlyAtGridPointsInEveryVariant) {
    for (const Symbol& s : library()) {
        SCOPED_TRACE(s.name);
        const Mask& first = s.variants[0];
        auto borderInk = [](const Mask& m) {
            std::set<std::pair<int, int>> ink;
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    if ((x == 0 || y == 0 || x == m.width - 1 || y == m.height - 1) && m.at(x, y)) ink.emplace(x, y);
            return ink;
        };
        std::set<std::pair<int, int>> pins = borderInk(first);
        EXPECT_FALSE(pins.empty()) << "no lead reaches the border";
        for (size_t i = 0; i < s.variants.size(); ++i) {
            int variant = int(i) + 1;
            std::set<std::pair<int, int>> got = borderInk(s.variants[i]), want;
            for (auto [x, y] : pins) {
                auto [px, py] = placeDoubled(2 * x, 2 * y, first.width, first.height, variant);
                want.emplace(px / 2, py / 2);
            }
            EXPECT_EQ(got, want) << "variant " << variant;
            for (auto [x, y] : got) EXPECT_TRUE(x % 10 == 0 && y % 10 == 0) << "variant " << variant << " at " << x << ", " << y;
        }
    }
}

// The strokes turn and mirror pixel for pixel; only the labels are redrawn.
TEST(SymbolLibrary, EveryVariantIsTheDrawingTurnedOrMirrored) {
    int compared = 0;
    for (const Symbol& s : library()) {
        SCOPED_TRACE(s.name);
        const Mask& first = s.variants[0];
        for (size_t i = 1; i < s.variants.size(); ++i) {
            int variant = int(i) + 1;
            const Mask& m = s.variants[i];
            int differing = 0;
            for (int y = 0; y < first.height; ++y)
                for (int x = 0; x < first.width; ++x) {
                    auto [px2, py2] = placeDoubled(2 * x, 2 * y, first.width, first.height, variant);
                    int px = px2 / 2, py = py2 / 2;
                    bool label = false;
                    for (const Label& l : s.labels) {
                        auto [left, top] = placedLabelCorner(l, first, variant);
                        label = label || nearLabel(x, y, l.x, l.y, l) || nearLabel(px, py, left, top, l);
                    }
                    if (label) continue;
                    if (first.at(x, y) != m.at(px, py)) ++differing;
                    ++compared;
                }
            EXPECT_EQ(differing, 0) << "variant " << variant;
        }
    }
    EXPECT_GT(compared, 0);
}

// A turned motor must not read "W", nor a mirrored one "M" backwards: every
// variant shows each label's glyph pixels exactly as variant 1 does, upright,
// with the label's centre where the drawing takes it.
TEST(SymbolLibrary, LabelsStayUprightInEveryVariant) {
    int labelled = 0;
    for (const Symbol& s : library()) {
        if (s.labels.empty()) continue;
        SCOPED_TRACE(s.name);
        ++labelled;
        const Mask& first = s.variants[0];
        for (const Label& l : s.labels) {
            for (size_t i = 0; i < s.variants.size(); ++i) {
                int variant = int(i) + 1;
                const Mask& m = s.variants[i];
                auto [left, top] = placedLabelCorner(l, first, variant);
                int missing = 0, differing = 0;
                for (int dy = 0; dy < l.height; ++dy)
                    for (int dx = 0; dx < l.width; ++dx) {
                        int x = left + dx, y = top + dy;
                        ASSERT_TRUE(x > 0 && y > 0 && x < m.width - 1 && y < m.height - 1) << "variant " << variant;
                        if (l.ink.count({dx, dy}) && !m.at(x, y)) ++missing;
                        if (m.at(x, y) != first.at(l.x + dx, l.y + dy)) ++differing;
                    }
                EXPECT_EQ(missing, 0) << "variant " << variant;
                // Strokes may cross a label's box differently once turned, never its glyphs.
                EXPECT_LE(differing, l.width * l.height - int(l.ink.size())) << "variant " << variant;
            }
        }
    }
    // Machines, meters and sources carry letters; without them this test proves nothing.
    EXPECT_GE(labelled, 8);
}

// The glyph pixels of every label of `s` as they stand in `variant`.
std::set<std::pair<int, int>> labelInk(const Symbol& s, int variant) {
    std::set<std::pair<int, int>> ink;
    for (const Label& l : s.labels) {
        auto [left, top] = placedLabelCorner(l, s.variants[0], variant);
        for (auto [dx, dy] : l.ink) ink.emplace(left + dx, top + dy);
    }
    return ink;
}

// The strokes of the drawing in the coordinates of variant 1: every pixel
// that some variant shows away from its labels' glyphs. A stroke hidden under
// a label in one variant comes out in another, where the label stands
// elsewhere.
std::set<std::pair<int, int>> strokePixels(const Symbol& s) {
    const Mask& first = s.variants[0];
    std::set<std::pair<int, int>> strokes;
    for (size_t i = 0; i < s.variants.size(); ++i) {
        int variant = int(i) + 1;
        std::set<std::pair<int, int>> glyphs = labelInk(s, variant);
        for (int y = 0; y < first.height; ++y)
            for (int x = 0; x < first.width; ++x) {
                auto [px2, py2] = placeDoubled(2 * x, 2 * y, first.width, first.height, variant);
                std::pair<int, int> p{px2 / 2, py2 / 2};
                if (s.variants[i].at(p.first, p.second) && !glyphs.count(p)) strokes.emplace(x, y);
            }
    }
    return strokes;
}

// A label that runs into a stroke reads as part of the drawing ("-" merging
// with an input lead, a colour code with a lamp's circle): in every variant
// at least one blank pixel parts each glyph pixel from every stroke, and the
// glyphs of two labels from each other.
TEST(SymbolLibrary, LabelsKeepClearOfStrokesInEveryVariant) {
    int checked = 0;
    for (const Symbol& s : library()) {
        if (s.labels.empty()) continue;
        SCOPED_TRACE(s.name);
        const Mask& first = s.variants[0];
        std::set<std::pair<int, int>> drawing = strokePixels(s);
        ASSERT_FALSE(drawing.empty());
        for (size_t i = 0; i < s.variants.size(); ++i) {
            int variant = int(i) + 1;
            std::set<std::pair<int, int>> strokes;
            for (auto [x, y] : drawing) {
                auto [px2, py2] = placeDoubled(2 * x, 2 * y, first.width, first.height, variant);
                strokes.emplace(px2 / 2, py2 / 2);
            }
            std::vector<std::set<std::pair<int, int>>> placed;
            for (const Label& l : s.labels) {
                auto [left, top] = placedLabelCorner(l, first, variant);
                placed.emplace_back();
                for (auto [dx, dy] : l.ink) placed.back().emplace(left + dx, top + dy);
            }
            for (size_t k = 0; k < placed.size(); ++k) {
                std::string clash;
                for (auto [x, y] : placed[k]) {
                    for (int ny = y - 1; ny <= y + 1 && clash.empty(); ++ny)
                        for (int nx = x - 1; nx <= x + 1 && clash.empty(); ++nx) {
                            std::pair<int, int> n{nx, ny};
                            if (strokes.count(n)) clash = "a stroke";
                            for (size_t o = 0; o < placed.size(); ++o)
                                if (o != k && placed[o].count(n)) clash = "another label";
                            if (!clash.empty()) clash += " at " + std::to_string(nx) + ", " + std::to_string(ny);
                        }
                    if (!clash.empty()) break;
                }
                EXPECT_TRUE(clash.empty()) << "label " << s.labels[k].text << " in variant " << variant << " touches " << clash;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 8);
}

}  // namespace
