// Text measuring and drawing into our own rasters. Fonts are laid out at a
// fixed 96 dpi with explicit antialiasing and hinting settings, whatever the
// display or the desktop says, so a page looks the same on every machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/raster.h"

#include <cairo.h>

// A loaded font: family and size in points. Cheap to copy; the font data
// behind it is kept for the whole run.
struct TextFont {
    const void* handle = nullptr;
    bool valid() const { return handle != nullptr; }
};

inline constexpr long long maxFontPoints = 1000;

// True when the machine has this font family, or a metric-compatible stand-in
// that the font configuration puts in its place (for example another family
// with the same widths); false for a family only a generic default would serve.
// Generic names ("sans-serif", "serif", "monospace", ...) count as available.
bool fontFamilyAvailable(const std::string& family);

// Loads `family` at `points`; fails (invalid font) when the family is not
// available or the size lies outside 1..maxFontPoints.
TextFont loadTextFont(const std::string& family, long long points);

// The text box of one text: w = logical width, h = line height (all lines).
void measureText(const TextFont& font, const std::string& text, int& w, int& h);

// Draws `text` with the top-left corner of its text box at (x, y) in `colour`,
// blending the glyph coverage over what is there; nothing else changes.
// Returns the rows of `target` it may have changed.
RowSpan drawText(Raster& target, const TextFont& font, const std::string& text, long long x, long long y,
                 uint32_t colour);

// Texts once drawn are kept as glyph coverage (bounded in memory) and drawn
// again from there; this lets them go, for example to measure a first drawing.
void dropTextPictures();

// Glyph coverage (0..255) of `text` laid out at (0, 0), for the window
// x0..x0+width-1 x y0..y0+height-1 only, row by row into `coverage`.
void renderTextCoverage(const TextFont& font, const std::string& text, long long x0, long long y0, int width,
                        int height, std::vector<uint8_t>& coverage);

// Texts laid out on a cairo surface for vector output: the glyphs stay text,
// so a PDF embeds the font and its reader finds and selects the words. The
// layout is the raster drawing's (96 dpi, unhinted metrics), so a text takes
// the same box on paper as on the screen. One begin per surface and drawing.
struct SurfaceText {
    void* context = nullptr;
    void* layout = nullptr;
};
SurfaceText beginSurfaceText(cairo_t* cr);
void endSurfaceText(SurfaceText& text);
// Draws `text` with the top-left corner of its text box at the origin of
// cr's user space, in cr's source colour.
void showSurfaceText(SurfaceText& surfaceText, cairo_t* cr, const TextFont& font, const std::string& text);
