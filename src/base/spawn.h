// Other programs started without waiting: the help viewer, and the symbol
// editor from the main program. Their ends are only reaped.
#pragma once
#include <string>
#include <vector>

// Starts argv[0] (looked up on the search path when `searchPath`) in the
// program folder; false when it could not be started.
bool startDetached(const std::vector<std::string>& argv, bool searchPath);

// Starts the help viewer on the help file at the page of `topic`; a viewer
// that cannot start is told, not fatal.
void runHelpViewer(const std::string& topic);
