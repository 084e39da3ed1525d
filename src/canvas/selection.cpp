#include "canvas/selection.h"
#include "canvas/canvas.h"
#include "base/events.h"
#include "base/messages.h"
#include "base/ui.h"
#include "render/page_redraw.h"
#include "project/edits.h"
#include "project/undo.h"
#include "render/linestyle.h"
#include "render/renderer.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

SelectionState selection;

void resetSelection() { selection = SelectionState{}; }

namespace {

int32_t clampToInt32(long long v) { return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// Numbers already taken into the selection. Element numbers are small after
// every redraw, so a flag table serves; a damaged file's huge numbers fall
// back to a set.
struct SeenNumbers {
    std::vector<char> small;
    std::unordered_set<int32_t> large;
    static constexpr int32_t smallLimit = 1 << 22;

    bool insert(int32_t n) {
        if (n < smallLimit) {
            if (size_t(n) >= small.size()) small.resize(std::max(size_t(n) + 1, small.size() * 2), 0);
            if (small[size_t(n)]) return false;
            small[size_t(n)] = 1;
            return true;
        }
        return large.insert(n).second;
    }
};

// The selection picture of a frame that caught something the program could
// not draw: no selection at all, and the user is told which file it was.
void abandonSelection(const FileFailure& failure) {
    selection.selectedNumbers.clear();
    selection.selectedElements.clear();
    canvas.selectionActive = 0;
    copyRaster(displayImage, pageImage);
    uiShowCanvas(CanvasPicture::Display);
    busyBox("normal");
    announce(CoreEvent::CommandStateChanged);
    noticeReport(failure);
}

}  // namespace

void selectInFrame(int ax, int ay, int bx, int by) {
    busyBox("uhr");
    const int left = std::min(ax, bx), right = std::max(ax, bx);
    const int top = std::min(ay, by), bottom = std::max(ay, by);
    selection.selectedNumbers.clear();
    selection.selectionImage = makeRaster(int(std::min<long long>((long long)right - left, INT_MAX)),
                                          int(std::min<long long>((long long)bottom - top, INT_MAX)), colourWhite);

    // Only cells of the hit map can be scanned; the rest of a larger frame holds nothing.
    SeenNumbers seen;
    const int x0 = std::max(left, 0), x1 = std::min(right, hitMapWidth - 1);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, hitMapHeight - 1);
    for (int y = y0; y <= y1; ++y) {
        int32_t previous = 0;  // runs of one number are the rule; each needs one look
        for (int x = x0; x <= x1; ++x) {
            const int32_t n = hitMapCells[y][x];
            if (n == previous) continue;
            previous = n;
            if (n > 0 && seen.insert(n)) selection.selectedNumbers.push_back(n);
        }
    }

    // The page's elements by number, in list order, found in one walk.
    const ElementList& list = activeList();
    const int32_t page = pageNumberValue(activeRecord().currentPage);
    std::vector<std::pair<int32_t, size_t>> byNumber;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].page == page) byNumber.push_back({list[i].number, i});
    std::stable_sort(byNumber.begin(), byNumber.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    selection.selectedElements.clear();
    FileFailure unreadable;
    for (int32_t n : selection.selectedNumbers) {
        auto it = std::lower_bound(byNumber.begin(), byNumber.end(), std::make_pair(n, size_t(0)));
        for (; it != byNumber.end() && it->first == n; ++it) {
            const DrawingElement& e = list[it->second];
            DrawingElement copy = e;
            copy.x1 = clampToInt32((long long)e.x1 - left);
            copy.y1 = clampToInt32((long long)e.y1 - top);
            copy.x2 = clampToInt32((long long)e.x2 - left);
            copy.y2 = clampToInt32((long long)e.y2 - top);
            selection.selectedElements.push_back(std::move(copy));
            if (!drawHighlighted(e, displayImage, colourGreen, pageFallbackFont(), unreadable))
                return abandonSelection(unreadable);
        }
    }
    if (selection.selectedNumbers.empty()) {
        canvas.selectionActive = 0;
        announce(CoreEvent::CommandStateChanged);
    }
    for (const DrawingElement& e : selection.selectedElements)
        if (!drawHighlighted(e, selection.selectionImage, colourBlue, pageFallbackFont(), unreadable))
            return abandonSelection(unreadable);

    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
    busyBox("normal");
    announce(CoreEvent::CommandStateChanged);
}

void frameSelectPreview() {
    if (canvas.firstPointSet != 1) return;
    canvas.secondX = canvas.pointerX;
    canvas.secondY = canvas.pointerY;
    drawRectangleSides(displayImage, canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY,
                       lineStyleKeyword(LineStyle::Solid), colourBlue);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

void frameSelectClick() {
    if (canvas.firstPointSet == 0) {
        clearSelection();
        canvas.firstPointSet = 1;
        snapDown10(canvas.firstX, canvas.firstY);
        return;
    }
    canvas.firstPointSet = 0;
    canvas.secondX = canvas.pointerX;
    canvas.secondY = canvas.pointerY;
    drawRectangleSides(displayImage, canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY,
                       lineStyleKeyword(LineStyle::Solid), colourBlue);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
    canvas.selectionActive = 1;
    selectInFrame(canvas.firstX, canvas.firstY, canvas.secondX, canvas.secondY);
}

namespace {

void takeIntoClipboard() {
    selection.clipboardElements = selection.selectedElements;
}

void deleteSelected() {
    ElementList& list = activeList();
    const std::string& currentPage = activeRecord().currentPage;
    for (int32_t n : selection.selectedNumbers) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const DrawingElement& e) { return e.number == n && pageMatches(e.page, currentPage); });
        if (it != list.end()) list.erase(it);
    }
}

// The end of Cut and Delete: the change is recorded, then shown.
void recordRemoval() {
    canvas.selectionActive = 0;
    announce(CoreEvent::CommandStateChanged);
    markModified();
    recordUndoSnapshot();
    redrawPage();
}

}  // namespace

void copySelection() {
    if (canvas.selectionActive != 1) return;
    takeIntoClipboard();
    canvas.selectionActive = 0;
    canvas.clipboardFull = 1;
    announce(CoreEvent::CommandStateChanged);
    redrawPage();
}

void cutSelection() {
    if (canvas.selectionActive != 1) return;
    takeIntoClipboard();
    deleteSelected();
    canvas.clipboardFull = 1;
    recordRemoval();
}

void deleteSelection() {
    if (canvas.selectionActive != 1) return;
    deleteSelected();
    recordRemoval();
}

void startPaste() {
    if (canvas.clipboardFull == 1) canvas.toolMode = toolPaste;
}

void pastePreview() {
    canvas.previewShown = 1;
    snapDown10(canvas.firstX, canvas.firstY);
    blitRaster(displayImage, selection.selectionImage, canvas.firstX, canvas.firstY);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

void pasteClick() {
    snapDown10(canvas.firstX, canvas.firstY);
    ElementList& list = activeList();
    const int32_t page = pageNumberValue(activeRecord().currentPage);
    const long long dx = canvas.firstX, dy = canvas.firstY;
    list.reserve(list.size() + selection.clipboardElements.size());
    for (const DrawingElement& c : selection.clipboardElements) {
        DrawingElement e = c;
        e.page = page;
        e.x1 = clampToInt32(c.x1 + dx);
        e.y1 = clampToInt32(c.y1 + dy);
        e.x2 = clampToInt32(c.x2 + dx);
        e.y2 = clampToInt32(c.y2 + dy);
        list.push_back(std::move(e));
    }
    redrawPage();
    finishEdit();
}
