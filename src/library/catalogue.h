// The symbol catalogue: tree and favourites as loaded from "main.obj".
#pragma once
#include <string>
#include <vector>

// isBuiltInKind tells the four built-in entries that give the drawing tools
// their names (their file is the kind's keyword) from the symbols.
#include "model/element_kind.h"
#include "base/file_failure.h"

struct CatalogueEntry {
    int Id = 0;
    std::string Bezeichnung, Datei, Library;
    int Ordner = 0, Parentid = 0, Platzierung = 0, Ebene = 0, Objektid = 0;
};
struct FavouriteEntry {
    int Id = 0;
    std::string Bezeichnung, Datei, Library;
    int Platzierung = 0, Objektid = 0;
};

extern std::vector<CatalogueEntry> catalogueEntries;
extern std::vector<FavouriteEntry> favouriteEntries;

std::string catalogueDatabasePath();

// Loaders and writers. `source`/`target` is the table name ("Treealle",
// "Treealle_Cache", "Treeoft", "Treeoft_Cache"). Each answers false when the
// database failed (the lists then stay as they were; a failed rewrite keeps
// the old rows) and fills `failure`: FatalReport::Database, why in the
// database's own words, as it said them at the failing step, and its
// (extended) result code. They show nothing; the caller tells the user.
bool loadCatalogue(const std::string& source, FileFailure& failure);
bool loadFavourites(const std::string& source, FileFailure& failure);
bool writeCatalogue(const std::string& target, FileFailure& failure);
bool writeFavourites(const std::string& target, FileFailure& failure);
// Both lists in one transaction: either table keeps its old rows when the
// other cannot be written, so the favourites never name a symbol the
// catalogue they were chosen from does not hold.
bool writeCatalogueAndFavourites(const std::string& catalogueTarget, const std::string& favouritesTarget,
                                 FileFailure& failure);
bool readLibraryNames(std::vector<std::string>& names, FileFailure& failure);

// One row of a catalogue tree display: the entry it shows (index into
// catalogueEntries), the row it hangs under (-1 at the top) and whether it is
// a folder. Built-in entries get no row.
struct CatalogueTreeRow {
    size_t entry = 0;
    int parent = -1;
    bool folder = false;
};
// The tree comes from order and level alone: a row deeper than the row before
// it is that row's child; otherwise it hangs under the nearest earlier row of
// a lower level (or at the top).
std::vector<CatalogueTreeRow> catalogueTreeRows(const std::vector<CatalogueEntry>& entries);
