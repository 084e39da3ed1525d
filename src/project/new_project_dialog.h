// The two-step new-project dialog: first the project name, then the drafter,
// offered from the drafters the preferences file keeps. The record is what
// the window shows; the toolkit side copies the two fields into it as the
// user types and forwards OK, cancel and the keys to the procedures here.
#pragma once
#include <string>
#include <vector>

#include "base/dialog.h"

struct NewProjectDialogState {
    DialogFrame frame;
    std::string title;                   // the window title; the first step is told by it
    std::string caption;                 // the text above the field
    bool drafterStep = false;            // the drafter box shows instead of the name field
    std::string nameField;               // what the name field holds
    std::string drafterField;            // what the drafter box holds
    std::vector<std::string> drafters;   // the drafter box's items
    bool okEnabled = false;
    std::string projectName;             // remembered between the two steps
    bool done = false;                   // the dialog has closed
    bool accepted = false;               // closed by the second OK
};
extern NewProjectDialogState newProjectDialog;

// Runs the dialog until it closes: true with the name and drafter when the
// second step was confirmed, false when cancelled.
bool runNewProjectDialog(const std::vector<std::string>& drafters, std::string& name, std::string& drafter);

// The record for a new dialog (step one), without showing anything.
void startNewProjectDialog(const std::vector<std::string>& drafters);
// A field changed (its new text is already in the record).
void newProjectDialogFieldChanged();
// The OK button: the first step moves on to the drafter, the second closes.
void newProjectDialogOk();
void newProjectDialogCancel();
// Return (acts as OK when the visible field holds text) and Escape.
void newProjectDialogReturnKey();
void newProjectDialogEscapeKey();
