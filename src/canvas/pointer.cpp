// Pointer mode: the element under the pointer is shown in green.
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "base/ui.h"
#include "model/model.h"
#include "render/renderer.h"

void pointerHover() {
    const int32_t cell = hitMapGet(canvas.pointerX, canvas.pointerY);
    // Over an empty cell the last highlight stays, and with it what a click picks.
    if (cell == 0) return;
    const std::string& currentPage = activeRecord().currentPage;
    bool found = false;
    for (const DrawingElement& e : activeList()) {
        // The number first: it rules out nearly every element at the cost of
        // one comparison, the page text only for the few that remain.
        if (e.number != cell || !pageMatches(e.page, currentPage)) continue;
        drawHighlighted(e, displayImage, colourGreen, pageFallbackFont());
        canvas.hoveredNumber = e.number;
        found = true;
    }
    // A cell no element of the page answers to is as good as an empty one:
    // the highlight on screen and the element a click picks stay one.
    if (!found) return;
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}
