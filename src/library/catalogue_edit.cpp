/*
 * Edits the catalogue and favourites lists in memory by index. A display row counts only entries
 * that are not built in, and a folder's contents are the entries after it of a greater level.
 * Moves and deletes work on such blocks, and a move shifts the block's levels so it lands beside
 * or inside the target. Each edit answers a result code and leaves the list untouched when it
 * refuses. Favourites form a flat list that never holds two entries with the same library and
 * file.
 */
#include "library/catalogue_edit.h"

// Row r is the r-th entry that is not built in: with entries [A, built-in, B], row 1 is index 2.
// The answer is -1 for a negative row or one past the last.
int catalogueEntryOfRow(const std::vector<CatalogueEntry>& entries, int row) {
    if (row < 0) return -1;
    int k = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (isBuiltInKind(entries[i].Datei)) continue;
        if (k++ == row) return int(i);
    }
    return -1;
}

int catalogueRowCount(const std::vector<CatalogueEntry>& entries) {
    int n = 0;
    for (const CatalogueEntry& e : entries)
        if (!isBuiltInKind(e.Datei)) ++n;
    return n;
}

// A folder's block runs up to the first later entry at its own level or above; a symbol's block is
// the symbol alone. `first` must be a valid index.
size_t catalogueBlockEnd(const std::vector<CatalogueEntry>& entries, size_t first) {
    size_t end = first + 1;
    if (entries[first].Ordner == 1)
        while (end < entries.size() && entries[end].Ebene > entries[first].Ebene) ++end;
    return end;
}

CatalogueEdit moveCatalogueEntry(std::vector<CatalogueEntry>& entries, size_t mark, size_t target) {
    if (mark >= entries.size() || target >= entries.size()) return CatalogueEdit::Nothing;
    if (isBuiltInKind(entries[mark].Datei) || isBuiltInKind(entries[target].Datei)) return CatalogueEdit::Nothing;
    const size_t end = catalogueBlockEnd(entries, mark);
    // The target would leave with the block, and there would be nothing left
    // to insert after but the end of the list, behind the built-in entries.
    if (target >= mark && target < end) return CatalogueEdit::TargetInBlock;

    const bool sF = entries[mark].Ordner == 1, tF = entries[target].Ordner == 1;
    const int sE = entries[mark].Ebene, tE = entries[target].Ebene;
    std::vector<CatalogueEntry> block(entries.begin() + long(mark), entries.begin() + long(end));
    entries.erase(entries.begin() + long(mark), entries.begin() + long(end));
    // This is the target's index once the block is gone, and the block goes in after it. A block
    // of 3 at mark 2 with target 7 gives at = 4.
    size_t at = target > mark ? target - block.size() : target;

    // A top-level folder onto a top-level folder follows the whole of it.
    if (sF && sE == 0 && tF && tE == 0) {
        // `at` becomes the last entry before the next top-level entry, or the list's last entry.
        size_t next = at + 1;
        while (next < entries.size() && entries[next].Ebene != 0) ++next;
        at = next - 1;
    }
    // A symbol or nested folder dropped on a folder becomes its child; any other drop makes a
    // sibling. A level-2 folder dropped on a level-0 folder gets delta 1 - 2 = -1, applied to
    // every entry of the block.
    const bool child = (sF && sE > 0 && tF) || (!sF && tF);
    const int delta = (child ? tE + 1 : tE) - sE;
    for (CatalogueEntry& e : block) e.Ebene += delta;
    entries.insert(entries.begin() + long(at) + 1, block.begin(), block.end());
    return CatalogueEdit::Done;
}

namespace {
CatalogueEntry newFolder(const std::string& name, int parent, int level) {
    CatalogueEntry e;
    e.Bezeichnung = name;
    e.Ordner = 1;
    e.Parentid = parent;
    e.Ebene = level;
    return e;
}
}  // namespace

CatalogueEdit insertCatalogueSubfolder(std::vector<CatalogueEntry>& entries, size_t folder, const std::string& name) {
    if (folder >= entries.size()) return CatalogueEdit::Nothing;
    const CatalogueEntry& f = entries[folder];
    if (f.Ordner != 1) return CatalogueEdit::NotAFolder;
    // The new folder takes the folder's Id as its Parentid and goes first among its children.
    const CatalogueEntry added = newFolder(name, f.Id, f.Ebene + 1);
    entries.insert(entries.begin() + long(folder) + 1, added);
    return CatalogueEdit::Done;
}

void insertCatalogueTopFolder(std::vector<CatalogueEntry>& entries, const std::string& name) {
    entries.insert(entries.begin(), newFolder(name, 0, 0));
}

CatalogueEdit deleteCatalogueFolder(std::vector<CatalogueEntry>& entries, size_t entry) {
    if (entry >= entries.size() || isBuiltInKind(entries[entry].Datei)) return CatalogueEdit::Nothing;
    bool lastRow = true;
    for (size_t i = entry + 1; i < entries.size(); ++i)
        if (!isBuiltInKind(entries[i].Datei)) lastRow = false;
    const CatalogueEntry& e = entries[entry];
    // A symbol is never removed here; the answer only tells whether it is the last visible row.
    if (e.Ordner != 1) return lastRow ? CatalogueEdit::SymbolLastRow : CatalogueEdit::SymbolNotLast;
    // A folder counts as empty when the next entry is not deeper, or when only built-in entries
    // follow it.
    if (!lastRow && entry + 1 < entries.size() && entries[entry + 1].Ebene > e.Ebene) return CatalogueEdit::FolderNotEmpty;
    entries.erase(entries.begin() + long(entry));
    return CatalogueEdit::Done;
}

FavouriteDrop dropSymbolOnFavourites(std::vector<FavouriteEntry>& favourites, const CatalogueEntry& symbol, int targetRow) {
    for (const FavouriteEntry& f : favourites)
        if (f.Library == symbol.Library && f.Datei == symbol.Datei) return FavouriteDrop::Duplicate;
    FavouriteEntry added;
    added.Bezeichnung = symbol.Bezeichnung;
    added.Datei = symbol.Datei;
    added.Library = symbol.Library;
    // A target row outside the list puts the new favourite first; otherwise it goes right after
    // that row.
    const bool onRow = targetRow >= 0 && size_t(targetRow) < favourites.size();
    favourites.insert(onRow ? favourites.begin() + targetRow + 1 : favourites.begin(), added);
    return FavouriteDrop::Added;
}

FavouriteDrop reorderFavourite(std::vector<FavouriteEntry>& favourites, size_t source, int targetRow) {
    if (source >= favourites.size() || targetRow < 0 || size_t(targetRow) >= favourites.size() ||
        size_t(targetRow) == source)
        return FavouriteDrop::Unchanged;
    const FavouriteEntry moved = favourites[source];
    favourites.erase(favourites.begin() + long(source));
    // After the erase, a later target moves down by one, so the entry still lands after the one
    // that stood at targetRow. With [a,b,c,d], source 1 and target 3, the result is [a,c,d,b].
    const size_t target = size_t(targetRow) > source ? size_t(targetRow) - 1 : size_t(targetRow);
    favourites.insert(favourites.begin() + long(target) + 1, moved);
    return FavouriteDrop::Moved;
}
