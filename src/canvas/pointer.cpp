// Pointer mode: the element under the pointer is shown in green; a click
// picks it up and a second click drops it where the pointer is, and the
// element menu deletes it or places another copy of a symbol.
#include "canvas/canvas.h"
#include "canvas/symbols.h"
#include "canvas/tools.h"
#include "canvas/tool_windows.h"
#include "base/shell.h"
#include "base/messages.h"
#include "base/ui.h"
#include "model/model.h"
#include "render/page_redraw.h"
#include "project/projectfile.h"
#include "render/linestyle.h"
#include "render/renderer.h"

#include <algorithm>
#include <climits>

namespace {

// The file of the last symbol whose highlight could not be drawn: told once,
// not on every pass while the pointer rests on it.
std::string reportedUnreadable;

// The position in the active list of the element of the shown page numbered
// `number`, or noElement. Numbers are unique on a page: where the redraw
// found it is checked first, and only an element placed or moved since is
// looked for in the whole list.
size_t shownIndexOf(int32_t number) {
    if (number == 0) return noElement;
    const ElementList& list = activeList();
    const std::string& currentPage = activeRecord().currentPage;
    const size_t at = shownElementPosition(number);
    if (at < list.size() && list[at].number == number && pageMatches(list[at].page, currentPage)) return at;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].number == number && pageMatches(list[i].page, currentPage)) return i;
    return noElement;
}

// The element of the shown page with the hovered number, or null.
DrawingElement* hoveredElement() {
    const size_t i = shownIndexOf(canvas.hoveredNumber);
    return i == noElement ? nullptr : &activeList()[i];
}

int clampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The far corner of the picked line or rectangle, shifted with the pointer.
int movedSecondX() { return clampToInt((long long)canvas.secondX + canvas.moveDX); }
int movedSecondY() { return clampToInt((long long)canvas.secondY + canvas.moveDY); }

void snapMove(int step) {
    snapToStep(step, canvas.firstX, canvas.firstY);
    canvas.moveDX = clampToInt((long long)canvas.firstX - canvas.pickX);
    canvas.moveDY = clampToInt((long long)canvas.firstY - canvas.pickY);
}

void showPreview() {
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

// What every drop and the delete entry end with: the page drawn again (which
// also renumbers it), Pointer mode back, the hint, and the undo step.
void backToPointer(const std::string& hint) {
    canvas.hoveredNumber = 0;
    canvas.toolMode = toolIdle;
    redrawPage();
    canvas.toolMode = toolPointer;
    setToolHint(hint);
    finishEdit();
}

}  // namespace

void resetPointer() { reportedUnreadable.clear(); }

void pointerHover() {
    const int32_t cell = hitMapGet(canvas.pointerX, canvas.pointerY);
    // Over an empty cell the last highlight stays, and with it what a click picks.
    if (cell == 0) return;
    const size_t i = shownIndexOf(cell);
    // A cell no element of the page answers to is as good as an empty one:
    // the highlight on screen and the element a click picks stay one.
    if (i == noElement) return;
    const DrawingElement& e = activeList()[i];
    FileFailure failure;
    RowSpan rows;
    if (!drawHighlighted(e, displayImage, colourGreen, pageFallbackFont(), failure, &rows)) {
        // The last highlight stays: nothing half drawn, nothing hovered anew.
        copyRaster(displayImage, pageImage);
        if (failure.file != reportedUnreadable) {
            reportedUnreadable = failure.file;
            noticeReport(failure);
        }
        return;
    }
    canvas.hoveredNumber = e.number;
    reportedUnreadable.clear();
    uiShowCanvas(CanvasPicture::Display);
    // Between passes the display image is the page (whatever draws on the page
    // copies it over, every preview takes itself back): the highlight's rows
    // are all that differ.
    copyRows(displayImage, pageImage, rows);
}

void pointerPick() {
    DrawingElement* found = hoveredElement();
    if (!found) return;
    const DrawingElement e = *found;
    const ElementKind kind = kindOf(e);
    if (kind == ElementKind::Line || kind == ElementKind::Rectangle) {
        canvas.pickX = e.x1;
        canvas.pickY = e.y1;
        canvas.secondX = e.x2;
        canvas.secondY = e.y2;
        const int step = numberFromLine(e.snapStep);
        if (kind == ElementKind::Line) {
            canvas.lineStep = step;
            canvas.toolMode = toolMoveLine;
        } else {
            canvas.rectStep = step;
            canvas.toolMode = toolMoveRectangle;
        }
    } else if (kind == ElementKind::Text) {
        canvas.textStep = numberFromLine(e.snapStep);
        canvas.textContent = e.formOrText;
        canvas.textFont = e.styleOrFont;
        canvas.textSize = numberFromLine(e.sizeOrLibrary);
        loadTextToolFont();
        canvas.textVertical = e.variant == 1 ? 0 : 1;
        // A turned text that cannot be built stays where it is, in Pointer mode.
        if (canvas.textVertical == 1 && !buildTurnedText()) return;
        canvas.toolMode = toolMoveText;
    } else if (kind == ElementKind::Point) {
        canvas.toolMode = toolMovePoint;
    } else {
        // A symbol whose files cannot be read stays where it is, in Pointer mode.
        if (!loadElementSymbol(e.catalogName, e.kind, e.sizeOrLibrary, e.variant)) return;
        canvas.toolMode = toolMoveSymbol;
    }
}

void moveLinePreview() {
    canvas.previewShown = 1;
    snapMove(canvas.lineStep);
    drawSolidLine(displayImage, canvas.firstX, canvas.firstY, movedSecondX(), movedSecondY(), colourRed);
    showPreview();
}

void moveRectanglePreview() {
    canvas.previewShown = 1;
    snapMove(canvas.rectStep);
    drawRectangleSides(displayImage, canvas.firstX, canvas.firstY, movedSecondX(), movedSecondY(),
                       lineStyleKeyword(LineStyle::Solid), colourRed);
    showPreview();
}

void movePointPreview() { pointPreview(); }

void moveTextPreview() { textPreview(); }

void moveSymbolPreview() { placeSymbolPreview(); }

namespace {
size_t pickedIndex() { return shownIndexOf(canvas.hoveredNumber); }
}  // namespace

void deletePicked() {
    const size_t i = pickedIndex();
    if (i != noElement) activeList().erase(activeList().begin() + std::ptrdiff_t(i));
}

namespace {
// The hint of the move mode's row, taken before the drop ends the mode.
Text dropHint() {
    const ToolRow* row = toolRow(canvas.toolMode);
    return row ? row->dropHint : Text{};
}
}  // namespace

void dropMovedLine() {
    const Text hint = dropHint();
    if (DrawingElement* e = hoveredElement()) {
        e->x1 = canvas.firstX;
        e->y1 = canvas.firstY;
        e->x2 = movedSecondX();
        e->y2 = movedSecondY();
    }
    backToPointer(" " + lang(hint));
}

// The list takes the new element as if the picked one were deleted first.
void dropMovedPoint() {
    const Text hint = dropHint();
    canvas.pendingElement.replaces = pickedIndex();
    placePointAtPointer();
    backToPointer(" " + lang(hint));
}

void dropMovedText() {
    const Text hint = dropHint();
    canvas.pendingElement.replaces = pickedIndex();
    placeTextAtPointer();
    commitView();
    backToPointer(" " + lang(hint));
}

void dropMovedSymbol() {
    const Text hint = dropHint();
    canvas.pendingElement.replaces = pickedIndex();
    stampCurrentSymbol();
    commitView();
    backToPointer(" " + lang(hint));
}

void pointerMenu() {
    const DrawingElement* e = hoveredElement();
    uiSetMenuItemEnabled(cmdPlaceAgain, e && kindOf(*e) == ElementKind::Symbol);
    uiSetMenuItemEnabled(cmdDeleteElement, canvas.hoveredNumber != 0);
    uiSetMenuItemEnabled(cmdChangeText, e && kindOf(*e) == ElementKind::Text);
    uiShowPopupMenu(PopupMenu::Element);
}

void deleteHoveredElement() {
    if (activeSlot == 0 || canvas.hoveredNumber == 0) return;
    deletePicked();
    backToPointer(lang(Text::HintElementDeleted));
}

void placeAnotherCopy() {
    if (activeSlot == 0) return;
    const DrawingElement* found = hoveredElement();
    if (!found || kindOf(*found) != ElementKind::Symbol) return;
    const DrawingElement e = *found;
    loadElementSymbol(e.catalogName, e.kind, e.sizeOrLibrary, e.variant);
}

void changeHoveredText() {
    if (activeSlot == 0 || canvas.toolMode != toolPointer) return;
    const size_t i = pickedIndex();
    if (i == noElement || kindOf(activeList()[i]) != ElementKind::Text) return;
    openTextWindowToChange(i);
}

void replacePlacedText(int slot, size_t index, const DrawingElement& original, const std::string& text,
                       const std::string& font, int size, int vertical) {
    DrawingElement* e = nullptr;
    if (slot == activeSlot && activeSlot != 0 && index < activeList().size()) {
        DrawingElement& candidate = activeList()[index];
        const bool same = candidate.page == original.page && candidate.number == original.number &&
                          candidate.kind == original.kind && candidate.x1 == original.x1 &&
                          candidate.y1 == original.y1 && candidate.formOrText == original.formOrText &&
                          candidate.styleOrFont == original.styleOrFont &&
                          candidate.sizeOrLibrary == original.sizeOrLibrary && candidate.variant == original.variant;
        if (same) e = &candidate;
    }
    const std::string sizeText = std::to_string(size);
    const int variant = vertical == 1 ? 2 : 1;
    // Nothing to change (or nothing left to change): no undo step, no modified mark.
    if (!e || (e->formOrText == text && e->styleOrFont == font && e->sizeOrLibrary == sizeText &&
               e->variant == variant)) {
        leavePlacedTextAlone();
        return;
    }
    e->formOrText = text;
    e->styleOrFont = font;
    e->sizeOrLibrary = sizeText;
    e->variant = variant;
    backToPointer(" " + lang(Text::HintPointer));
}

void leavePlacedTextAlone() {
    canvas.hoveredNumber = 0;
    uiShowCanvas(CanvasPicture::Page);
    if (activeSlot != 0) canvas.toolMode = toolPointer;
    uiSetStatus(1, " " + lang(Text::HintPointer));
}
