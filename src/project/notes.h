// Project notes: a text file beside each project file.
#pragma once
#include <string>

// The notes file of a project: its path with "txt" in place of the last three characters.
std::string notesFileName(const std::string& projectPath);
// Copies the notes to the notes file of `newProjectPath` when the old file
// has content. False when a file could not be read or written; `failed`
// names it.
bool copyNotes(const std::string& oldNotesFile, const std::string& newProjectPath, std::string& failed);
