#include "project/core_reset.h"

#include "base/events.h"
#include "base/shell.h"
#include "model/model.h"
#include "project/session.h"
#include "project/new_project_dialog.h"
#include "project/project_windows.h"
#include "project/recent.h"
#include "project/recovery.h"
#include "project/undo.h"
#include "settings/preferences.h"

void resetCoreState() {
    shell = ShellState{};
    preferenceValues = PreferenceValues{};
    resetModel();
    undoState = UndoState{};
    resetRecovery();
    resetSession();
    resetRecentList();
    newProjectDialog = NewProjectDialogState{};
    resetProjectWindows();
    clearListeners();
}

void installProjectListeners() { listen(CoreEvent::ProjectModified, refreshSessionRecord); }
