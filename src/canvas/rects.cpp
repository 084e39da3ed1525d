// Rectangle (two corners, solid or patterned outline) and point (a 3 x 3 dot
// centred on a 10-pixel grid intersection, one per click).
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "base/shell.h"
#include "base/ui.h"
#include "model/model.h"
#include "render/linestyle.h"
#include "render/renderer.h"

#include <algorithm>

namespace {

void drawSides(Raster& target, std::string_view style, uint32_t colour) {
    drawRectangleSides(target, canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY, style, colour);
}

}  // namespace

void rectanglePreview() {
    canvas.previewShown = 1;
    if (canvas.firstPointSet != 1) return;
    snapToStep(canvas.rectStep, canvas.secondX, canvas.secondY);
    drawSides(displayImage, lineStyleKeyword(LineStyle::Solid), colourRed);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

void rectangleClick() {
    if (canvas.firstPointSet == 0) {
        canvas.firstPointSet = 1;
        snapToStep(canvas.rectStep, canvas.firstX, canvas.firstY);
        return;
    }
    canvas.firstPointSet = 0;
    snapToStep(canvas.rectStep, canvas.secondX, canvas.secondY);

    const std::string_view style =
        lineStyleKeyword(canvas.rectDotted == 1 ? lineStyleOfDotStyle(canvas.rectDotStyle) : LineStyle::Solid);
    drawSides(pageImage, style, colourBlack);

    PendingElement& p = canvas.pendingElement;
    p.kind = kindKeyword(ElementKind::Rectangle);
    p.variant = 1;
    p.snapStep = std::to_string(canvas.rectStep);
    p.formOrText = "gerade";
    p.styleOrFont = style;
    insertPending(builtInCatalogName(ElementKind::Rectangle));

    // All four sides, whichever corner came first.
    const long long x1 = canvas.firstX, y1 = canvas.firstY, x2 = canvas.secondX, y2 = canvas.secondY;
    const int32_t n = canvas.lastAddedNumber;
    for (long long x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
        hitMapWrite(x, y1, n);
        hitMapWrite(x, y2, n);
    }
    for (long long y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
        hitMapWrite(x1, y, n);
        hitMapWrite(x2, y, n);
    }
    commitView();
    finishEdit();
}

void pointPreview() {
    canvas.previewShown = 1;
    snapDown10(canvas.firstX, canvas.firstY);
    fillBox(displayImage, canvas.firstX - 1, canvas.firstY - 1, 3, 3, colourRed);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

void placePointAtPointer() {
    snapDown10(canvas.firstX, canvas.firstY);
    canvas.firstX -= 1;
    canvas.firstY -= 1;
    fillBox(pageImage, canvas.firstX, canvas.firstY, 3, 3, colourBlack);

    PendingElement& p = canvas.pendingElement;
    p.kind = kindKeyword(ElementKind::Point);
    p.variant = 1;
    insertPending(builtInCatalogName(ElementKind::Point));

    for (long long y = canvas.firstY; y <= (long long)canvas.firstY + 2; ++y)
        for (long long x = canvas.firstX; x <= (long long)canvas.firstX + 2; ++x) hitMapWrite(x, y, canvas.lastAddedNumber);
}

void pointClick() {
    placePointAtPointer();
    // The canvas is not refreshed here, but the display image takes the new
    // point at once: the next pass draws its preview over it and so shows it,
    // instead of showing the page from before the click once more.
    copyRaster(displayImage, pageImage);
    finishEdit();
}
