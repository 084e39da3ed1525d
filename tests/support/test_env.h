// Helpers for tests that need files: a fresh temporary folder per test and a
// program folder laid out like the installed one.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "model/model.h"

// A new empty folder under the system's temporary folder; removed by removeTree.
std::string makeTempFolder();
void removeTree(const std::string& path);
// A copy of the built program folder in a new temporary folder (path ends in "/").
std::string copyProgramFolder();
void writeTextFile(const std::string& path, const std::string& bytes);
std::string readTextFile(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> folderEntries(const std::string& folder);

// While one lives, no regular file of this process grows: every write that
// would make a file longer fails (also for root, whom no permission stops).
// With `limit`, only writes past that many bytes of a file fail: a nearly
// full disk that still takes small files.
struct FileWritesFail {
    explicit FileWritesFail(long long limit = 0);
    ~FileWritesFail();
    FileWritesFail(const FileWritesFail&) = delete;
    FileWritesFail& operator=(const FileWritesFail&) = delete;
};
// While one lives, every database this process opens is full: a connection
// may not grow its file beyond the pages it has when it is opened, so a write
// that needs another page fails as on a full disk (SQLITE_FULL).
struct DatabaseFull {
    DatabaseFull();
    ~DatabaseFull();
    DatabaseFull(const DatabaseFull&) = delete;
    DatabaseFull& operator=(const DatabaseFull&) = delete;
};
// Resets the shell, model and canvas globals to their start-up state and
// points the folder layout at `programFolder`.
void resetShell(const std::string& programFolder);

// A fresh copy of the program folder started as the program starts (through
// the scripted toolkit), with the canvas, session and command hooks reset
// and no message left over. Returns the folder.
std::string startFreshProgram();
// Creates and opens a project through the New command, its dialog and its
// file chooser: `name` drawn by `drafter`, written to `path`.
void createProject(const std::string& name, const std::string& path, const std::string& drafter = "Anna");
// An edit of the active project as the drawing tools finish one: a line on
// page 1 at `x`, an undo snapshot, the project marked modified.
void editWithLine(int x);
// Creates and opens the project "Plan", drawn by "Anna", as
// Projects/plan.vql of `programFolder` through the New command.
void openNewProject(const std::string& programFolder);

// An element of page `page` (catalogue name = kind) with the fields most
// tests need; the number is left to the redraw.
DrawingElement makeElement(const std::string& kind, int x1, int y1, int x2 = 0, int y2 = 0,
                           const std::string& form = "", const std::string& style = "",
                           const std::string& size = "", int variant = 1, int page = 1);

// A project's record fields and then its elements, one line of all thirteen
// fields each: two states compared field by field show which field differs.
std::vector<std::string> projectFields(const ProjectRecord& record, const ElementList& list);
// The same of the snapshot or project file at `path` as stored (path and
// opened date from the file); {"<unreadable>"} when it cannot be read.
std::vector<std::string> projectFileFields(const std::string& path);

// The names in a folder, without "." and ".."; {"<no folder>"} when it cannot be read.
std::set<std::string> filesIn(const std::string& folder);
