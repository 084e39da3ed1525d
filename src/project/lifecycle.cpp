#include "project/lifecycle.h"

#include "base/messages.h"
#include "base/casefold.h"
#include "base/shell.h"
#include "base/strings.h"
#include "base/ui.h"
#include "base/events.h"
#include "base/command_ids.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "project/new_project_dialog.h"
#include "project/notes.h"
#include "project/projectfile.h"
#include "project/recent.h"
#include "project/recovery.h"
#include "project/undo.h"
#include "render/page_redraw.h"
#include "base/atomic_file.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"

#include <glib.h>
#include <algorithm>
#include <cstdio>

LifecycleState lifecycle;

void resetLifecycle() { lifecycle = LifecycleState{}; }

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
    if (edit) recordUndoSnapshot();
    else writeSnapshot();
    announce(CoreEvent::CommandStateChanged);
    redrawPage();
    highlightActiveProject();
    lifecycle.lastShownPath = activeRecord().path;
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
    writeSnapshot();
    announce(CoreEvent::CommandStateChanged);
    lifecycle.lastShownPath = record.path;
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

void showActiveProjectAfterEdit(bool markAsModified) {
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

void setShownPage(int page) { activeRecord().currentPage = std::to_string(page); }

void setPageCount(int count) { activeRecord().pageCount = std::to_string(count); }

void activateReadSlot(int slot) {
    activeSlot = slot;
    openProjectCount = 1;
}

void openProject(const std::string& P, OpenReason reason) {
    int open = 0, slot = 0;
    for (int s = 1; s <= slotCount; ++s) {
        const ProjectRecord& r = projectSlots[size_t(s)];
        if (open == 0 && !r.name.empty() && r.path == P) open = s;
        if (slot == 0 && r.name.empty()) slot = s;
    }
    if (open == 0 && slot == 0) {
        // Five projects are open: another one would overwrite one of them. Told
        // before anything is touched, so the shown project keeps its picture,
        // tool and undo history.
        showMessage(lang(Text::OpenProjectTitle), lang(Text::FiveProjectsOpen), MessageKind::Notice);
        return;
    }

    announce(CoreEvent::ViewChanging);
    announce(CoreEvent::CommandStateChanged);
    loadBlankPages();
    if (P != lifecycle.lastShownPath) {
        keepStateOfActive();
        resetUndo();
    }

    if (open != 0) {
        activeSlot = open;
        showActiveAgain(false);
        return;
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
            return;
        }
        noticeReport(FatalReport::FileRead, P);
        restoreActiveView();
        return;
    }

    if (!librariesAccept(bytes)) {
        restoreActiveView();
        return;
    }
    ProjectRecord& record = projectSlots[size_t(slot)];
    ElementList& list = elementLists[size_t(slot)];
    const size_t cut = readProjectBytes(bytes.view(), P, record, list);
    lifecycle.diskStamps[size_t(slot)] = bytes.stamp;
    lifecycle.stampedPaths[size_t(slot)] = P;
    bytes = ProjectBytes{};
    showLoadedSlot(slot, false);
    tellCutTexts(cut);
}

bool openRecoveredProject(const std::string& stateFile, const std::string& projectPath) {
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
    keepStateOfActive();
    loadBlankPages();
    resetUndo();
    // The project's own file stays as it is until the user saves.
    const size_t cut =
        readProjectBytes(bytes.view(), projectPath, projectSlots[size_t(slot)], elementLists[size_t(slot)]);
    // The restored state is meant to replace the file as it is now.
    lifecycle.diskStamps[size_t(slot)] = fileStampOf(projectPath);
    lifecycle.stampedPaths[size_t(slot)] = projectPath;
    showLoadedSlot(slot, true);
    tellCutTexts(cut);
    return true;
}

void offerRecovery() {
    tellUnrecoverableStates();
    const std::vector<SessionEntry> offers = recovery.pending;
    for (const SessionEntry& e : offers) {
        const bool restore = askToRestore(e);
        // Still named by the record while it opens: a state that cannot be
        // opened (the reason has been shown) is offered again at the next
        // start rather than thrown away.
        if (restore && !openRecoveredProject(recoveredStatePath(e), e.projectPath)) continue;
        settleOffer(e, restore);
    }
}

void showProjectActiveAtCrash() {
    const std::string path = takeProjectActiveAtCrash();
    if (path.empty()) return;
    for (int s = 1; s <= slotCount; ++s) {
        const ProjectRecord& r = projectSlots[size_t(s)];
        if (!r.name.empty() && r.path == path) {
            if (s != activeSlot) openProject(path);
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

void undoLastEdit() {
    if (undoStep()) showSteppedHistory();
}

void redoLastEdit() {
    if (redoStep()) showSteppedHistory();
}

// ---- saving ----

namespace {

// Whether the file at `target` is no longer the one this program last read
// or wrote for the active project: another program (a second program folder,
// a checkout) wrote it since. A file that is gone loses nothing by a save.
bool changedElsewhere(const std::string& target) {
    const size_t slot = size_t(activeSlot);
    if (lifecycle.stampedPaths[slot] != target) return false;
    const FileStamp now = fileStampOf(target);
    return now.size >= 0 && now != lifecycle.diskStamps[slot];
}

bool saveUnderAnotherName();

}  // namespace

bool saveProject(SaveMode mode) {
    if (activeSlot == 0) return true;
    const ProjectRecord& r = activeRecord();
    std::string target = r.path;
    if (modifiedFlags[size_t(activeSlot)] == 0) return true;
    modifiedFlags[size_t(activeSlot)] = 0;
    announce(CoreEvent::CommandStateChanged);
    if (mode == SaveMode::AskWhenPreferred && preferenceValues.askBeforeSave == 1) {
        Answer answer = showMessage(lang(Text::SaveQuestionTitle),
                                 lang(Text::SaveQuestionProject) + NL + Q + r.name + Q + NL +
                                     lang(Text::SaveQuestionToFile) + NL + Q + target + Q + NL +
                                     lang(Text::SaveQuestionNow),
                                 MessageKind::Question);
        if (answer != Answer::Yes) {
            // Not saved: the changes are still unsaved, and a later close must
            // still ask about them (closing itself throws the slot away).
            modifiedFlags[size_t(activeSlot)] = 1;
            announce(CoreEvent::CommandStateChanged);
            return true;
        }
    }
    if (changedElsewhere(target)) {
        const Answer answer = showMessage(lang(Text::ChangedElsewhereTitle),
                                       lang(Text::ChangedElsewhereText) + NL + Q + target + Q + NL +
                                           lang(Text::ChangedElsewhereQuestion),
                                       MessageKind::Choice);
        if (answer != Answer::Yes) {
            // Not written over: the changes are still unsaved.
            modifiedFlags[size_t(activeSlot)] = 1;
            announce(CoreEvent::CommandStateChanged);
            return answer == Answer::No && saveUnderAnotherName();
        }
    }
    FileStamp stamp;
    const bool written = writeProjectFile(target, activeRecord(), activeList(), &stamp);
    if (written) {
        lifecycle.diskStamps[size_t(activeSlot)] = stamp;
        lifecycle.stampedPaths[size_t(activeSlot)] = target;
    }
    if (!written) {
        // The file on disk is the old one whole (atomic write): the changes
        // are still unsaved, and a later close must still ask about them.
        modifiedFlags[size_t(activeSlot)] = 1;
        announce(CoreEvent::CommandStateChanged);
        noticeReport(FatalReport::FileWrite, target);
    }
    refreshSessionRecord();
    return written;
}

void saveProjectAs() {
    if (activeSlot == 0) return;  // the shortcut works with no project open
    saveUnderAnotherName();
}

namespace {

bool saveUnderAnotherName() {
    std::string oldNotes = notesFileName(activeRecord().path);
    std::string chosen =
        uiChooseSaveFile(lang(Text::SaveAsTitle), joinPath(shell.projectsFolder, ""), lang(Text::SaveAsFilter));
    if (chosen.empty()) return false;
    chosen = withProjectExtension(chosen);
    if (fileSize(chosen) > 0) {
        const std::string question = lang(Text::SaveAsFileExists) + NL + lang(Text::SaveAsOverwriteQuestion);
        if (showMessage(lang(Text::SaveAsOverwriteTitle), question, MessageKind::Confirm) != Answer::Yes) return false;
    }
    const std::string oldPath = activeRecord().path;
    const int wasModified = modifiedFlags[size_t(activeSlot)];
    activeRecord().path = chosen;
    modifiedFlags[size_t(activeSlot)] = 1;
    const bool saved = saveProject(SaveMode::WithoutQuestion);
    // Save As asks again at the next save, whatever Save had switched off.
    preferenceValues.askBeforeSave = 1;
    if (!saved) {
        // Not written (saveProject told which file): the project stays where it was.
        activeRecord().path = oldPath;
        modifiedFlags[size_t(activeSlot)] = wasModified;
        announce(CoreEvent::CommandStateChanged);
        return false;
    }
    std::string failed;
    if (!copyNotes(oldNotes, chosen, failed)) {
        // The project is saved under its new name all the same, which is told
        // next; only its notes did not come along.
        noticeReport(failed == oldNotes ? FatalReport::FileRead : FatalReport::FileWrite, failed);
    }
    const ProjectRecord& r = activeRecord();
    showMessage(lang(Text::SaveAsDoneTitle),
                lang(Text::SaveAsDoneProject) + NL + Q + r.name + Q + NL + lang(Text::SaveAsDoneSavedTo) + NL + Q +
                    r.path + Q + NL + lang(Text::SaveAsDoneWorkingOn),
                MessageKind::Notice);
    return true;
}

}  // namespace

// ---- closing ----

void closeProject() {
    if (activeSlot == 0) return;
    announce(CoreEvent::ViewChanging);
    uiProjectListRemove(projectListRow(activeSlot));
    --openProjectCount;
    announce(CoreEvent::CommandStateChanged);
    if (!saveProject()) {
        // The user wanted the changes kept and they could not be written
        // (the reason has been told): the project stays open with them.
        uiProjectListInsert(projectListRow(activeSlot), activeRecord().name);
        ++openProjectCount;
        highlightActiveProject();
        announce(CoreEvent::CommandStateChanged);
        return;
    }
    activeRecord() = ProjectRecord{};
    activeList().clear();
    lifecycle.stampedPaths[size_t(activeSlot)].clear();
    modifiedFlags[size_t(activeSlot)] = 0;
    resetUndo();
    forgetSlot(activeSlot);
    if (openProjectCount > 0) {
        for (int s = 1; s <= slotCount; ++s) {
            if (!projectSlots[size_t(s)].name.empty()) {
                activeSlot = s;
                highlightActiveProject();
                openProject(projectSlots[size_t(s)].path);
                return;
            }
        }
    }
    uiShowCanvas(CanvasPicture::Empty);
    uiSetMainTitle(appTitle);
    activeSlot = 0;
    lifecycle.lastShownPath.clear();
    announce(CoreEvent::CommandStateChanged);
}

// ---- commands ----

void openProjectDialog() {
    if (openProjectCount >= 5) return;
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::string folder = readPrefText(pf, pref::projectsFolderToBrowse);
    closePreferences(pf);
    for (;;) {
        std::string chosen = uiChooseOpenFile(lang(Text::OpenProjectTitle),
                                              joinPath(folder, lang(Text::OpenProjectPattern)),
                                              lang(Text::OpenProjectFilter));
        if (chosen.empty()) return;
        if (!isFolder(chosen) && fileSize(chosen) > 0) {
            // Other open projects may hold unsaved work: an unreadable choice is told, not fatal.
            openProject(chosen, OpenReason::Chosen);
            return;
        }
    }
}

void openRecentEntry(int n) {
    if (n < 1 || n > 5) return;
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::string path = readPrefText(pf, pref::recent, n);
    closePreferences(pf);
    if (!path.empty()) openProject(path, OpenReason::Recent);
}

void projectListClicked(int row) {
    if (openProjectCount <= 0) return;
    const int slot = projectListSlot(row);
    if (slot != 0) openProject(projectSlots[size_t(slot)].path);
}

void newProjectCommand() {
    if (openProjectCount >= 5) return;
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::vector<std::string> drafters = readDrafters(pf);
    closePreferences(pf);
    std::string name, drafter;
    if (!runNewProjectDialog(drafters, name, drafter)) return;
    // Both end up as one line of the project file, and the drafter as one line
    // of the preferences file.
    name = singleLine(name, LineEnds::CrLfNul);
    drafter = singleLine(drafter, LineEnds::CrLfNul);

    // Preferences that cannot be read or written now end the command before
    // anything is made: they would fail again for the recent list.
    if (!requirePreferences(pf)) return;
    rememberDrafter(pf, drafter);
    std::string folder = readPrefText(pf, pref::projectsFolderToBrowse);
    if (!closePreferences(pf)) {
        noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        return;
    }

    bool named = projectNamePassesFileCheck(name);
    std::string title = named ? lang(Text::NewProjectFileTitle) : lang(Text::NewProjectFileNameTitle);
    std::string preset =
        joinPath(folder, named ? name + lang(Text::NewProjectFileExtension)
                               : "Projekt_" + todayUnderscored() + lang(Text::NewProjectFileNameExtension));
    std::string chosen;
    for (;;) {
        chosen = uiChooseSaveFile(title, preset, "");
        if (chosen.empty()) return;
        // The question is about the file that will be written: "plan" becomes
        // "plan.vql", and an existing "plan.vql" must not vanish unasked.
        chosen = withProjectExtension(chosen);
        if (fileSize(chosen) <= 0) break;
        std::string question = named
            ? lang(Text::NewProjectFileExistsBefore) + Q + fileNameOf(chosen) + Q + lang(Text::NewProjectFileExistsAfter) +
                  NL + lang(Text::NewProjectWillBeReplaced) + NL + lang(Text::NewProjectOverwriteQuestion)
            : lang(Text::NewProjectFileNameExistsBefore) + Q + fileNameOf(chosen) + Q +
                  lang(Text::NewProjectFileNameExistsAfter) + NL + lang(Text::NewProjectFileNameWillBeReplaced) + NL +
                  lang(Text::NewProjectFileNameOverwriteQuestion);
        const Text title = named ? Text::NewProjectOverwriteTitle : Text::NewProjectFileNameOverwriteTitle;
        if (showMessage(lang(title), question, MessageKind::Question) == Answer::Yes) break;
    }
    ProjectRecord record{name, chosen, drafter, "1", "1", todayDotted(), todayDotted()};
    if (!writeProjectFile(chosen, record, ElementList{})) {
        noticeReport(FatalReport::FileWrite, chosen);
        return;
    }
    openProject(chosen);
}
