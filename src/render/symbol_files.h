// The symbol files a page needs again and again, kept in memory: the pixel
// masks every redraw, export and highlight stamps, and the pictures the
// placement shows. A file is read once and kept under its path with its
// stamp (device, inode, size, modification and change time); each use
// compares one stat of the path with the stamp and reads the file again on
// any difference, so a symbol rewritten by the settings dialog, the symbol
// editor or by hand is seen at the next use, and a missing one is told as
// before.
//
// A stamp only tells two versions apart when their times differ, and file
// times advance in steps (a clock tick, two seconds on some file systems):
// a file rewritten within the step of its last change, with the same size,
// keeps its stamp. So a file whose latest time was not clearly before the
// moment it was read is not trusted: it is read again at each use until it
// has been read clearly after its last change.
//
// Within a pass (the drawing of one page: a redraw, one exported page) each
// file is checked once, at its first use; a page with a hundred copies of a
// symbol costs one stat, not a hundred.
#pragma once
#include <string>

#include "model/model.h"
#include "render/raster.h"

// Files larger than this are not kept (no real symbol comes near it); the
// renderer reads such a file row by row as it draws.
inline constexpr long long keptMaskBytes = 8 + 4LL * (1 << 20);

enum class KeptFile { Kept, Unreadable, TooLarge };

// The mask in the file at `path` as readSymbolMask reads it: width, height
// and every value up to the end of the file, a value cut short completed
// with zero bytes, values beyond width x height kept. `mask` points into the
// keep and stays valid until the next call of this module.
KeptFile keptSymbolMask(const std::string& path, const SymbolMaskFile*& mask);

// The picture in the file at `path`, loaded as loadImageFile loads it;
// nullptr when it cannot be loaded. Valid until the next call of this module.
const Raster* keptSymbolPicture(const std::string& path);

// While one lives, each file is checked against its stamp once only.
struct SymbolFilePass {
    SymbolFilePass();
    ~SymbolFilePass();
    SymbolFilePass(const SymbolFilePass&) = delete;
    SymbolFilePass& operator=(const SymbolFilePass&) = delete;
};

// How many symbol files have been read since the keep was last emptied:
// what the keep saves is what this does not count.
long long symbolFileReads();
// Empties the keep (the registered reset of this state).
void dropKeptSymbolFiles();
// The time step a file needs to settle, in nanoseconds, and a way for tests
// to let files settle without waiting for it: the keep's clock runs this far
// ahead of the system's from now on (a file's change time, which no one can
// set back, is always the system's).
inline constexpr long long symbolFileTimeStepNs = 2000000000LL;
void moveSymbolFileClockAhead(long long ns);
