#include "render/symbol_drawing.h"

#include "base/shell.h"

#include <charconv>
#include <cmath>
#include <map>

namespace {

// The label letters, compiled in from the same source the build draws the
// library's pictures with, so a label reads the same in both.
const char glyphSource[] =
#include "render/label_glyphs.inc"
    ;

constexpr int gridStep = 10;
constexpr int maxGridSteps = 20;  // the widest symbol box the library knows, each way

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The lines of a text without comments and blank lines; a '\r' before the
// line end is dropped, as a file edited elsewhere may have one.
template <typename Fn>
bool forEachLine(std::string_view text, Fn&& fn) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        if (!fn(line)) return false;
    }
    return true;
}

bool toInt(std::string_view word, int& value) {
    if (!word.empty() && word[0] == '+') return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

bool toReal(std::string_view word, double& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

using GlyphSet = std::map<std::string, LabelGlyph, std::less<>>;

const GlyphSet& labelGlyphs() {
    static const GlyphSet glyphs = [] {
        GlyphSet set;
        LabelGlyph* current = nullptr;
        forEachLine(glyphSource, [&](std::string_view line) {
            std::vector<std::string_view> words = splitWords(line);
            if (words.size() == 2 && words[0] == "glyph") {
                current = &set[std::string(words[1])];
                return true;
            }
            if (!current || words.size() != 1) return true;
            current->width = int(words[0].size());
            current->height += 1;
            for (char c : words[0]) current->ink.push_back(c == 'X' ? 1 : 0);
            return true;
        });
        return set;
    }();
    return glyphs;
}

// Splits UTF-8 text into characters, so that glyph names like "Ω" work.
bool utf8Characters(std::string_view text, std::vector<std::string_view>& chars) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) return false;
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return true;
}

bool readLabel(const std::vector<std::string_view>& words, SymbolLabel& label) {
    int scale = 0;
    return words.size() == 5 && toInt(words[1], label.x) && toInt(words[2], label.y) && toInt(words[3], scale) &&
           layOutLabel(words[4], scale, label);
}

struct ShapeSyntax {
    std::string_view keyword;
    ShapeKind kind;
    int minValues;  // numbers after the keyword
    int maxValues;  // -1: any even count from minValues on
};
constexpr ShapeSyntax shapeSyntax[] = {
    {"line", ShapeKind::Line, 4, -1},     {"polygon", ShapeKind::Polygon, 6, -1},
    {"solid", ShapeKind::Solid, 6, -1},   {"dashed", ShapeKind::Dashed, 6, 6},
    {"rect", ShapeKind::Rect, 4, 4},      {"box", ShapeKind::Box, 4, 4},
    {"circle", ShapeKind::Circle, 3, 3},  {"disc", ShapeKind::Disc, 3, 3},
    {"arc", ShapeKind::Arc, 3, 3},  // and two angles
};

bool readShape(const std::vector<std::string_view>& words, const ShapeSyntax& syntax, SymbolShape& shape) {
    shape.kind = syntax.kind;
    size_t count = words.size() - 1;
    if (syntax.kind == ShapeKind::Arc) {
        if (count != 5 || !toReal(words[4], shape.from) || !toReal(words[5], shape.to)) return false;
        if (std::fabs(shape.from) > 1e6 || std::fabs(shape.to) > 1e6) return false;
        count = 3;
    } else if (syntax.maxValues < 0 ? count < size_t(syntax.minValues) || count % 2 != 0
                                    : count != size_t(syntax.minValues)) {
        return false;
    }
    // Every value is a coordinate, a size or a radius within a few symbol
    // boxes: larger ones belong to no drawing and would only cost time.
    constexpr int limit = 4 * (maxGridSteps * gridStep + 1);
    for (size_t i = 1; i <= count; ++i) {
        int v = 0;
        if (!toInt(words[i], v) || v < -limit || v > limit) return false;
        shape.values.push_back(v);
    }
    const std::vector<int>& v = shape.values;
    switch (shape.kind) {
    case ShapeKind::Dashed: return v[0] >= 1 && v[1] >= 1;
    case ShapeKind::Rect:
    case ShapeKind::Box: return v[2] >= 0 && v[3] >= 0;
    case ShapeKind::Circle:
    case ShapeKind::Disc:
    case ShapeKind::Arc: return v[2] >= 1;
    default: return true;
    }
}

}  // namespace

bool layOutLabel(std::string_view text, int scale, SymbolLabel& label, std::string* problem) {
    auto refuse = [&](const std::string& what) {
        if (problem) *problem = what;
        return false;
    };
    label.rows.clear();
    label.width = label.height = 0;
    label.scale = scale;
    if (scale < 1 || scale > 4) return refuse("text scale must be 1 to 4");
    std::vector<std::string_view> chars;
    if (!utf8Characters(text, chars)) return refuse("text is not valid UTF-8");
    const GlyphSet& glyphs = labelGlyphs();
    label.rows.emplace_back();
    for (std::string_view ch : chars) {
        if (ch == "|") {
            label.rows.emplace_back();
            continue;
        }
        auto it = glyphs.find(ch);
        if (it == glyphs.end()) return refuse("no glyph for '" + std::string(ch) + "'");
        label.rows.back().push_back(&it->second);
    }
    for (const auto& row : label.rows) {
        if (row.empty()) return refuse("empty line in text");
        int h = 0;
        for (const LabelGlyph* g : row) h = std::max(h, g->height);
        label.width = std::max(label.width, labelRowWidth(row, scale));
        label.height += h * scale;
    }
    label.height += int(label.rows.size() - 1) * labelRowGap * scale;
    return true;
}

bool readSymbolDrawing(std::string_view text, SymbolDrawing& drawing, DescriptionProblem*) {
    drawing = SymbolDrawing{};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool sized = false, variantsGiven = false;
    const bool understood = forEachLine(text, [&](std::string_view line) {
        const std::vector<std::string_view> words = splitWords(line);
        const std::string_view op = words[0];
        if (!sized) {
            int cols = 0, rows = 0;
            if (op != "size" || words.size() != 3 || !toInt(words[1], cols) || !toInt(words[2], rows)) return false;
            if (cols < 1 || rows < 1 || cols > maxGridSteps || rows > maxGridSteps) return false;
            drawing.width = cols * gridStep + 1;
            drawing.height = rows * gridStep + 1;
            sized = true;
            return true;
        }
        if (op == "text") {
            SymbolLabel label;
            if (!readLabel(words, label)) return false;
            drawing.labels.push_back(std::move(label));
            return true;
        }
        if (op == "pin") {
            int x = 0, y = 0;
            return words.size() == 3 && toInt(words[1], x) && toInt(words[2], y);
        }
        if (op == "variants") {
            if (variantsGiven || words.size() != 2 || !toInt(words[1], drawing.variants)) return false;
            variantsGiven = true;
            return drawing.variants == 2 || drawing.variants == 4 || drawing.variants == 8;
        }
        for (const ShapeSyntax& syntax : shapeSyntax)
            if (op == syntax.keyword) {
                SymbolShape shape;
                if (!readShape(words, syntax, shape)) return false;
                drawing.shapes.push_back(std::move(shape));
                return true;
            }
        return false;
    });
    return understood && sized;
}

SymbolPlacement placementOfVariant(int variant) {
    if (variant < 1) variant = 1;
    return {variant > 4, (variant - 1) % 4};
}

void placedLabelOrigin(int boxWidth, int boxHeight, const SymbolLabel& label, SymbolPlacement p, int& x, int& y) {
    // The centre in doubled coordinates, so that half-pixel centres stay exact.
    long long x2 = 2LL * label.x + label.width - 1, y2 = 2LL * label.y + label.height - 1;
    long long width = boxWidth, height = boxHeight;
    if (p.mirrored) x2 = 2 * (width - 1) - x2;
    for (int k = 0; k < p.turns; ++k) {
        const long long nx = 2 * (height - 1) - y2, ny = x2;
        x2 = nx;
        y2 = ny;
        std::swap(width, height);
    }
    x = int((x2 - (label.width - 1)) / 2);
    y = int((y2 - (label.height - 1)) / 2);
}

std::string symbolDrawingPath(const std::string& library, const std::string& kind) {
    return shell.symbolFolder + library + "/" + kind + "/" + kind + ".sym";
}
