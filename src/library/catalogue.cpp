#include "library/catalogue.h"
#include "library/catalogue_schema.h"
#include "base/shell.h"
#include "base/resets.h"

#include <sqlite3.h>

#include <functional>

std::vector<CatalogueEntry> catalogueEntries;
std::vector<FavouriteEntry> favouriteEntries;

namespace {
void resetCatalogue() {
    catalogueEntries.clear();
    favouriteEntries.clear();
}
[[maybe_unused]] const bool catalogueResetRegistered = registerReset("catalogue", resetCatalogue);
}  // namespace

std::string catalogueDatabasePath() { return shell.symbolFolder + "main.obj"; }

namespace {

// A failed database step unwinds to the query or rebuild that started it,
// which answers false; the connection is closed on the way.
struct DatabaseFailure {
    int code;
    std::string message;
};

// The error is taken from the connection before anything else runs on it: a
// rollback that follows would replace it with its own outcome ("not an
// error"), and the user would never learn that the disk is full. An open
// transaction is rolled back only after that; the engine may already have
// rolled it back itself (a full disk does that), and then there is none.
[[noreturn]] void databaseFailure(sqlite3* db, sqlite3_stmt* st = nullptr) {
    if (!db) throw DatabaseFailure{SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM)};
    DatabaseFailure failure{sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    if (st) sqlite3_finalize(st);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    throw failure;
}

template <class Work>
bool guarded(FileFailure& failure, Work work) {
    try {
        work();
        return true;
    } catch (const DatabaseFailure& f) {
        failure = {FatalReport::Database, f.message, f.code};
        return false;
    }
}

sqlite3* openDatabase() {
    sqlite3* db = nullptr;
    // Never create an empty database in place of a missing catalogue.
    if (sqlite3_open_v2(catalogueDatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        databaseFailure(db);
    return db;
}

void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) databaseFailure(db);
}

std::string text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

int integer(sqlite3_stmt* st, int col) {
    sqlite3_int64 v = sqlite3_column_int64(st, col);
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return int(v);
}

template <class Row>
bool query(FileFailure& failure, const std::string& sql, int columns, Row onRow) {
    return guarded(failure, [&] {
        sqlite3* db = openDatabase();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) databaseFailure(db);
        if (sqlite3_column_count(st) < columns) {
            sqlite3_finalize(st);
            sqlite3_close(db);
            throw DatabaseFailure{SQLITE_MISMATCH, "column count"};
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
        if (rc != SQLITE_DONE) databaseFailure(db, st);
        sqlite3_finalize(st);
        sqlite3_close(db);
    });
}

// One table rebuilt on a connection inside an open transaction.
struct TableRebuild {
    std::string table;
    std::string insert;
    size_t rows;
    std::function<void(sqlite3_stmt*, size_t, int)> bind;
};

void rebuildTable(sqlite3* db, const TableRebuild& t) {
    exec(db, "drop table " + t.table);
    exec(db, catalogueTableCreate(t.table));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, t.insert.c_str(), -1, &st, nullptr) != SQLITE_OK) databaseFailure(db);
    for (size_t i = 0; i < t.rows; ++i) {
        sqlite3_reset(st);
        t.bind(st, i, int(i + 1));
        if (sqlite3_step(st) != SQLITE_DONE) databaseFailure(db, st);
    }
    sqlite3_finalize(st);
}

// Rebuilds the tables inside a single transaction, so a failure anywhere
// keeps the old rows of every one of them.
bool rebuild(FileFailure& failure, const std::vector<TableRebuild>& tables) {
    return guarded(failure, [&] {
        sqlite3* db = openDatabase();
        exec(db, "begin immediate");
        for (const TableRebuild& t : tables) rebuildTable(db, t);
        exec(db, "commit");
        sqlite3_close(db);
    });
}

void bindText(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool loadCatalogue(const std::string& source, FileFailure& failure) {
    if (source != "Treealle" && source != "Treealle_Cache") return true;
    std::vector<CatalogueEntry> rows;
    if (!query(failure, "select * from " + source + " order by Platzierung", 9, [&](sqlite3_stmt* st) {
        CatalogueEntry e;
        e.Id = integer(st, 0);
        e.Bezeichnung = text(st, 1);
        e.Datei = text(st, 2);
        e.Library = text(st, 3);
        e.Ordner = integer(st, 4);
        e.Parentid = integer(st, 5);
        e.Platzierung = integer(st, 6);
        e.Ebene = integer(st, 7);
        e.Objektid = integer(st, 8);
        rows.push_back(std::move(e));
    }))
        return false;
    catalogueEntries = std::move(rows);
    return true;
}

bool loadFavourites(const std::string& source, FileFailure& failure) {
    if (source != "Treeoft" && source != "Treeoft_Cache") return true;
    std::vector<FavouriteEntry> rows;
    if (!query(failure, "select * from " + source + " order by Platzierung", 6, [&](sqlite3_stmt* st) {
        FavouriteEntry e;
        e.Id = integer(st, 0);
        e.Bezeichnung = text(st, 1);
        e.Datei = text(st, 2);
        e.Library = text(st, 3);
        e.Platzierung = integer(st, 4);
        e.Objektid = integer(st, 5);
        rows.push_back(std::move(e));
    }))
        return false;
    favouriteEntries = std::move(rows);
    return true;
}

namespace {

TableRebuild catalogueRebuild(const std::string& target) {
    return {target,
            "insert into " + target +
                "(Bezeichnung, Datei, Library, Ordner, Parentid, Platzierung, Ebene, Objektid) Values(?, ?, ?, ?, ?, ?, ?, ?)",
            catalogueEntries.size(), [](sqlite3_stmt* st, size_t i, int n) {
                const CatalogueEntry& e = catalogueEntries[i];
                bindText(st, 1, e.Bezeichnung);
                bindText(st, 2, e.Datei);
                bindText(st, 3, e.Library);
                sqlite3_bind_int(st, 4, e.Ordner);
                sqlite3_bind_int(st, 5, e.Parentid);
                sqlite3_bind_int(st, 6, n);
                sqlite3_bind_int(st, 7, e.Ebene);
                sqlite3_bind_int(st, 8, e.Objektid);
            }};
}

TableRebuild favouritesRebuild(const std::string& target) {
    return {target, "insert into " + target + "(Bezeichnung, Datei, Library, Platzierung) Values(?, ?, ?, ?)",
            favouriteEntries.size(), [](sqlite3_stmt* st, size_t i, int n) {
                const FavouriteEntry& e = favouriteEntries[i];
                bindText(st, 1, e.Bezeichnung);
                bindText(st, 2, e.Datei);
                bindText(st, 3, e.Library);
                sqlite3_bind_int(st, 4, n);
            }};
}

bool isCatalogueTable(const std::string& t) { return t == "Treealle" || t == "Treealle_Cache"; }
bool isFavouritesTable(const std::string& t) { return t == "Treeoft" || t == "Treeoft_Cache"; }

}  // namespace

bool writeCatalogue(const std::string& target, FileFailure& failure) {
    if (!isCatalogueTable(target)) return true;
    return rebuild(failure, {catalogueRebuild(target)});
}

bool writeFavourites(const std::string& target, FileFailure& failure) {
    if (!isFavouritesTable(target)) return true;
    return rebuild(failure, {favouritesRebuild(target)});
}

bool writeCatalogueAndFavourites(const std::string& catalogueTarget, const std::string& favouritesTarget,
                                 FileFailure& failure) {
    if (!isCatalogueTable(catalogueTarget) || !isFavouritesTable(favouritesTarget)) return false;
    return rebuild(failure, {favouritesRebuild(favouritesTarget), catalogueRebuild(catalogueTarget)});
}

bool readLibraryNames(std::vector<std::string>& names, FileFailure& failure) {
    names.clear();
    return query(failure, "select * from Libraries", 2, [&](sqlite3_stmt* st) { names.push_back(text(st, 1)); });
}

std::vector<CatalogueTreeRow> catalogueTreeRows(const std::vector<CatalogueEntry>& entries) {
    std::vector<CatalogueTreeRow> rows;
    std::vector<int> open;  // rows that can still take children, each deeper than the one before
    for (size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& e = entries[i];
        if (isBuiltInKind(e.Datei)) continue;
        while (!open.empty() && entries[rows[size_t(open.back())].entry].Ebene >= e.Ebene) open.pop_back();
        rows.push_back({i, open.empty() ? -1 : open.back(), e.Ordner != 0});
        open.push_back(int(rows.size() - 1));
    }
    return rows;
}
