// The session of open projects: opening (with a reason), opening a state
// crash recovery kept, switching, showing a page, showing again after an
// edit, saving (with a mode), saving as and closing. These are the steps the
// project commands (app/project_commands.h) put together with their choosers
// and questions; nothing here asks the user. The undo history and crash
// recovery are reached through history.h only.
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

struct SessionState {
    // Per slot, the project file as this program last read or wrote it, and
    // under which path: a save that finds another file there asks first.
    std::array<FileStamp, slotCount + 1> diskStamps{};
    std::array<std::string, slotCount + 1> stampedPaths{};
    std::string lastShownPath;
    int pageClipboardFull = 0;  // the page clipboard file holds a page
};
extern SessionState session;

void resetSession();


// Why a project is opened, which decides how a file that cannot be read is
// told and whether the recent list follows.
enum class OpenReason {
    Chosen,         // from the open chooser: a missing file is told as not found
    Recent,         // a recent entry: the same
    ReloadAtStart,  // the project of the last run: the recent list stays, a missing one is forgotten
    Switch,         // any other: the open-projects list, a new project, the hand-over after a close
};

// The session is the only writer of the active slot, the open count, the
// modified flags and the shown page and page count of the active project
// (model/model.h holds them).

enum class OpenOutcome {
    Shown,
    NotShown,    // the file could not be read or was refused; the reason has been shown
    NoFreeSlot,  // five other projects are open: nothing was touched, telling so is the caller's
};
// Shows the project at `path`: re-activates it when it is already open,
// otherwise loads it into a free slot.
OpenOutcome sessionOpen(const std::string& path, OpenReason reason = OpenReason::Switch);
// Shows the open project in `slot` (nothing for a free one).
void sessionSwitch(int slot);
// The page the active project shows and the number of its pages, as
// decimal text in its record; shown by the next redraw.
void sessionShowPage(int page);
void sessionSetPageCount(int count);
// A project read into `slot` by a program that shows nothing (the
// command-line export) is the one open and active project.
void activateReadSlot(int slot);
// Shows the active project again after its pages were added, deleted or
// filled: as opening it again, but the change is an edit, marked modified
// and recorded as a new undo snapshot (marked only when asked: a change just
// saved is not).
void sessionAfterEdit(bool markAsModified = true);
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
// marked modified; the project's own file is not touched. `projectStamp` is
// the file as the crashed run last read or wrote it: the first save asks
// when the file is no longer that one. False when it is not opened: silently
// when that project is open already or no slot is free, with the reason
// shown when the state cannot be read or the check an open makes refuses it.
bool sessionOpenRecovered(const std::string& stateFile, const std::string& projectPath,
                          const FileStamp& projectStamp);
// The check opening a project makes, on the page clipboard's element blocks:
// false, after its message, when a symbol's library is not installed or a
// name could lead out of the library.
bool pastedElementsAccepted(std::string_view elementBlocks);
// At the end of the start: the restored project that was shown when the
// last run ended is shown again, whatever was opened after it.
void showProjectActiveAtCrash();
// One step back or forward in the history of the active project, shown and
// marked modified; nothing at either end.
void sessionUndo();
void sessionRedo();
enum class SaveMode {
    AskWhenPreferred,  // asks first when the preferences say so
    WithoutQuestion,   // the user has already said where and that it is saved
};

// Saving the active project, in steps around the questions the command asks
// (app/project_commands.h). The start takes the modified flag down when
// there is something to save and says whether the user is to be asked first;
// the changes stay unsaved (the flag goes up again) when the answer is no or
// the file changed elsewhere and is not to be written over; the write tells
// a file it could not write and leaves the project modified then.
enum class SaveStart { NothingToSave, AskFirst, Write };
SaveStart sessionBeginSave(SaveMode mode);
void sessionKeepUnsaved();
// Whether the active project's file is no longer the one this program last
// read or wrote for it.
bool sessionFileChangedElsewhere();
// False when the file could not be written.
bool sessionWriteSave();
// Saving under another name: the project moves to `path` and is saved there
// (sessionBeginSave with SaveMode::WithoutQuestion and the steps after it);
// the end takes it back where it was when that save did not go through, and
// answers whether it did.
struct SaveAsStart {
    std::string oldNotes;  // the notes file of the old name, to be copied along
    std::string oldPath;
    int wasModified = 0;
};
SaveAsStart sessionBeginSaveAs(const std::string& path);
bool sessionEndSaveAs(const SaveAsStart& start, bool saved);
// Closing the active project, in steps around saving it: it leaves the list,
// then either stays open (its changes were to be saved and were not) or is
// thrown away, the first other open project shown in its place.
void sessionBeginClose();
void sessionKeepOpen();
void sessionClose();

// Helpers shared with the dialogs.
bool projectNamePassesFileCheck(const std::string& name);
std::string withProjectExtension(const std::string& path);  // appends ".vql" unless it ends so exactly
