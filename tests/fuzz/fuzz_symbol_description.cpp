// The description file of a symbol folder (S + ".txt", whose first line is
// the number of variants), as the program reads it: arming the symbol from
// an element, stepping through its variants, and repainting the grid dots of
// every variant the description counts.
#include "canvas/symbols.h"
#include "fuzz_common.h"
#include "library/catalogue.h"
#include "render/raster.h"

#include <string>

namespace {

// One symbol of the library "original" with the files of its first variant:
// two 30 x 30 pictures and a mask; the description is the input.
const std::string& symbolFolder() {
    static const std::string folder = [] {
        const std::string library = fuzzFolder() + "Objects/original/";
        const std::string f = library + "sym/";
        ::mkdir(library.c_str(), 0755);
        ::mkdir(f.c_str(), 0755);
        const Raster picture = makeRaster(30, 30, colourBlack);
        if (!saveBmp(f + "1000.bmp", picture, false) || !saveBmp(f + "1001.bmp", picture, false)) std::abort();
        std::string mask;
        for (int32_t v : {30, 30}) mask.append(reinterpret_cast<const char*>(&v), 4);
        for (int i = 0; i < 900; ++i) mask.append(i % 2 ? "\1\0\0\0" : "\0\0\0\0", 4);
        inputAsFile(reinterpret_cast<const uint8_t*>(mask.data()), mask.size(), "Objects/original/sym/1.lst");
        CatalogueEntry e;
        e.Bezeichnung = "Sym";
        e.Datei = "sym";
        e.Library = "original";
        catalogueEntries = {e};
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = symbolFolder();
    inputAsFile(data, size, "Objects/original/sym/sym.txt");

    int32_t count = 0;
    FileFailure failed;
    if (!readVariantCount(folder + "sym.txt", count, failed)) std::abort();  // a file that is there reads

    resetSymbols();
    if (!loadElementSymbol("Sym", "sym", "original", 1)) std::abort();
    if (symbols.variantCount != count || symbols.currentVariant != 1) std::abort();
    // Variant 2 has no files: the step is told and the symbol stays as it was.
    placeSymbolRightClick();
    placeSymbolRightClick();
    if (symbols.currentVariant != 1) std::abort();

    // Variant 1 is painted (a description that counts no variant paints none),
    // and the pass ends at the first variant without pictures.
    const bool painted = recolourSymbolGrid(rgbColour(200, 20, 0), failed);
    if (painted != (count <= 1)) std::abort();
    return 0;
}
