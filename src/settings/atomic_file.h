// Whole-file writes that never leave a truncated file behind: the bytes go to
// a temporary file beside the target, are flushed, and the temporary file is
// renamed over the target.
#pragma once
#include <string>

bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

// True when something exists at path / when it is a folder / its size (-1 when missing).
bool pathExists(const std::string& path);
bool isFolder(const std::string& path);
long long fileSize(const std::string& path);
