#include "project/new_project_dialog.h"

#include "base/resets.h"
#include "base/shell.h"
#include "base/ui.h"

NewProjectDialogState newProjectDialog;

namespace {
void resetNewProjectDialog() { newProjectDialog = NewProjectDialogState{}; }
[[maybe_unused]] const bool newProjectResetRegistered = registerReset("new project dialog", resetNewProjectDialog);
}  // namespace

void startNewProjectDialog(const std::vector<std::string>& drafters) {
    NewProjectDialogState& d = newProjectDialog;
    d = NewProjectDialogState{};
    d.title = lang(Text::NewProjectTitle);
    d.caption = lang(Text::NewProjectNamePrompt);
    d.drafters = drafters;
}

static const std::string& visibleField() {
    const NewProjectDialogState& d = newProjectDialog;
    return d.drafterStep ? d.drafterField : d.nameField;
}

void newProjectDialogFieldChanged() {
    newProjectDialog.okEnabled = !visibleField().empty();
    uiDialogSync(DialogId::NewProject);
}

static void closeDialog(bool accepted) {
    NewProjectDialogState& d = newProjectDialog;
    d.accepted = accepted;
    d.done = true;
}

void newProjectDialogOk() {
    NewProjectDialogState& d = newProjectDialog;
    if (!d.frame.shown || d.done) return;
    // The step is told by the title, which opens as entry 13: a language file
    // gives 13 and 19 the same text.
    if (d.title == lang(Text::NewProjectFirstStepTitle)) {
        d.projectName = d.nameField;
        d.nameField.clear();
        d.drafterStep = true;
        d.caption = lang(Text::NewProjectDrafterPrompt);
        d.title = lang(Text::NewProjectDrafterTitle);
        d.okEnabled = false;
        uiDialogSync(DialogId::NewProject);
        uiDialogFocus(DialogId::NewProject);
        return;
    }
    closeDialog(true);
}

void newProjectDialogCancel() {
    if (!newProjectDialog.frame.shown || newProjectDialog.done) return;
    closeDialog(false);
}

void newProjectDialogReturnKey() {
    if (!visibleField().empty()) newProjectDialogOk();
}

void newProjectDialogEscapeKey() { newProjectDialogCancel(); }

bool runNewProjectDialog(const std::vector<std::string>& drafters, std::string& name, std::string& drafter) {
    startNewProjectDialog(drafters);
    NewProjectDialogState& d = newProjectDialog;
    dialogCreate(DialogId::NewProject, d.frame);
    uiDialogRunModal(DialogId::NewProject, d.done);
    // The dialog is made anew for every New command.
    dialogDestroy(DialogId::NewProject, d.frame);
    if (!d.accepted) return false;
    name = d.projectName;
    drafter = d.drafterField;
    return true;
}
