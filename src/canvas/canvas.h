// Canvas state, pointer readout and the pass that runs after every event.
#pragma once
#include <string>

enum ToolMode {
    toolIdle = 0, toolPointer = 1, toolPlaceSymbol = 2, toolStraightLine = 3, toolLine = 4,
    toolRectangle = 5, toolPoint = 6, toolText = 7, toolFrameSelect = 9, toolPaste = 10,
    toolMoveSymbol = 12, toolMoveLine = 13, toolMoveRectangle = 15, toolMovePoint = 16, toolMoveText = 17,
};

struct PendingElement {
    std::string kind;
    int variant = 1;
    std::string snapStep, formOrText, styleOrFont, sizeOrLibrary;
};

struct CanvasState {
    int toolMode = toolIdle;
    int pointerX = 0, pointerY = 0;
    int firstX = 0, firstY = 0;
    int secondX = 0, secondY = 0;
    int firstPointSet = 0;
    int hoveredNumber = 0;
    int lastAddedNumber = 0;
    PendingElement pendingElement;
};
extern CanvasState canvas;

void resetCanvas();

// Ends a frame selection: the flag drops, the command states follow and the
// page is drawn again without the highlight.
void clearSelection();

// The status-bar text for a pointer position: grid units or pixels.
std::string pointerReadout(int x, int y, bool gridUnits);

// Runs after every event of the main loop. `mainActive` tells whether the
// main window is the active window; (x, y) is the pointer relative to the canvas.
void canvasPass(bool mainActive, int x, int y);

// A left or right button released over the canvas; the position is the one
// the latest canvas pass sampled.
void canvasLeftClick();
void canvasRightClick();
