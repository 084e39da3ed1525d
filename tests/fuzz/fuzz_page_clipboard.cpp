// The page clipboard file: element blocks read to the end, however cut.
#include "fuzz_common.h"
#include "model/model.h"
#include "project/projectfile.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LineReader lines(std::string_view(reinterpret_cast<const char*>(data), size));
    ElementList list;
    while (!lines.atEnd()) {
        DrawingElement e;
        readElementBlock(lines, e);
        list.push_back(std::move(e));
        if (list.size() > size + 1) std::abort();  // every block takes at least one byte
    }
    std::string back;
    for (const DrawingElement& e : list) writeElementBlock(back, e);
    return 0;
}
