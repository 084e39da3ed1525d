// The text history "ac.dat" in the data folder: texts offered for reuse by the
// text tool, one per line, sorted without regard to letter case.
#pragma once
#include <string>
#include <vector>

#include "base/file_failure.h"

std::string textHistoryFile();

// Replaces `list` with the file's texts in file order. A missing file is
// created empty. False with the file in `failure` when it cannot be read
// (FileRead) or, missing, cannot be created (FileWrite).
bool readTextHistory(std::vector<std::string>& list, FileFailure& failure);

// Orders texts ascending without regard to letter case (texts differing only
// in case keep a fixed order: byte order decides).
void sortTextHistory(std::vector<std::string>& list);

// Adds `text` (line breaks removed) unless it is empty or already in `list`
// (exact comparison); then sorts `list` and rewrites the file. True when the
// text was added; a file that cannot be rewritten comes back in `failure`
// (FileWrite), `failure` is left alone otherwise.
bool addToTextHistory(std::vector<std::string>& list, const std::string& text, FileFailure& failure);

// Rewrites the file with `list` sorted and without repeated texts; an empty
// list empties it. False when the file cannot be written.
bool writeTextHistory(const std::vector<std::string>& list);
