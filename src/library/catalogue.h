// The symbol catalogue: tree and favourites as loaded from "main.obj".
#pragma once
#include <string>
#include <vector>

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

// Loaders and writers; a database failure raises the fatal database report.
// `source`/`target` is the table name ("Treealle", "Treealle_Cache", "Treeoft", "Treeoft_Cache").
void loadCatalogue(const std::string& source);
void loadFavourites(const std::string& source);
void writeCatalogue(const std::string& target);
void writeFavourites(const std::string& target);
std::vector<std::string> readLibraryNames();

// True for the four built-in entries that give the drawing tools their names.
bool isBuiltInName(const std::string& datei);
