// Turning a symbol's description into the files the editor reads: the strokes
// rasterised pixel by pixel (pure black and white, one-pixel strokes), every
// variant placed with its labels upright, the rules every library symbol
// keeps, and the complete file set of a symbol folder written all at once.
// The build's generator and the symbol editor both use this, so a symbol
// drawn in either gives the same bytes.
#pragma once
#include "base/file_failure.h"
#include "render/symbol_drawing.h"

#include <cstdint>
#include <string>
#include <vector>

// 1 = ink, row by row.
struct SymbolMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
    uint8_t at(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)]; }
};

// What a rule break is about; the build and the editor word them each their own way.
enum class SymbolRule {
    OutsideBox,         // a shape inks pixels outside the box
    NoPin,              // a symbol needs at least one pin
    PinOffGrid,         // a pin not on a multiple of 10 each way
    PinOutsideBox,
    PinUnreached,       // no stroke inks the pin's pixel
    StrokeOnBorder,     // ink on the outermost pixels away from a pin
    TextLeavesBox,      // in some variant a label leaves the box or touches its border
    TextTouchesStroke,  // in some variant a label has a stroke within one pixel
    TextTouchesText,
};

// Which item of the drawing a break is found at.
enum class SymbolItem { None, Shape, Label, Pin };

struct SymbolRuleBreak {
    SymbolRule rule = SymbolRule::OutsideBox;
    SymbolItem item = SymbolItem::None;
    int index = -1;    // into drawing.shapes, .labels or .pins
    int line = 0;      // the item's description line, 0 when it has none
    int variant = 1;   // the variant it shows in (1 for the as-drawn rules)
    int x = 0, y = 0;  // the first offending pixel, in that variant's box
};

// Every rule break of the drawing, in the order the build names them: shapes
// outside the box, pins, border strokes, then labels variant by variant. An
// empty list: the symbol may be saved.
std::vector<SymbolRuleBreak> checkSymbolRules(const SymbolDrawing& drawing);

// The drawing's strokes as described (no labels); pixels outside the box are
// left out. `drawnBy`, when given, gets per pixel the index of the first shape
// inking it, or -1.
SymbolMask strokeMask(const SymbolDrawing& drawing, std::vector<int>* drawnBy = nullptr);

// Variant v (1-based) as the editor places it: strokes mirrored and turned,
// labels upright at the place their centre turns to. Labels that leave the
// box are clipped.
SymbolMask variantMask(const SymbolDrawing& drawing, int variant);

// The mask file's bytes (width, height, then one int32 per pixel, little-endian).
std::string maskFileBytes(const SymbolMask& mask);

// The preview picture as BMP bytes: ink in `inkColour` on white, the grid dots
// in `gridColour` at every tenth pixel painted last, as the settings dialog
// repaints them.
std::string symbolPictureBytes(const SymbolMask& mask, uint32_t inkColour, uint32_t gridColour);

struct SymbolFile {
    std::string name;  // within the symbol folder
    std::string bytes;
};

// The complete file set of symbol folder `kind`: kind + ".txt", kind + ".sym"
// (`description`), and per variant v + "000.bmp", v + "001.bmp", v + ".lst".
std::vector<SymbolFile> symbolFileSet(const SymbolDrawing& drawing, const std::string& kind,
                                      const std::string& description, uint32_t gridColour);

// Writes a file set as `libraryFolder` + kind + "/" all at once: built in a
// hidden work folder beside it and renamed into place, so a killed save leaves
// the old folder or the complete new one. A taken name is refused unless
// `replace`; the old folder is then moved aside and removed after the rename.
// The failure names the folder or file that could not be made.
FileFailure saveSymbolFolder(const std::string& libraryFolder, const std::string& kind,
                             const std::vector<SymbolFile>& files, bool replace);

// Clears what saves cut short by the end of their process left in
// `libraryFolder`: a half-written folder is removed; an old folder that a
// replace had moved aside goes back under its name when no folder holds it,
// else it is removed. Folders of saves still running are left alone. Every
// save does this first; a program also does it at its start. Answers how
// many were cleared.
int removeStaleSymbolWork(const std::string& libraryFolder);

// The same in every library folder of the symbol folder (a program's start).
void removeStaleSymbolWorkInEveryLibrary();

// Whether symbol folder `kind` of `libraryFolder` is whole: its description
// reads and keeps the library's rules, and every file of the set it gives is
// there with the bytes it gives (the pictures, whose grid dots take the
// preferences' colour, with its size).
bool symbolFolderWhole(const std::string& libraryFolder, const std::string& kind);
