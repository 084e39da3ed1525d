// The language file loader.
#include "fuzz_common.h"
#include "base/language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = inputAsFile(data, size, "Data/lang.txt");
    loadLanguageTable(path);
    for (int n : {0, 1, 79, 406, 407, 100000}) lang(n);
    return 0;
}
