// Whole-file writes that never leave a truncated file behind: the bytes go to
// a temporary file beside the target, are flushed, and the temporary file is
// renamed over the target.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The same for a file made piece by piece: `produce` hands its bytes to the
// sink it is given (which answers false when they cannot be written) and
// answers false itself to give up. `durable` forces the bytes to disk before
// the rename; a file that never outlives the run can do without.
using ByteSink = std::function<bool(const char* bytes, size_t size)>;
bool writeFileAtomically(const std::string& path, const std::function<bool(const ByteSink&)>& produce,
                         bool durable = true);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

// True when something exists at path / when it is a folder / its size (-1 when missing).
bool pathExists(const std::string& path);
bool isFolder(const std::string& path);
long long fileSize(const std::string& path);
