#include "project/lifecycle.h"

// Project files arrive with the project subsystem; until then nothing can be
// opened, so there is nothing to show or close either.
void openProject(const std::string&) {}
void closeProject() {}
