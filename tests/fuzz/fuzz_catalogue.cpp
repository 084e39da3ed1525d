// The catalogue database "main.obj", damaged any way: loaded, its library
// names read, and the tree built from what came out.
#include "fuzz_common.h"
#include "library/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inputAsFile(data, size, "Objects/main.obj");
    FileFailure failure;
    if (loadCatalogue("Treealle", failure)) catalogueTreeRows(catalogueEntries);
    loadFavourites("Treeoft", failure);
    std::vector<std::string> names;
    readLibraryNames(names, failure);
    return 0;
}
