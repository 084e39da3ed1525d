// The folder layout and the language table, fixed at start-up for the whole
// run. One instance, `shell`.
#pragma once
#include <string>
#include <array>
#include <string_view>

#include "base/paths.h"
#include "base/text_ids.h"

inline constexpr const char* appTitle = "Vorquill 2.0 Beta 1";
inline constexpr int languageSlots = 532;

struct ShellState {
    // Folder layout; every folder ends with "/".
    std::string programFolder;
    std::string dataFolder;
    std::string symbolFolder;
    std::string snapshotFolder;
    std::string projectsFolder;
    std::string finishedFolder;
    std::string imagesFolder;
    std::string preferencesFile;
    std::string languageFile;
    std::string helpFile;
    std::string pageClipboardFile;

    std::array<std::string, languageSlots> languageTable;
};

extern ShellState shell;

// Computes every folder and file path from the program folder (with or without a trailing "/").
void setProgramFolder(const std::string& folder);

// The projects and finished-projects folders the user chose (the program
// folder's own ones until then). The only writer of both, so that start-up,
// the preferences and the settings dialog cannot leave them half changed.
void setWorkFolders(const std::string& projects, const std::string& finished);

// The folder of the running executable, with a trailing "/".
std::string executableFolder();

// Whether `name` can stand as one folder or file name inside a program
// folder: not empty, not "." or "..", no "/" and no control character.
// Symbol and library names come from project files, the page clipboard and
// the catalogue database; any other name would build a path that leads out
// of the symbol library, so no path is built from it.
bool isPlainName(std::string_view name);

// Language entry n; "" for anything outside 1 .. languageSlots - 1.
const std::string& lang(int n);
// The same entry by its name in the language sources. Code that works out a
// number (a row of a range, a caption kept in a table) starts from a name too:
// lang(int(Text::SettingsRowGeneral) + k).
inline const std::string& lang(Text entry) { return lang(static_cast<int>(entry)); }
