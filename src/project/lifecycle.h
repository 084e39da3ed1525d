// Opening, switching, saving and closing projects, the recent-projects list
// and the new-project dialog's file handling. The undo history is undo.h's.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "base/ui.h"
#include "model/model.h"
#include "project/edits.h"
#include "project/recent.h"
#include "render/page_redraw.h"
#include "settings/preferences.h"

struct LifecycleState {
    // Per slot, the project file as this program last read or wrote it, and
    // under which path: a save that finds another file there asks first.
    std::array<FileStamp, slotCount + 1> diskStamps{};
    std::array<std::string, slotCount + 1> stampedPaths{};
    std::string lastShownPath;
    int pageClipboardFull = 0;  // the page clipboard file holds a page
};
extern LifecycleState lifecycle;

void resetLifecycle();


// Why a project is opened, which decides how a file that cannot be read is
// told and whether the recent list follows.
enum class OpenReason {
    Chosen,         // from the open chooser: a missing file is told as not found
    Recent,         // a recent entry: the same
    ReloadAtStart,  // the project of the last run: the recent list stays, a missing one is forgotten
    Switch,         // any other: the open-projects list, a new project, the hand-over after a close
};

// The lifecycle is the only writer of the active slot, the open count, the
// modified flags and the shown page and page count of the active project
// (model/model.h holds them).

// Shows the project at `path`: re-activates it when it is already open,
// otherwise loads it into a free slot.
void openProject(const std::string& path, OpenReason reason = OpenReason::Switch);
// The page the active project shows and the number of its pages, as
// decimal text in its record; shown by the next redraw.
void setShownPage(int page);
void setPageCount(int count);
// A project read into `slot` by a program that shows nothing (the
// command-line export) is the one open and active project.
void activateReadSlot(int slot);
// Shows the active project again after its pages were added, deleted or
// filled: as opening it again, but the change is an edit, marked modified
// and recorded as a new undo snapshot (marked only when asked: a change just
// saved is not).
void showActiveProjectAfterEdit(bool markAsModified = true);
// The window title of the active project shown again, with its page and
// page count as they are now (after undo or redo changed them).
void showProjectTitle();
// The open-projects list has one row per open project in slot order: the row
// (counted from 1) of an open slot, and the open slot of a row (0: none).
int projectListRow(int slot);
int projectListSlot(int row);
// The row of the active project is the highlighted one.
void highlightActiveProject();
// Opens the state kept by crash recovery as the project at `projectPath`,
// marked modified; the project's own file is not touched. False when it is
// not opened: silently when that project is open already or no slot is free,
// with the reason shown when the state cannot be read or the check an open
// makes refuses it.
bool openRecoveredProject(const std::string& stateFile, const std::string& projectPath);
// The check opening a project makes, on the page clipboard's element blocks:
// false, after its message, when a symbol's library is not installed or a
// name could lead out of the library.
bool pastedElementsAccepted(std::string_view elementBlocks);
// With the main window up: tells which projects' unsaved edits cannot be
// restored, then asks, per project with an intact state, whether to restore
// it. Yes opens it marked modified; No discards the kept state.
void offerRecovery();
// At the end of the start: the restored project that was shown when the
// last run ended is shown again, whatever was opened after it.
void showProjectActiveAtCrash();
// One step back or forward in the history of the active project, shown and
// marked modified; nothing at either end.
void undoLastEdit();
void redoLastEdit();
enum class SaveMode {
    AskWhenPreferred,  // asks first when the preferences say so
    WithoutQuestion,   // the user has already said where and that it is saved
};

// Saves the active project when it is modified (asking first when `mode`
// and the preferences say so). False when the changes stay unsaved although the user
// wanted them kept: the file could not be written (the user has been told),
// or another program changed it and the user cancelled or the save under
// another name did not go through.
bool saveProject(SaveMode mode = SaveMode::AskWhenPreferred);
void saveProjectAs();
// Closes the active project, asking about unsaved changes; a project whose
// changes were to be saved and were not (saveProject answered false) stays
// open.
void closeProject();

// Commands.
// cmdOpenProject: asks for a project file again and again until one that is
// no folder and not empty is chosen or the chooser is cancelled.
void openProjectDialog();
void newProjectCommand();     // cmdNewProject
void openRecentEntry(int n);  // cmdRecent1..cmdRecent5: n = 1..5
// A left click on row `row` (counted from 1) of the open-projects list.
void projectListClicked(int row);

// Helpers shared with the dialogs.
bool projectNamePassesFileCheck(const std::string& name);
std::string withProjectExtension(const std::string& path);  // appends ".vql" unless it ends so exactly
