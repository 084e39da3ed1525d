// The project file: the open check, then the load, of any bytes.
#include "fuzz_common.h"
#include "model/model.h"
#include "project/projectfile.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzFolder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> libraries = {"original", "eigene"};
    if (checkProjectBytes(bytes, libraries) == ProjectCheck::Accepted) {
        ProjectRecord record;
        ElementList list;
        readProjectBytes(bytes, "/tmp/plan.vql", record, list);
        // What was read can be written and read back the same.
        const std::string again = projectFileContent(record, list);
        ProjectRecord record2;
        ElementList list2;
        readProjectBytes(again, "/tmp/plan.vql", record2, list2);
        if (list2.size() != list.size()) std::abort();
    }
    return 0;
}
