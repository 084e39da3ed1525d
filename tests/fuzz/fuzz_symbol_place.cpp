// The catalogue place a symbol save records in its folder ("Katalogplatz"),
// read at every start for a folder the catalogue does not name: any bytes
// through the reader; what it accepts is exactly what the writer writes for
// the place it read, so nothing is lost or made up between the two.
#include "fuzz_common.h"
#include "library/catalogue.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SymbolPlace place;
    if (!readSymbolPlace(bytes, place)) return 0;
    if (place.bezeichnung.empty() || symbolPlaceBytes(place) != bytes) std::abort();
    for (const std::string& folder : place.folderPath)
        if (folder.empty() || folder.find('\n') != std::string::npos) std::abort();
    return 0;
}
