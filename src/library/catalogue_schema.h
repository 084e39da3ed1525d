// The tables of the catalogue database "main.obj". The generator creates them
// and the program drops and re-creates the tree and favourite tables when it
// saves them, both from these statements, so a rebuilt table never drifts
// from the one the installation came with.
#pragma once
#include <string_view>

struct CatalogueTable {
    std::string_view name;
    const char* create;
};

// In the order the generator creates them.
inline constexpr CatalogueTable catalogueTables[] = {
    {"Treealle",
     "create table Treealle(Id integer primary key autoincrement, Bezeichnung text, Datei text, Library text, "
     "Ordner integer, Parentid integer, Platzierung integer, Ebene integer, Objektid integer)"},
    {"Treealle_Cache",
     "create table Treealle_Cache(Id integer primary key autoincrement, Bezeichnung text, Datei text, "
     "Library text, Ordner integer, Parentid integer, Platzierung integer, Ebene integer, Objektid integer)"},
    {"Treeoft",
     "create table Treeoft(Id integer primary key autoincrement, Bezeichnung text, Datei text, Library text, "
     "Platzierung integer, Objektid integer)"},
    {"Treeoft_Cache",
     "create table Treeoft_Cache(Id integer primary key autoincrement, Bezeichnung text, Datei text, "
     "Library text, Platzierung integer, Objektid integer)"},
    {"Libraries", "create table Libraries(Id integer primary key autoincrement, Name text)"},
};

// The create statement of the named table; nullptr for a name that is none of them.
constexpr const char* catalogueTableCreate(std::string_view table) {
    for (const CatalogueTable& t : catalogueTables)
        if (t.name == table) return t.create;
    return nullptr;
}
