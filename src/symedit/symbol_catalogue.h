// A saved symbol entered into the catalogue, so that the main program's
// symbol window offers it at its next start.
#pragma once
#include "base/file_failure.h"

#include <cstddef>
#include <string>

struct CatalogueAddition {
    size_t folder = 0;     // index of the folder entry in catalogueEntries
    std::string name;      // shown in the trees (Bezeichnung)
    std::string library, kind;
};

// Whether catalogueEntries lists the symbol folder library/kind.
bool catalogueHasSymbol(const std::string& library, const std::string& kind);

// Adds the symbol as the last child of the folder in catalogueEntries and
// rewrites the table the program starts from; false with the database's
// words in `failure` when that fails (the entry is then taken out again).
bool addSymbolToCatalogue(const CatalogueAddition& addition, FileFailure& failure);
