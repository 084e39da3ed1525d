// The pictures that are not BMP (the PNG icons and toolbar pictures): any
// bytes under a PNG name, through the header check and the platform's decoder,
// which goes by the bytes: the seeds (image_seeds.cpp) give it a tiny picture
// of every format it reads, so the search starts inside each decoder.
#include "fuzz_common.h"
#include "render/raster.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ::mkdir((fuzzFolder() + "Data/Bilder").c_str(), 0755);
    const std::string path = inputAsFile(data, size, "Data/Bilder/bild.png");
    Raster r;
    if (loadImageFile(path, r) && (r.width <= 0 || r.height <= 0 || r.pixels.size() != size_t(r.width) * r.height * 3))
        std::abort();
    return 0;
}
