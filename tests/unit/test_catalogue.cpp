// The catalogue database: whole-table rebuilds with renumbered positions,
// values that would break a quoted statement, failures that keep the old rows,
// and the tree built from order and level.
#include <gtest/gtest.h>

#include "base/shell.h"
#include "fake_ui.h"
#include "library/catalogue.h"
#include "test_env.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// Id 99 and Parentid 3 are fixed values: after a rebuild the loaded Ids are 1, 2 and 3, so the
// written Id is not kept, while Parentid 3 is.
CatalogueEntry entry(const std::string& name, const std::string& datei, const std::string& library, int ordner,
                     int platzierung, int ebene, int objektid = 0) {
    CatalogueEntry e;
    e.Id = 99;
    e.Bezeichnung = name;
    e.Datei = datei;
    e.Library = library;
    e.Ordner = ordner;
    e.Parentid = 3;
    e.Platzierung = platzierung;
    e.Ebene = ebene;
    e.Objektid = objektid;
    return e;
}

// Each test works on its own copy of the program folder, with the shell pointed at it and empty
// catalogue and favourite lists; TearDown clears the lists and the shell state so none of it
// reaches the next test.
struct Catalogue : ::testing::Test {
    FileFailure failure;  // what the last failed step told
    std::string dir;
    void SetUp() override {
        dir = copyProgramFolder();
        resetShell(dir);
        resetFakeUi();
        catalogueEntries.clear();
        favouriteEntries.clear();
    }
    void TearDown() override {
        catalogueEntries.clear();
        favouriteEntries.clear();
        shell = ShellState{};
        removeTree(dir);
    }
    // The catalogue database inside the copied program folder.
    std::string database() { return dir + "Objects/main.obj"; }
    // Reads the CREATE statement SQLite stored for a table; an unknown table returns no row, so
    // the result is "". EXPECT is used rather than ASSERT because gtest's ASSERT macros work only
    // in functions returning void.
    std::string createStatement(const std::string& table) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select sql from sqlite_master where name = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        std::string sql = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return sql;
    }
};

}  // namespace

TEST_F(Catalogue, RebuildRenumbersInListOrderAndKeepsQuotesAndTheExactTable) {
    // The positions 7, 2 and 5 are written in list order, so loading gives Platzierung 1, 2 and 3;
    // the quotes in "Wechsler 'alt'" and "o'brien" must come back unchanged.
    catalogueEntries = {
        entry("Schalter", "", "", 1, 7, 0),
        entry("Wechsler 'alt'", "wechsler", "o'brien", 0, 2, 1, 12),
        entry("Linie", "Linie", "", 0, 5, 0),
    };
    writeCatalogue("Treealle_Cache", failure);
    // The table is recreated with exactly this column list, starting with the autoincrement Id.
    EXPECT_EQ(createStatement("Treealle_Cache"),
              "CREATE TABLE Treealle_Cache(Id integer primary key autoincrement, Bezeichnung text, Datei text, "
              "Library text, Ordner integer, Parentid integer, Platzierung integer, Ebene integer, Objektid integer)");

    catalogueEntries.clear();
    loadCatalogue("Treealle_Cache", failure);
    ASSERT_EQ(catalogueEntries.size(), 3u);
    const char* names[] = {"Schalter", "Wechsler 'alt'", "Linie"};
    for (int i = 0; i < 3; ++i) {
        const CatalogueEntry& e = catalogueEntries[size_t(i)];
        EXPECT_EQ(e.Bezeichnung, names[i]);
        EXPECT_EQ(e.Platzierung, i + 1);
        EXPECT_EQ(e.Id, i + 1);  // the record's own Id is not written
        EXPECT_EQ(e.Parentid, 3);
    }
    EXPECT_EQ(catalogueEntries[1].Library, "o'brien");
    EXPECT_EQ(catalogueEntries[1].Ebene, 1);
    EXPECT_EQ(catalogueEntries[1].Objektid, 12);

    // The shipped table is untouched by a rebuild of its working copy.
    loadCatalogue("Treealle", failure);
    EXPECT_GT(catalogueEntries.size(), 3u);
}

TEST_F(Catalogue, FavouritesGetNoObjektidAndAnEmptyListLeavesAnEmptyTable) {
    FavouriteEntry f;
    f.Bezeichnung = "Lampe 'rot'";
    f.Datei = "lampe";
    f.Library = "original";
    f.Platzierung = 9;
    f.Objektid = 77;
    favouriteEntries = {f, f};
    favouriteEntries[1].Bezeichnung = "Zweite";
    writeFavourites("Treeoft_Cache", failure);
    favouriteEntries.clear();
    loadFavourites("Treeoft_Cache", failure);
    ASSERT_EQ(favouriteEntries.size(), 2u);
    EXPECT_EQ(favouriteEntries[0].Bezeichnung, "Lampe 'rot'");
    EXPECT_EQ(favouriteEntries[0].Platzierung, 1);
    EXPECT_EQ(favouriteEntries[1].Platzierung, 2);
    EXPECT_EQ(favouriteEntries[0].Objektid, 0);  // stored as NULL

    // An empty list still leaves the table in place: its CREATE statement exists, and loading it
    // turns a one-element list into none.
    favouriteEntries.clear();
    writeFavourites("Treeoft_Cache", failure);
    EXPECT_NE(createStatement("Treeoft_Cache"), "");
    favouriteEntries = {f};
    loadFavourites("Treeoft_Cache", failure);
    EXPECT_TRUE(favouriteEntries.empty());
}

TEST_F(Catalogue, RebuildThatCannotFinishKeepsTheOldRowsAndEndsTheProgram) {
    loadCatalogue("Treealle_Cache", failure);
    const size_t before = catalogueEntries.size();
    ASSERT_GT(before, 3u);

    // A reader in the middle of a query keeps the rebuild from committing.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &reader), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "select * from Treealle_Cache", -1, &st, nullptr), SQLITE_OK);
    // After one step the statement is still active and keeps the reader's lock until it is
    // finalized.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);

    catalogueEntries = {entry("Neu", "neu", "original", 0, 1, 1)};
    // The failed rebuild is only recorded in failure, as a database report with SQLITE_BUSY; the
    // fake toolkit gets no message.
    EXPECT_FALSE(writeCatalogue("Treealle_Cache", failure));
    EXPECT_EQ(failure.report, FatalReport::Database);
    EXPECT_EQ(failure.file, sqlite3_errstr(SQLITE_BUSY));
    EXPECT_EQ(failure.code, SQLITE_BUSY);
    EXPECT_TRUE(fakeUi.messages.empty());
    // The reader is released before the reload, which must still find the old number of rows.
    sqlite3_finalize(st);
    sqlite3_close(reader);

    loadCatalogue("Treealle_Cache", failure);
    EXPECT_EQ(catalogueEntries.size(), before);
}

// A full disk is told as what it is, whichever rebuild meets it, and the
// favourites and the catalogue written together keep their old rows both.
TEST_F(Catalogue, AFullDiskIsToldAsSuchAndKeepsEveryTable) {
    loadCatalogue("Treealle", failure);
    loadFavourites("Treeoft", failure);
    const std::vector<CatalogueEntry> shippedCatalogue = catalogueEntries;
    const std::vector<FavouriteEntry> shippedFavourites = favouriteEntries;
    ASSERT_GT(shippedFavourites.size(), 1u);
    // More than the file has room for.
    const std::string huge(300000, 'x');
    struct Case {
        const char* what;
        bool (*write)(FileFailure&);
    };
    const Case cases[] = {
        {"catalogue", [](FileFailure& failure) { return writeCatalogue("Treealle", failure); }},
        {"favourites", [](FileFailure& failure) { return writeFavourites("Treeoft", failure); }},
        {"both", [](FileFailure& failure) { return writeCatalogueAndFavourites("Treealle", "Treeoft", failure); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogueEntries = shippedCatalogue;
        // Only the shipped last favourite is kept, so the favourites write stays small unless the
        // case makes its name huge.
        favouriteEntries = {shippedFavourites.back()};
        // Only the case's own table grows: a 300000-character name needs pages that the pinned
        // database cannot add.
        if (std::string(c.what) == "favourites") favouriteEntries[0].Bezeichnung = huge;
        else catalogueEntries.insert(catalogueEntries.begin(), entry(huge, "", "", 1, 1, 0));
        {
            // The guard lives only in this block, so the reloads below open connections that are
            // not pinned.
            DatabaseFull full;
            EXPECT_FALSE(c.write(failure));
        }
        // failure.file holds SQLite's error text, here the text for SQLITE_FULL.
        EXPECT_EQ(failure.file, sqlite3_errstr(SQLITE_FULL));
        EXPECT_EQ(failure.code, SQLITE_FULL);

        // In every case, the both case included, neither table took the new rows: each reloads
        // with its shipped count.
        ASSERT_TRUE(loadCatalogue("Treealle", failure));
        ASSERT_TRUE(loadFavourites("Treeoft", failure));
        EXPECT_EQ(catalogueEntries.size(), shippedCatalogue.size());
        EXPECT_EQ(catalogueEntries.front().Bezeichnung, shippedCatalogue.front().Bezeichnung);
        EXPECT_EQ(favouriteEntries.size(), shippedFavourites.size());
    }
    // Without the fault the same pair is written.
    catalogueEntries.insert(catalogueEntries.begin(), entry("Neu", "", "", 1, 1, 0));
    favouriteEntries.resize(1);
    EXPECT_TRUE(writeCatalogueAndFavourites("Treealle", "Treeoft", failure));
    ASSERT_TRUE(loadCatalogue("Treealle", failure));
    ASSERT_TRUE(loadFavourites("Treeoft", failure));
    EXPECT_EQ(catalogueEntries.front().Bezeichnung, "Neu");
    EXPECT_EQ(favouriteEntries.size(), 1u);
}

TEST_F(Catalogue, LibraryNamesComeFromTheSecondColumn) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
    // The doubled quote is SQL's escape, so the stored name is eigene 'Teile'; the expected list
    // shows that the second column is read and that the new row comes after the shipped
    // "original".
    ASSERT_EQ(sqlite3_exec(db, "insert into Libraries values(7, 'eigene ''Teile''')", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    std::vector<std::string> names;
    EXPECT_TRUE(readLibraryNames(names, failure));
    EXPECT_EQ(names, (std::vector<std::string>{"original", "eigene 'Teile'"}));
}

TEST(CatalogueTree, NestingComesFromOrderAndLevel) {
    // Each row hangs under the nearest earlier row with a lower Ebene, as the expected parents
    // show; the built-ins Linie and Text get no row, so ten entries give eight rows.
    const std::vector<CatalogueEntry> entries = {
        entry("Schalter", "", "", 1, 1, 0),           // 0
        entry("Schliesser", "schliesser", "o", 0, 2, 1),  // 1 under 0
        entry("Oeffner", "oeffner", "o", 0, 3, 1),      // 2 under 0
        entry("Lampen", "", "", 1, 4, 0),             // 3 top
        entry("Farbig", "", "", 1, 5, 1),             // 4 under 3
        entry("Rot", "rot", "o", 0, 6, 3),            // 5 under 4 (a deeper jump still hangs under the row before)
        entry("Gelb", "gelb", "o", 0, 7, 2),          // 6 under 4
        entry("Gluehlampe", "lampe", "o", 0, 8, 1),   // 7 under 3
        entry("Linie", "Linie", "", 0, 9, 0),         // built-in: no row
        entry("Text", "Text", "", 0, 10, 0),
    };
    std::vector<CatalogueTreeRow> rows = catalogueTreeRows(entries);
    ASSERT_EQ(rows.size(), 8u);
    // -1 marks a top-level row; the row indices match the entry indices here because both
    // built-ins come last.
    const int parents[] = {-1, 0, 0, -1, 3, 4, 4, 3};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].entry, i);
        EXPECT_EQ(rows[i].parent, parents[i]) << entries[i].Bezeichnung;
        EXPECT_EQ(rows[i].folder, entries[i].Ordner != 0);
    }
}
