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
#include "project/recovery.h"
#include "project/undo.h"
#include "render/renderer.h"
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

// The preferences an action the user started needs; a file that cannot be
// read is told, and false tells the caller to stop before changing anything.
bool requirePreferences(PreferencesFile& pf) {
    if (openPreferences(pf)) return true;
    noticeReport(FatalReport::FileRead, shell.preferencesFile);
    return false;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) { return foldCase(a) < foldCase(b); }

}  // namespace

FallbackFont readFallbackFont() {
    // A preferences file that cannot be read leaves the defaults standing in:
    // ending the program over a font would lose every unsaved project.
    FallbackFont fallback;
    PreferencesFile pf;
    if (openPreferences(pf)) {
        fallback.size = readPref(pf, pref::textFontSize);
        fallback.name = readPrefText(pf, pref::textFontName);
        closePreferences(pf);
    }
    return fallback;
}

void redrawPage() { renderPage(readFallbackFont()); }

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

std::string filePart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    if (record.name.empty()) record.name = filePart(record.path);  // a slot without a name counts as free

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
    if (!readLibraryNames(libraries)) {
        noticeReport(FatalReport::Database, lastCatalogueError());
        return false;
    }
    const ProjectCheck check =
        withHeader ? checkProjectBytes(bytes, libraries) : checkElementBytes(bytes, libraries);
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

void openProject(const std::string& P) {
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
        showMessage(lang(Text::OpenProjectTitle), lang(Text::FiveProjectsOpen), msgNotice);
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

    if (lifecycle.reloadingAtStart != 1) updateRecentList(P);

    ProjectBytes bytes;
    if (!loadProjectBytes(P, bytes)) {
        if (lifecycle.openingRecentEntry == 1 || lifecycle.reloadingAtStart == 1) {
            if (lifecycle.reloadingAtStart == 1) {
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
                        msgNotice);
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

bool saveProject() {
    if (activeSlot == 0) return true;
    const ProjectRecord& r = activeRecord();
    std::string target = r.path;
    if (modifiedFlags[size_t(activeSlot)] == 0) return true;
    modifiedFlags[size_t(activeSlot)] = 0;
    announce(CoreEvent::CommandStateChanged);
    if (preferenceValues.askBeforeSave == 1) {
        int answer = showMessage(lang(Text::SaveQuestionTitle),
                                 lang(Text::SaveQuestionProject) + NL + Q + r.name + Q + NL +
                                     lang(Text::SaveQuestionToFile) + NL + Q + target + Q + NL +
                                     lang(Text::SaveQuestionNow),
                                 309);
        if (answer != 6) {
            // Not saved: the changes are still unsaved, and a later close must
            // still ask about them (closing itself throws the slot away).
            modifiedFlags[size_t(activeSlot)] = 1;
            announce(CoreEvent::CommandStateChanged);
            return true;
        }
    }
    if (changedElsewhere(target)) {
        const int answer = showMessage(lang(Text::ChangedElsewhereTitle),
                                       lang(Text::ChangedElsewhereText) + NL + Q + target + Q + NL +
                                           lang(Text::ChangedElsewhereQuestion),
                                       311);
        if (answer != 6) {
            // Not written over: the changes are still unsaved.
            modifiedFlags[size_t(activeSlot)] = 1;
            announce(CoreEvent::CommandStateChanged);
            return answer == 7 && saveUnderAnotherName();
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
        if (showMessage(lang(Text::SaveAsOverwriteTitle), question, 310) != 6) return false;
    }
    const std::string oldPath = activeRecord().path;
    const int wasModified = modifiedFlags[size_t(activeSlot)];
    activeRecord().path = chosen;
    modifiedFlags[size_t(activeSlot)] = 1;
    preferenceValues.askBeforeSave = 0;
    const bool saved = saveProject();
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
                msgNotice);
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
            lifecycle.openingRecentEntry = 1;
            openProject(chosen);
            lifecycle.openingRecentEntry = 0;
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
    lifecycle.openingRecentEntry = 1;
    if (!path.empty()) openProject(path);
    lifecycle.openingRecentEntry = 0;
}

void projectListClicked(int row) {
    if (openProjectCount <= 0) return;
    const int slot = projectListSlot(row);
    if (slot != 0) openProject(projectSlots[size_t(slot)].path);
}

std::vector<std::string> readDrafters(PreferencesFile& pf) {
    std::vector<std::string> names;
    for (int k = 1; k < 100000; ++k) {
        std::string v = readPrefText(pf, pref::drafter, k);
        if (v == pref::drafter.fallback) break;
        names.push_back(v);
    }
    return names;
}

void rememberDrafter(PreferencesFile& pf, const std::string& drafter) {
    for (int k = 1; k < 100000; ++k) {
        std::string v = readPrefText(pf, pref::drafter, k);
        if (v == drafter) return;
        if (v == pref::drafter.fallback) {
            writePrefText(pf, pref::drafter, drafter, k);
            std::vector<std::string> names = readDrafters(pf);
            std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
            for (size_t i = 0; i < names.size(); ++i) writePrefText(pf, pref::drafter, names[i], int(i + 1));
            return;
        }
    }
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
            ? lang(Text::NewProjectFileExistsBefore) + Q + filePart(chosen) + Q + lang(Text::NewProjectFileExistsAfter) +
                  NL + lang(Text::NewProjectWillBeReplaced) + NL + lang(Text::NewProjectOverwriteQuestion)
            : lang(Text::NewProjectFileNameExistsBefore) + Q + filePart(chosen) + Q +
                  lang(Text::NewProjectFileNameExistsAfter) + NL + lang(Text::NewProjectFileNameWillBeReplaced) + NL +
                  lang(Text::NewProjectFileNameOverwriteQuestion);
        const Text title = named ? Text::NewProjectOverwriteTitle : Text::NewProjectFileNameOverwriteTitle;
        if (showMessage(lang(title), question, 309) == 6) break;
    }
    ProjectRecord record{name, chosen, drafter, "1", "1", todayDotted(), todayDotted()};
    if (!writeProjectFile(chosen, record, ElementList{})) {
        noticeReport(FatalReport::FileWrite, chosen);
        return;
    }
    openProject(chosen);
}

// ---- recent list ----

std::string recentDisplayText(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (folder.size() <= 30) return path;
    return path.substr(0, 6) + "..." + folder.substr(folder.size() - 25) + file;
}

std::vector<RecentItem> startupRecentItems(PreferencesFile& pf) {
    std::vector<RecentItem> items;
    for (int k = 1; k <= 5; ++k) {
        // Only a key that is there and empty shows as empty.
        if (readPrefTextOr(pf, pref::recent, std::to_string(k) + ":", k).empty()) {
            items.push_back({lang(Text::MenuRecentEmpty), false});
        } else {
            items.push_back({recentDisplayText(readPrefText(pf, pref::recent, k)), true});
        }
    }
    return items;
}

void updateRecentList(const std::string& P) {
    // A list that cannot be kept is told and the project opens all the same;
    // the menu goes on showing what the file holds.
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::string R[6];
    for (int k = 1; k <= 5; ++k) R[k] = readPrefText(pf, pref::recent, k);
    if (R[2] == P) std::swap(R[1], R[2]);
    else if (R[3] == P) std::swap(R[1], R[3]);
    else if (R[4] == P) std::swap(R[1], R[4]);
    else if (R[5] == P) std::swap(R[1], R[5]);
    else if (R[1] != P) {
        if (!R[4].empty() && R[4] != P && R[4] != R[5]) R[5] = R[4];
        if (!R[3].empty() && R[3] != P && R[3] != R[4]) R[4] = R[3];
        if (!R[2].empty() && R[2] != P && R[2] != R[3]) R[3] = R[2];
        if (!R[1].empty() && R[1] != P && R[1] != R[2]) R[2] = R[1];
    }
    R[1] = P;
    for (int k = 1; k <= 5; ++k) writePrefText(pf, pref::recent, R[k], k);
    if (!closePreferences(pf)) {
        noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        return;
    }
    for (int k = 1; k <= 5; ++k) {
        const CommandId item = CommandId(cmdRecent1 + k - 1);
        bool used = !R[k].empty();
        uiSetMenuItemCaption(item, used ? recentDisplayText(R[k]) : "<leer>");
        uiSetMenuItemEnabled(item, used);
    }
}
