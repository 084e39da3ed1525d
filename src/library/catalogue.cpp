#include "library/catalogue.h"
#include "library/catalogue_schema.h"
#include "base/atomic_file.h"
#include "base/shell.h"
#include "base/resets.h"

#include <sqlite3.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    // Another program (the symbol editor) may be writing: wait for it.
    sqlite3_busy_timeout(db, catalogueBusyWaitMs);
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

// The rows `sql` selects on an open connection, each handed to `onRow`; a
// statement of fewer than `columns` columns is a damaged table.
template <class Row>
void queryOn(sqlite3* db, const std::string& sql, int columns, Row onRow) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) databaseFailure(db);
    if (sqlite3_column_count(st) < columns) {
        sqlite3_finalize(st);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        throw DatabaseFailure{SQLITE_MISMATCH, "column count"};
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
    if (rc != SQLITE_DONE) databaseFailure(db, st);
    sqlite3_finalize(st);
}

template <class Row>
bool query(FileFailure& failure, const std::string& sql, int columns, Row onRow) {
    return guarded(failure, [&] {
        sqlite3* db = openDatabase();
        queryOn(db, sql, columns, onRow);
        sqlite3_close(db);
    });
}

// One table rebuilt on a connection inside an open transaction.
struct TableRebuild {
    std::string table;
    std::string insert;
    std::function<size_t()> rows;
    std::function<void(sqlite3_stmt*, size_t, int)> bind;
    // Run first, inside the transaction: it may read the table and change
    // what is written.
    std::function<void(sqlite3*)> prepare = nullptr;
};

void rebuildTable(sqlite3* db, const TableRebuild& t) {
    if (t.prepare) t.prepare(db);
    exec(db, "drop table " + t.table);
    exec(db, catalogueTableCreate(t.table));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, t.insert.c_str(), -1, &st, nullptr) != SQLITE_OK) databaseFailure(db);
    const size_t rows = t.rows();
    for (size_t i = 0; i < rows; ++i) {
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

namespace {

CatalogueEntry catalogueRow(sqlite3_stmt* st) {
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
    return e;
}

std::string inDisplayOrder(const std::string& table) { return "select * from " + table + " order by Platzierung"; }

// The rows of a catalogue table on an open connection, in display order.
std::vector<CatalogueEntry> readCatalogueRows(sqlite3* db, const std::string& table) {
    std::vector<CatalogueEntry> rows;
    queryOn(db, inDisplayOrder(table), 9, [&](sqlite3_stmt* st) { rows.push_back(catalogueRow(st)); });
    return rows;
}

}  // namespace

bool loadCatalogue(const std::string& source, FileFailure& failure) {
    if (source != "Treealle" && source != "Treealle_Cache") return true;
    std::vector<CatalogueEntry> rows;
    if (!query(failure, inDisplayOrder(source), 9, [&](sqlite3_stmt* st) { rows.push_back(catalogueRow(st)); }))
        return false;
    catalogueEntries = std::move(rows);
    return true;
}

bool loadFavourites(const std::string& source, FileFailure& failure) {
    if (source != "Treeoft" && source != "Treeoft_Cache") return true;
    std::vector<FavouriteEntry> rows;
    if (!query(failure, inDisplayOrder(source), 6, [&](sqlite3_stmt* st) {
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

// The names of the rows above row `row` of a tree, from the top, and its own.
std::vector<std::string> pathOfRow(const std::vector<CatalogueEntry>& entries,
                                   const std::vector<CatalogueTreeRow>& rows, int row) {
    std::vector<std::string> path;
    for (int r = row; r >= 0; r = rows[size_t(r)].parent) path.insert(path.begin(), entries[rows[size_t(r)].entry].Bezeichnung);
    return path;
}

// Where a new symbol goes in `entries`: after the last entry of the first
// folder whose path is `folderPath`, or at the top level before the built-in
// entries at the end; `level` and `parentId` are what it takes there.
size_t placeForSymbol(const std::vector<CatalogueEntry>& entries, const std::vector<std::string>& folderPath,
                      int& level, int& parentId) {
    if (!folderPath.empty()) {
        const std::vector<CatalogueTreeRow> rows = catalogueTreeRows(entries);
        for (size_t r = 0; r < rows.size(); ++r) {
            if (!rows[r].folder || pathOfRow(entries, rows, int(r)) != folderPath) continue;
            const size_t folder = rows[r].entry;
            size_t end = folder + 1;
            while (end < entries.size() && entries[end].Ebene > entries[folder].Ebene && !isBuiltInKind(entries[end].Datei))
                ++end;
            level = entries[folder].Ebene + 1;
            parentId = entries[folder].Id;
            return end;
        }
    }
    size_t end = entries.size();
    while (end > 0 && isBuiltInKind(entries[end - 1].Datei)) --end;
    level = 0;
    parentId = 0;
    return end;
}

bool holdsSymbol(const std::vector<CatalogueEntry>& entries, const std::string& library, const std::string& datei) {
    for (const CatalogueEntry& e : entries)
        if (e.Ordner == 0 && e.Library == library && e.Datei == datei) return true;
    return false;
}

// Symbol entries of `table` that `list` lacks go into `list`, each under the
// folder of the same path, so that a rewrite from the list keeps them.
void takeInAddedSymbols(const std::vector<CatalogueEntry>& table, std::vector<CatalogueEntry>& list) {
    const std::vector<CatalogueTreeRow> rows = catalogueTreeRows(table);
    for (size_t r = 0; r < rows.size(); ++r) {
        CatalogueEntry e = table[rows[r].entry];
        if (rows[r].folder || holdsSymbol(list, e.Library, e.Datei)) continue;
        std::vector<std::string> folder = pathOfRow(table, rows, int(r));
        folder.pop_back();
        const size_t at = placeForSymbol(list, folder, e.Ebene, e.Parentid);
        list.insert(list.begin() + long(at), std::move(e));
    }
}

TableRebuild catalogueRebuild(const std::string& target, const std::vector<CatalogueEntry>* list = &catalogueEntries) {
    return {target,
            "insert into " + target +
                "(Bezeichnung, Datei, Library, Ordner, Parentid, Platzierung, Ebene, Objektid) Values(?, ?, ?, ?, ?, ?, ?, ?)",
            [list] { return list->size(); }, [list](sqlite3_stmt* st, size_t i, int n) {
                const CatalogueEntry& e = (*list)[i];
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
            [] { return favouriteEntries.size(); }, [](sqlite3_stmt* st, size_t i, int n) {
                const FavouriteEntry& e = favouriteEntries[i];
                bindText(st, 1, e.Bezeichnung);
                bindText(st, 2, e.Datei);
                bindText(st, 3, e.Library);
                sqlite3_bind_int(st, 4, n);
            }};
}

bool isCatalogueTable(const std::string& t) { return t == "Treealle" || t == "Treealle_Cache"; }
bool isFavouritesTable(const std::string& t) { return t == "Treeoft" || t == "Treeoft_Cache"; }

// The permanent catalogue keeps what other programs added to it.
TableRebuild catalogueRebuildKeepingAdded(const std::string& target) {
    TableRebuild t = catalogueRebuild(target);
    if (target == "Treealle")
        t.prepare = [](sqlite3* db) { takeInAddedSymbols(readCatalogueRows(db, "Treealle"), catalogueEntries); };
    return t;
}

}  // namespace

bool writeCatalogue(const std::string& target, FileFailure& failure) {
    if (!isCatalogueTable(target)) return true;
    return rebuild(failure, {catalogueRebuildKeepingAdded(target)});
}

bool writeFavourites(const std::string& target, FileFailure& failure) {
    if (!isFavouritesTable(target)) return true;
    return rebuild(failure, {favouritesRebuild(target)});
}

bool writeCatalogueAndFavourites(const std::string& catalogueTarget, const std::string& favouritesTarget,
                                 FileFailure& failure) {
    if (!isCatalogueTable(catalogueTarget) || !isFavouritesTable(favouritesTarget)) return false;
    return rebuild(failure, {favouritesRebuild(favouritesTarget), catalogueRebuildKeepingAdded(catalogueTarget)});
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

namespace {

// A database that is not there is named as the missing file it is; opening
// it would make an empty one.
bool databaseThere(FileFailure& failure) {
    if (fileSize(catalogueDatabasePath()) >= 0) return true;
    failure = {FatalReport::FileRead, catalogueDatabasePath(), ENOENT};
    return false;
}

}  // namespace

bool readCatalogueFolders(std::vector<CatalogueFolder>& folders, FileFailure& failure) {
    if (!databaseThere(failure)) return false;
    std::vector<CatalogueEntry> entries;
    if (!guarded(failure, [&] {
            sqlite3* db = openDatabase();
            entries = readCatalogueRows(db, "Treealle");
            sqlite3_close(db);
        }))
        return false;
    const std::vector<CatalogueTreeRow> rows = catalogueTreeRows(entries);
    std::vector<int> folderOfRow(rows.size(), -1);
    folders.clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].folder) continue;
        // A folder under a symbol row (an odd level) stands in that row's folder.
        int parent = rows[r].parent;
        while (parent >= 0 && !rows[size_t(parent)].folder) parent = rows[size_t(parent)].parent;
        CatalogueFolder f;
        f.name = entries[rows[r].entry].Bezeichnung;
        f.parent = parent >= 0 ? folderOfRow[size_t(parent)] : -1;
        f.path = pathOfRow(entries, rows, int(r));
        folderOfRow[r] = int(folders.size());
        folders.push_back(std::move(f));
    }
    return true;
}

bool registerCatalogueSymbol(const std::vector<std::string>& folderPath, const std::string& bezeichnung,
                             const std::string& datei, const std::string& library, FileFailure& failure) {
    // A built-in name would turn the entry into a drawing tool's, and a name
    // that is not plain leads out of the library.
    if (isBuiltInKind(datei) || !isPlainName(datei) || !isPlainName(library)) {
        failure = {FatalReport::FileWrite, catalogueDatabasePath(), EINVAL};
        return false;
    }
    if (!databaseThere(failure)) return false;
    std::vector<CatalogueEntry> entries;
    return guarded(failure, [&] {
        sqlite3* db = openDatabase();
        // The write lock first: what is read is what the rebuild replaces.
        exec(db, "begin immediate");
        entries = readCatalogueRows(db, "Treealle");
        if (!holdsSymbol(entries, library, datei)) {
            CatalogueEntry e;
            e.Bezeichnung = bezeichnung;
            e.Datei = datei;
            e.Library = library;
            const size_t at = placeForSymbol(entries, folderPath, e.Ebene, e.Parentid);
            entries.insert(entries.begin() + long(at), std::move(e));
            rebuildTable(db, catalogueRebuild("Treealle", &entries));
        }
        exec(db, "commit");
        sqlite3_close(db);
    });
}

namespace {

constexpr std::string_view symbolPlaceHeader = "Vorquill-Katalogplatz 1";

bool recordable(const std::string& name) {
    return !name.empty() && name.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// The lines of a text whose every line ends in LF, the last one included:
// an empty line is a line too. Nothing for an empty text.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find('\n', from);
        lines.emplace_back(text.substr(from, end - from));
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return lines;
}

std::string toldListPath() { return shell.symbolFolder + "Ohne_Katalogeintrag"; }

std::vector<std::string> subfolders(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat st;
            if (name[0] != '.' && ::lstat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string symbolPlaceBytes(const SymbolPlace& place) {
    if (!recordable(place.bezeichnung)) return "";
    std::string out(symbolPlaceHeader);
    out += "\n" + place.bezeichnung + "\n";
    for (const std::string& folder : place.folderPath) {
        if (!recordable(folder)) return "";
        out += folder + "\n";
    }
    return out;
}

bool readSymbolPlace(std::string_view bytes, SymbolPlace& place) {
    // A place is a few names: anything far larger is no place file.
    if (bytes.size() > 64 * 1024 || bytes.empty() || bytes.back() != '\n') return false;
    std::vector<std::string> lines = linesOf(bytes);
    if (lines.size() < 2 || lines[0] != symbolPlaceHeader) return false;
    for (size_t i = 1; i < lines.size(); ++i)
        if (!recordable(lines[i])) return false;
    place.bezeichnung = lines[1];
    place.folderPath.assign(lines.begin() + 2, lines.end());
    return true;
}

bool enterUnlistedSymbols(const std::function<bool(const std::string& library, const std::string& kind)>& whole,
                          std::vector<UnlistedSymbol>& unlisted, FileFailure& failure) {
    unlisted.clear();
    if (!databaseThere(failure)) return false;
    std::vector<std::string> libraries;
    std::vector<CatalogueEntry> entries;
    if (!readLibraryNames(libraries, failure) || !guarded(failure, [&] {
            sqlite3* db = openDatabase();
            entries = readCatalogueRows(db, "Treealle");
            sqlite3_close(db);
        }))
        return false;
    std::string toldBytes;
    readWholeFile(toldListPath(), toldBytes);
    const std::vector<std::string> told = linesOf(toldBytes);
    std::vector<std::string> stillUnlisted;
    bool toldMore = false;
    for (const std::string& library : libraries) {
        if (!isPlainName(library)) continue;
        const std::string libraryFolder = shell.symbolFolder + library + "/";
        for (const std::string& kind : subfolders(libraryFolder)) {
            if (isBuiltInKind(kind) || !isPlainName(kind) || holdsSymbol(entries, library, kind)) continue;
            std::string placeBytes;
            SymbolPlace place;
            if (whole(library, kind) && readWholeFile(libraryFolder + kind + "/" + symbolPlaceFileName, placeBytes) &&
                readSymbolPlace(placeBytes, place)) {
                if (!registerCatalogueSymbol(place.folderPath, place.bezeichnung, kind, library, failure)) return false;
                continue;
            }
            const std::string name = library + "/" + kind;
            stillUnlisted.push_back(name);
            if (std::find(told.begin(), told.end(), name) != told.end()) continue;
            unlisted.push_back({library, kind});
            toldMore = true;
        }
    }
    // Only the folders still unlisted are remembered: one entered or removed
    // since is told again should it ever be unlisted anew.
    if (toldMore || stillUnlisted.size() != told.size()) {
        std::string out;
        for (const std::string& name : stillUnlisted) out += name + "\n";
        if (stillUnlisted.empty()) ::unlink(toldListPath().c_str());
        else writeFileAtomically(toldListPath(), out);
    }
    return true;
}
