// The catalogue database "main.obj": the symbol tree, the favourites, their
// working copies and the table of libraries, built from
// data/catalogue/catalogue.txt and data/catalogue/favourites.txt.
#include "gen_data.h"
#include "base/atomic_file.h"
#include "library/catalogue_schema.h"
#include "model/element_kind.h"

#include <cstdio>
#include <glib.h>
#include <map>
#include <set>
#include <sqlite3.h>

namespace {

// Every symbol and favourite row is filed under this one library, and it is the only row put into
// Libraries.
const char* const libraryName = "original";
constexpr int indentPerLevel = 4;

// One line of catalogue.txt. `parent` indexes into the same row vector and always points to an
// earlier row.
struct TreeRow {
    std::string name;        // Bezeichnung
    std::string folderName;  // Datei; "" for a folder
    bool isFolder = false;
    int level = 0;           // Ebene
    int parent = -1;         // index of the enclosing folder row, -1 at top level
};

struct Favourite {
    std::string name;
    std::string folderName;
};

// Strips only blanks, not tabs. An all-blank string gives "".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Symbol folder names become file and folder names and element kinds in
// project files: plain letters, digits, '_' and '-' only, and never one of
// the drawing tools' own kinds.
void checkSymbolFolderName(const SourceLine& line, const std::string& name) {
    // The character set allows ASCII letters, digits, '_' and '-' only; anything else, including
    // non-ASCII letters, is refused.
    if (name.empty() || name.size() > 64 ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos)
        failAt(line, "symbol folder name '" + name + "' must be 1 to 64 letters, digits, '_' or '-'");
    // ASCII comparison that ignores case, so a name that differs from a tool keyword only in case
    // is refused as well.
    for (ElementKind kind : builtInKinds)
        if (g_ascii_strcasecmp(name.c_str(), std::string(kindKeyword(kind)).c_str()) == 0) failAt(line, "'" + name + "' is reserved for a drawing tool");
}

// "name = shown name"; the shown name may not be empty.
std::pair<std::string, std::string> splitEntry(const SourceLine& line) {
    // Splits at the first '='. Any further '=' stays part of the shown name.
    size_t eq = line.text.find('=');
    if (eq == std::string::npos) failAt(line, "expected '<symbol folder> = <name shown>'");
    std::string folder = trim(line.text.substr(0, eq));
    std::string shown = trim(line.text.substr(eq + 1));
    checkSymbolFolderName(line, folder);
    if (shown.empty()) failAt(line, "empty name for symbol '" + folder + "'");
    return {folder, shown};
}

// Folder lines are "[Name]", symbol lines "folder = Name"; four blanks of
// indentation per nesting level. A line may be at most one level deeper than
// the folder above it.
std::vector<TreeRow> readTree(const std::string& path) {
    std::vector<TreeRow> rows;
    std::vector<int> openFolders;  // folder row index per level
    std::set<std::string> seen;
    for (const SourceLine& line : readSourceLines(path)) {
        // Indent 8 is level 2. Indent 6 fails here.
        if (line.indent % indentPerLevel != 0) failAt(line, "indent by multiples of four blanks");
        int level = line.indent / indentPerLevel;
        // A line may open at most one level below the open folders. After a top-level folder only,
        // level 1 passes and level 2 fails.
        if (level > int(openFolders.size())) failAt(line, "indented deeper than the folder above it");
        // Closes every folder at this level or deeper, so openFolders.back() below is the folder
        // one level up.
        openFolders.resize(size_t(level));
        TreeRow row;
        row.level = level;
        row.parent = level > 0 ? openFolders.back() : -1;
        // Relies on each line's text being non-empty.
        if (line.text.front() == '[') {
            if (line.text.back() != ']') failAt(line, "a folder line is '[<name>]'");
            row.isFolder = true;
            // Strips the brackets: "[Motoren]" gives "Motoren", and "[]" gives "", which the next
            // line refuses.
            row.name = trim(line.text.substr(1, line.text.size() - 2));
            if (row.name.empty()) failAt(line, "empty folder name");
            openFolders.push_back(int(rows.size()));
        } else {
            auto [folder, shown] = splitEntry(line);
            // Folder names must be unique across the whole tree, because each becomes one symbol
            // folder. Shown names may repeat.
            if (!seen.insert(folder).second) failAt(line, "symbol '" + folder + "' listed twice");
            row.folderName = folder;
            row.name = shown;
        }
        if (!g_utf8_validate(row.name.data(), gssize(row.name.size()), nullptr)) failAt(line, "name is not valid UTF-8");
        rows.push_back(row);
    }
    // A catalogue made only of folders is refused.
    if (seen.empty()) throw GenError(path + ": the catalogue lists no symbol");
    return rows;
}

// One symbol folder name per line, optionally "= shown name" when the
// favourite should be shown under another name than in the tree.
std::vector<Favourite> readFavourites(const std::string& path, const std::vector<TreeRow>& tree) {
    // Maps each symbol folder to its tree name, which a favourite without its own shown name
    // takes.
    std::map<std::string, std::string> shownNames;
    for (const TreeRow& r : tree)
        if (!r.isFolder) shownNames[r.folderName] = r.name;
    std::vector<Favourite> favs;
    std::set<std::string> seen;
    for (const SourceLine& line : readSourceLines(path)) {
        if (line.indent != 0) failAt(line, "favourites are not indented");
        Favourite f;
        if (line.text.find('=') != std::string::npos) {
            auto [folder, shown] = splitEntry(line);
            f.folderName = folder;
            f.name = shown;
        } else {
            // Without '=', the line must be exactly one word, the folder name.
            expectWords(line, 1, 1);
            checkSymbolFolderName(line, line.words[0]);
            f.folderName = line.words[0];
        }
        auto it = shownNames.find(f.folderName);
        if (it == shownNames.end()) failAt(line, "'" + f.folderName + "' is not a symbol of the catalogue");
        if (f.name.empty()) f.name = it->second;
        // The duplicate check comes after the lookup, so an unknown name is reported as unknown
        // first.
        if (!seen.insert(f.folderName).second) failAt(line, "'" + f.folderName + "' listed twice");
        favs.push_back(f);
    }
    return favs;
}

// --- database ----------------------------------------------------------------

struct Database {
    sqlite3* db = nullptr;
    std::string path;

    // OK, DONE and ROW count as success. The message comes from the connection once opened,
    // otherwise from the bare code.
    void check(int rc, const std::string& what) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw GenError(path + ": " + what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    void exec(const std::string& sql) { check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql); }
};

// Prepared statement reused for many rows. The destructor finalizes it, and copying is forbidden
// so it is finalized only once.
struct Statement {
    Database& d;
    sqlite3_stmt* st = nullptr;
    Statement(Database& db, const std::string& sql) : d(db) {
        d.check(sqlite3_prepare_v2(d.db, sql.c_str(), -1, &st, nullptr), sql);
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so `v` may go away before run().
        d.check(sqlite3_bind_text(st, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT), "bind");
    }
    void integer(int i, long long v) { d.check(sqlite3_bind_int64(st, i, v), "bind"); }
    void null(int i) { d.check(sqlite3_bind_null(st, i), "bind"); }
    void run() {
        int rc = sqlite3_step(st);
        // An insert must finish with DONE. ROW would pass check(), so it is turned into MISUSE to
        // make check() throw.
        if (rc != SQLITE_DONE) d.check(rc == SQLITE_ROW ? SQLITE_MISUSE : rc, "insert");
        // Reset and cleared bindings ready the statement for the next row.
        d.check(sqlite3_reset(st), "reset");
        d.check(sqlite3_clear_bindings(st), "clear");
    }
};

void fillDatabase(Database& d, const std::vector<TreeRow>& tree, const std::vector<Favourite>& favs) {
    // All tables and rows go in one transaction. A throw before commit leaves nothing committed,
    // and the caller deletes the file.
    d.exec("begin");
    for (const CatalogueTable& t : catalogueTables) d.exec(t.create);

    {
        Statement lib(d, "insert into Libraries(Name) values(?1)");
        lib.text(1, libraryName);
        lib.run();
    }
    {
        Statement ins(d, "insert into Treealle(Bezeichnung, Datei, Library, Ordner, Parentid, Platzierung, Ebene, "
                         "Objektid) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        // Row id of each inserted tree row. A parent comes earlier than its children, so its id is
        // already set when a child needs it.
        std::vector<long long> ids(tree.size(), 0);
        // Platzierung runs 1, 2, 3 … over tree rows and then the tool rows. Objektid numbers
        // symbols 1, 2, 3 … and gives folders 0.
        int place = 1, symbolNumber = 0;
        for (size_t i = 0; i < tree.size(); ++i) {
            const TreeRow& r = tree[i];
            ins.text(1, r.name);
            ins.text(2, r.isFolder ? "" : r.folderName);
            ins.text(3, r.isFolder ? "" : libraryName);
            ins.integer(4, r.isFolder ? 1 : 0);
            // Top-level rows get Parentid 0. Others get the row id of their parent.
            ins.integer(5, r.parent < 0 ? 0 : ids[size_t(r.parent)]);
            ins.integer(6, place++);
            ins.integer(7, r.level);
            // In a tree of folder, symbol, symbol, the Objektids are 0, 1, 2.
            ins.integer(8, r.isFolder ? 0 : ++symbolNumber);
            ins.run();
            ids[i] = sqlite3_last_insert_rowid(d.db);
        }
        // The drawing tools' entries come last: the trees find an entry by
        // its position among the rows shown, which only holds while nothing
        // hidden stands before a shown row.
        for (ElementKind kind : builtInKinds) {
            // Each tool's keyword serves as both name and file. The row is top level, with no
            // library and no Objektid.
            const std::string b(kindKeyword(kind));
            ins.text(1, b);
            ins.text(2, b);
            ins.text(3, "");
            ins.integer(4, 0);
            ins.integer(5, 0);
            ins.integer(6, place++);
            ins.integer(7, 0);
            ins.integer(8, 0);
            ins.run();
        }
    }
    {
        Statement ins(d, "insert into Treeoft(Bezeichnung, Datei, Library, Platzierung, Objektid) "
                         "values(?1, ?2, ?3, ?4, ?5)");
        int place = 1;
        for (const Favourite& f : favs) {
            ins.text(1, f.name);
            ins.text(2, f.folderName);
            ins.text(3, libraryName);
            ins.integer(4, place++);
            // Favourites get a null Objektid, unlike tree rows.
            ins.null(5);
            ins.run();
        }
    }
    // Copies every row, so each cache table must have the same columns in the same order as its
    // table.
    d.exec("insert into Treealle_Cache select * from Treealle");
    d.exec("insert into Treeoft_Cache select * from Treeoft");
    d.exec("commit");
}

}  // namespace

// Symbol folder names only, in the order catalogue.txt lists them.
std::vector<std::string> readCatalogueSymbols(const std::string& dataDir) {
    std::vector<std::string> names;
    for (const TreeRow& r : readTree(dataDir + "catalogue/catalogue.txt"))
        if (!r.isFolder) names.push_back(r.folderName);
    return names;
}

std::vector<CatalogueSymbol> readCatalogueListing(const std::string& dataDir) {
    std::vector<TreeRow> tree = readTree(dataDir + "catalogue/catalogue.txt");
    std::vector<CatalogueSymbol> symbols;
    for (const TreeRow& r : tree) {
        if (r.isFolder) continue;
        CatalogueSymbol s{r.folderName, r.name, ""};
        // Walks up to the top, prepending each folder. A symbol in B inside A gives "B", then "A /
        // B".
        for (int p = r.parent; p >= 0; p = tree[size_t(p)].parent)
            s.folderPath = tree[size_t(p)].name + (s.folderPath.empty() ? "" : " / " + s.folderPath);
        symbols.push_back(s);
    }
    return symbols;
}

void makeCatalogueDatabase(const std::string& dataDir, const std::string& programDir) {
    std::vector<TreeRow> tree = readTree(dataDir + "catalogue/catalogue.txt");
    std::vector<Favourite> favs = readFavourites(dataDir + "catalogue/favourites.txt", tree);
    // Refused before any file is touched, so an existing catalogue stays.
    if (favs.empty()) throw GenError(dataDir + "catalogue/favourites.txt: no favourites");

    std::string folder = programDir + "Objects/";
    makeFolders(folder);
    std::string target = folder + "main.obj";
    // Built beside the target and renamed over it, so that an interrupted or
    // failed run never leaves a half-written catalogue behind.
    Database d;
    d.path = folder + "main.obj.new~";
    // Leftovers from an earlier interrupted run are removed, so the build starts from a new empty
    // database.
    std::remove(d.path.c_str());
    std::remove((d.path + "-journal").c_str());
    // Any failure of the open is reported by the check inside the try, which then cleans up.
    int rc = sqlite3_open_v2(d.path.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        d.check(rc, "open");
        fillDatabase(d, tree, favs);
        d.check(sqlite3_close(d.db), "close");
        // Cleared after a successful close so the handler below does not close it again.
        d.db = nullptr;
    } catch (...) {
        // On any failure both the temporary database and its journal are deleted before
        // rethrowing.
        if (d.db) sqlite3_close(d.db);
        std::remove(d.path.c_str());
        std::remove((d.path + "-journal").c_str());
        throw;
    }
    // The target is touched only by this rename. If it fails, the temporary file is removed.
    if (std::rename(d.path.c_str(), target.c_str()) != 0) {
        std::remove(d.path.c_str());
        throw GenError(target + ": cannot replace the catalogue database");
    }
}
