// Straight line (10-pixel grid, always axis-parallel and solid) and the
// configurable line tool (any step; axis-parallel solid or patterned, or at
// any angle in any style).
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "base/shell.h"
#include "base/ui.h"
#include "model/model.h"
#include "render/linestyle.h"
#include "render/renderer.h"

#include <cstdlib>

void applyAxisRule() {
    long long dx = std::llabs((long long)canvas.secondX - canvas.firstX);
    long long dy = std::llabs((long long)canvas.secondY - canvas.firstY);
    if (dx > dy) canvas.secondY = canvas.firstY;
    else canvas.secondX = canvas.firstX;
}

namespace {

// The red rubber band from the first point to the snapped pointer.
void rubberBand(int step, bool axisParallel) {
    canvas.previewShown = 1;
    if (canvas.firstPointSet != 1) return;
    snapToStep(step, canvas.secondX, canvas.secondY);
    if (axisParallel) applyAxisRule();
    drawSolidLine(displayImage, canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY, colourRed);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

// First click: remembers the snapped point and returns false. Second click:
// snaps the second point and returns true.
bool takePoint(int step) {
    if (canvas.firstPointSet == 0) {
        canvas.firstPointSet = 1;
        snapToStep(step, canvas.firstX, canvas.firstY);
        return false;
    }
    canvas.firstPointSet = 0;
    snapToStep(step, canvas.secondX, canvas.secondY);
    return true;
}

// An axis-parallel line in black: solid lines with both end points, patterned
// ones through the pattern walk, exactly as the page redraw draws them.
void drawAxisLine(std::string_view style) {
    if (isKeyword(style, lineStyleKeyword(LineStyle::Solid)))
        drawSolidLine(pageImage, canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY, colourBlack);
    else
        drawStyledAxisLine(canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY, style, pageImage);
}

// The cells of an axis-parallel line: its whole extent, whatever the pattern.
void writeAxisLineCells() {
    const long long x1 = canvas.firstX, y1 = canvas.firstY, x2 = canvas.secondX, y2 = canvas.secondY;
    const int32_t n = canvas.lastAddedNumber;
    if (x1 == x2) {
        for (long long y = std::min(y1, y2); y <= std::max(y1, y2); ++y) hitMapWrite(x1, y, n);
    } else {
        for (long long x = std::min(x1, x2); x <= std::max(x1, x2); ++x) hitMapWrite(x, y1, n);
    }
}

void fillPendingLine(const std::string& step, const char* form, std::string_view style) {
    PendingElement& p = canvas.pendingElement;
    p.kind = kindKeyword(ElementKind::Line);
    p.variant = 1;
    p.snapStep = step;
    p.formOrText = form;
    p.styleOrFont = style;
}

void writeCell(void*, long long x, long long y) { hitMapWrite(x, y, canvas.lastAddedNumber); }

}  // namespace

void straightLinePreview() { rubberBand(10, true); }

void straightLineClick() {
    if (!takePoint(10)) return;
    applyAxisRule();
    drawAxisLine(lineStyleKeyword(LineStyle::Solid));
    fillPendingLine("10", "gerade", lineStyleKeyword(LineStyle::Solid));
    insertPending(builtInCatalogName(ElementKind::Line));
    writeAxisLineCells();
    commitView();
    finishEdit();
}

void linePreview() { rubberBand(canvas.lineStep, canvas.lineAnyAngle != 1); }

void lineClick() {
    if (!takePoint(canvas.lineStep)) return;
    const std::string step = std::to_string(canvas.lineStep);
    if (canvas.lineAnyAngle == 1) {
        const std::string_view style = lineStyleKeyword(lineStyleOfDotStyle(canvas.lineDotStyle));
        fillPendingLine(step, "schraeg", style);
        insertPending(builtInCatalogName(ElementKind::Line));
        drawAnyAngleLine(canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY, style, pageImage,
                         CellSink{writeCell, nullptr});
    } else {
        applyAxisRule();
        const std::string_view style =
            lineStyleKeyword(canvas.lineDotted == 1 ? lineStyleOfDotStyle(canvas.lineDotStyle) : LineStyle::Solid);
        drawAxisLine(style);
        fillPendingLine(step, "gerade", style);
        insertPending(builtInCatalogName(ElementKind::Line));
        writeAxisLineCells();
    }
    commitView();
    finishEdit();
}
