#include "symedit/symbol_catalogue.h"

#include "library/catalogue.h"

bool catalogueHasSymbol(const std::string& library, const std::string& kind) {
    for (const CatalogueEntry& e : catalogueEntries)
        if (e.Ordner == 0 && e.Library == library && e.Datei == kind) return true;
    return false;
}

bool addSymbolToCatalogue(const CatalogueAddition& addition, FileFailure& failure) {
    if (addition.folder >= catalogueEntries.size()) return false;
    const CatalogueEntry folder = catalogueEntries[addition.folder];
    // The folder's subtree ends at the next entry of its level or above; the
    // built-in entries stand at level 0 after everything, so the new entry
    // never comes behind them.
    size_t at = addition.folder + 1;
    while (at < catalogueEntries.size() && catalogueEntries[at].Ebene > folder.Ebene) ++at;
    CatalogueEntry e;
    e.Bezeichnung = addition.name;
    e.Datei = addition.kind;
    e.Library = addition.library;
    e.Ordner = 0;
    e.Parentid = folder.Id;
    e.Ebene = folder.Ebene + 1;
    catalogueEntries.insert(catalogueEntries.begin() + std::ptrdiff_t(at), e);
    if (writeCatalogue("Treealle", failure)) return true;
    catalogueEntries.erase(catalogueEntries.begin() + std::ptrdiff_t(at));
    return false;
}
