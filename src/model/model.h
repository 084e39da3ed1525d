// The drawing model: five project slots, the element list of each slot (all
// pages of its project), the hit map that ties page pixels back to elements,
// and the scratch mask for turned text. Everything lives for the whole run and
// is touched only from the event-loop thread.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/element_kind.h"

inline constexpr int pageWidth = 881;
inline constexpr int pageHeight = 575;
inline constexpr int hitMapWidth = 1081;   // x = 0..1080
inline constexpr int hitMapHeight = 775;   // y = 0..774
inline constexpr int slotCount = 5;

struct ProjectRecord {
    std::string name;
    std::string path;
    std::string drafter;
    std::string currentPage;   // canonical decimal text
    std::string pageCount;     // canonical decimal text
    std::string createdDate;
    std::string openedDate;
};

struct DrawingElement {
    int32_t page = 0;
    int32_t number = 0;
    std::string catalogName;
    std::string kind;            // a built-in kind's keyword or a symbol folder name (kindOf)
    int32_t variant = 1;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    std::string snapStep;
    std::string formOrText;
    std::string styleOrFont;
    std::string sizeOrLibrary;
};

// A std::vector rather than a linked list: the redraw walks the whole list on
// every page change and edit, and a contiguous walk is the fastest one there
// is; inserting keeps the list sorted, which on a vector is one binary search
// and one move of the tail. Nothing holds on to an element's address: elements
// are found again through their numbers in the hit map.
using ElementList = std::vector<DrawingElement>;

// The kind is kept as the text the file holds, so that a save writes back
// exactly what was read; this is its typed reading.
inline ElementKind kindOf(const DrawingElement& e) { return elementKindOf(e.kind); }

// Pixel mask of one symbol variant as its ".lst" file holds it: width x height
// values, row by row; 1 = set (the shared symbol build makes these from a
// drawing as SymbolMask, render/symbol_build.h).
struct SymbolMaskFile {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> values;
};

// Slots are indexed 1..5; index 0 is never a project and answers for "no
// project open" so that activeRecord()/activeList() are always safe to call.
extern std::array<ProjectRecord, slotCount + 1> projectSlots;
extern std::array<ElementList, slotCount + 1> elementLists;
extern std::array<int32_t, slotCount + 1> modifiedFlags;
extern int32_t activeSlot;        // 0 = no project open
extern int32_t openProjectCount;  // 0..5
// Written only by the project session (project/session.h), and by
// resetModel; the current page and page count of the active record too.

ProjectRecord& activeRecord();
ElementList& activeList();

inline constexpr size_t noElement = size_t(-1);

// Adds an element to the shown page of the active project: the smallest free
// number on that page, appended and then sorted by catalogName without regard
// to letter case (stable). Returns the new number; 0 when no project is open.
// With `replacing` (a list index), the element there is removed first: the
// same result as erasing it and inserting, with only the elements between
// the old and the new place moved.
int32_t insertElement(const std::string& catalogName, const std::string& kind, int32_t variant,
                      int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& snapStep,
                      const std::string& formOrText, const std::string& styleOrFont,
                      const std::string& sizeOrLibrary, size_t replacing = noElement);

// Gives the elements of the shown page the numbers 1..n in list order; other
// pages keep theirs.
void renumberPage();

// True when the decimal text of `page` equals `currentPage` character by character.
bool pageMatches(int32_t page, const std::string& currentPage);
// The same test prepared once for a walk over many elements.
struct PageKey {
    bool any = false;  // the text is some page's decimal text
    int32_t page = 0;
};
PageKey pageKeyOf(const std::string& currentPage);
inline bool pageMatches(int32_t page, const PageKey& key) { return key.any && page == key.page; }

// Integer value of a page text, read leniently (white space, sign, digits up
// to the first other character); 0 when there are no digits; clamped to int32.
int32_t pageNumberValue(const std::string& text);

// Case-insensitive (ASCII letters) ordering of catalogue names.
bool catalogNameLess(const std::string& a, const std::string& b);

// ---- Hit map ---------------------------------------------------------------
// Stored row by row ([y][x]) because the renderer fills horizontal runs.
extern int32_t hitMapCells[hitMapHeight][hitMapWidth];

// The renderer's write: stores only when 0 < x < 1080 and 0 < y < 774.
inline void hitMapSet(long long x, long long y, int32_t number) {
    if (x > 0 && x < hitMapWidth - 1 && y > 0 && y < hitMapHeight - 1) hitMapCells[y][x] = number;
}
// The editing tools' write between redraws: any cell of the raster.
inline void hitMapWrite(long long x, long long y, int32_t number) {
    if (x >= 0 && x < hitMapWidth && y >= 0 && y < hitMapHeight) hitMapCells[y][x] = number;
}
// The number at (x, y); 0 outside the raster.
inline int32_t hitMapGet(long long x, long long y) {
    return (x >= 0 && x < hitMapWidth && y >= 0 && y < hitMapHeight) ? hitMapCells[y][x] : 0;
}
// hitMapSet for every cell of the inclusive box (xa..xb, ya..yb), in any corner order.
void hitMapSetBox(long long xa, long long ya, long long xb, long long yb, int32_t number);
void clearHitMap();

// ---- Scratch mask for turning text ------------------------------------------
inline constexpr int textMaskWidth = pageWidth;
inline constexpr int textMaskHeight = pageHeight;
extern int32_t textMask[textMaskHeight][textMaskWidth];  // [y][x]

// Back to the start-up state: empty slots and lists, no active project, flags
// and hit map cleared.
void resetModel();
