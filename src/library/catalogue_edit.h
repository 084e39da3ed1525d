// Edits of the catalogue tree and the favourites list as the settings dialog
// makes them: plain operations on the lists, no database and no display.
// A tree row is matched to its entry by counting, in list order, the entries
// that have a row (all but the built-in entries, wherever they stand): the
// tree shows its rows in that same order.
#pragma once
#include <string>
#include <vector>

#include "library/catalogue.h"

// The entry shown in tree row `row` (counted from 0 over all rows), or -1.
int catalogueEntryOfRow(const std::vector<CatalogueEntry>& entries, int row);
// How many rows a catalogue tree shows.
int catalogueRowCount(const std::vector<CatalogueEntry>& entries);

enum class CatalogueEdit {
    Done,
    Nothing,          // no usable row or entry
    TargetInBlock,    // a move onto the moved entry itself or into its subtree
    NotAFolder,       // a subfolder asked for under a symbol
    SymbolLastRow,    // delete of a symbol shown in the last row
    FolderNotEmpty,   // delete of a folder with entries below it
    SymbolNotLast,    // delete of a symbol in any other row
};

// One past the last entry of the block that moves with entry `first`: the
// entry alone, or a folder with every deeper entry that follows it.
size_t catalogueBlockEnd(const std::vector<CatalogueEntry>& entries, size_t first);

// Moves the marked entry (with its subtree when it is a folder) next to or
// into the target entry, as the move command does.
CatalogueEdit moveCatalogueEntry(std::vector<CatalogueEntry>& entries, size_t mark, size_t target);
// A new folder as the first child of folder `folder`.
CatalogueEdit insertCatalogueSubfolder(std::vector<CatalogueEntry>& entries, size_t folder, const std::string& name);
// A new folder at the head of the list.
void insertCatalogueTopFolder(std::vector<CatalogueEntry>& entries, const std::string& name);
// Removes entry `entry` when it is an empty folder.
CatalogueEdit deleteCatalogueFolder(std::vector<CatalogueEntry>& entries, size_t entry);

enum class FavouriteDrop { Added, Moved, Unchanged, Duplicate };
// A catalogue symbol dropped on favourites row `targetRow` (-1: below the
// last row): inserted after that row's favourite, or first.
FavouriteDrop dropSymbolOnFavourites(std::vector<FavouriteEntry>& favourites, const CatalogueEntry& symbol, int targetRow);
// Favourite `source` dropped on row `targetRow` (-1: below the last row).
FavouriteDrop reorderFavourite(std::vector<FavouriteEntry>& favourites, size_t source, int targetRow);
