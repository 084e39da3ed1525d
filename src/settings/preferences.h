// The preferences file: groups, keys and comments, read leniently and written
// back whole (with a byte-order mark) only when something was written.
#pragma once
#include <string>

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
void writeComment(const std::string& text);
// Writes the file back (atomically) when anything was written since opening.
// False when that write failed.
bool closePreferences();
bool preferencesOpen();
