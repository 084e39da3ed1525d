// The project commands that ask the user: the choosers, the questions and
// the messages around opening, saving, saving as, closing and making a
// project, and the offer of crash recovery at start. What is done with the
// answers is the session's (project/session.h), which asks nothing itself.
#pragma once
#include <string>

#include "project/session.h"

// Shows the project at `path` (see sessionOpen); with five projects open and
// this one not among them, tells so and changes nothing.
void openProject(const std::string& path, OpenReason reason = OpenReason::Switch);
// Saves the active project when it is modified (asking first when `mode`
// and the preferences say so). False when the changes stay unsaved although
// the user wanted them kept: the file could not be written (the user has
// been told), or another program changed it and the user cancelled or the
// save under another name did not go through.
bool saveProject(SaveMode mode = SaveMode::AskWhenPreferred);
void saveProjectAs();  // cmdSaveAs
// Closes the active project, asking about unsaved changes; a project whose
// changes were to be saved and were not (saveProject answered false) stays
// open.
void closeProject();
// cmdOpenProject: asks for a project file again and again until one that is
// no folder and not empty is chosen or the chooser is cancelled.
void openProjectDialog();
void newProjectCommand();     // cmdNewProject
void openRecentEntry(int n);  // cmdRecent1..cmdRecent5: n = 1..5
// A left click on row `row` (counted from 1) of the open-projects list.
void projectListClicked(int row);
// With the main window up: tells which projects' unsaved edits cannot be
// restored, then asks, per project with an intact state, whether to restore
// it. Yes opens it marked modified; No discards the kept state.
void offerRecovery();
