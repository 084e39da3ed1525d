// The preferences file: groups, keys and comments, read leniently and written
// back whole (with a byte-order mark) only when something was written.
// Lines that are neither group header, comment nor key line are kept as they
// are and survive a rewrite.
#pragma once
#include <functional>
#include <string>

// The preference values the program keeps for the whole run once start-up
// has read them.
struct PreferenceValues {
    int mainWindowX = 0;
    int mainWindowY = 0;
    int mouseInGridUnits = 1;  // the pointer readout in grid units rather than pixels
    int askBeforeSave = 1;     // Save asks before overwriting the project file
};
extern PreferenceValues preferenceValues;

// Opens `shell.preferencesFile` (or `path` when given). Opening while a file is
// open closes that one first. False when the file cannot be read; callers
// that must have it raise the fatal file-read report themselves.
bool openPreferences(const std::string& path = "");
// Starts a new empty file for `path` (default `shell.preferencesFile`); it is
// written on close. False when the file cannot be created.
bool createPreferences(const std::string& path = "");
void selectGroup(const std::string& name);
long long readInteger(const std::string& key, long long defaultValue);
std::string readText(const std::string& key, const std::string& defaultValue);
void writeInteger(const std::string& key, long long value);
void writeText(const std::string& key, const std::string& value);
// Inserted directly after the line written last since opening; before any
// other write, at the end of the selected group.
void writeComment(const std::string& text);
// Writes the file back (atomically) when anything was written since opening.
// False when that write failed.
bool closePreferences();
bool preferencesOpen();

// Creates `shell.preferencesFile` with the content of a first run: the window
// defaults, the tool defaults, the project group naming
// the two absolute folders, and the drafters group. Also sets the shell
// values that content implies (window at 0,0, pointer readout in grid units,
// ask before saving). The text tool's font is settled by `chooseFont`
// (preset with "Arial" and 10) at its place in the sequence: only once the
// file could be created, so an unwritable folder is reported before any font
// question. False when the file cannot be written.
bool writeFirstRunPreferences(const std::string& projectsFolder, const std::string& finishedFolder,
                              const std::function<void(std::string& name, int& size)>& chooseFont);

// Reads the start-up values of an already open preferences file into
// `shell` (main window position, pointer readout, ask before saving) and
// settles `shell.projectsFolder` and `shell.finishedFolder`, writing corrected
// folders (and clearing the recent projects) when the stored ones no longer
// fit. The caller opens and closes the file.
void readStartupPreferences();
