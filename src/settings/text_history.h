// The text history "ac.dat" in the data folder: texts offered for reuse by the
// text tool, one per line, sorted without regard to letter case.
#pragma once
#include <string>
#include <vector>

std::string textHistoryFile();

// What a read or a change of the file came to.
enum class TextHistoryResult {
    Done,         // read, or the text added and the file rewritten
    Unchanged,    // nothing to add: empty or already there
    ReadFailed,   // the file cannot be read
    WriteFailed,  // the file cannot be created or written
};

// Replaces `list` with the file's texts in file order. A missing file is
// created empty.
TextHistoryResult readTextHistory(std::vector<std::string>& list);

// Orders texts ascending without regard to letter case (texts differing only
// in case keep a fixed order: byte order decides).
void sortTextHistory(std::vector<std::string>& list);

// Adds `text` (line breaks removed) unless it is empty or already in `list`
// (exact comparison); then sorts `list` and rewrites the file.
TextHistoryResult addToTextHistory(std::vector<std::string>& list, const std::string& text);

// Rewrites the file with `list` sorted and without repeated texts; an empty
// list empties it. False when the file cannot be written.
bool writeTextHistory(const std::vector<std::string>& list);
