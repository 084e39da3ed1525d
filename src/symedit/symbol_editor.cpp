/*
 * Runs an interactive editor for small pixel symbols laid out on a grid of 10-pixel cells.
 * Pointer, click and menu events change the single static SymbolEditorState, and each change ends
 * in drawingChanged, which rechecks the symbol rules, recomputes the zoom and repaints view,
 * variant strip, title and status line. Clicks are dispatched through the tool table, whose rows
 * pair a tool with its click handlers and point counts. Edits are bracketed by beginEdit and
 * endEdit, which keep bounded undo and redo stacks. editorSaveAs checks rules, library, name and
 * catalogue before writing the symbol folder and entering it in the catalogue.
 */
#include "symedit/symbol_editor.h"

#include "base/atomic_file.h"
#include "base/language.h"
#include "base/messages.h"
#include "base/resets.h"
#include "base/shell.h"
#include "base/spawn.h"
#include "base/ui.h"
#include "library/catalogue.h"
#include "model/element_kind.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// All editor state lives here; symbolEditor exposes it read-only, and the registered reset puts it
// back to defaults.
SymbolEditorState state;

void resetSymbolEditor() { state = SymbolEditorState{}; }
[[maybe_unused]] const bool symbolEditorResetRegistered = registerReset("symbol editor", resetSymbolEditor);

// ---- after every change ----

int zoomFor(const SymbolDrawing& d) {
    // The view fits a window on the smallest screen the main program accepts.
    const int z = std::min(editorViewWidth / std::max(d.width, 1), editorViewHeight / std::max(d.height, 1));
    // max(…, 1) keeps a zero-sized drawing from dividing by zero; in a view 600 pixels wide a
    // drawing 61 wide gets 9 view pixels per box pixel before the clamp.
    return std::clamp(z, editorMinZoom, editorMaxZoom);
}

// A drawing with an empty kind is titled as new; a trailing " *" marks unsaved changes.
std::string editorTitle() {
    std::string t = lang(Text::SymEdTitle) + " - ";
    t += state.kind.empty() ? "(" + lang(Text::SymEdNewDrawing) + ")" : state.library + "/" + state.kind;
    if (state.modified) t += " *";
    return t;
}

// Joins the tool's hint, the pointer position when inside the box, and either the note that all
// rules hold or the break count with the first break's text.
void showStatus() {
    std::string s = lang(editorToolRow(state.tool).hint);
    if (state.pointerX >= 0) s += "   " + std::to_string(state.pointerX) + ", " + std::to_string(state.pointerY);
    s += "   ";
    s += state.breaks.empty() ? lang(Text::SymEdRulesKept)
                              : lang(Text::SymEdRuleBreaks) + " " + std::to_string(state.breaks.size()) + ": " +
                                    ruleBreakText(state.breaks.front());
    uiSetEditorStatus(s);
}

void show() {
    uiShowEditorView(state.view);
    showStatus();
}

void renderStrip();

// The drawing changed (or was replaced): rules, pictures, title.
void drawingChanged() {
    // renderBase colours items by state.breaks and sizes its raster by state.zoom, so both are
    // updated before the repaint, and renderStrip marks the same breaks.
    state.breaks = checkSymbolRules(state.drawing);
    state.zoom = zoomFor(state.drawing);
    editorRepaint(true);
    renderStrip();
    uiShowEditorStrip(state.strip);
    uiSetEditorTitle(editorTitle());
    show();
}

// Every edit goes through here: the drawing before it is kept for undo.
void beginEdit() {
    state.undo.push_back(state.drawing);
    // At most editorUndoDepth drawings are kept, the oldest dropped first; a new edit empties the
    // redo stack.
    if (int(state.undo.size()) > editorUndoDepth) state.undo.erase(state.undo.begin());
    state.redo.clear();
}
void endEdit() {
    state.modified = true;
    // An edit, undo or redo can remove the selected item; a selection whose index no longer fits
    // its list is dropped, which keeps later lookups by selection.index in range.
    if (state.selection.kind != SymbolItem::None) {
        const size_t n = state.selection.kind == SymbolItem::Shape   ? state.drawing.shapes.size()
                         : state.selection.kind == SymbolItem::Label ? state.drawing.labels.size()
                                                                     : state.drawing.pins.size();
        if (state.selection.index < 0 || size_t(state.selection.index) >= n) state.selection = {};
    }
    drawingChanged();
}

// ---- shapes from points ----

int angleOf(int cx, int cy, int x, int y) {
    // Degrees counter-clockwise from the right, with y growing downwards.
    double a = std::atan2(double(cy - y), double(x - cx)) * 180.0 / M_PI;
    // atan2 gives -180..180; negatives shift into 0..360 and a rounding to 360 becomes 0. With
    // centre (10, 10), point (10, 0) gives 90 and (0, 10) gives 180.
    if (a < 0) a += 360.0;
    int d = int(std::lround(a));
    return d == 360 ? 0 : d;
}

// The shape a tool makes of its points; false when they make none (a circle
// of radius 0, a line of one point).
bool shapeOf(const EditorToolRow& row, const std::vector<int>& p, SymbolShape& s) {
    s = SymbolShape{};
    s.kind = row.shape;
    const int n = int(p.size()) / 2;
    switch (row.shape) {
    case ShapeKind::Line:
    case ShapeKind::Polygon:
    case ShapeKind::Solid:
        // These keep their points as x, y pairs; the row's minPoints demands 2 for a line and 3
        // for polygon and solid.
        if (n < row.minPoints) return false;
        s.values = p;
        return true;
    case ShapeKind::Dashed:
        if (n < 2) return false;
        // The dash pattern comes before the two end points, which is why moveShape skips the first
        // two values.
        s.values = {state.dashOn, state.dashOff, p[0], p[1], p[2], p[3]};
        return true;
    case ShapeKind::Rect:
    case ShapeKind::Box:
        if (n < 2) return false;
        // Opposite corners (30, 5) and (10, 20) give {10, 5, 20, 15}, so the corners may be
        // clicked in any order.
        s.values = {std::min(p[0], p[2]), std::min(p[1], p[3]), std::abs(p[2] - p[0]), std::abs(p[3] - p[1])};
        return true;
    case ShapeKind::Circle:
    case ShapeKind::Disc:
    case ShapeKind::Arc: {
        if (n < 2) return false;
        // Centre (10, 10) and point (13, 14) give radius 5; a radius that rounds to 0 makes no
        // shape.
        const int r = int(std::lround(std::hypot(double(p[2] - p[0]), double(p[3] - p[1]))));
        if (r < 1) return false;
        s.values = {p[0], p[1], r};
        if (row.shape == ShapeKind::Arc) {
            s.from = angleOf(p[0], p[1], p[2], p[3]);
            // While the end is not set, the arc runs to where the pointer is.
            s.to = n >= 3 ? angleOf(p[0], p[1], p[4], p[5]) : s.from;
            // Both angles are taken around the same centre; once a real third point is given, an
            // end equal to the start is rejected.
            if (n >= 3 && s.to == s.from) return false;
        }
        return true;
    }
    }
    return false;
}

void finishShape() {
    const EditorToolRow& row = editorToolRow(state.tool);
    SymbolShape s;
    const bool made = shapeOf(row, state.pending, s);
    // Pending points are dropped either way, so a failed shape vanishes without an undo step or a
    // change mark.
    state.pending.clear();
    if (!made) {
        editorRepaint(false);
        show();
        return;
    }
    beginEdit();
    state.drawing.shapes.push_back(s);
    endEdit();
}

void shapeClick(int x, int y) {
    state.pending.push_back(x);
    state.pending.push_back(y);
    const EditorToolRow& row = editorToolRow(state.tool);
    // Tools with a fixed point count finish on the click that reaches it; points 0 means the shape
    // grows until a right click.
    if (row.points > 0 && int(state.pending.size()) / 2 >= row.points) {
        finishShape();
        return;
    }
    editorRepaint(false);
    show();
}

void shapeRightClick() {
    const EditorToolRow& row = editorToolRow(state.tool);
    // An open-ended shape is finished with its points so far, and finishShape drops it when below
    // minPoints; otherwise the right click cancels.
    if (row.points == 0 && !state.pending.empty()) {
        finishShape();
        return;
    }
    editorCancel();
}

void pinClick(int x, int y) {
    // Pins sit on the grid: the nearest grid point of the box.
    const int gx = std::clamp((x + 5) / 10 * 10, 0, (state.drawing.width - 1) / 10 * 10);
    const int gy = std::clamp((y + 5) / 10 * 10, 0, (state.drawing.height - 1) / 10 * 10);
    // A pin on an occupied grid point is ignored without an undo step.
    for (const SymbolPin& p : state.drawing.pins)
        if (p.x == gx && p.y == gy) return;
    beginEdit();
    state.drawing.pins.push_back({gx, gy, 0});
    endEdit();
}

bool labelFor(const std::string& text, int x, int y, int scale, SymbolLabel& label) {
    label = SymbolLabel{};
    label.x = x;
    label.y = y;
    label.scale = scale;
    label.text = text;
    std::string problem;
    // layOutLabel completes the label; when it refuses the text, its reason is shown and no label
    // is made.
    if (layOutLabel(text, scale, label, &problem)) return true;
    showMessage(lang(Text::SymEdTitle), lang(Text::SymEdTextInvalid) + "\n\"" + text + "\"\n" + problem,
                MessageKind::Notice);
    return false;
}

void textClick(int x, int y) {
    const std::string text = uiInputText(lang(Text::SymEdTextTitle), lang(Text::SymEdTextPrompt));
    if (text.empty()) return;
    SymbolLabel label;
    if (!labelFor(text, x, y, state.textScale, label)) return;
    beginEdit();
    state.drawing.labels.push_back(label);
    endEdit();
}

// ---- select, carry, move ----

void moveShape(SymbolShape& s, int dx, int dy) {
    size_t first = 0, last = s.values.size();
    switch (s.kind) {
    case ShapeKind::Line: case ShapeKind::Polygon: case ShapeKind::Solid: break;
    case ShapeKind::Dashed: first = 2; break;  // the pattern comes first
    case ShapeKind::Rect: case ShapeKind::Box: case ShapeKind::Circle: case ShapeKind::Disc: case ShapeKind::Arc:
        // Only the first pair is a position here, a corner or centre; the sizes after it and an
        // Arc's angles stay unchanged.
        last = std::min<size_t>(2, last);  // a corner or a centre, then sizes
        break;
    }
    // Values move in x, y pairs: a line (0, 0)–(10, 5) moved by (3, 1) becomes (3, 1)–(13, 6).
    for (size_t i = first; i + 1 < last; i += 2) {
        s.values[i] += dx;
        s.values[i + 1] += dy;
    }
}

// Pins move in whole cells so that they stay on the grid.
int cellStep(int d) { return int(std::lround(d / 10.0)) * 10; }

// The index must be valid for its list; callers pass the selection, which endEdit keeps in range.
void moveItem(SymbolDrawing& d, EditorItem item, int dx, int dy) {
    switch (item.kind) {
    case SymbolItem::Shape: moveShape(d.shapes[size_t(item.index)], dx, dy); break;
    case SymbolItem::Label:
        d.labels[size_t(item.index)].x += dx;
        d.labels[size_t(item.index)].y += dy;
        break;
    case SymbolItem::Pin:
        d.pins[size_t(item.index)].x += cellStep(dx);
        d.pins[size_t(item.index)].y += cellStep(dy);
        break;
    case SymbolItem::None: break;
    }
}

void selectClick(int x, int y) {
    // Selecting takes two clicks: the first picks the item under the pointer and starts carrying
    // it, the second drops it by the offset between the clicks.
    if (state.carrying) {
        state.carrying = false;
        const int dx = x - state.carryFromX, dy = y - state.carryFromY;
        SymbolDrawing moved = state.drawing;
        moveItem(moved, state.selection, dx, dy);
        // Comparing written descriptions decides whether the move changed anything; a pin moved
        // fewer than 5 pixels rounds to no move and costs no undo step or change mark.
        const bool changed = writeSymbolDrawing(moved) != writeSymbolDrawing(state.drawing);
        if (changed) {
            beginEdit();
            state.drawing = std::move(moved);
            endEdit();
            return;
        }
        editorRepaint(false);
        show();
        return;
    }
    state.selection = editorHit(x, y);
    // Carrying starts only on a hit; a click on empty space just clears the selection.
    state.carrying = state.selection.kind != SymbolItem::None;
    state.carryFromX = x;
    state.carryFromY = y;
    editorRepaint(true);
    show();
}

void selectRightClick() { editorCancel(); }

// editorToolRow indexes this table by the EditorTool value, so rows stay in enum order. The last
// two numbers are the point count that ends a shape (0 for open-ended) and the least points a
// shape needs.
std::vector<EditorToolRow> buildToolTable() {
    using E = EditorTool;
    using S = ShapeKind;
    return {
        {E::Select, Text::SymEdToolSelect, Text::SymEdHintSelect, "Alt+M", selectClick, selectRightClick, S::Line, 0, 0},
        {E::Line, Text::SymEdToolLine, Text::SymEdHintLine, "Alt+L", shapeClick, shapeRightClick, S::Line, 0, 2},
        {E::Polygon, Text::SymEdToolPolygon, Text::SymEdHintPolygon, "Alt+P", shapeClick, shapeRightClick, S::Polygon, 0, 3},
        {E::Solid, Text::SymEdToolSolid, Text::SymEdHintPolygon, "Alt+F", shapeClick, shapeRightClick, S::Solid, 0, 3},
        {E::Dashed, Text::SymEdToolDashed, Text::SymEdHintDashed, "Alt+G", shapeClick, shapeRightClick, S::Dashed, 2, 2},
        {E::Rect, Text::SymEdToolRect, Text::SymEdHintRect, "Alt+R", shapeClick, shapeRightClick, S::Rect, 2, 2},
        {E::Box, Text::SymEdToolBox, Text::SymEdHintRect, "Alt+B", shapeClick, shapeRightClick, S::Box, 2, 2},
        {E::Circle, Text::SymEdToolCircle, Text::SymEdHintCircle, "Alt+K", shapeClick, shapeRightClick, S::Circle, 2, 2},
        {E::Disc, Text::SymEdToolDisc, Text::SymEdHintCircle, "Alt+S", shapeClick, shapeRightClick, S::Disc, 2, 2},
        {E::Arc, Text::SymEdToolArc, Text::SymEdHintArc, "Alt+A", shapeClick, shapeRightClick, S::Arc, 3, 3},
        {E::Text, Text::SymEdToolText, Text::SymEdHintText, "Alt+T", textClick, selectRightClick, S::Line, 1, 1},
        {E::Pin, Text::SymEdToolPin, Text::SymEdHintPin, "Alt+N", pinClick, selectRightClick, S::Line, 1, 1},
    };
}

// ---- painting ----

void fillCell(Raster& r, int x, int y, uint32_t c) {
    // Each box pixel becomes a zoom-by-zoom square, shifted by editorViewOffset, which itself
    // grows with the zoom.
    const int z = state.zoom, m = editorViewOffset();
    fillBox(r, m + x * z, m + y * z, z, z, c);
}

// The ink of a drawing in one colour, cell by cell.
void paintMask(Raster& r, const SymbolMask& m, uint32_t c) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)) fillCell(r, x, y, c);
}

void paintLabel(Raster& r, const SymbolLabel& l, uint32_t c) {
    // Label runs may reach outside the box; only pixels inside it are painted.
    forEachLabelRun(l, l.x, l.y, [&](long long x, long long y, int w, int h) {
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                const long long px = x + xx, py = y + yy;
                if (px >= 0 && py >= 0 && px < state.drawing.width && py < state.drawing.height)
                    fillCell(r, int(px), int(py), c);
            }
    });
}

// A frame of `t` view pixels around box pixel (x, y), `grow` cells wider each way.
void frameCell(Raster& r, int x, int y, int grow, int t, uint32_t c) {
    const int z = state.zoom, m = editorViewOffset();
    // The frame steps back `grow` cells and `t` pixels from the pixel's square; with grow 1 and t
    // 2 it encloses a 3-by-3 cell square plus 2 pixels each side.
    const int left = m + (x - grow) * z - t, top = m + (y - grow) * z - t, size = (2 * grow + 1) * z + 2 * t;
    fillBox(r, left, top, size, t, c);
    fillBox(r, left, top + size - t, size, t, c);
    fillBox(r, left, top, t, size, c);
    fillBox(r, left + size - t, top, t, size, c);
}

bool itemBroken(SymbolItem kind, int index) {
    for (const SymbolRuleBreak& b : state.breaks)
        if (b.item == kind && b.index == index) return true;
    return false;
}

uint32_t itemColour(SymbolItem kind, int index, uint32_t normal) {
    // The selection colour beats the break colour.
    if (state.selection == EditorItem{kind, index}) return editorSelectionColour;
    return itemBroken(kind, index) ? editorBreakColour : normal;
}

void renderBase() {
    const SymbolDrawing& d = state.drawing;
    const int z = state.zoom, m = editorViewOffset();
    Raster& r = state.base;
    const int width = d.width * z + 2 * m, height = d.height * z + 2 * m;
    // The raster is reallocated only when zoom or drawing size changes its dimensions; otherwise
    // it is reused and repainted in full.
    if (r.width != width || r.height != height) r = makeRaster(width, height);
    // Every byte is set to 255 first; margins, grid, ink, labels, pins and break marks are then
    // painted over it in that order.
    std::fill(r.pixels.begin(), r.pixels.end(), uint8_t(255));
    fillBox(r, 0, 0, width, m, editorMarginColour);
    fillBox(r, 0, height - m, width, m, editorMarginColour);
    fillBox(r, 0, 0, m, height, editorMarginColour);
    fillBox(r, width - m, 0, m, height, editorMarginColour);
    // Grid lines are the box pixels the page grid runs through.
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            // A box pixel on both a tenth column and a tenth row is a grid point; one on either is
            // a grid line.
            const bool gx = x % 10 == 0, gy = y % 10 == 0;
            if (gx && gy) fillCell(r, x, y, editorGridPointColour);
            else if (gx || gy) fillCell(r, x, y, editorGridLineColour);
        }
    // strokeMask also fills state.drawnBy with the shape that drew each pixel, which colours the
    // ink here and lets editorHit find shapes.
    const SymbolMask strokes = strokeMask(d, &state.drawnBy);
    for (int y = 0; y < strokes.height; ++y)
        for (int x = 0; x < strokes.width; ++x) {
            if (!strokes.at(x, y)) continue;
            const int shape = state.drawnBy[size_t(y) * size_t(strokes.width) + size_t(x)];
            fillCell(r, x, y, itemColour(SymbolItem::Shape, shape, editorInkColour));
        }
    // A selected shape drawn over by an earlier one still shows whole.
    if (state.selection.kind == SymbolItem::Shape) {
        // The selected index is in range because endEdit and editorSetDrawing keep the selection
        // valid.
        SymbolDrawing one;
        one.width = d.width;
        one.height = d.height;
        one.shapes = {d.shapes[size_t(state.selection.index)]};
        paintMask(r, strokeMask(one), editorSelectionColour);
    }
    for (size_t i = 0; i < d.labels.size(); ++i)
        paintLabel(r, d.labels[i], itemColour(SymbolItem::Label, int(i), editorInkColour));
    for (size_t i = 0; i < d.pins.size(); ++i)
        frameCell(r, d.pins[i].x, d.pins[i].y, 1, 2, itemColour(SymbolItem::Pin, int(i), editorPinColour));
    // Each break as drawn is marked at its pixel; those of other variants show in the strip.
    for (const SymbolRuleBreak& b : state.breaks)
        if (b.variant == 1) frameCell(r, b.x, b.y, 0, std::max(1, z / 4), editorBreakColour);
}

// Lays every variant side by side at editorStripScale and marks each of its breaks with a 3-by-3
// block.
void renderStrip() {
    const SymbolDrawing& d = state.drawing;
    const int s = editorStripScale;
    std::vector<SymbolMask> masks;
    int width = 0, height = 0;
    for (int v = 1; v <= d.variants; ++v) {
        masks.push_back(variantMask(d, v));
        // Gaps lie only between variants, so the width is the scaled widths plus (variants - 1)
        // gaps; the height is the tallest variant's.
        width += masks.back().width * s + (v > 1 ? editorStripGap : 0);
        height = std::max(height, masks.back().height * s);
    }
    state.strip = makeRaster(width, height);
    int left = 0;
    for (int v = 1; v <= d.variants; ++v) {
        const SymbolMask& m = masks[size_t(v - 1)];
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                uint32_t c = colourWhite;
                if (m.at(x, y)) c = editorInkColour;
                else if (x % 10 == 0 && y % 10 == 0) c = editorGridPointColour;
                fillBox(state.strip, left + x * s, y * s, s, s, c);
            }
        // The block starts one scaled pixel up and left, so the break sits in its middle.
        for (const SymbolRuleBreak& b : state.breaks)
            if (b.variant == v) fillBox(state.strip, left + b.x * s - s, b.y * s - s, 3 * s, 3 * s, editorBreakColour);
        left += m.width * s + editorStripGap;
    }
}

// What follows the pointer: the shape being drawn, or the item carried.
void renderPreview() {
    const SymbolDrawing& d = state.drawing;
    // With the pointer outside the box nothing follows it.
    if (state.pointerX < 0) return;
    SymbolDrawing one;
    one.width = d.width;
    one.height = d.height;
    if (state.carrying) {
        const int dx = state.pointerX - state.carryFromX, dy = state.pointerY - state.carryFromY;
        SymbolDrawing moved;
        moved.width = d.width;
        moved.height = d.height;
        const EditorItem it = state.selection;
        if (it.kind == SymbolItem::Shape) {
            moved.shapes = {d.shapes[size_t(it.index)]};
            // The carried shape is copied into a one-shape drawing at index 0 and moved there; the
            // real drawing stays unchanged until the drop.
            moveItem(moved, {SymbolItem::Shape, 0}, dx, dy);
            paintMask(state.view, strokeMask(moved), editorSelectionColour);
        } else if (it.kind == SymbolItem::Label) {
            SymbolLabel l = d.labels[size_t(it.index)];
            l.x += dx;
            l.y += dy;
            paintLabel(state.view, l, editorSelectionColour);
        } else if (it.kind == SymbolItem::Pin) {
            const SymbolPin& p = d.pins[size_t(it.index)];
            // Pins preview with the same whole-cell rounding moveItem applies on the drop, so the
            // frame shows where the pin will land.
            frameCell(state.view, p.x + cellStep(dx), p.y + cellStep(dy), 1, 2, editorSelectionColour);
        }
        return;
    }
    // Before a shape's first point, only the pointer's cell is marked.
    if (state.pending.empty()) {
        fillCell(state.view, state.pointerX, state.pointerY, editorPreviewColour);
        return;
    }
    // The pointer serves as the next point, so a rectangle shows from its first corner to the
    // pointer.
    std::vector<int> points = state.pending;
    points.push_back(state.pointerX);
    points.push_back(state.pointerY);
    SymbolShape s;
    const EditorToolRow& row = editorToolRow(state.tool);
    EditorToolRow open = row;
    open.minPoints = 2;  // a polygon of two points shows as its first side
    if (shapeOf(open, points, s)) {
        one.shapes = {s};
        paintMask(state.view, strokeMask(one), editorPreviewColour);
    }
    // The clicked points themselves are marked over the preview.
    for (size_t i = 0; i + 1 < state.pending.size(); i += 2)
        fillCell(state.view, state.pending[i], state.pending[i + 1], editorPreviewColour);
}

bool toBox(int viewX, int viewY, int& x, int& y) {
    const int m = editorViewOffset();
    // Testing the margin first also keeps the division below from truncating small negative
    // offsets to pixel 0.
    if (viewX < m || viewY < m || state.zoom <= 0) return false;
    x = (viewX - m) / state.zoom;
    y = (viewY - m) / state.zoom;
    // With zoom 8, view x m + 17 maps to box x 2; positions past the right or lower edge give
    // false.
    return x < state.drawing.width && y < state.drawing.height;
}

bool askDiscard() {
    if (!state.modified) return true;
    return showMessage(lang(Text::SymEdDiscardTitle), lang(Text::SymEdDiscard), MessageKind::Confirm) == Answer::Yes;
}

// Expects two whole numbers such as "6 4"; strtol skips blanks before each and trailing spaces are
// allowed. "6" alone, "6 4x" or a value outside 1..editorMaxCells is reported and gives false.
bool askCells(int& columns, int& rows) {
    const std::string t = uiInputText(lang(Text::SymEdTitle), lang(Text::SymEdSizePrompt));
    if (t.empty()) return false;
    char* end = nullptr;
    const long c = std::strtol(t.c_str(), &end, 10);
    char* end2 = nullptr;
    const long r = std::strtol(end, &end2, 10);
    while (end2 && *end2 == ' ') ++end2;
    // end == t.c_str() means no first number, end2 == end no second, and *end2 a left-over
    // character.
    if (end == t.c_str() || end2 == end || *end2 || c < 1 || r < 1 || c > editorMaxCells || r > editorMaxCells) {
        showMessage(lang(Text::SymEdTitle), lang(Text::SymEdValueInvalid) + " \"" + t + "\"", MessageKind::Notice);
        return false;
    }
    columns = int(c);
    rows = int(r);
    return true;
}

void askTextScale() {
    const std::string t = uiInputText(lang(Text::SymEdTitle), lang(Text::SymEdScalePrompt));
    if (t.empty()) return;
    // One digit from 1 to 4; "10" or "0" are reported and leave state.textScale unchanged.
    if (t.size() != 1 || t[0] < '1' || t[0] > '4') {
        showMessage(lang(Text::SymEdTitle), lang(Text::SymEdValueInvalid) + " \"" + t + "\"", MessageKind::Notice);
        return;
    }
    state.textScale = t[0] - '0';
}

std::vector<EditorMenu> editorMenus() {
    auto item = [](Text caption, int command, const char* shortcut = "") {
        return EditorMenuItem{lang(caption), command, shortcut};
    };
    // Items with an empty caption and command 0 are separators.
    return {
        {lang(Text::SymEdMenuFile),
         {item(Text::SymEdNew, cmdEditorNew, "Ctrl+N"), item(Text::SymEdOpen, cmdEditorOpen, "Ctrl+O"),
          item(Text::SymEdSaveAs, cmdEditorSaveAs, "Ctrl+S"), {"", 0, ""}, item(Text::SymEdQuit, cmdEditorQuit, "Ctrl+Q")}},
        {lang(Text::SymEdMenuEdit),
         {item(Text::SymEdUndo, cmdEditorUndo, "Ctrl+Z"), item(Text::SymEdRedo, cmdEditorRedo, "Ctrl+Y"),
          item(Text::SymEdDelete, cmdEditorDelete, "Delete"), {"", 0, ""}, item(Text::SymEdSize, cmdEditorSize),
          item(Text::SymEdTextScale, cmdEditorTextScale), {"", 0, ""},
          item(Text::SymEdVariants2, cmdEditorVariants2), item(Text::SymEdVariants4, cmdEditorVariants4),
          item(Text::SymEdVariants8, cmdEditorVariants8)}},
        {"?", {item(Text::SymEdMenuHelp, cmdEditorHelp, "F1")}},
    };
}

}  // namespace

const SymbolEditorState& symbolEditor = state;

int editorViewOffset() { return state.zoom + editorViewMarginExtra; }

const std::vector<EditorToolRow>& editorToolTable() {
    // Built once on first use and kept for the run, so references from editorToolRow stay valid.
    static const std::vector<EditorToolRow> table = buildToolTable();
    return table;
}

const EditorToolRow& editorToolRow(EditorTool tool) { return editorToolTable()[size_t(tool)]; }

// A full repaint rebuilds the base; otherwise only the preview is drawn over a fresh copy of it,
// as pointer movement needs.
void editorRepaint(bool all) {
    if (all) renderBase();
    copyRaster(state.view, state.base);
    renderPreview();
}

void editorNewDrawing(int columns, int rows, int variants) {
    SymbolDrawing d;
    // columns * 10 + 1 puts grid lines on both edges: 6 columns give 61 pixels, lines at 0 and 60.
    d.width = columns * 10 + 1;
    d.height = rows * 10 + 1;
    d.variants = variants;
    editorSetDrawing(d, "", "");
}

// Clears undo, redo, selection and any pending shape, and marks the drawing unmodified.
void editorSetDrawing(const SymbolDrawing& drawing, const std::string& library, const std::string& kind) {
    state.drawing = drawing;
    state.library = library;
    state.kind = kind;
    state.modified = false;
    state.pending.clear();
    state.selection = {};
    state.carrying = false;
    state.undo.clear();
    state.redo.clear();
    drawingChanged();
}

bool editorOpen(const std::string& path) {
    std::string file = path;
    while (file.size() > 1 && file.back() == '/') file.pop_back();
    // A symbol folder may be given instead of its file: "lib/res/" opens "lib/res/res.sym".
    if (isFolder(file)) file += "/" + fileNameOf(file) + ".sym";
    std::string text;
    // A description is a few hundred bytes; a huge file is none and is not read into memory.
    const long long size = fileSize(file);
    if (size < 0 || size > editorMaxDescriptionBytes || !readWholeFile(file, text)) {
        showMessage(lang(Text::SymEdOpenFailedTitle), lang(Text::SymEdOpenUnreadable) + "\n" + file, MessageKind::Error);
        return false;
    }
    SymbolDrawing d;
    DescriptionProblem problem;
    if (!readSymbolDrawing(text, d, &problem)) {
        showMessage(lang(Text::SymEdOpenFailedTitle),
                    lang(Text::SymEdOpenProblem) + "\n" + file + "\n" + lang(Text::SymEdRuleOnLine) + " " +
                        std::to_string(problem.line) + ": " + problem.what,
                    MessageKind::Error);
        return false;
    }
    // A symbol of the library keeps its place: saving it again offers its names.
    const std::string folder = folderOf(file);
    // For ".../lib/res/res.sym" the kind is "res" and the library "lib", taken only when the
    // library folder lies directly in shell.symbolFolder.
    const std::string kind = fileNameOf(folder.substr(0, folder.size() - 1));
    std::string library;
    const std::string libraryFolder = folderOf(folder.substr(0, folder.size() - 1));
    if (folderOf(libraryFolder.substr(0, libraryFolder.size() - 1)) == shell.symbolFolder)
        library = fileNameOf(libraryFolder.substr(0, libraryFolder.size() - 1));
    // A file elsewhere opens with empty library and kind, so it is titled as new.
    editorSetDrawing(d, library, library.empty() ? "" : kind);
    return true;
}

void editorSetTool(EditorTool tool) {
    state.tool = tool;
    state.pending.clear();
    state.carrying = false;
    // Switching tools ends any pending shape or carry; only Select keeps the selection.
    if (tool != EditorTool::Select) state.selection = {};
    // firstToolCommand plus the enum value is the numbering editorCommand decodes.
    uiSetEditorTool(firstToolCommand + int(tool));
    editorRepaint(true);
    show();
}

void editorUndo() {
    if (state.undo.empty()) return;
    // The current drawing goes onto the redo stack; endEdit then marks the drawing modified and
    // drops a selection the older drawing lacks.
    state.redo.push_back(std::move(state.drawing));
    state.drawing = std::move(state.undo.back());
    state.undo.pop_back();
    state.pending.clear();
    state.carrying = false;
    endEdit();
}

void editorRedo() {
    if (state.redo.empty()) return;
    state.undo.push_back(std::move(state.drawing));
    state.drawing = std::move(state.redo.back());
    state.redo.pop_back();
    state.pending.clear();
    state.carrying = false;
    endEdit();
}

void editorDelete() {
    const EditorItem it = state.selection;
    if (it.kind == SymbolItem::None) return;
    beginEdit();
    switch (it.kind) {
    // it.index is valid because endEdit keeps the selection within its list.
    case SymbolItem::Shape: state.drawing.shapes.erase(state.drawing.shapes.begin() + it.index); break;
    case SymbolItem::Label: state.drawing.labels.erase(state.drawing.labels.begin() + it.index); break;
    case SymbolItem::Pin: state.drawing.pins.erase(state.drawing.pins.begin() + it.index); break;
    case SymbolItem::None: break;
    }
    state.selection = {};
    state.carrying = false;
    endEdit();
}

void editorCancel() {
    state.pending.clear();
    state.carrying = false;
    editorRepaint(true);
    show();
}

void editorSetVariants(int variants) {
    // Choosing the count already set makes no undo step.
    if (variants == state.drawing.variants) return;
    beginEdit();
    state.drawing.variants = variants;
    endEdit();
}

bool editorResize(int columns, int rows) {
    if (columns < 1 || rows < 1 || columns > editorMaxCells || rows > editorMaxCells) return false;
    beginEdit();
    // Only the box changes; items keep their coordinates, even those now outside it.
    state.drawing.width = columns * 10 + 1;
    state.drawing.height = rows * 10 + 1;
    state.pending.clear();
    state.carrying = false;
    endEdit();
    return true;
}

// Pins within 2 pixels come first, then labels with one pixel of slack, then shapes; within each
// kind the last drawn wins, as lists are scanned from the end.
EditorItem editorHit(int x, int y) {
    const SymbolDrawing& d = state.drawing;
    for (size_t i = d.pins.size(); i-- > 0;)
        if (std::abs(d.pins[i].x - x) <= 2 && std::abs(d.pins[i].y - y) <= 2) return {SymbolItem::Pin, int(i)};
    for (size_t i = d.labels.size(); i-- > 0;) {
        const SymbolLabel& l = d.labels[i];
        if (x >= l.x - 1 && y >= l.y - 1 && x <= l.x + l.width && y <= l.y + l.height)
            return {SymbolItem::Label, int(i)};
    }
    const int w = d.width, h = d.height;
    // drawnBy must match the current box size, otherwise no shape can be hit.
    if (state.drawnBy.size() != size_t(w) * size_t(h)) return {};
    auto shapeAt = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= w || py >= h) return -1;
        return state.drawnBy[size_t(py) * size_t(w) + size_t(px)];
    };
    if (int s = shapeAt(x, y); s >= 0) return {SymbolItem::Shape, s};
    // A miss on the exact pixel tries the eight neighbours, so a 1-pixel line can be picked by
    // clicking beside it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (int s = shapeAt(x + dx, y + dy); s >= 0) return {SymbolItem::Shape, s};
    return {};
}

std::string ruleBreakText(const SymbolRuleBreak& b) {
    // The rule's number is added to SymEdRuleOutsideBox, so rule texts must follow it in
    // SymbolRule order.
    std::string t = lang(int(Text::SymEdRuleOutsideBox) + int(b.rule));
    // NoPin shows no position; the variant is named only beyond the first, the line only when
    // above 0.
    if (b.rule != SymbolRule::NoPin)
        t += " " + lang(Text::SymEdRuleAtPoint) + " " + std::to_string(b.x) + ", " + std::to_string(b.y);
    if (b.variant > 1) t += " " + lang(Text::SymEdRuleInVariant) + " " + std::to_string(b.variant);
    if (b.line > 0) t += " (" + lang(Text::SymEdRuleOnLine) + " " + std::to_string(b.line) + ")";
    return t;
}

void editorPointer(int viewX, int viewY) {
    int x = -1, y = -1;
    // Outside the box the pointer becomes -1, -1, hiding it from status and preview.
    if (!toBox(viewX, viewY, x, y)) x = y = -1;
    // Movement within one box pixel skips the repaint.
    if (x == state.pointerX && y == state.pointerY) return;
    state.pointerX = x;
    state.pointerY = y;
    editorRepaint(false);
    show();
}

void editorLeftClick(int viewX, int viewY) {
    int x, y;
    // Left clicks outside the box are ignored, while right clicks are passed on either way.
    if (!toBox(viewX, viewY, x, y)) return;
    state.pointerX = x;
    state.pointerY = y;
    editorToolRow(state.tool).click(x, y);
}

void editorRightClick(int viewX, int viewY) {
    int x, y;
    if (toBox(viewX, viewY, x, y)) {
        state.pointerX = x;
        state.pointerY = y;
    }
    editorToolRow(state.tool).rightClick();
}

void editorCommand(int command) {
    // Commands from firstToolCommand on, one per tool row, choose tools; all others are menu
    // commands.
    if (command >= firstToolCommand && command < firstToolCommand + int(editorToolTable().size())) {
        editorSetTool(EditorTool(command - firstToolCommand));
        return;
    }
    switch (command) {
    case cmdEditorNew: {
        if (!askDiscard()) return;
        int c = 0, r = 0;
        // A new drawing keeps the current variant count.
        if (askCells(c, r)) editorNewDrawing(c, r, state.drawing.variants);
        return;
    }
    case cmdEditorOpen: {
        if (!askDiscard()) return;
        const std::string path = uiChooseOpenFile(lang(Text::SymEdOpen), shell.symbolFolder, "*.sym");
        if (!path.empty()) editorOpen(path);
        return;
    }
    case cmdEditorSaveAs: editorSaveAs(); return;
    case cmdEditorQuit:
        if (askDiscard()) uiTerminate();
        return;
    case cmdEditorUndo: editorUndo(); return;
    case cmdEditorRedo: editorRedo(); return;
    case cmdEditorDelete: editorDelete(); return;
    case cmdEditorCancel: editorCancel(); return;
    case cmdEditorSize: {
        int c = 0, r = 0;
        if (askCells(c, r)) editorResize(c, r);
        return;
    }
    case cmdEditorTextScale: askTextScale(); return;
    case cmdEditorVariants2: editorSetVariants(2); return;
    case cmdEditorVariants4: editorSetVariants(4); return;
    case cmdEditorVariants8: editorSetVariants(8); return;
    case cmdEditorHelp: runHelpViewer(symbolEditorHelpTopic); return;
    default: return;
    }
}

// ---- saving ----

namespace {

uint32_t preferredGridColour() {
    PreferencesFile pf;
    // Without a readable preferences file the grid colour is (0, 0, 255).
    if (!openPreferences(pf)) return rgbColour(0, 0, 255);
    // Each component keeps its low 8 bits, so a stored 300 becomes 44; its own record leaves other
    // holders of the file unaffected.
    const uint32_t c = rgbColour(int(readPref(pf, pref::gridRed)) & 255, int(readPref(pf, pref::gridGreen)) & 255,
                                 int(readPref(pf, pref::gridBlue)) & 255);
    closePreferences(pf);
    return c;
}

void tellSaveFailure(const std::string& text) {
    showMessage(lang(Text::SymEdSaveRefusedTitle), text, MessageKind::Error);
}

bool validSymbolName(const std::string& name) {
    // Hidden names are the save's own work folders.
    return isPlainName(name) && name[0] != '.' && !isBuiltInKind(name) && name.find(' ') == std::string::npos;
}

}  // namespace

SaveOutcome editorSaveAs() {
    // A pending shape or carried item is dropped, so only finished edits are saved.
    state.pending.clear();
    state.carrying = false;
    // A drawing that breaks any rule is refused, naming the first break.
    if (!state.breaks.empty()) {
        tellSaveFailure(lang(Text::SymEdSaveRefusedRules) + "\n" + ruleBreakText(state.breaks.front()));
        return SaveOutcome::Refused;
    }
    // Nothing is written before the catalogue is known to be there.
    std::vector<std::string> libraries;
    FileFailure failure;
    // An empty library list counts as a missing catalogue; the message names the failing file when
    // readLibraryNames gave one.
    if (!pathExists(catalogueDatabasePath()) || !readLibraryNames(libraries, failure) || libraries.empty()) {
        tellSaveFailure(lang(Text::SymEdCatalogueMissing) + "\n" +
                        (failure.failed() ? failure.file : catalogueDatabasePath()));
        return SaveOutcome::Failed;
    }
    // One library is used without asking; with more, the typed name must match one exactly and be
    // a plain name.
    std::string library = libraries.front();
    if (libraries.size() > 1) {
        std::string prompt = lang(Text::SymEdLibraryPrompt);
        for (const std::string& l : libraries) prompt += " " + l;
        library = uiInputText(lang(Text::SymEdSaveNameTitle), prompt);
        if (library.empty()) return SaveOutcome::Cancelled;
        if (std::find(libraries.begin(), libraries.end(), library) == libraries.end() || !isPlainName(library)) {
            tellSaveFailure(lang(Text::SymEdLibraryUnknown) + " \"" + library + "\"");
            return SaveOutcome::Refused;
        }
    }
    const std::string name = uiInputText(lang(Text::SymEdSaveNameTitle), lang(Text::SymEdSaveNamePrompt));
    if (name.empty()) return SaveOutcome::Cancelled;
    if (!validSymbolName(name)) {
        tellSaveFailure(lang(Text::SymEdNameInvalid) + " \"" + name + "\"");
        return SaveOutcome::Refused;
    }
    const std::string libraryFolder = shell.symbolFolder + library + "/";
    // An existing symbol of that name is replaced only after a Yes.
    const bool replace = nameTaken(libraryFolder + name);
    if (replace &&
        showMessage(lang(Text::SymEdNameTakenTitle), lang(Text::SymEdNameTaken) + "\n" + library + "/" + name,
                    MessageKind::Confirm) != Answer::Yes)
        return SaveOutcome::Cancelled;

    // A symbol the catalogue lists already keeps its entry; a new one is
    // asked its folder and the name it is shown by.
    if (!loadCatalogue("Treealle", failure)) {
        tellSaveFailure(lang(Text::SymEdCatalogueMissing) + "\n" + failure.file);
        return SaveOutcome::Failed;
    }
    bool listed = false;
    // Listed means an entry with Ordner 0 and the same Library and Datei.
    for (const CatalogueEntry& e : catalogueEntries)
        listed = listed || (e.Ordner == 0 && e.Library == library && e.Datei == name);
    std::vector<std::string> folderPath;
    std::string shownName;
    if (!listed) {
        std::vector<CatalogueFolder> folders;
        if (!readCatalogueFolders(folders, failure)) {
            tellSaveFailure(lang(Text::SymEdCatalogueMissing) + "\n" + failure.file);
            return SaveOutcome::Failed;
        }
        // Without catalogue folders the user is told and the folder path stays empty, but a shown
        // name is still asked.
        if (folders.empty()) {
            showMessage(lang(Text::SymEdSaveNameTitle), lang(Text::SymEdCatalogueNoFolder), MessageKind::Notice);
        } else {
            std::vector<FolderRow> rows;
            for (const CatalogueFolder& f : folders) rows.push_back({f.name, f.parent});
            const int chosen = uiChooseCatalogueFolder(lang(Text::SymEdCatalogueFolderTitle), rows);
            // Closing the folder choice, or a choice outside the list, cancels before anything is
            // written.
            if (chosen < 0 || size_t(chosen) >= folders.size()) return SaveOutcome::Cancelled;
            folderPath = folders[size_t(chosen)].path;
        }
        shownName = uiInputText(lang(Text::SymEdSaveNameTitle), lang(Text::SymEdCatalogueNamePrompt));
        if (shownName.empty()) return SaveOutcome::Cancelled;
    }

    ::mkdir(libraryFolder.c_str(), 0777);
    std::vector<SymbolFile> files =
        symbolFileSet(state.drawing, name, writeSymbolDrawing(state.drawing), preferredGridColour());
    // The folder arrives with its intended place, so that a save ended
    // between the folder and its catalogue entry is entered at the next start.
    if (!listed) {
        // An empty place description adds no place file.
        const std::string place = symbolPlaceBytes({folderPath, shownName});
        if (!place.empty()) files.push_back({symbolPlaceFileName, place});
    }
    failure = saveSymbolFolder(libraryFolder, name, files, replace);
    if (failure.failed()) {
        tellSaveFailure(lang(Text::SymEdSaveFailed) + "\n" + noticeReportText(failure.report, failure.file).text);
        return SaveOutcome::Failed;
    }
    // The names are taken once the folder is written, so a failed catalogue entry below still
    // leaves the drawing marked saved under them.
    state.library = library;
    state.kind = name;
    state.modified = false;
    uiSetEditorTitle(editorTitle());
    // Only symbols not listed before get an entry; a failure here returns Failed though the files
    // are saved.
    if (!listed && !registerCatalogueSymbol(folderPath, shownName, name, library, failure)) {
        tellSaveFailure(lang(Text::SymEdCatalogueWriteFailed) + "\n" + failure.file);
        return SaveOutcome::Failed;
    }
    uiSetEditorStatus(lang(Text::SymEdSavedAs) + " " + library + "/" + name);
    return SaveOutcome::Saved;
}

void settleSymbolLibraries() {
    // What saves of either program that ended half-way left: their work
    // folders, and symbol folders whose catalogue entry was never made.
    removeStaleSymbolWorkInEveryLibrary();
    std::vector<UnlistedSymbol> unlisted;
    FileFailure failure;
    // A catalogue that cannot be read is told by the save that needs it.
    if (!enterUnlistedSymbols([](const std::string& library, const std::string& kind) {
            return symbolFolderWhole(shell.symbolFolder + library, kind);
        }, unlisted, failure) || unlisted.empty())
        return;
    std::string text = lang(Text::SymbolsUnlistedText);
    for (const UnlistedSymbol& u : unlisted) text += "\n" + shell.symbolFolder + u.library + "/" + u.kind;
    showMessage(lang(Text::SymbolsUnlistedTitle), text, MessageKind::Notice);
}

// The program folder settles the paths used next, captions load before buttons and menus are
// built, and the window exists before the first drawing is shown.
bool startSymbolEditor(const std::string& programFolder, const std::string& argument) {
    setProgramFolder(programFolder);
    // Without its captions the editor would show blank buttons and messages.
    if (!loadLanguageTable(shell.languageFile)) return false;
    std::vector<EditorToolButton> tools;
    for (const EditorToolRow& row : editorToolTable())
        tools.push_back({lang(row.caption), lang(row.hint), firstToolCommand + int(row.tool), row.shortcut});
    if (!uiOpenEditorWindow(lang(Text::SymEdTitle), editorMenus(), tools)) return false;
    settleSymbolLibraries();
    // A 6-by-4-cell drawing (61 by 41 pixels) is shown before the Line tool is chosen.
    editorNewDrawing(6, 4);
    editorSetTool(EditorTool::Line);
    // When the named file cannot be opened, the error is shown, the empty drawing stays, and
    // start-up still succeeds.
    if (!argument.empty()) editorOpen(argument);
    return true;
}
