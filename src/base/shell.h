// Global state of the application shell: folder layout, language table and
// the flags that the shell's Parts share. One instance, `shell`, lives for the run.
#pragma once
#include <string>
#include <array>

inline constexpr const char* appTitle = "Vorquill 2.0 Beta 1";
inline constexpr int languageSlots = 407;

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

    int pageClipboardFull = 0;
    int reloadingAtStart = 0;

    int quitRequested = 0;
    int shutdownRunning = 0;  // the shutdown has begun; turns inside its questions must not begin it again
    int previewShown = 0;
    int selectionActive = 0;
    int clipboardFull = 0;
    int messageResult = 0;

    int undoPosition = 0;
    int undoCount = 0;
};

extern ShellState shell;

// Computes every folder and file path from the program folder (with or without a trailing "/").
void setProgramFolder(const std::string& folder);

// Language entry n; "" for anything outside 1..406.
const std::string& lang(int n);
