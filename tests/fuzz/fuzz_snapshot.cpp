// The undo snapshot reader, on a file of any bytes.
#include "fuzz_common.h"
#include "model/model.h"
#include "project/projectfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = inputAsFile(data, size, "Rescent_0.vql");
    ProjectRecord record;
    ElementList list;
    readSnapshotFile(path, record, list);
    return 0;
}
