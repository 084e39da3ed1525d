#include "canvas/canvas.h"
#include "app/shell.h"
#include "app/ui.h"
#include "app/commands.h"
#include "model/model.h"
#include "render/renderer.h"

CanvasState canvas;

void resetCanvas() { canvas = CanvasState{}; }

void clearSelection() {
    shell.selectionActive = 0;
    refreshCommandAvailability();
    if (activeSlot != 0) renderPage();
}

static long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::string pointerReadout(int x, int y, bool gridUnits) {
    long long X = x, Y = y;
    if (gridUnits) {
        X = floorDiv((long long)x + 5, 10);
        Y = floorDiv((long long)y + 4, 10);
    }
    return " x=" + std::to_string(X) + " / y=" + std::to_string(Y);
}

void canvasPass(bool mainActive, int x, int y) {
    if (!mainActive) return;
    canvas.pointerX = x;
    canvas.pointerY = y;
    if (!(x > 0 && x < 881 && y > 0 && y < 575)) {
        if (shell.previewShown == 1) {
            uiBusyBoxClose();
            uiShowCanvas(CanvasPicture::Page);
            shell.previewShown = 0;
        }
        return;
    }
    uiSetStatus(0, pointerReadout(x, y, shell.mouseInGridUnits == 1));
    // Tool previews hook in here by toolMode.
}

void canvasLeftClick() {
    canvas.pendingElement.snapStep.clear();
    canvas.pendingElement.formOrText.clear();
    canvas.pendingElement.styleOrFont.clear();
    canvas.pendingElement.sizeOrLibrary.clear();
    // Each tool's left-click action hooks in here by toolMode.
}

void canvasRightClick() {
    // Each tool's right-click action hooks in here by toolMode.
}
