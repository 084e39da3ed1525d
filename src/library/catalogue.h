// The symbol catalogue: tree and favourites as loaded from "main.obj".
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// isBuiltInKind tells the four built-in entries that give the drawing tools
// their names (their file is the kind's keyword) from the symbols.
#include "model/element_kind.h"
#include "base/file_failure.h"

struct CatalogueEntry {
    int Id = 0;
    std::string Bezeichnung, Datei, Library;
    int Ordner = 0, Parentid = 0, Platzierung = 0, Ebene = 0, Objektid = 0;
    bool operator==(const CatalogueEntry&) const = default;
};
struct FavouriteEntry {
    int Id = 0;
    std::string Bezeichnung, Datei, Library;
    int Platzierung = 0, Objektid = 0;
};

extern std::vector<CatalogueEntry> catalogueEntries;
extern std::vector<FavouriteEntry> favouriteEntries;

std::string catalogueDatabasePath();

// Every connection waits this long for another program's write to end
// before it gives up on a locked database.
inline constexpr int catalogueBusyWaitMs = 5000;

// Loaders and writers. `source`/`target` is the table name ("Treealle",
// "Treealle_Cache", "Treeoft", "Treeoft_Cache"). Each answers false when the
// database failed (the lists then stay as they were; a failed rewrite keeps
// the old rows) and fills `failure`: FatalReport::Database, why in the
// database's own words, as it said them at the failing step, and its
// (extended) result code. They show nothing; the caller tells the user.
bool loadCatalogue(const std::string& source, FileFailure& failure);
bool loadFavourites(const std::string& source, FileFailure& failure);
// Writing the permanent catalogue ("Treealle") loses no symbol another
// program added since the list was loaded: in the same transaction, every
// symbol entry of the table whose library and file the list does not hold is
// first taken into `catalogueEntries`, as the last entry of the folder it
// stands in there (found by the names of its folders from the top), or at
// the top level before the built-in entries when the list has no such folder.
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

// The catalogue as another program (the symbol editor) sees it, read afresh
// from the permanent table, never from the lists in memory.

// One catalogue folder: its name, the folder it stands in (index into the
// same list, -1 at the top) and the names of its folders from the top down
// to its own, which is how registerCatalogueSymbol finds it again.
struct CatalogueFolder {
    std::string name;
    int parent = -1;
    std::vector<std::string> path;
};
// The folders of "Treealle" in display order. A missing database is told as
// FatalReport::FileRead naming it; nothing is created.
bool readCatalogueFolders(std::vector<CatalogueFolder>& folders, FileFailure& failure);

// Adds symbol `datei` of library `library`, shown as `bezeichnung`, to
// "Treealle" as the last entry of the folder named by `folderPath` (empty:
// the top level, before the built-in entries; a folder no longer there: the
// top level too). Read and rebuilt in one transaction that waits for other
// writers, so two programs adding at once both keep their entries. A symbol
// the table already holds (same library and file) is left as it is. A
// missing database is told as FatalReport::FileRead naming it and is never
// created; a database failure as FatalReport::Database; a file or library
// name that is no plain name, or a built-in entry's file, is refused
// (FatalReport::FileWrite naming the database, code EINVAL).
bool registerCatalogueSymbol(const std::vector<std::string>& folderPath, const std::string& bezeichnung,
                             const std::string& datei, const std::string& library, FileFailure& failure);

// Where a symbol save means its new symbol to stand in the catalogue: the
// names of the catalogue folder from the top (empty: the top level) and the
// name it is shown by. The save writes it into the symbol folder, beside the
// files the program reads, before the folder takes its name; should the save
// end before the catalogue entry is made, the next start makes it from there.
struct SymbolPlace {
    std::vector<std::string> folderPath;
    std::string bezeichnung;
};
inline constexpr const char* symbolPlaceFileName = "Katalogplatz";
// The file's bytes: a header line, the shown name, then one line per folder.
// "" when a name holds a line break or is empty and so cannot be recorded.
std::string symbolPlaceBytes(const SymbolPlace& place);
bool readSymbolPlace(std::string_view bytes, SymbolPlace& place);

// A symbol folder of a library that no catalogue entry names.
struct UnlistedSymbol {
    std::string library;
    std::string kind;  // the folder's name
};
// Looks at every symbol folder of every library of the catalogue (its
// Libraries table) that no symbol entry of "Treealle" names: one that
// `whole` accepts and that records its place is entered there
// (registerCatalogueSymbol); the others come back in `unlisted` once: the
// names already handed out are kept in `symbolFolder` + "Ohne_Katalogeintrag"
// and left out at later starts. Hidden folders (the saves' work folders) are
// none. False with `failure` when the catalogue cannot be read or written.
bool enterUnlistedSymbols(const std::function<bool(const std::string& library, const std::string& kind)>& whole,
                          std::vector<UnlistedSymbol>& unlisted, FileFailure& failure);
