// The two line operations drawn pixel by pixel: patterned axis-parallel lines
// and lines at any angle (any style, solid included) with their hit cells.
// The page renderer, the export renderer and the tools' immediate feedback all
// use them, so a line looks the same everywhere.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/element_kind.h"
#include "render/raster.h"

// Keyword test: lengths first, so most mismatches cost no byte comparison.
inline bool isKeyword(std::string_view s, std::string_view keyword) { return s == keyword; }

// The style a line is drawn in: the style its keyword names, solid for any
// other keyword.
inline LineStyle lineStyleOf(std::string_view style) {
    return lineStyleFromKeyword(style).value_or(LineStyle::Solid);
}

// Receives hit cells: fn(context, x, y). A sink without fn takes nothing.
struct CellSink {
    void (*fn)(void* context, long long x, long long y) = nullptr;
    void* context = nullptr;
};

// The page renderer's sink: every cell goes to hitMapSet under *number.
CellSink hitMapSink(const int32_t* number);

// Horizontal (row y1, y2 ignored) unless x1 == x2 (column x1). Runs from the
// first coordinate towards the second and leaves the second out; only the
// three patterned styles draw anything. Black pixels, clipped to the target.
void drawStyledAxisLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view style,
                        Raster& target);

// The four sides of a rectangle in the order the page redraw uses (top,
// bottom, left, right), so that patterned sides start their patterns at the
// same corners wherever a rectangle is drawn: solid in `colour` for the solid
// style's keyword, else patterned in black (nothing for an unknown keyword).
void drawRectangleSides(Raster& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view style,
                        uint32_t colour);

// Steps along the major axis (y when dx == dy) from the first to the second
// end point, both included, with a 32-bit float slope; the pixel's minor
// coordinate is rounded half to even, the hit cell's truncated. Every step's
// cell goes to `cells`, also where the pattern leaves the pixel unset. Cells
// outside the hit map's raster (x 0..1080, y 0..774) are not yielded, as no
// consumer keeps them; that lets a line between far-off end points cost only
// its steps near the page. Coincident end points: one pixel and one cell.
void drawAnyAngleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view style,
                      Raster& target, CellSink cells = {});
