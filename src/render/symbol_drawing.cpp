/*
 * Reads a symbol's description text into a SymbolDrawing, writes a drawing back as text, lays
 * label text out in the compiled-in glyph letters, and finds where a label lands in each placed
 * variant. Reading runs forEachLine, then splitWords, then readSymbolDrawing, which picks a reader
 * by the first word. Each refusal goes through DescriptionLine, which keeps the message, and the
 * first refusal stops the read with that line's number. The glyph set is parsed once on first use,
 * and labels keep pointers into it.
 */
#include "render/symbol_drawing.h"

#include "base/shell.h"
#include "base/strings.h"

#include <charconv>
#include <cmath>
#include <map>

namespace {

// The label letters, compiled in from the same source the build draws the
// library's pictures with, so a label reads the same in both.
const char glyphSource[] =
#include "render/label_glyphs.inc"
    ;

// A box of n steps is n × 10 + 1 pixels wide, so both edges fall on grid lines.
constexpr int gridStep = 10;
// With this limit, 'size' allows at most 20 steps each way, which is a 201-pixel box.
constexpr int maxGridSteps = 20;  // the widest symbol box the library knows, each way

// Runs of spaces or tabs give no empty words, so a line of only whitespace gives no words at all.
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

// The lines of a text without comments and blank lines, each with its
// number counted over every line of the text; a '\r' before the line end is
// dropped, as a file edited elsewhere may have one.
template <typename Fn>
bool forEachLine(std::string_view text, Fn&& fn) {
    // Every line is counted, including comments and blank lines, so the number reported with a
    // problem matches the line in the file. A final line without '\n' is still read.
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        // A line is a comment only when '#' is its first non-blank character; a '#' later in the
        // line stays part of the words.
        if (first == std::string_view::npos || line[first] == '#') continue;
        if (!fn(line, number)) return false;
    }
    return true;
}

// The whole word must be consumed, so "10x" fails, and a value outside int range fails through its
// error code.
bool toInt(std::string_view word, int& value) {
    if (!word.empty() && word[0] == '+') return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

// from_chars also parses "inf" and "nan"; the isfinite test refuses them.
bool toReal(std::string_view word, double& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

using GlyphSet = std::map<std::string, LabelGlyph, std::less<>>;

const GlyphSet& labelGlyphs() {
    // Built once, on first use. A "glyph NAME" line starts a glyph, and each following one-word
    // line adds one row, where 'X' is ink and any other character is blank. Lines before the first
    // glyph, or with any other word count, are ignored. A repeated name adds its rows to the same
    // glyph. Map nodes never move, so the pointers layOutLabel stores stay valid.
    static const GlyphSet glyphs = [] {
        GlyphSet set;
        LabelGlyph* current = nullptr;
        forEachLine(glyphSource, [&](std::string_view line, int) {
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
    // Found characters are appended to `chars`. A lead byte for which utf8SequenceLength gives 0,
    // a sequence cut off by the end of the text, or a follow-on byte that is not 10xxxxxx all
    // refuse the whole text.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        const size_t len = utf8SequenceLength(c);
        if (len == 0 || i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((text[i + k] & 0xC0) != 0x80) return false;
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return true;
}

// For example, "line" takes 4, 6, 8 … numbers, "dashed" takes exactly 6, and "arc" takes 5 words
// after the keyword, the last two being angles.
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
    {"arc", ShapeKind::Arc, 5, 5},  // three numbers and two angles
};

// Every value is a coordinate, a size or a radius within a few symbol boxes:
// larger ones belong to no drawing and would only cost time.
constexpr int valueLimit = 4 * (maxGridSteps * gridStep + 1);

// One line of a description being read; every refusal says what is wrong
// in the words the build's messages use.
struct DescriptionLine {
    std::vector<std::string_view> words;
    std::string problem;

    // Always returns false, so a reader can write `return l.refuse(...)`.
    bool refuse(std::string what) {
        problem = std::move(what);
        return false;
    }
    std::string keyword() const { return "'" + std::string(words[0]) + "'"; }
    // The count includes the keyword, so "pin 10 20" is 3 words.
    bool wordCount(size_t n) {
        if (words.size() == n) return true;
        return refuse(keyword() + " takes " + std::to_string(n) + " words in all, found " + std::to_string(words.size()));
    }
    // The default limit, valueLimit, is 4 × 201 = 804, so values from -804 to 804 are taken.
    bool integer(size_t i, int& value, int limit = valueLimit) {
        if (toInt(words[i], value) && value >= -limit && value <= limit) return true;
        return refuse("'" + std::string(words[i]) + "' is not a whole number from " + std::to_string(-limit) + " to " +
                      std::to_string(limit));
    }
    bool angle(size_t i, double& value) {
        if (toReal(words[i], value) && std::fabs(value) <= 1e6) return true;
        return refuse("'" + std::string(words[i]) + "' is not an angle in degrees");
    }
};

bool readShape(DescriptionLine& l, const ShapeSyntax& syntax, SymbolShape& shape) {
    shape.kind = syntax.kind;
    const size_t count = l.words.size() - 1;
    if (syntax.maxValues < 0) {
        if (count < size_t(syntax.minValues) || count % 2 != 0)
            return l.refuse(l.keyword() + " needs at least " + std::to_string(syntax.minValues / 2) +
                            " x y pairs, found " + std::to_string(count) + " numbers");
    } else if (!l.wordCount(size_t(syntax.minValues) + 1)) {
        return false;
    }
    // An arc reads only its first three words as integers (x, y, radius); words 4 and 5 are read
    // as angles.
    const size_t numbers = syntax.kind == ShapeKind::Arc ? 3 : count;
    for (size_t i = 1; i <= numbers; ++i) {
        int v = 0;
        if (!l.integer(i, v)) return false;
        shape.values.push_back(v);
    }
    if (syntax.kind == ShapeKind::Arc && (!l.angle(4, shape.from) || !l.angle(5, shape.to))) return false;
    const std::vector<int>& v = shape.values;
    // The sizes are checked by their place in the values: a dash's two lengths come first, and the
    // width, height or radius comes after the first x y pair.
    switch (shape.kind) {
    case ShapeKind::Dashed: return v[0] >= 1 && v[1] >= 1 ? true : l.refuse("dash lengths must be at least 1");
    case ShapeKind::Rect:
    case ShapeKind::Box: return v[2] >= 0 && v[3] >= 0 ? true : l.refuse("width and height must not be negative");
    case ShapeKind::Circle:
    case ShapeKind::Disc:
    case ShapeKind::Arc: return v[2] >= 1 ? true : l.refuse("radius must be at least 1");
    default: return true;
    }
}

bool readLabel(DescriptionLine& l, SymbolLabel& label) {
    int scale = 0;
    // The line is "text x y scale TEXT", five words in all, so the text itself cannot hold a
    // space.
    if (!l.wordCount(5) || !l.integer(1, label.x) || !l.integer(2, label.y) || !l.integer(3, scale)) return false;
    label.text = std::string(l.words[4]);
    std::string problem;
    // The scale range and the glyph lookup are checked by layOutLabel, and its message becomes the
    // line's refusal.
    return layOutLabel(label.text, scale, label, &problem) ? true : l.refuse(problem);
}

// An arc's angle as the shortest text that reads back as the same number,
// in plain notation.
std::string angleText(double value) {
    char buffer[512];
    // Without a precision, to_chars gives the shortest digits that read back the same. Fixed
    // notation keeps the text in plain digits, with no exponent.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return std::to_string(value);
    std::string text(buffer, end);
    // A negative zero is written as "0".
    return text == "-0" ? "0" : text;
}

}  // namespace

// The label is emptied and its scale set before any check, so a failed layout leaves no rows.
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
        // "A||B", or a '|' at either end of the text, makes an empty line and is refused.
        if (row.empty()) return refuse("empty line in text");
        int h = 0;
        for (const LabelGlyph* g : row) h = std::max(h, g->height);
        // For example, two glyphs 5 wide at scale 1 give (6 + 6) − 1 = 11 pixels.
        label.width = std::max(label.width, labelRowWidth(row, scale));
        label.height += h * scale;
    }
    // For example, two lines of 7-row glyphs at scale 2 give 14 + 14 + 2 × 2 = 32 pixels of
    // height.
    label.height += int(label.rows.size() - 1) * labelRowGap * scale;
    return true;
}

bool readSymbolDrawing(std::string_view text, SymbolDrawing& drawing, DescriptionProblem* problem) {
    // The drawing is reset first, so a failed read leaves whatever was read up to the refused
    // line.
    drawing = SymbolDrawing{};
    // A UTF-8 byte-order mark at the start is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool sized = false, variantsGiven = false;
    DescriptionLine l;
    int failedAt = 0;
    const bool understood = forEachLine(text, [&](std::string_view line, int number) {
        // When a line is refused, this holds that line's number.
        failedAt = number;
        l.words = splitWords(line);
        // words[0] always exists, because forEachLine passes on no blank line.
        const std::string_view op = l.words[0];
        if (!sized) {
            int cols = 0, rows = 0;
            if (op != "size") return l.refuse("a symbol description starts with 'size <columns> <rows>'");
            if (!l.wordCount(3) || !l.integer(1, cols) || !l.integer(2, rows)) return false;
            if (cols < 1 || rows < 1 || cols > maxGridSteps || rows > maxGridSteps)
                return l.refuse("size must be 1 to " + std::to_string(maxGridSteps) + " grid steps each way");
            // For example, "size 4 3" gives a 41 × 31 box. 'variants' may be left out, keeping the
            // default of 4.
            drawing.width = cols * gridStep + 1;
            drawing.height = rows * gridStep + 1;
            sized = true;
            return true;
        }
        if (op == "size") return l.refuse("'size' given twice");
        if (op == "text") {
            SymbolLabel label;
            label.line = number;
            if (!readLabel(l, label)) return false;
            drawing.labels.push_back(std::move(label));
            return true;
        }
        if (op == "pin") {
            SymbolPin pin;
            pin.line = number;
            // Here a pin is only range-checked; the grid and box rules belong to checkSymbolRules.
            if (!l.wordCount(3) || !l.integer(1, pin.x) || !l.integer(2, pin.y)) return false;
            drawing.pins.push_back(pin);
            return true;
        }
        if (op == "variants") {
            if (variantsGiven) return l.refuse("'variants' given twice");
            if (!l.wordCount(2) || !l.integer(1, drawing.variants)) return false;
            variantsGiven = true;
            if (drawing.variants == 2 || drawing.variants == 4 || drawing.variants == 8) return true;
            return l.refuse("'variants' is 2 (as drawn and turned once), 4 (four turns) or 8 (four turns and their "
                            "mirror images)");
        }
        for (const ShapeSyntax& syntax : shapeSyntax)
            if (op == syntax.keyword) {
                SymbolShape shape;
                shape.line = number;
                if (!readShape(l, syntax, shape)) return false;
                drawing.shapes.push_back(std::move(shape));
                return true;
            }
        return l.refuse("unknown primitive '" + std::string(op) + "'");
    });
    if (understood && sized) return true;
    if (problem) {
        if (understood) *problem = {1, "empty symbol description: it starts with 'size <columns> <rows>'"};
        else *problem = {failedAt, l.problem};
    }
    return false;
}

std::string writeSymbolDrawing(const SymbolDrawing& drawing) {
    // Integer division recovers the steps from the box: 41 / 10 = 4.
    std::string out = "size " + std::to_string(drawing.width / gridStep) + " " +
                      std::to_string(drawing.height / gridStep) + "\n";
    out += "variants " + std::to_string(drawing.variants) + "\n";
    // Each kind appears once in shapeSyntax, so exactly one keyword is written per shape. The
    // output groups shapes, then labels, then pins, so the read order of the original lines and
    // its comments are not kept.
    for (const SymbolShape& shape : drawing.shapes) {
        for (const ShapeSyntax& syntax : shapeSyntax)
            if (syntax.kind == shape.kind) out += syntax.keyword;
        for (int v : shape.values) out += " " + std::to_string(v);
        if (shape.kind == ShapeKind::Arc) out += " " + angleText(shape.from) + " " + angleText(shape.to);
        out += "\n";
    }
    for (const SymbolLabel& label : drawing.labels)
        out += "text " + std::to_string(label.x) + " " + std::to_string(label.y) + " " + std::to_string(label.scale) +
               " " + label.text + "\n";
    for (const SymbolPin& pin : drawing.pins) out += "pin " + std::to_string(pin.x) + " " + std::to_string(pin.y) + "\n";
    return out;
}

// Variants 1 to 4 are turned 0 to 3 times; variants 5 to 8 are mirrored and then turned 0 to 3
// times. Variant 6, for example, is mirrored and turned once. A value below 1 counts as 1.
SymbolPlacement placementOfVariant(int variant) {
    if (variant < 1) variant = 1;
    return {variant > 4, (variant - 1) % 4};
}

void placedLabelOrigin(int boxWidth, int boxHeight, const SymbolLabel& label, SymbolPlacement p, int& x, int& y) {
    // The centre in doubled coordinates, so that half-pixel centres stay exact.
    long long x2 = 2LL * label.x + label.width - 1, y2 = 2LL * label.y + label.height - 1;
    long long width = boxWidth, height = boxHeight;
    // Mirroring reflects the doubled centre x about the box's doubled width minus 2.
    if (p.mirrored) x2 = 2 * (width - 1) - x2;
    for (int k = 0; k < p.turns; ++k) {
        // Each clockwise turn maps (x, y) to (H − 1 − y, x) and swaps the box's sides. The label
        // itself is not turned.
        const long long nx = 2 * (height - 1) - y2, ny = x2;
        x2 = nx;
        y2 = ny;
        std::swap(width, height);
    }
    // Worked example: a 41 × 31 box and a label at (3, 4), 10 × 7, give a doubled centre of (15,
    // 14). After one turn this becomes (2 × 30 − 14, 15) = (46, 15), and the top-left is ((46 − 9)
    // / 2, (15 − 6) / 2) = (18, 4). Odd halves are dropped by truncation toward zero.
    x = int((x2 - (label.width - 1)) / 2);
    y = int((y2 - (label.height - 1)) / 2);
}

std::string symbolDrawingPath(const std::string& library, const std::string& kind) {
    // For example, library "logic" and kind "and" give shell.symbolFolder + "logic/and/and.sym".
    return shell.symbolFolder + library + "/" + kind + "/" + kind + ".sym";
}
