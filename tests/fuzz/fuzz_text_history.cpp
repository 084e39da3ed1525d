// The text history "ac.dat": read, rewritten, read back with every text kept.
#include "fuzz_common.h"
#include "settings/text_history.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inputAsFile(data, size, "Data/ac.dat");
    std::vector<std::string> texts;
    FileFailure failure;
    if (!readTextHistory(texts, failure)) return 0;
    if (!writeTextHistory(texts)) return 0;
    std::vector<std::string> back;
    if (!readTextHistory(back, failure)) std::abort();
    // Every text read comes back (sorted, repeats folded together).
    for (const std::string& t : texts)
        if (std::find(back.begin(), back.end(), t) == back.end()) std::abort();
    return 0;
}
