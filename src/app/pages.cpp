/*
 * Moves the active project between its pages and changes its page count, all through the shared
 * `pages`, `goToPageWindow` and `newPageWindow` state. A page move drops the selection first. It
 * then parks the current tool and hint in `pages`, sets the tool to idle, asks the session to show
 * the new page and reopens the project so the tool comes back. The go-to-page window splits that
 * move between its opening and its Ok or Cancel. Deleting and adding a page renumber the elements'
 * `page` fields in the active list before the session's page count and shown page follow. Copying
 * writes the shown page's elements to the clipboard file, and a page made through the new-page
 * window offers to fill itself from that file.
 */
#include "app/pages.h"
#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/resets.h"
#include "base/shell.h"
#include "base/ui.h"
#include "canvas/canvas.h"
#include "app/project_commands.h"
#include "project/projectfile.h"

#include <algorithm>
#include <cstdio>

PagesState pages;
GoToPageWindowState goToPageWindow;
NewPageWindowState newPageWindow;

// Returns all three states to their defaults; it is registered below so the reset registry can
// call it by the name "pages".
void resetPages() {
    pages = PagesState{};
    goToPageWindow = GoToPageWindowState{};
    newPageWindow = NewPageWindowState{};
}

namespace {
[[maybe_unused]] const bool pagesResetRegistered = registerReset("pages", resetPages);
}

namespace {

const std::string NL = "\n";
const std::string Q = "\"";

// A project counts as open only when at least one is open and a slot is active; every command here
// returns early without one.
bool projectOpen() { return openProjectCount > 0 && activeSlot != 0; }
int currentPageNumber() { return pageNumberValue(activeRecord().currentPage); }
int pageCountNumber() { return pageNumberValue(activeRecord().pageCount); }

// How every page move ends: the project shown again on its new page, and the
// tool the user had back, without what it held of the old page.
void showPageAndRestoreTool() {
    // Reopening the active project's path shows the page the session now holds. The parked tool is
    // put back only after that, and the fields are cleared so they hold 0 and an empty hint
    // outside a move.
    openProject(activeRecord().path);
    keepToolAcrossViewChange(pages.savedTool, pages.savedHint);
    pages.savedTool = 0;
    pages.savedHint.clear();
}

void showPage(int page) {
    // The selection is dropped before the tool is parked, so nothing of the old page is carried
    // over in it.
    dropSelection();
    pages.savedTool = canvas.toolMode;
    pages.savedHint = canvas.toolHint;
    setTool(toolIdle);
    sessionShowPage(page);
    showPageAndRestoreTool();
}

}  // namespace

void previousPage() {
    if (!projectOpen()) return;
    const int c = currentPageNumber();
    // On page 1 nothing happens; from page 3 the move goes to page 2.
    if (c > 1) showPage(c - 1);
}

void nextPage() {
    if (!projectOpen()) return;
    const int c = currentPageNumber();
    // Stops on the last page: with 4 pages, page 4 stays where it is.
    if (c < pageCountNumber()) showPage(c + 1);
}

// ---- the go-to-page window ----

int goToPageValue(const std::string& text, int pageCount) {
    // The page count is raised to at least 1 so the range never turns empty. Text "7" with 5 pages
    // gives 5, text "" gives 1, and any text with a page count of 0 gives 1.
    return std::clamp(pageNumberValue(text), 1, std::max(pageCount, 1));
}

void openGoToPageWindow() {
    // With one page there is nowhere to go, so the window does not open.
    if (!projectOpen() || pageCountNumber() <= 1) return;
    dropSelection();
    takeBackPreview();
    pages.savedTool = canvas.toolMode;
    pages.savedHint = canvas.toolHint;
    setTool(toolIdle);
    GoToPageWindowState& w = goToPageWindow;
    w.pageCount = pageCountNumber();
    // The spin box starts on the current page, limited to the range like any typed text.
    w.value = goToPageValue(activeRecord().currentPage, w.pageCount);
    w.text = std::to_string(w.value);
    w.frame.x = w.frame.y = 250;
    dialogCreate(DialogId::GoToPage, w.frame);
}

void goToPageTextChanged() {
    GoToPageWindowState& w = goToPageWindow;
    if (!w.frame.exists) return;
    // Only the value follows the typed text; the text stays as typed, so "9" with 5 pages still
    // shows "9" while the value is 5.
    w.value = goToPageValue(w.text, w.pageCount);
    uiDialogSync(DialogId::GoToPage);
}

void goToPageUp() {
    GoToPageWindowState& w = goToPageWindow;
    if (!w.frame.exists) return;
    if (w.value < w.pageCount) ++w.value;
    // The text is rewritten from the value, replacing whatever was typed; at the top the value
    // stays and only the text is brought into line with it.
    w.text = std::to_string(w.value);
    uiDialogSync(DialogId::GoToPage);
}

void goToPageDown() {
    GoToPageWindowState& w = goToPageWindow;
    if (!w.frame.exists) return;
    if (w.value > 1) --w.value;
    w.text = std::to_string(w.value);
    uiDialogSync(DialogId::GoToPage);
}

void goToPageOk() {
    GoToPageWindowState& w = goToPageWindow;
    if (!w.frame.exists) return;
    dropSelection();
    // The page comes from the text again, not from `value`, and is limited to 1..pageCount all the
    // same. The dialog is gone before the page changes, and the tool parked at opening returns in
    // showPageAndRestoreTool.
    const int page = goToPageValue(w.text, w.pageCount);
    dialogDestroy(DialogId::GoToPage, w.frame);
    sessionShowPage(page);
    showPageAndRestoreTool();
}

void goToPageCancel() {
    GoToPageWindowState& w = goToPageWindow;
    if (!w.frame.exists) return;
    dialogDestroy(DialogId::GoToPage, w.frame);
    // The parked tool returns without its hint, and the fields go back to their outside-a-move
    // values.
    setTool(pages.savedTool);
    pages.savedTool = 0;
    pages.savedHint.clear();
}

// ---- deleting the shown page ----

void deletePage() {
    if (!projectOpen()) return;
    // The question comes first; a project of one page keeps that page after a Yes as well.
    if (showMessage(lang(Text::DeletePageTitle), lang(Text::DeletePageQuestion), MessageKind::Confirm) != Answer::Yes) return;
    dropSelection();
    const int count = pageCountNumber();
    if (count <= 1) return;  // the only page of a project stays
    const int current = currentPageNumber();
    ElementList& list = activeList();
    // Example: 4 pages, page 2 shown. The elements of page 2 go, pages 3 and 4 become 2 and 3, the
    // count becomes 3 and page 2 stays shown. Deleting page 4 of 4 moves the view to page 3.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const DrawingElement& e) { return e.page == current; }),
               list.end());
    // The later pages move one down, each element once, in list order.
    for (DrawingElement& e : list)
        if (e.page > current && e.page <= count) --e.page;
    sessionSetPageCount(count - 1);
    // The shown page changes only when the last page was deleted.
    if (current > count - 1) sessionShowPage(count - 1);
    sessionAfterEdit();
}

// ---- the page clipboard file ----

void copyPage() {
    if (!projectOpen()) return;
    const int current = currentPageNumber();
    // The in-memory copy is rebuilt even when the page turns out empty; the file is then left as
    // it was.
    pages.pageClipboardElements.clear();
    for (const DrawingElement& e : activeList())
        if (e.page == current) pages.pageClipboardElements.push_back(e);
    if (pages.pageClipboardElements.empty()) {
        showMessage(lang(Text::CopyPageTitle), lang(Text::CopyPageEmpty), MessageKind::Notice);
        return;
    }
    std::string bytes;
    for (const DrawingElement& e : pages.pageClipboardElements) writeElementBlock(bytes, e);
    // Written whole or not at all: a failed copy leaves the page copied before.
    if (!writeFileAtomically(shell.pageClipboardFile, bytes)) {
        noticeReport(FatalReport::FileWrite, shell.pageClipboardFile);
        return;
    }
    // The flag is set only once the file is written, so offerPastedPage never offers a file this
    // call failed to write.
    session.pageClipboardFull = 1;
}

bool pastePageClipboard() {
    if (!projectOpen()) return false;
    const std::string& path = shell.pageClipboardFile;
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        noticeReport(FatalReport::FileRead, path);  // nothing is added
        return false;
    }
    if (!pastedElementsAccepted(bytes)) return false;  // told; nothing is added
    pages.pageClipboardElements.clear();
    LineReader lines(bytes);
    // `cut` counts the blocks for which readElementBlock returned true; every block is added
    // either way, and tellCutTexts reports the count.
    size_t cut = 0;
    while (!lines.atEnd()) {
        DrawingElement e;
        if (readElementBlock(lines, e)) ++cut;
        pages.pageClipboardElements.push_back(std::move(e));
    }
    tellCutTexts(cut);
    const int32_t page = currentPageNumber();
    ElementList& list = activeList();
    for (const DrawingElement& c : pages.pageClipboardElements) {
        list.push_back(c);
        // Each pasted element moves onto the shown page, whatever page it was copied from.
        list.back().page = page;
    }
    // A stable sort keeps pasted elements after the existing ones of the same catalogue name, and
    // in their file order.
    std::stable_sort(list.begin(), list.end(), [](const DrawingElement& a, const DrawingElement& b) {
        return catalogNameLess(a.catalogName, b.catalogName);
    });
    return true;
}

namespace {

// The copied page onto the new page, then the question whether to keep the file.
void offerPastedPage() {
    // Without a written clipboard (flag not 1) the new page stays empty and nothing is asked.
    if (session.pageClipboardFull != 1) return;
    const std::string question = lang(Text::PastePageHoldsPage) + NL + lang(Text::PastePageQuestion);
    if (showMessage(lang(Text::PastePageTitle), question, MessageKind::Question) != Answer::Yes) return;
    const std::string& path = shell.pageClipboardFile;
    if (!pastePageClipboard()) return;
    // The pasted page is saved at once, before the user decides about the file.
    markModified();
    saveProject();
    sessionAfterEdit(false);

    const std::string keep = lang(Text::KeepPagePasted) + NL + lang(Text::KeepPageQuestion);
    if (showMessage(lang(Text::KeepPageTitle), keep, MessageKind::Question) == Answer::Yes) return;
    // Answering No deletes the file. When it cannot be removed the user is told its path, and the
    // flag is cleared either way, so the file is not offered again.
    if (std::remove(path.c_str()) != 0)
        showMessage(lang(Text::PageClipboardDeleteTitle),
                    lang(Text::PageClipboardDeleteBefore) + Q + path + Q + lang(Text::PageClipboardDeleteAfter),
                    MessageKind::Notice);
    session.pageClipboardFull = 0;
}

}  // namespace

// ---- the new-page window ----

void openNewPageWindow() {
    // A project holds at most 99 pages; at 99 the window does not open.
    if (!projectOpen() || pageCountNumber() >= 99) return;
    dropSelection();
    takeBackPreview();
    setTool(toolIdle);
    setToolHint("");
    // Each opening starts at Append, whatever was chosen last time.
    newPageWindow.place = NewPagePlace::Append;
    newPageWindow.frame.x = newPageWindow.frame.y = 100;
    dialogCreate(DialogId::NewPage, newPageWindow.frame);
}

void newPageOk() {
    NewPageWindowState& w = newPageWindow;
    if (!w.frame.exists) return;
    // The count and the current page are read before the session's count grows.
    const int count = pageCountNumber(), current = currentPageNumber();
    dropSelection();
    dialogDestroy(DialogId::NewPage, w.frame);
    sessionSetPageCount(count + 1);
    // Pages move up from the highest down, so that no element moves twice;
    // one pass that lifts every page above the new one does the same.
    int first = count + 1;  // the new page's number
    // Example: 3 pages, page 2 shown. Append gives first = 4, and no element moves. Beginning
    // turns pages 1..3 into 2..4. AfterCurrent turns page 3 into 4 and shows the empty page 3.
    if (w.place == NewPagePlace::Beginning) first = 1;
    if (w.place == NewPagePlace::AfterCurrent) first = current + 1;
    for (DrawingElement& e : activeList())
        if (e.page >= first && e.page <= count) ++e.page;
    sessionShowPage(first);
    sessionAfterEdit();
    // The new, empty page is shown before the clipboard is offered, so a Yes pastes onto it.
    offerPastedPage();
}

void newPageClose() {
    if (newPageWindow.frame.exists) dialogDestroy(DialogId::NewPage, newPageWindow.frame);
}
