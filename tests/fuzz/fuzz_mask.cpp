// A symbol's mask file: read for placing, and drawn by the page renderer
// into a page-sized picture and the hit map at a few positions.
#include "fuzz_common.h"
#include "canvas/symbols.h"
#include "model/model.h"
#include "render/raster.h"
#include "render/renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzFolder();
    static const bool made = [] {
        ::mkdir((fuzzFolder() + "Objects/f").c_str(), 0755);
        ::mkdir((fuzzFolder() + "Objects/f/s").c_str(), 0755);
        return true;
    }();
    (void)made;
    const std::string path = inputAsFile(data, size, "Objects/f/s/1.lst");
    SymbolMaskFile mask;
    FileFailure failed;
    readSymbolMask(path, mask, failed);
    static Raster page = makeRaster(pageWidth, pageHeight);
    DrawingElement e;
    e.kind = "s";
    e.sizeOrLibrary = "f";
    e.number = 3;
    for (auto [x, y] : {std::pair{10, 10}, {-5, 7}, {870, 560}, {-2147483647, 2147483647}}) {
        e.x1 = x;
        e.y1 = y;
        FileFailure failure;
        drawElement(e, page, true, FallbackFont{}, failure);
        drawHighlighted(e, page, colourGreen, FallbackFont{}, failure);
    }
    return 0;
}
