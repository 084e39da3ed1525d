// Project notes: a text file beside each project file.
#pragma once
#include <string>
#include <string_view>

// The notes file of a project: its path with "txt" in place of the last three characters.
std::string notesFileName(const std::string& projectPath);
// Copies the notes to the notes file of `newProjectPath` when the old file
// has content. False when a file could not be read or written; `failed`
// names it.
bool copyNotes(const std::string& oldNotesFile, const std::string& newProjectPath, std::string& failed);

// The text field's content for a notes file: its lines (LF, CR or CR LF
// ended, the last needing no end) joined by LF, with none after the last.
// Bytes that are not UTF-8 are read as Latin-1.
std::string notesFieldText(std::string_view fileBytes);
// The notes file's bytes for the text field: each of the field's lines ended
// by one LF. The field always has a line, so an empty one writes one LF.
std::string notesFileBytes(std::string_view fieldText);
