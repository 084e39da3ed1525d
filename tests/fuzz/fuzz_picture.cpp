// The installed pictures: any bytes as a BMP (the program's own reader, and
// the platform's decoder it hands unusual ones to).
#include "fuzz_common.h"
#include "render/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = inputAsFile(data, size, "Data/bild.bmp");
    Raster r;
    if (loadBmp(path, r) && (r.width <= 0 || r.height <= 0 || r.pixels.size() != size_t(r.width) * r.height * 3))
        std::abort();
    return 0;
}
