// Helpers for tests that need files: a fresh temporary folder per test and a
// program folder laid out like the installed one.
#pragma once
#include <string>

// A new empty folder under the system's temporary folder; removed by removeTree.
std::string makeTempFolder();
void removeTree(const std::string& path);
// A copy of the built program folder in a new temporary folder (path ends in "/").
std::string copyProgramFolder();
void writeTextFile(const std::string& path, const std::string& bytes);
std::string readTextFile(const std::string& path);
// Resets the shell, model and canvas globals to their start-up state and
// points the folder layout at `programFolder`.
void resetShell(const std::string& programFolder);
