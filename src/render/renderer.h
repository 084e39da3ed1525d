// The full redraw of the shown page and the drawing of one element, shared by
// the page and the export renderer, and the simplified drawing of highlights.
#pragma once
#include <cstdint>
#include <string>

#include "base/file_failure.h"
#include "base/messages.h"
#include "model/model.h"
#include "render/raster.h"
#include "render/text.h"

// The clean page (all drawing goes here) and what the canvas shows (the page
// plus transient previews and highlights).
extern Raster pageImage;
extern Raster displayImage;

// The font a text element is drawn in when its own font cannot be had: the
// text tool's font of the preferences, which the caller reads once per redraw
// or export.
struct FallbackFont {
    std::string name = "Arial";
    long long size = 10;
};

// The blank page "projekt.bmp", read again only when the file has changed;
// a file that cannot be read is the fatal image report.
const Raster& blankPageImage();

// Redraws the shown page of the active project from the blank page: draws the
// elements of the page in list order, numbers them 1..n, rebuilds the hit map,
// copies the page into displayImage and shows it. Does nothing while no
// project is open. An element whose file cannot be had (a symbol's mask, the
// text base of a turned text) is left out, and the first such file is told
// once as a notice when the page is shown.
void renderPage(const FallbackFont& fallback);
// The fallback font of the latest redraw: highlights of the shown page use it.
const FallbackFont& pageFallbackFont();
// Where in the active list the latest redraw found the element it numbered
// `number`, or noElement. The list may have changed since (an element placed
// or moved without a redraw): the caller checks the element it finds there.
size_t shownElementPosition(int32_t number);
// The font a text of `family` at `points` is drawn in: that one, or when it
// cannot be had the fallback, or else the toolkit's sans-serif at 10 points.
TextFont textFontOrStandIn(const std::string& family, long long points, const FallbackFont& fallback);

// Draws one element in black into `target`; with `hitsOn` its cells go into
// the hit map under the element's number. A symbol with an empty library is
// drawn from "original" (renderPage writes that name into the element first).
// An element whose file cannot be had comes back as false with the file in
// `failure`: a symbol's mask file (FileRead) or the text base "karte.bmp" of
// a turned text (ImageLoad). Nothing is shown; no hit cell is recorded, and
// the target may hold part of a symbol whose mask broke off while it was read.
bool drawElement(const DrawingElement& element, Raster& target, bool hitsOn, const FallbackFont& fallback,
                 FileFailure& failure);

// The empty page the export draws on, copied into `target`; false when its
// file cannot be loaded. Unlike the blank page of the screen it has no grid.
bool loadBlankExportPage(Raster& target);
std::string blankExportPagePath();

// The simplified drawing of a highlighted element, in `colour`: lines and
// rectangle sides solid whatever their style or form, a point as its 3 x 3
// square, texts and symbols exactly as drawElement draws them (same font
// fallback, same turning with its white box, same mask file and failures).
// Records no hit cell and changes no element. An element whose file cannot be
// had comes back as false with the file in `failure`, and the target may hold
// part of the symbol. `changedRows`, when given, becomes the rows of `target`
// a highlight that was drawn may have changed.
bool drawHighlighted(const DrawingElement& element, Raster& target, uint32_t colour, const FallbackFont& fallback,
                     FileFailure& failure, RowSpan* changedRows = nullptr);

// Path of a symbol's mask file under the symbol folder.
std::string symbolMaskPath(const std::string& library, const std::string& kind, int32_t variant);
