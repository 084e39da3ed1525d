/*
 * Holds the canvas's one shared state: the tool mode, the sampled pointer, the first and second
 * points, and the preview and selection flags, which every tool reads and writes. canvasPass
 * samples the pointer after each event and, when it is strictly inside the page, shows the readout
 * and runs the current mode's preview. Clicks run the mode's click handlers, all looked up by mode
 * in one table. Tool commands switch the mode and hint after taking back a preview or dropping the
 * selection, and a change of view resets the tool through a listener.
 */
#include "canvas/canvas.h"
#include "base/shell.h"
#include "settings/preferences.h"
#include "base/ui.h"
#include "base/events.h"
#include "base/resets.h"
#include "model/model.h"
#include "render/renderer.h"
#include "canvas/tools.h"
#include "canvas/tool_windows.h"
#include "canvas/symbols.h"
#include "canvas/selection.h"
#include "library/catalogue.h"
#include "render/page_redraw.h"
#include "project/edits.h"
#include "project/undo.h"

#include <climits>

CanvasState canvas;
TextToolState textTool;

// Both state objects go back to their defaults before the modules kept with the canvas are reset,
// so a fresh start leaves no tool, point or pending element behind.
void resetCanvas() {
    canvas = CanvasState{};
    textTool = TextToolState{};
    resetToolWindows();
    resetSymbols();
    resetSelection();
    resetPointer();
}

namespace {
// The tool windows, the symbols, the selection and the pointer are reset with the canvas:
// resetCanvas is also what a tool or benchmark calls to start from nothing.
[[maybe_unused]] const bool canvasResetRegistered = registerReset("canvas", resetCanvas);
}  // namespace

// The flag drops before the announce, so listeners see the command states without a selection; the
// redraw is skipped when activeSlot is 0, that is, when no page is shown.
void clearSelection() {
    canvas.selectionActive = 0;
    announce(CoreEvent::CommandStateChanged);
    if (activeSlot != 0) redrawPage();
    selection.selectedElements.clear();
}

void setTool(int tool) { canvas.toolMode = tool; }

void dropSelection() { canvas.selectionActive = 0; }

void setTextFont(const std::string& family) { canvas.textFont = family; }

void takeBackPreview() {
    if (canvas.previewShown == 1) {
        uiBusyBoxClose();
        uiShowCanvas(CanvasPicture::Page);
        canvas.previewShown = 0;
    }
}

static bool isMoveMode(int mode) {
    return mode == toolMoveSymbol || mode == toolMoveLine || mode == toolMoveRectangle || mode == toolMovePoint ||
           mode == toolMoveText;
}

void setToolHint(const std::string& hint) {
    canvas.toolHint = hint;
    uiSetStatus(1, hint);
}

void keepToolAcrossViewChange(int tool, const std::string& hint) {
    // A picked element and a first point are places on the page that was
    // shown; on another page the same number belongs to another element.
    canvas.hoveredNumber = 0;
    canvas.firstPointSet = 0;
    // The five move modes cannot survive without their picked element, so they fall back to
    // Pointer mode with its own hint, whatever `hint` says.
    if (isMoveMode(tool)) {
        canvas.toolMode = toolPointer;
        setToolHint(" " + lang(Text::HintPointer));
    } else {
        canvas.toolMode = tool;
        // Idle gets an empty hint even when a hint is passed.
        setToolHint(tool == toolIdle ? std::string() : hint);
    }
}

// Another project or page is shown: no tool and no selection survive it.
static void leaveToolAndSelection() {
    canvas.selectionActive = 0;
    keepToolAcrossViewChange(toolIdle, "");
}

void installCanvasListeners() {
    listen(CoreEvent::ModalOpening, takeBackPreview);
    listen(CoreEvent::ViewChanging, leaveToolAndSelection);
}

// C++ division truncates toward zero, so the quotient is stepped down when a remainder exists and
// the signs differ: -7 / 2 gives -3 remainder -1, which becomes -4.
static long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Multiplying the quotient back can leave the int range: pointerX = INT_MAX with step 10 gives 10
// * floorDiv(INT_MAX + 5, 10) = 2147483650, clamped to INT_MAX.
static int clampToInt(long long v) { return int(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); }

void snapToStep(int step, int& x, int& y) {
    const long long px = canvas.pointerX, py = canvas.pointerY;
    switch (step) {
    case 1: x = int(px); y = int(py); break;
    // Step 2 always rounds down: px = -3 gives floorDiv(-3, 2) = -2, so x = -4.
    case 2: x = clampToInt(2 * floorDiv(px, 2)); y = clampToInt(2 * floorDiv(py, 2)); break;
    // Step 5 rounds to the nearest multiple: px = 7 gives floorDiv(9, 5) * 5 = 5, and px = 8 gives
    // 10.
    case 5: x = clampToInt(5 * floorDiv(px + 2, 5)); y = clampToInt(5 * floorDiv(py + 2, 5)); break;
    // x adds 5 but y only 4: x = 15 gives 20, while y = 15 gives 10 and y = 16 gives 20.
    case 10: x = clampToInt(10 * floorDiv(px + 5, 10)); y = clampToInt(10 * floorDiv(py + 4, 10)); break;
    default: break;
    }
}

void snapDown10(int& x, int& y) {
    x = clampToInt(10 * floorDiv(canvas.pointerX, 10));
    y = clampToInt(10 * floorDiv(canvas.pointerY, 10));
}

std::string findCatalogEntry(const std::string& kind, const std::string& library) {
    const ElementKind k = elementKindOf(kind);
    // Lines, rectangles and texts are matched by name, points by file alone, and every other kind
    // by file and library; the first matching entry wins.
    const bool byName = k == ElementKind::Line || k == ElementKind::Rectangle || k == ElementKind::Text;
    for (const CatalogueEntry& e : catalogueEntries) {
        if (byName ? e.Bezeichnung == kind
                   : k == ElementKind::Point ? e.Datei == kind : (e.Datei == kind && e.Library == library))
            return e.Bezeichnung;
    }
    return "";
}

std::string builtInCatalogName(ElementKind kind) {
    const std::string keyword(kindKeyword(kind));
    std::string name = findCatalogEntry(keyword);
    return name.empty() ? keyword : name;
}

void insertPending(const std::string& catalogName) {
    const PendingElement& p = canvas.pendingElement;
    // The replaced index is cleared right after the insert, so it is used once and a later insert
    // cannot take another element's place.
    canvas.lastAddedNumber = insertElement(catalogName, p.kind, p.variant, canvas.firstX, canvas.firstY,
                                           canvas.secondX, canvas.secondY, p.snapStep, p.formOrText,
                                           p.styleOrFont, p.sizeOrLibrary, p.replaces);
    canvas.pendingElement.replaces = noElement;
}

void commitView() {
    copyRaster(displayImage, pageImage);
    uiShowCanvas(CanvasPicture::Display);
}

void finishEdit() {
    // The snapshot is taken before the project is marked modified.
    recordUndoSnapshot();
    markModified();
}

// What opening any tool window does first: the preview gives way to the
// clean page and no tool is active while the window is up.
static void openToolWindow(void (*open)()) {
    // With toolIdle no row matches in toolRow, so canvasPass and clicks run nothing while the
    // window is up.
    takeBackPreview();
    canvas.toolMode = toolIdle;
    setToolHint("");
    open();
}

// Unlike clearSelection, the page is not drawn again and the selected elements are kept.
void startFrameSelection() {
    canvas.selectionActive = 0;
    announce(CoreEvent::CommandStateChanged);
    setToolHint(" " + lang(Text::HintSelectionFrame));
    canvas.toolMode = toolFrameSelect;
}

void openSymbolTool() {
    clearSelection();
    // The page is shown so that no preview stays up; the mode stays idle until the symbol window
    // arms the symbol tool.
    uiShowCanvas(CanvasPicture::Page);
    canvas.toolMode = toolIdle;
    openSymbolWindow();
}

void startPointer() {
    // The previous tool's preview would stay on screen looking like a placed element.
    takeBackPreview();
    canvas.toolMode = toolPointer;
    setToolHint(" " + lang(Text::HintPointer));
    canvas.hoveredNumber = 0;
}

static void startClickTool(int mode, Text hint) {
    clearSelection();
    uiShowCanvas(CanvasPicture::Page);
    canvas.toolMode = mode;
    setToolHint(" " + lang(hint));
}

void startPointTool() { startClickTool(toolPoint, Text::HintPoint); }
void startStraightLineTool() { startClickTool(toolStraightLine, Text::HintStraightLine); }
void openLineTool() {
    clearSelection();
    openToolWindow(openLineWindow);
}
void openTextTool() {
    clearSelection();
    openToolWindow(openTextWindow);
}
void openRectangleTool() {
    clearSelection();
    openToolWindow(openRectangleWindow);
}

void leaveTool() {
    canvas.toolMode = toolIdle;
    // Escape gives up the step under way: a first point set before it would
    // otherwise complete the next shape from a place the user abandoned.
    canvas.firstPointSet = 0;
    canvas.previewShown = 0;
    // With no project open, the canvas shows the empty picture and the selection is left as it is.
    const bool open = openProjectCount > 0;
    uiShowCanvas(open ? CanvasPicture::Page : CanvasPicture::Empty);
    setToolHint("");
    if (open) clearSelection();
}

// Grid units use the same rounding as snapToStep with step 10, divided by ten: (15, 15) reads x=2
// / y=1.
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
    // The pointer is stored before the bounds test, so a click uses the latest position even when
    // it is off the page.
    canvas.pointerX = x;
    canvas.pointerY = y;
    // The edges count as outside: x = 0 or x = pageWidth takes back the preview and shows no
    // readout.
    if (!(x > 0 && x < pageWidth && y > 0 && y < pageHeight)) {
        takeBackPreview();
        return;
    }
    uiSetStatus(0, pointerReadout(x, y, preferenceValues.mouseInGridUnits == 1));
    if (activeSlot == 0) return;  // the canvas shows no page to draw over
    // Modes without a row, idle among them, have no preview to run.
    const ToolRow* row = toolRow(canvas.toolMode);
    if (row && row->preview) row->preview();
}

void canvasLeftClick() {
    // The four text fields are emptied before any handler runs, even when no page is shown; kind,
    // variant and replaces keep their values.
    canvas.pendingElement.snapStep.clear();
    canvas.pendingElement.formOrText.clear();
    canvas.pendingElement.styleOrFont.clear();
    canvas.pendingElement.sizeOrLibrary.clear();
    if (activeSlot == 0) return;
    const ToolRow* row = toolRow(canvas.toolMode);
    if (row && row->leftClick) row->leftClick();
}

void canvasRightClick() {
    if (activeSlot == 0) return;
    const ToolRow* row = toolRow(canvas.toolMode);
    if (row && row->rightClick) row->rightClick();
}

namespace {

// A right click with a drawing tool opens its window again.
void reopenLineWindow() { openToolWindow(openLineWindow); }
void reopenRectangleWindow() { openToolWindow(openRectangleWindow); }
void reopenTextWindow() { openToolWindow(openTextWindow); }

}  // namespace

// The table is built once, on the first call; the last column is the hint a move mode's drop
// shows, and the rectangle move shares dropMovedLine with the line move.
const std::vector<ToolRow>& toolTable() {
    static const std::vector<ToolRow> rows = {
        {toolPointer, pointerHover, pointerPick, pointerMenu, Text{}},
        {toolPlaceSymbol, placeSymbolPreview, placeSymbolClick, placeSymbolRightClick, Text{}},
        {toolStraightLine, straightLinePreview, straightLineClick, nullptr, Text{}},
        {toolLine, linePreview, lineClick, reopenLineWindow, Text{}},
        {toolRectangle, rectanglePreview, rectangleClick, reopenRectangleWindow, Text{}},
        {toolPoint, pointPreview, pointClick, nullptr, Text{}},
        {toolText, textPreview, textClick, reopenTextWindow, Text{}},
        {toolFrameSelect, frameSelectPreview, frameSelectClick, nullptr, Text{}},
        {toolPaste, pastePreview, pasteClick, nullptr, Text{}},
        {toolMoveSymbol, moveSymbolPreview, dropMovedSymbol, nullptr, Text::HintSymbolMoved},
        {toolMoveLine, moveLinePreview, dropMovedLine, nullptr, Text::HintLineMoved},
        {toolMoveRectangle, moveRectanglePreview, dropMovedLine, nullptr, Text::HintRectangleMoved},
        {toolMovePoint, movePointPreview, dropMovedPoint, nullptr, Text::HintPointMoved},
        {toolMoveText, moveTextPreview, dropMovedText, nullptr, Text::HintTextMoved},
    };
    return rows;
}

const ToolRow* toolRow(int mode) {
    // A linear search in which the first row with the mode wins; nullptr tells callers the mode
    // has no handlers.
    for (const ToolRow& row : toolTable())
        if (row.mode == mode) return &row;
    return nullptr;
}
