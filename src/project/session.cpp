#include "project/session.h"

#include "base/resets.h"
#include "base/messages.h"
#include "base/casefold.h"
#include "base/shell.h"
#include "base/strings.h"
#include "base/ui.h"
#include "base/events.h"
#include "base/command_ids.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "project/notes.h"
#include "project/projectfile.h"
#include "project/recent.h"
#include "project/history.h"
#include "render/page_redraw.h"
#include "base/atomic_file.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"

#include <glib.h>
#include <algorithm>
#include <cstdio>

SessionState session;

void resetSession() { session = SessionState{}; }

namespace {

const std::string Q = "\"";
const std::string NL = "\n";

void setProjectTitle(Text pageWord, Text ofWord) {
    const ProjectRecord& r = activeRecord();
    uiSetMainTitle(std::string(appTitle) + " - " + r.name + lang(pageWord) + r.currentPage + lang(ofWord) + r.pageCount);
}

void loadBlankPages() {
    const Raster& blank = blankPageImage();
    copyRaster(displayImage, blank);
    copyRaster(pageImage, blank);
}

// After an open that did not go through, the project still active must be shown
// again: the blank page was loaded over its picture at the start of the open.
void restoreActiveView() {
    if (activeSlot != 0) {
        announce(CoreEvent::CommandStateChanged);
        redrawPage();
    } else {
        uiShowCanvas(CanvasPicture::Empty);
    }
}

}  // namespace

bool projectNamePassesFileCheck(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 32 || c == '/' || c == '\\') return false;
    return true;
}

std::string withProjectExtension(const std::string& path) {
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".vql") == 0) return path;
    return path + ".vql";
}

void showProjectTitle() {
    if (activeSlot != 0) setProjectTitle(Text::TitleBarPageWord, Text::TitleBarOfWord);
}

// Rows follow the slots, not the names: two open projects may share a name.
int projectListRow(int slot) {
    if (slot < 1 || slot > slotCount || projectSlots[size_t(slot)].name.empty()) return 0;
    int row = 0;
    for (int s = 1; s <= slot; ++s) row += projectSlots[size_t(s)].name.empty() ? 0 : 1;
    return row;
}

int projectListSlot(int row) {
    for (int s = 1; s <= slotCount; ++s)
        if (!projectSlots[size_t(s)].name.empty() && --row == 0) return s;
    return 0;
}

void highlightActiveProject() {
    if (activeSlot != 0) uiProjectListSelect(projectListRow(activeSlot));
}

// ---- loader ----

namespace {

// The tail of showing an open project again: title, snapshot, command
// states and the page. An edit records a new snapshot; a mere change of
// view overwrites the newest one with what is shown.
void showActiveAgain(bool edit) {
    uiShowCanvas(CanvasPicture::Display);
    setProjectTitle(Text::TitleBarPageWord, Text::TitleBarOfWord);
    if (edit) recordEdit();
    else recordView();
    announce(CoreEvent::CommandStateChanged);
    redrawPage();
    highlightActiveProject();
    session.lastShownPath = activeRecord().path;
}

// The end of loading a project into a free slot: the slot joins the list and
// is shown with a new history.
void showLoadedSlot(int slot, bool modified) {
    ProjectRecord& record = projectSlots[size_t(slot)];
    if (record.name.empty()) record.name = fileNameOf(record.path);  // a slot without a name counts as free

    int previous = activeSlot;
    activeSlot = slot;
    uiShowCanvas(CanvasPicture::Display);
    setProjectTitle(Text::LoadedPageWord, Text::LoadedOfWord);
    activeSlot = previous;
    uiProjectListInsert(projectListRow(slot), record.name);
    ++openProjectCount;
    announce(CoreEvent::CommandStateChanged);
    activeSlot = slot;
    highlightActiveProject();
    redrawPage();
    // Marked before its first snapshot, so that the session record never
    // names a restored project as unmodified.
    if (modified) markModified();
    recordView();
    announce(CoreEvent::CommandStateChanged);
    session.lastShownPath = record.path;
}

// Whether the symbol libraries a project file (or, without its header, the
// page clipboard) names are installed and its names plain; a database that
// cannot be read is told.
bool librariesAccept(std::string_view bytes, bool withHeader) {
    std::vector<std::string> libraries;
    FileFailure unreadable;
    if (!readLibraryNames(libraries, unreadable)) {
        noticeReport(unreadable);
        return false;
    }
    ReportText rejection;
    const ProjectCheck check =
        withHeader ? checkProjectBytes(bytes, libraries, rejection) : checkElementBytes(bytes, libraries, rejection);
    if (check == ProjectCheck::Rejected) showMessage(rejection.title, rejection.text, MessageKind::Notice);
    return check == ProjectCheck::Accepted;
}

bool librariesAccept(const ProjectBytes& bytes) { return librariesAccept(bytes.view(), true); }

}  // namespace

bool pastedElementsAccepted(std::string_view elementBlocks) { return librariesAccept(elementBlocks, false); }

void sessionAfterEdit(bool markAsModified) {
    if (activeSlot == 0) return;
    announce(CoreEvent::ViewChanging);
    announce(CoreEvent::CommandStateChanged);
    loadBlankPages();
    if (markAsModified) markModified();
    showActiveAgain(true);
}

void markModified() {
    if (activeSlot < 1 || activeSlot > slotCount) return;
    modifiedFlags[size_t(activeSlot)] = 1;
    announce(CoreEvent::ProjectModified);
}

void sessionShowPage(int page) { activeRecord().currentPage = std::to_string(page); }

void sessionSetPageCount(int count) { activeRecord().pageCount = std::to_string(count); }

void activateReadSlot(int slot) {
    activeSlot = slot;
    openProjectCount = 1;
}

OpenOutcome sessionOpen(const std::string& P, OpenReason reason) {
    int open = 0, slot = 0;
    for (int s = 1; s <= slotCount; ++s) {
        const ProjectRecord& r = projectSlots[size_t(s)];
        if (open == 0 && !r.name.empty() && r.path == P) open = s;
        if (slot == 0 && r.name.empty()) slot = s;
    }
    if (open == 0 && slot == 0) {
        // Five projects are open: another one would overwrite one of them.
        // Nothing is touched.
        return OpenOutcome::NoFreeSlot;
    }

    announce(CoreEvent::ViewChanging);
    announce(CoreEvent::CommandStateChanged);
    loadBlankPages();
    if (P != session.lastShownPath) {
        startHistoryForNextProject();
    }

    if (open != 0) {
        activeSlot = open;
        showActiveAgain(false);
        return OpenOutcome::Shown;
    }

    if (reason != OpenReason::ReloadAtStart) updateRecentList(P);

    ProjectBytes bytes;
    if (!loadProjectBytes(P, bytes)) {
        if (reason != OpenReason::Switch) {
            if (reason == OpenReason::ReloadAtStart) {
                // Not forgotten, the project is asked for again at the next start.
                PreferencesFile pf;
                if (requirePreferences(pf)) {
                    writePrefText(pf, pref::recentLast, "");
                    if (!closePreferences(pf)) noticeReport(FatalReport::FileWrite, shell.preferencesFile);
                }
            }
            showMessage(lang(Text::ProjectNotFoundTitle),
                        lang(Text::ProjectNotFoundBefore) + Q + P + Q + NL + lang(Text::ProjectNotFoundMoved) + Q +
                            shell.projectsFolder + Q + lang(Text::ProjectNotFoundStop) + NL +
                            lang(Text::ProjectNotFoundUseOpen),
                        MessageKind::Notice);
            restoreActiveView();
            return OpenOutcome::NotShown;
        }
        noticeReport(FatalReport::FileRead, P);
        restoreActiveView();
        return OpenOutcome::NotShown;
    }

    if (!librariesAccept(bytes)) {
        restoreActiveView();
        return OpenOutcome::NotShown;
    }
    ProjectRecord& record = projectSlots[size_t(slot)];
    ElementList& list = elementLists[size_t(slot)];
    const ReadCuts cut = readProjectBytes(bytes.view(), P, record, list);
    session.diskStamps[size_t(slot)] = bytes.stamp;
    session.stampedPaths[size_t(slot)] = P;
    bytes = ProjectBytes{};
    showLoadedSlot(slot, false);
    tellCuts(cut);
    return OpenOutcome::Shown;
}

bool sessionOpenRecovered(const std::string& stateFile, const std::string& projectPath,
                          const FileStamp& projectStamp) {
    int slot = 0;
    for (int s = slotCount; s >= 1; --s) {
        const ProjectRecord& r = projectSlots[size_t(s)];
        if (!r.name.empty() && r.path == projectPath) return false;  // opened already: no second copy
        if (r.name.empty()) slot = s;
    }
    if (slot == 0) return false;
    ProjectBytes bytes;
    if (!loadProjectBytes(stateFile, bytes)) {
        noticeReport(FatalReport::FileRead, stateFile);
        return false;
    }
    if (!librariesAccept(bytes)) return false;

    announce(CoreEvent::ViewChanging);
    announce(CoreEvent::CommandStateChanged);
    startHistoryForNextProject();
    loadBlankPages();
    // The project's own file stays as it is until the user saves.
    const ReadCuts cut =
        readProjectBytes(bytes.view(), projectPath, projectSlots[size_t(slot)], elementLists[size_t(slot)]);
    // The restored state was made from the file as the crashed run knew it;
    // a file written since (before or after the crash) is asked about.
    session.diskStamps[size_t(slot)] = projectStamp;
    session.stampedPaths[size_t(slot)] = projectPath;
    showLoadedSlot(slot, true);
    tellCuts(cut);
    return true;
}

void showProjectActiveAtCrash() {
    const std::string path = takeRecoveredActiveProject();
    if (path.empty()) return;
    for (int s = 1; s <= slotCount; ++s) {
        const ProjectRecord& r = projectSlots[size_t(s)];
        if (!r.name.empty() && r.path == path) {
            if (s != activeSlot) sessionOpen(path);
            return;
        }
    }
}

// ---- undo and redo ----

namespace {

// What undo or redo shows differs from what was saved, or may: closing must
// ask about it rather than drop it silently. The snapshot brings its own
// page and page count.
void showSteppedHistory() {
    showProjectTitle();
    announce(CoreEvent::CommandStateChanged);
    redrawPage();
    markModified();
}

}  // namespace

void sessionUndo() {
    if (stepBack()) showSteppedHistory();
}

void sessionRedo() {
    if (stepForward()) showSteppedHistory();
}

// ---- saving ----

SaveStart sessionBeginSave(SaveMode mode) {
    if (activeSlot == 0 || modifiedFlags[size_t(activeSlot)] == 0) return SaveStart::NothingToSave;
    modifiedFlags[size_t(activeSlot)] = 0;
    announce(CoreEvent::CommandStateChanged);
    return mode == SaveMode::AskWhenPreferred && preferenceValues.askBeforeSave == 1 ? SaveStart::AskFirst
                                                                                    : SaveStart::Write;
}

void sessionKeepUnsaved() {
    modifiedFlags[size_t(activeSlot)] = 1;
    announce(CoreEvent::CommandStateChanged);
}

// Another program (a second program folder, a checkout) wrote the file since
// this one last read or wrote it for the active project. A file that is gone
// loses nothing by a save.
bool sessionFileChangedElsewhere() {
    const size_t slot = size_t(activeSlot);
    const std::string& target = activeRecord().path;
    if (session.stampedPaths[slot] != target) return false;
    const FileStamp now = fileStampOf(target);
    // A stamp not known (a state recovered without one) differs from any file.
    return now.size >= 0 && now != session.diskStamps[slot];
}

bool sessionWriteSave() {
    const std::string target = activeRecord().path;
    FileStamp stamp;
    const bool written = writeProjectFile(target, activeRecord(), activeList(), &stamp);
    if (written) {
        session.diskStamps[size_t(activeSlot)] = stamp;
        session.stampedPaths[size_t(activeSlot)] = target;
    }
    if (!written) {
        // The file on disk is the old one whole (atomic write): the changes
        // are still unsaved, and a later close must still ask about them.
        modifiedFlags[size_t(activeSlot)] = 1;
        announce(CoreEvent::CommandStateChanged);
        noticeReport(FatalReport::FileWrite, target);
    }
    checkpointRecovery();
    return written;
}

SaveAsStart sessionBeginSaveAs(const std::string& path) {
    SaveAsStart start{notesFileName(activeRecord().path), activeRecord().path, modifiedFlags[size_t(activeSlot)]};
    activeRecord().path = path;
    modifiedFlags[size_t(activeSlot)] = 1;
    return start;
}

bool sessionEndSaveAs(const SaveAsStart& start, bool saved) {
    // Save As asks again at the next save, whatever Save had switched off.
    preferenceValues.askBeforeSave = 1;
    if (!saved) {
        // Not written (the save told which file): the project stays where it was.
        activeRecord().path = start.oldPath;
        modifiedFlags[size_t(activeSlot)] = start.wasModified;
        announce(CoreEvent::CommandStateChanged);
    }
    return saved;
}

// ---- closing ----

void sessionBeginClose() {
    announce(CoreEvent::ViewChanging);
    uiProjectListRemove(projectListRow(activeSlot));
    --openProjectCount;
    announce(CoreEvent::CommandStateChanged);
}

void sessionKeepOpen() {
    uiProjectListInsert(projectListRow(activeSlot), activeRecord().name);
    ++openProjectCount;
    highlightActiveProject();
    announce(CoreEvent::CommandStateChanged);
}

void sessionClose() {
    activeRecord() = ProjectRecord{};
    activeList().clear();
    session.stampedPaths[size_t(activeSlot)].clear();
    modifiedFlags[size_t(activeSlot)] = 0;
    dropSlotHistory(activeSlot);
    if (openProjectCount > 0) {
        for (int s = 1; s <= slotCount; ++s) {
            if (!projectSlots[size_t(s)].name.empty()) {
                activeSlot = s;
                highlightActiveProject();
                sessionOpen(projectSlots[size_t(s)].path);
                return;
            }
        }
    }
    uiShowCanvas(CanvasPicture::Empty);
    uiSetMainTitle(appTitle);
    activeSlot = 0;
    session.lastShownPath.clear();
    announce(CoreEvent::CommandStateChanged);
}

void sessionSwitch(int slot) {
    if (slot >= 1 && slot <= slotCount && !projectSlots[size_t(slot)].name.empty())
        sessionOpen(projectSlots[size_t(slot)].path);
}

namespace {
[[maybe_unused]] const bool resetRegistered = registerReset("session", resetSession);
}  // namespace
