// Opening, switching, saving and closing projects.
#pragma once
#include <string>

// Shows the project at `path`: re-activates it when it is already open,
// otherwise loads it into a free slot.
void openProject(const std::string& path);
// Closes the active project, asking about unsaved changes.
void closeProject();
