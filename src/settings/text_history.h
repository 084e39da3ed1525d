// The text history "ac.dat" in the data folder: texts offered for reuse by the
// text tool, one per line, sorted without regard to letter case.
#pragma once
#include <string>
#include <vector>

std::string textHistoryFile();

// Replaces `list` with the file's texts in file order. A missing file is
// created empty; a file that cannot be read or created ends the program with
// the matching fatal report.
void readTextHistory(std::vector<std::string>& list);

// Orders texts ascending without regard to letter case (texts differing only
// in case keep a fixed order: byte order decides).
void sortTextHistory(std::vector<std::string>& list);

// Adds `text` (line breaks removed) unless it is empty or already in `list`
// (exact comparison); then sorts `list` and rewrites the file. True when
// added. A file that cannot be written ends the program.
bool addToTextHistory(std::vector<std::string>& list, const std::string& text);

// Rewrites the file with `list` sorted and without repeated texts; an empty
// list leaves the file as it is. A file that cannot be written ends the program.
void writeTextHistory(const std::vector<std::string>& list);
