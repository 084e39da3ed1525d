// The project file: the open check, then the load, of any bytes.
#include "fuzz_common.h"
#include "model/model.h"
#include "project/projectfile.h"

#include <string_view>
#include <tuple>
#include <vector>

namespace {

auto fields(const ProjectRecord& r) {
    return std::tie(r.name, r.path, r.drafter, r.currentPage, r.pageCount, r.createdDate, r.openedDate);
}
auto fields(const DrawingElement& e) {
    return std::tie(e.page, e.number, e.catalogName, e.kind, e.variant, e.x1, e.y1, e.x2, e.y2, e.snapStep,
                    e.formOrText, e.styleOrFont, e.sizeOrLibrary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzzFolder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> libraries = {"original", "eigene"};
    ReportText rejection;
    if (checkProjectBytes(bytes, libraries, rejection) == ProjectCheck::Accepted) {
        ProjectRecord record;
        ElementList list;
        readProjectBytes(bytes, "/tmp/plan.vql", record, list);
        // What was read is written by the program's own writer and read back
        // the same, field for field.
        const std::string copy = folder + "Data/plan.vql";
        if (!writeSnapshotFile(copy, record, list)) std::abort();
        ProjectRecord record2;
        ElementList list2;
        if (!readSnapshotFile(copy, record2, list2)) std::abort();
        if (fields(record2) != fields(record) || list2.size() != list.size()) std::abort();
        for (size_t i = 0; i < list.size(); ++i)
            if (fields(list2[i]) != fields(list[i])) std::abort();
    }
    return 0;
}
