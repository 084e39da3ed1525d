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
    std::vector<std::vector<const LabelGlyph*>> rows;
    int width = 0, height = 0;
};

struct SymbolDrawing {
    int width = 0, height = 0;  // pixels of the box
    int variants = 4;
    std::vector<SymbolShape> shapes;
    std::vector<SymbolLabel> labels;
};

// Reads a description; false when any line is not understood or a value
// lies outside what a symbol box can hold.
bool readSymbolDrawing(std::string_view text, SymbolDrawing& drawing);

// Where a variant (1-based, as the mask files are numbered) puts the
// drawing: mirrored left to right first, then turned clockwise.
struct SymbolPlacement {
    bool mirrored = false;
    int turns = 0;
};
SymbolPlacement placementOfVariant(int variant);

// The top-left of a label in the placed variant: the label stays upright and
// only its centre follows the drawing.
void placedLabelOrigin(const SymbolDrawing& drawing, const SymbolLabel& label, SymbolPlacement p, int& x, int& y);

// The description's file in a symbol folder, beside the variant files.
std::string symbolDrawingPath(const std::string& library, const std::string& kind);
