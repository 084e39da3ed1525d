// The page drawn as vector shapes onto any cairo surface (PDF, SVG, a
// printer, an image for comparison): the same page as the pixel renderer's,
// which stays the reference of what a page looks like. Coordinates are page
// pixels; the caller's transform maps them to the paper. Pixel (x, y) is the
// unit square [x, x+1] x [y, y+1], so a one-pixel stroke runs through the
// pixel centres and every shape covers the pixels the pixel renderer sets.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_failure.h"
#include "model/model.h"
#include "render/renderer.h"
#include "render/sheet.h"
#include "render/symbol_drawing.h"
#include "render/text.h"

enum class Paper { A4, A3 };
inline constexpr Paper paperValues[] = {Paper::A4, Paper::A3};
// "a4" and "a3", as the command line names them.
const char* paperKeyword(Paper paper);
std::optional<Paper> paperFromKeyword(std::string_view keyword);
// Landscape, in PostScript points.
struct PaperSize {
    double width = 0;
    double height = 0;
};
PaperSize paperSize(Paper paper);

// What drawing many pages needs once: the symbol drawings read so far (a
// symbol is drawn by the hundred on a dense page) and the fonts.
struct VectorPainter {
    FallbackFont fallback;
    TextFont titleFont;
    // By description path; nullopt when the folder has no readable description.
    std::map<std::string, std::optional<SymbolDrawing>> drawings;
};
VectorPainter makeVectorPainter(const FallbackFont& fallback);

// Draws one element in black. A symbol is drawn from its folder's
// description; without one, exactly from its pixel mask; without either it
// comes back false with the mask file in `failure` and nothing drawn.
bool drawVectorElement(cairo_t* cr, VectorPainter& painter, const DrawingElement& element, FileFailure& failure);

// The sheet of `page` in sheet pixels (sheetWidth x sheetHeight): white
// ground, the page's elements in list order clipped to the page at
// (sheetPageX, sheetPageY), the frame and the title block with its texts, as
// composeSheet lays them out. False with the file of the first element that
// cannot be drawn.
bool drawVectorSheet(cairo_t* cr, VectorPainter& painter, const ExportPages& pages, int32_t page,
                     const TitleBlock& title, FileFailure& failure);

// Scales and centres the sheet on a width x height area with a margin, in the
// area's units (points for paper).
void fitSheet(cairo_t* cr, double width, double height, double margin);
