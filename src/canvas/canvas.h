// Canvas state, pointer readout and the pass that runs after every event.
#pragma once
#include <string>

#include "render/raster.h"
#include "render/text.h"
#include "model/model.h"

enum ToolMode {
    toolIdle = 0, toolPointer = 1, toolPlaceSymbol = 2, toolStraightLine = 3, toolLine = 4,
    toolRectangle = 5, toolPoint = 6, toolText = 7, toolFrameSelect = 9, toolPaste = 10,
    toolMoveSymbol = 12, toolMoveLine = 13, toolMoveRectangle = 15, toolMovePoint = 16, toolMoveText = 17,
};

struct PendingElement {
    std::string kind;
    int variant = 1;
    std::string snapStep, formOrText, styleOrFont, sizeOrLibrary;
    // The list index of a picked element the new one takes the place of (a
    // dropped point, text or symbol); used once by insertPending.
    size_t replaces = noElement;
};

struct CanvasState {
    int toolMode = toolIdle;
    int pointerX = 0, pointerY = 0;
    int firstX = 0, firstY = 0;
    int secondX = 0, secondY = 0;
    int firstPointSet = 0;
    int hoveredNumber = 0;
    int pickX = 0, pickY = 0;   // first point of the picked line or rectangle
    int moveDX = 0, moveDY = 0; // snapped pointer minus the pick point, from the latest preview
    int previewShown = 0;     // displayImage holds a preview over the page
    int selectionActive = 0;  // a frame selection is shown
    int clipboardFull = 0;    // the element clipboard holds something to paste
    int lastAddedNumber = 0;
    PendingElement pendingElement;
    std::string toolHint;     // what status field 1 says about the tool

    // Tool settings, written by the property windows or taken from a picked
    // element. Steps are 1, 2, 5 or 10; dot styles 1 dotted, 2 dash-dot, 3 dashed.
    int lineStep = 10;
    int lineAnyAngle = 0;
    int lineDotted = 0;
    int lineDotStyle = 0;
    int rectStep = 10;
    int rectDotted = 0;
    int rectDotStyle = 1;
    int textStep = 5;
    std::string textContent;
    std::string textFont = "Arial";
    int textSize = 10;
    int textVertical = 0;
};
extern CanvasState canvas;

// The text tool's font and pictures. `turnedText` is textHeight wide and
// textWidth high: the text in red on white, reading from bottom to top.
struct TextToolState {
    TextFont textFontHandle;
    int textWidth = 0;
    int textHeight = 0;
    Raster textSourcePicture;
    Raster turnedText;
};
extern TextToolState textTool;

void resetCanvas();

// Ends a frame selection: the flag drops, the command states follow and the
// page is drawn again without the highlight.
void clearSelection();
// The one way for other layers to switch the tool; the hint stays as it is.
void setTool(int tool);
// Drops the frame selection's flag alone, without announcing or drawing:
// for callers that show another page or open a window right after, which
// draws and announces anyway.
void dropSelection();
// The text tool's font family from outside the canvas (the settings
// dialog's font choice); the next text tool preview loads it.
void setTextFont(const std::string& family);
// A preview on the canvas gives way to the clean page.
void takeBackPreview();
// The tool's hint in status field 1, kept so that a tool carried across a
// change of view gets its hint back.
void setToolHint(const std::string& hint);
// What the tool becomes once another page or project is shown, or undo or
// redo has replaced the elements: `tool` stays with its `hint`, except that a
// move under way ends in Pointer mode with nothing picked and a half-drawn
// shape or frame forgets its first point. Every path that changes the view
// ends in it.
void keepToolAcrossViewChange(int tool, const std::string& hint);
// The canvas follows what lower layers announce: a modal window takes back
// the preview, another project or page drops the tool and the selection.
void installCanvasListeners();

// The pointer sampled by the latest canvas pass, snapped to grid step
// 1, 2, 5 or 10 (the 10 rule rounds x up from a remainder of 5, y from 6).
// Any other step leaves x and y as they are.
void snapToStep(int step, int& x, int& y);
// The pointer rounded down to the 10-pixel grid on both axes.
void snapDown10(int& x, int& y);

// The catalogue name an element takes: the first entry named by the kind's
// keyword for a line, rectangle or text, the first entry whose file is the
// point's keyword for a point, and for a symbol the entry with its folder and
// library. "" when the catalogue holds no such entry.
std::string findCatalogEntry(const std::string& kind, const std::string& library = "");
// The catalogue name of a built-in kind's new element: its entry, or the
// kind's keyword when the catalogue has none.
std::string builtInCatalogName(ElementKind kind);

// Inserts pendingElement with the first and second point as its coordinates
// (in place of the element it replaces, if any); the new number goes to
// lastAddedNumber.
void insertPending(const std::string& catalogName);
// Shows the clean page: pageImage copied into displayImage, which is shown.
void commitView();
// Closes every change of the element list: an undo snapshot, then the
// project is marked modified.
void finishEdit();

// The tool commands. The caller has checked that a project is open.
void startFrameSelection();
void startPointer();
// Opens the symbol window, which arms the symbol tool.
void openSymbolTool();
void startPointTool();
void startStraightLineTool();
void openLineTool();
void openTextTool();
void openRectangleTool();
// Escape of the main window: no tool, the clean page, no hint, no selection.
void leaveTool();

// The status-bar text for a pointer position: grid units or pixels.
std::string pointerReadout(int x, int y, bool gridUnits);

// Runs after every event of the main loop. `mainActive` tells whether the
// main window is the active window; (x, y) is the pointer relative to the canvas.
void canvasPass(bool mainActive, int x, int y);

// A left or right button released over the canvas; the position is the one
// the latest canvas pass sampled.
void canvasLeftClick();
void canvasRightClick();
