// A symbol folder's drawing description, as the vector output reads it: read,
// and when it is taken, drawn in every variant at a few places of a page;
// also held to the library's rules and written back as the symbol editor
// does, which must read back the same.
#include "fuzz_common.h"
#include "model/model.h"
#include "render/symbol_build.h"
#include "render/symbol_drawing.h"
#include "render/vector.h"

#include <cairo.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzFolder();
    static const bool made = [] {
        ::mkdir((fuzzFolder() + "Objects/f").c_str(), 0755);
        ::mkdir((fuzzFolder() + "Objects/f/s").c_str(), 0755);
        return true;
    }();
    (void)made;
    SymbolDrawing drawing;
    if (!readSymbolDrawing(std::string_view(reinterpret_cast<const char*>(data), size), drawing)) return 0;
    checkSymbolRules(drawing);
    const std::string written = writeSymbolDrawing(drawing);
    SymbolDrawing again;
    if (!readSymbolDrawing(written, again) || writeSymbolDrawing(again) != written) std::abort();
    for (int variant = 1; variant <= drawing.variants; ++variant) variantMask(drawing, variant);
    inputAsFile(data, size, "Objects/f/s/s.sym");
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pageWidth, pageHeight);
    cairo_t* cr = cairo_create(surface);
    VectorPainter painter = makeVectorPainter(FallbackFont{});
    DrawingElement e;
    e.kind = "s";
    e.sizeOrLibrary = "f";
    for (int variant = 1; variant <= 8; ++variant)
        for (auto [x, y] : {std::pair{10, 10}, {-5, 7}, {870, 560}, {-2147483647, 2147483647}}) {
            e.variant = variant;
            e.x1 = x;
            e.y1 = y;
            FileFailure failure;
            drawVectorElement(cr, painter, e, failure);
        }
    cairo_destroy(cr);
    return 0;
}
