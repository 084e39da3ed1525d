// The starter symbol library. Each symbol is described in data/symbols/ as a
// list of drawing primitives in pixel coordinates of a box whose sides are
// whole grid steps plus one pixel, so that both outer grid lines belong to
// the symbol and every connection point lands on a page grid point once the
// symbol's top-left corner is placed on one. The drawing, its rules and the
// files are the shared symbol build's (render/symbol_build.h), the same the
// symbol editor saves with; here a description is read, held to the rules,
// and installed in its written form, so that the editor saving the same
// drawing gives the same bytes.
#include "gen_data.h"
#include "base/atomic_file.h"
#include "render/raster.h"
#include "render/symbol_build.h"
#include "render/symbol_drawing.h"

#include <set>

namespace {

const uint32_t gridColour = colourBlue;  // the first-run grid colour of the page

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The build's words for a rule break, after the file and line it is found at.
std::string ruleMessage(const SymbolRuleBreak& b, const SymbolDrawing& d) {
    const std::string inVariant = "in variant " + std::to_string(b.variant) + " the text ";
    switch (b.rule) {
    case SymbolRule::OutsideBox:
        return "pixel " + at(b.x, b.y) + " lies outside the " + std::to_string(d.width) + " x " +
               std::to_string(d.height) + " symbol box";
    case SymbolRule::NoPin: return "a symbol needs at least one 'pin'";
    case SymbolRule::PinOffGrid: return "pin is not on a grid point";
    case SymbolRule::PinOutsideBox: return "pin outside the symbol box";
    case SymbolRule::PinUnreached: return "no stroke reaches the pin";
    case SymbolRule::StrokeOnBorder:
        return "stroke on the border of the box at " + at(b.x, b.y) +
               " away from a pin; keep one free pixel inside the border";
    case SymbolRule::TextLeavesBox: return inVariant + "leaves the box or touches its border";
    case SymbolRule::TextTouchesStroke:
        return inVariant + "touches a stroke at " + at(b.x, b.y) + "; keep one blank pixel between them";
    case SymbolRule::TextTouchesText:
        return inVariant + "touches another text at " + at(b.x, b.y) + "; keep one blank pixel between them";
    }
    return "breaks a rule of the symbol library";
}

std::string where(const std::string& path, int line) {
    return line > 0 ? path + ":" + std::to_string(line) + ": " : path + ": ";
}

// Reads a description and holds it to the rules; the first fault stops the build.
SymbolDrawing readSymbol(const std::string& path) {
    std::string source;
    if (!readWholeFile(path, source)) throw GenError(path + ": cannot read file");
    SymbolDrawing drawing;
    DescriptionProblem problem;
    if (!readSymbolDrawing(source, drawing, &problem)) throw GenError(where(path, problem.line) + problem.what);
    const std::vector<SymbolRuleBreak> breaks = checkSymbolRules(drawing);
    if (!breaks.empty()) throw GenError(where(path, breaks[0].line) + ruleMessage(breaks[0], drawing));
    return drawing;
}

}  // namespace

void makeSymbolLibrary(const std::string& dataDir, const std::string& programDir,
                       const std::vector<std::string>& folderNames, const std::string& only) {
    std::string sourceDir = dataDir + "symbols/";

    std::set<std::string> described;
    for (const std::string& file : listFiles(sourceDir, ".sym")) described.insert(file.substr(0, file.size() - 4));
    std::set<std::string> listed(folderNames.begin(), folderNames.end());
    for (const std::string& name : described)
        if (!listed.count(name))
            throw GenError(sourceDir + name + ".sym: symbol is not listed in the catalogue");
    for (const std::string& name : folderNames)
        if (!described.count(name)) throw GenError(sourceDir + name + ".sym: missing description of a catalogue symbol");

    if (!only.empty() && !listed.count(only)) throw GenError(sourceDir + only + ".sym: symbol is not listed in the catalogue");
    std::string libraryDir = programDir + "Objects/original/";
    for (const std::string& name : folderNames) {
        if (!only.empty() && name != only) continue;
        const SymbolDrawing drawing = readSymbol(sourceDir + name + ".sym");
        const std::string folder = libraryDir + name + "/";
        makeFolders(folder);
        for (const SymbolFile& file : symbolFileSet(drawing, name, writeSymbolDrawing(drawing), gridColour))
            writeOutputFile(folder + file.name, file.bytes);
    }
}
