// A symbol's readable description, the text the shipped library's pictures
// are drawn from, read back for drawing the symbol as vector shapes. The
// reader is lenient the other way round from the build: anything it does not
// understand makes the whole description unusable, and the symbol is then
// drawn from its pixel mask, so a damaged or foreign file never changes what
// a symbol looks like.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ShapeKind { Line, Polygon, Solid, Dashed, Rect, Box, Circle, Disc, Arc };

struct SymbolShape {
    ShapeKind kind = ShapeKind::Line;
    std::vector<int> values;  // as written after the keyword: points, sizes, radii
    double from = 0, to = 0;  // an arc's angles in degrees
    int line = 0;             // description line it was read from; 0 when drawn anew
};

// One row of a label's glyphs: 1 = ink, row by row.
struct LabelGlyph {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
};

struct SymbolLabel {
    int x = 0, y = 0;  // top-left as described
    int scale = 1;
    std::string text;  // as written, '|' between lines
    int line = 0;
    std::vector<std::vector<const LabelGlyph*>> rows;
    int width = 0, height = 0;
};

struct SymbolPin {
    int x = 0, y = 0;
    int line = 0;
};

struct SymbolDrawing {
    int width = 0, height = 0;  // pixels of the box: columns x 10 + 1 by rows x 10 + 1
    int variants = 4;
    std::vector<SymbolShape> shapes;
    std::vector<SymbolLabel> labels;
    std::vector<SymbolPin> pins;
};

// What a description reader refused: the line (1-based, counting every line
// of the file) and what is wrong there.
struct DescriptionProblem {
    int line = 0;
    std::string what;
};

// Lays a label's text out in the label letters at `scale` (1..4); a '|'
// starts a new line, and the lines are centred on each other. False, with
// what is wrong in `problem` when given, for a letter without a glyph, an
// empty line or bytes that are not UTF-8.
bool layOutLabel(std::string_view text, int scale, SymbolLabel& label, std::string* problem = nullptr);

// The ink of a label with its top-left at (x, y), as rectangles: fn(x, y,
// width, height) once per run of ink in a glyph row, scaled.
template <typename Fn>
void forEachLabelRun(const SymbolLabel& label, long long x, long long y, Fn&& fn);

// The largest description a reader takes in: a symbol's is a few hundred
// bytes, and a file far larger is none.
inline constexpr long long maxSymbolDescriptionBytes = 1 << 20;

// Reads a description; false when any line is not understood or a value
// lies outside what a symbol box can hold, with the line and what is wrong in
// `problem` when given. The rules a library symbol keeps are not checked
// here (see checkSymbolRules).
bool readSymbolDrawing(std::string_view text, SymbolDrawing& drawing, DescriptionProblem* problem = nullptr);

// The description of a drawing in its one written form: "size", "variants",
// the shapes, labels and pins in their order, one line each, values as
// integers (arc angles as the shortest text that reads back the same).
// Reading it back gives the same drawing.
std::string writeSymbolDrawing(const SymbolDrawing& drawing);

// Where a variant (1-based, as the mask files are numbered) puts the
// drawing: mirrored left to right first, then turned clockwise.
struct SymbolPlacement {
    bool mirrored = false;
    int turns = 0;
};
SymbolPlacement placementOfVariant(int variant);

// The top-left of a label in the placed variant: the label stays upright and
// only its centre follows the drawing.
// `boxWidth` x `boxHeight` is the box as described.
void placedLabelOrigin(int boxWidth, int boxHeight, const SymbolLabel& label, SymbolPlacement p, int& x, int& y);

// The description's file in a symbol folder, beside the variant files.
std::string symbolDrawingPath(const std::string& library, const std::string& kind);

// ---- implementation of the template above ----
inline constexpr int labelRowGap = 2;  // blank rows between the lines of a label, before scaling

inline int labelRowWidth(const std::vector<const LabelGlyph*>& row, int scale) {
    int w = 0;
    for (const LabelGlyph* g : row) w += (g->width + 1) * scale;
    return w > scale ? w - scale : 0;
}

template <typename Fn>
void forEachLabelRun(const SymbolLabel& label, long long x, long long y, Fn&& fn) {
    const int s = label.scale;
    long long top = y;
    for (const auto& row : label.rows) {
        long long left = x + (label.width - labelRowWidth(row, s)) / 2;
        int h = 0;
        for (const LabelGlyph* g : row) {
            for (int gy = 0; gy < g->height; ++gy) {
                const uint8_t* ink = g->ink.data() + size_t(gy) * size_t(g->width);
                for (int gx = 0; gx < g->width;) {
                    if (!ink[gx]) {
                        ++gx;
                        continue;
                    }
                    int run = 1;
                    while (gx + run < g->width && ink[gx + run]) ++run;
                    fn(left + (long long)gx * s, top + (long long)gy * s, run * s, s);
                    gx += run;
                }
            }
            left += (g->width + 1) * s;
            if (g->height > h) h = g->height;
        }
        top += (long long)(h + labelRowGap) * s;
    }
}
