// The preferences file: groups, keys and comments, read leniently and written
// back whole (with a byte-order mark) only when something was written.
// Lines that are neither group header, comment nor key line are kept as they
// are and survive a rewrite.
//
// Every access works on its own record of the file, so code that opens the
// file inside a nested loop (a dialog, say) cannot close, redirect or lose the
// writes of an outer caller that still has it open. Two records open on the
// same file are independent: each reads the file when it is opened and writes
// its own lines back when it is closed.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The preference values the program keeps for the whole run once start-up
// has read them.
struct PreferenceValues {
    int mainWindowX = 0;
    int mainWindowY = 0;
    int mouseInGridUnits = 1;  // the pointer readout in grid units rather than pixels
    int askBeforeSave = 1;     // Save asks before overwriting the project file
};
extern PreferenceValues preferenceValues;

enum class PreferencesLineKind { Header, Comment, Key, Other };

// One remembered line. Header: `name` is the group. Comment: `name` is the
// text. Key: `name` and `value`. Other: `name` is the line as it was read, kept
// so that hand-written lines we do not understand survive a rewrite.
struct PreferencesLine {
    PreferencesLineKind kind = PreferencesLineKind::Other;
    std::string name;
    std::string value;
    std::string folded;  // case-folded `name` of headers and keys, for lookups
};

// One open preferences file. A record that is not open (never opened, failed
// to open, or closed) reads every key as missing and writes nothing.
struct PreferencesFile {
    bool open = false;
    std::string path;
    std::vector<PreferencesLine> lines;
    bool dirty = false;  // written since opening: closing writes the file back
    bool groupSelected = false;
    std::string groupName;
    std::string groupFolded;
    long lastWritten = -1;  // index of the line written last, -1 when none yet
};

// Opens `shell.preferencesFile` (or `path` when given) into `file`. When
// `file` is already open it is closed first (writing it back if written).
// False when the file cannot be read; callers that must have it raise the
// fatal file-read report themselves.
bool openPreferences(PreferencesFile& file, const std::string& path = "");
// Starts a new empty file for `path` (default `shell.preferencesFile`); it is
// written on close. False when the file cannot be created.
bool createPreferences(PreferencesFile& file, const std::string& path = "");
void selectGroup(PreferencesFile& file, const std::string& name);
long long readInteger(const PreferencesFile& file, const std::string& key, long long defaultValue);
std::string readText(const PreferencesFile& file, const std::string& key, const std::string& defaultValue);
void writeInteger(PreferencesFile& file, const std::string& key, long long value);
void writeText(PreferencesFile& file, const std::string& key, const std::string& value);
// Inserted directly after the line written last since opening; before any
// other write, at the end of the selected group.
void writeComment(PreferencesFile& file, const std::string& text);
// Writes the file back (atomically) when anything was written since opening;
// the record is closed afterwards either way. False when that write failed.
bool closePreferences(PreferencesFile& file);

// Creates `shell.preferencesFile` with the content of a first run: the window
// defaults, the tool defaults, the project group naming
// the two absolute folders, and the drafters group. Also sets the values kept
// for the run that content implies (`preferenceValues`: window at 0,0,
// pointer readout in grid units, ask before saving). The text tool's font is settled by `chooseFont`
// (preset with "Arial" and 10) at its place in the sequence: only once the
// file could be created, so an unwritable folder is reported before any font
// question. False when the file cannot be written.
bool writeFirstRunPreferences(const std::string& projectsFolder, const std::string& finishedFolder,
                              const std::function<void(std::string& name, int& size)>& chooseFont);

// Reads the start-up values of an already open preferences file into
// `preferenceValues` (main window position, pointer readout, ask before
// saving) and settles `shell.projectsFolder` and `shell.finishedFolder`, writing corrected
// folders (and clearing the recent projects) when the stored ones no longer
// fit. The caller opens and closes the file.
void readStartupPreferences(PreferencesFile& file);

