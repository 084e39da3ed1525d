// A symbol added to the catalogue by another program (the symbol editor)
// while this one runs: it lands in the folder chosen, no settings applied
// from an older list lose it, the symbol window offers it when it opens
// again, and two programs adding at once keep both.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/settings_dialog.h"
#include "base/atomic_file.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "canvas/symbols.h"
#include "fake_ui.h"
#include "library/catalogue.h"
#include "library/catalogue_edit.h"
#include "model/model.h"
#include "render/raster.h"
#include "render/symbol_build.h"
#include "app/startup.h"
#include "symedit/symbol_editor.h"
#include "test_env.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The permanent table as it stands in the database.
std::vector<CatalogueEntry> tableRows() {
    const std::vector<CatalogueEntry> kept = catalogueEntries;
    FileFailure failure;
    EXPECT_TRUE(loadCatalogue("Treealle", failure)) << failure.file;
    std::vector<CatalogueEntry> rows = catalogueEntries;
    catalogueEntries = kept;
    return rows;
}

// Index of the entry of that file, or -1.
int entryOf(const std::vector<CatalogueEntry>& entries, const std::string& datei) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Datei == datei) return int(i);
    return -1;
}

// The folder entry an entry stands in (the nearest earlier one of a lower level), or -1.
int folderOfEntry(const std::vector<CatalogueEntry>& entries, int i) {
    for (int k = i - 1; k >= 0; --k)
        if (entries[size_t(k)].Ebene < entries[size_t(i)].Ebene) return entries[size_t(k)].Ordner ? k : -1;
    return -1;
}

struct CatalogueRegistration : ::testing::Test {
    std::string dir;
    FileFailure failure;
    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);  // the symbol tool needs a page
        fakeUi.messages.clear();
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }
    // A real symbol folder, so the window's choice can arm it.
    void saveSymbol(const std::string& kind) {
        SymbolDrawing d;
        ASSERT_TRUE(readSymbolDrawing("size 4 2\nvariants 2\nline 0 10 40 10\ncircle 20 10 6\npin 0 10\npin 40 10\n", d));
        ASSERT_FALSE(saveSymbolFolder(shell.symbolFolder + "original", kind,
                                      symbolFileSet(d, kind, writeSymbolDrawing(d), colourBlue), false)
                         .failed());
    }
};

}  // namespace

TEST_F(CatalogueRegistration, ASymbolGoesLastIntoItsFolderOrBeforeTheBuiltInEntries) {
    const std::vector<CatalogueEntry> before = tableRows();
    ASSERT_TRUE(registerCatalogueSymbol({"Kondensatoren"}, "Kondensator, doppelt", "doppelkondensator", "original", failure))
        << failure.file;
    ASSERT_TRUE(registerCatalogueSymbol({}, "Mein Zeichen", "mein_zeichen", "original", failure)) << failure.file;
    ASSERT_TRUE(registerCatalogueSymbol({"Gibt es nicht"}, "Verwaist", "verwaist", "eigene", failure)) << failure.file;
    const std::vector<CatalogueEntry> after = tableRows();
    ASSERT_EQ(after.size(), before.size() + 3);

    const int added = entryOf(after, "doppelkondensator");
    ASSERT_GE(added, 1);
    EXPECT_EQ(after[size_t(added - 1)].Datei, "kondensator_einstellbar") << "after the folder's last symbol";
    EXPECT_EQ(after[size_t(folderOfEntry(after, added))].Bezeichnung, "Kondensatoren");
    EXPECT_EQ(after[size_t(added)].Bezeichnung, "Kondensator, doppelt");
    EXPECT_EQ(after[size_t(added)].Library, "original");
    EXPECT_EQ(after[size_t(added)].Ebene, 1);
    EXPECT_EQ(after[size_t(added)].Ordner, 0);
    // Without a folder, or with one no longer there: the top level, with the
    // four built-in entries still last.
    for (const char* top : {"mein_zeichen", "verwaist"}) {
        const int i = entryOf(after, top);
        ASSERT_GE(i, 0) << top;
        EXPECT_EQ(after[size_t(i)].Ebene, 0) << top;
        EXPECT_LT(size_t(i), after.size() - 4) << top;
    }
    for (size_t i = after.size() - 4; i < after.size(); ++i) EXPECT_TRUE(isBuiltInKind(after[i].Datei));
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Platzierung, int(i + 1));

    // A symbol the catalogue holds already stays where it is, once.
    ASSERT_TRUE(registerCatalogueSymbol({"Halbleiter"}, "Noch einmal", "doppelkondensator", "original", failure));
    EXPECT_EQ(tableRows(), after);
    // Names that would lead out of the library or make a drawing tool are refused.
    for (const auto& [datei, library] : std::vector<std::pair<std::string, std::string>>{
             {"Linie", "original"}, {"a/b", "original"}, {"x", ".."}, {"", "original"}}) {
        failure = {};
        EXPECT_FALSE(registerCatalogueSymbol({}, "Falsch", datei, library, failure)) << datei << " " << library;
        EXPECT_EQ(failure.code, EINVAL);
    }
    EXPECT_EQ(tableRows(), after);
}

TEST_F(CatalogueRegistration, TheFolderTreeComesFromTheTableAsItIsNow) {
    ASSERT_TRUE(registerCatalogueSymbol({"Quellen"}, "Zelle", "zelle", "original", failure));
    // Nested folders written by the settings dialog's edits.
    catalogueEntries.insert(catalogueEntries.begin(), {CatalogueEntry{0, "Oben", "", "", 1, 0, 0, 0, 0},
                                                       CatalogueEntry{0, "Mitte", "", "", 1, 0, 0, 1, 0},
                                                       CatalogueEntry{0, "Tief", "", "", 1, 0, 0, 2, 0},
                                                       CatalogueEntry{0, "Nachbar", "", "", 1, 0, 0, 1, 0}});
    ASSERT_TRUE(writeCatalogue("Treealle", failure)) << failure.file;
    std::vector<CatalogueFolder> folders;
    ASSERT_TRUE(readCatalogueFolders(folders, failure)) << failure.file;
    ASSERT_GE(folders.size(), 5u);
    EXPECT_EQ(folders[0].name, "Oben");
    EXPECT_EQ(folders[0].parent, -1);
    EXPECT_EQ(folders[2].path, (std::vector<std::string>{"Oben", "Mitte", "Tief"}));
    EXPECT_EQ(folders[2].parent, 1);
    EXPECT_EQ(folders[3].path, (std::vector<std::string>{"Oben", "Nachbar"}));
    EXPECT_EQ(folders[3].parent, 0);
    for (size_t i = 0; i < folders.size(); ++i) {
        std::vector<std::string> path = folders[i].parent < 0 ? std::vector<std::string>{}
                                                               : folders[size_t(folders[i].parent)].path;
        path.push_back(folders[i].name);
        EXPECT_EQ(folders[i].path, path) << folders[i].name;
    }
    // A folder picked from the tree takes the symbol.
    ASSERT_TRUE(registerCatalogueSymbol(folders[2].path, "Ganz unten", "ganz_unten", "original", failure));
    const std::vector<CatalogueEntry> rows = tableRows();
    const int i = entryOf(rows, "ganz_unten");
    ASSERT_GE(i, 0);
    EXPECT_EQ(rows[size_t(i)].Ebene, 3);
    EXPECT_EQ(rows[size_t(folderOfEntry(rows, i))].Bezeichnung, "Tief");
}

TEST_F(CatalogueRegistration, SurvivesSettingsAppliedFromAnOlderListAndTheSymbolWindowOffersIt) {
    saveSymbol("mein_relais");
    // Added before the dialog opens: its trees show it at once.
    ASSERT_TRUE(registerCatalogueSymbol({"Quellen"}, "Vorher", "vorher", "original", failure));
    ASSERT_EQ(entryOf(catalogueEntries, "vorher"), -1);
    // The dialog loads its working copy, and the user edits it ...
    dispatchCommand(cmdSettings);
    ASSERT_TRUE(settingsDialog.frame.exists);
    EXPECT_GE(entryOf(catalogueEntries, "vorher"), 0);
    fakeUi.inputAnswers.push_back("Eigene");
    dispatchCommand(cmdNewTopFolder);
    // ... deleting an empty folder that the editor fills meanwhile.
    fakeUi.inputAnswers.push_back("Leer");
    dispatchCommand(cmdNewTopFolder);
    ASSERT_EQ(catalogueEntries[0].Bezeichnung, "Leer");
    ASSERT_TRUE(writeCatalogue("Treealle", failure));  // as if applied once
    ASSERT_TRUE(registerCatalogueSymbol({"Spulen und Relais"}, "Mein Relais", "mein_relais", "original", failure));
    ASSERT_TRUE(registerCatalogueSymbol({"Leer"}, "In Leer", "in_leer", "original", failure));
    settingsDialog.selectedCatalogueRow = 0;
    dispatchCommand(cmdDeleteFolder);
    ASSERT_NE(catalogueEntries[0].Bezeichnung, "Leer");
    EXPECT_EQ(entryOf(catalogueEntries, "mein_relais"), -1) << "the working copy predates it";

    dispatchCommand(cmdSettingsOk);
    ASSERT_FALSE(settingsDialog.frame.exists);
    EXPECT_TRUE(fakeUi.messages.empty());
    const std::vector<CatalogueEntry> rows = tableRows();
    EXPECT_EQ(rows, catalogueEntries);
    EXPECT_EQ(rows[0].Bezeichnung, "Eigene") << "the dialog's own edit is applied";
    const int relais = entryOf(rows, "mein_relais");
    ASSERT_GE(relais, 0);
    EXPECT_EQ(rows[size_t(folderOfEntry(rows, relais))].Bezeichnung, "Spulen und Relais");
    const int orphan = entryOf(rows, "in_leer");
    ASSERT_GE(orphan, 0) << "its folder went, the symbol stays";
    EXPECT_EQ(rows[size_t(orphan)].Ebene, 0);
    EXPECT_TRUE(isBuiltInKind(rows.back().Datei));

    // The symbol window offers it, and choosing it arms it.
    int position = 0;
    dispatchCommand(cmdSymbolTool);
    for (size_t r = 0; r < catalogueTreeRows(catalogueEntries).size(); ++r)
        if (catalogueEntries[catalogueTreeRows(catalogueEntries)[r].entry].Datei == "mein_relais") position = int(r) + 1;
    ASSERT_GT(position, 0);
    symbolWindow.selectedPosition = position;
    dispatchCommand(cmdSymbolWindowOk);
    EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
    EXPECT_EQ(symbols.currentSymbolName, "mein_relais");
    EXPECT_EQ(symbols.variantCount, 2);
}

TEST_F(CatalogueRegistration, TheSymbolWindowReadsTheCatalogueAgainWhenItOpens) {
    saveSymbol("spaeter");
    dispatchCommand(cmdSymbolTool);
    const int changes = symbolWindow.catalogueChanges;
    symbolWindow.selectedPosition = 3;
    dispatchCommand(cmdSymbolWindowCancel);
    // Opened again without a change: the tree and the selection stay.
    dispatchCommand(cmdSymbolTool);
    EXPECT_EQ(symbolWindow.catalogueChanges, changes);
    EXPECT_EQ(symbolWindow.selectedPosition, 3);
    dispatchCommand(cmdSymbolWindowCancel);

    ASSERT_TRUE(registerCatalogueSymbol({"Widerstände"}, "Später", "spaeter", "original", failure));
    EXPECT_EQ(entryOf(catalogueEntries, "spaeter"), -1);
    dispatchCommand(cmdSymbolTool);
    EXPECT_EQ(symbolWindow.catalogueChanges, changes + 1) << "the view fills its tree again";
    EXPECT_EQ(symbolWindow.selectedPosition, 0) << "the rows moved: no stale selection";
    EXPECT_GE(entryOf(catalogueEntries, "spaeter"), 0);
    EXPECT_TRUE(fakeUi.messages.empty());

    // A database that cannot be read is told; the window opens with the list it had.
    dispatchCommand(cmdSymbolWindowCancel);
    const std::vector<CatalogueEntry> shown = catalogueEntries;
    ASSERT_EQ(::rename(catalogueDatabasePath().c_str(), (catalogueDatabasePath() + ".weg").c_str()), 0);
    dispatchCommand(cmdSymbolTool);
    EXPECT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(catalogueEntries, shown);
    EXPECT_TRUE(symbolWindow.frame.shown);
    EXPECT_FALSE(pathExists(catalogueDatabasePath())) << "no empty database was made";
}

TEST_F(CatalogueRegistration, AMissingDatabaseIsToldAndNeverMade) {
    ASSERT_EQ(::unlink(catalogueDatabasePath().c_str()), 0);
    std::vector<CatalogueFolder> folders;
    EXPECT_FALSE(readCatalogueFolders(folders, failure));
    EXPECT_EQ(failure.report, FatalReport::FileRead);
    EXPECT_EQ(failure.file, catalogueDatabasePath());
    failure = {};
    EXPECT_FALSE(registerCatalogueSymbol({}, "X", "x", "original", failure));
    EXPECT_EQ(failure.report, FatalReport::FileRead);
    EXPECT_EQ(failure.file, catalogueDatabasePath());
    EXPECT_FALSE(pathExists(catalogueDatabasePath()));
}

TEST_F(CatalogueRegistration, TwoProgramsAddingAtOnceKeepEveryEntry) {
    const size_t before = tableRows().size();
    constexpr int perProgram = 15;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failed = 0;
            for (int k = 0; k < perProgram; ++k) {
                FileFailure f;
                const std::string name = "p" + std::to_string(c) + "_" + std::to_string(k);
                if (!registerCatalogueSymbol({k % 2 ? "Quellen" : "Halbleiter"}, name, name, "original", f)) ++failed;
            }
            ::_exit(failed);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "registrations failed: " << WEXITSTATUS(status);
    }
    const std::vector<CatalogueEntry> rows = tableRows();
    EXPECT_EQ(rows.size(), before + 2 * perProgram);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < perProgram; ++k)
            EXPECT_GE(entryOf(rows, "p" + std::to_string(c) + "_" + std::to_string(k)), 0) << c << " " << k;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(catalogueDatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "pragma integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A symbol save that ended between its folder and its catalogue entry: the
// next start of either program enters the folder at the end of the
// catalogue folder its save recorded, when the folder is whole. A folder no
// entry names that is not whole (a file missing, a rule broken) or records
// no place is told once, by whichever program starts first, and never again.
TEST_F(CatalogueRegistration, SymbolFoldersNoEntryNamesAreEnteredAtStartOrToldOnce) {
    const std::string mainProgram = "main program first", editor = "symbol editor first";
    for (const std::string& first : {mainProgram, editor}) {
        SCOPED_TRACE(first);
        removeTree(dir);
        dir = startFreshProgram();
        const std::string library = shell.symbolFolder + "original/";
        auto save = [&](const std::string& kind, const char* text, const SymbolPlace* place) {
            SymbolDrawing d;
            ASSERT_TRUE(readSymbolDrawing(text, d));
            std::vector<SymbolFile> files = symbolFileSet(d, kind, writeSymbolDrawing(d), colourBlue);
            if (place) files.push_back({symbolPlaceFileName, symbolPlaceBytes(*place)});
            ASSERT_FALSE(saveSymbolFolder(library, kind, files, false).failed());
        };
        const char* good = "size 4 2\nvariants 2\nline 0 10 40 10\ncircle 20 10 6\npin 0 10\npin 40 10\n";
        const SymbolPlace place{{"Kondensatoren"}, "Gerettet"};
        save("gerettet", good, &place);
        save("ohne_platz", good, nullptr);
        save("luecke", good, &place);
        std::remove((library + "luecke/2.lst").c_str());
        save("regelbruch", "size 4 2\nvariants 2\nline 0 10 40 10\npin 0 10\npin 40 15\n", &place);
        const std::vector<CatalogueEntry> before = tableRows();

        auto start = [&](const std::string& which) {
            resetFakeUi();
            if (which == mainProgram) runStartup(dir);
            else ASSERT_TRUE(startSymbolEditor(dir, ""));
        };
        start(first);
        const std::vector<CatalogueEntry> after = tableRows();
        ASSERT_EQ(after.size(), before.size() + 1);
        const int added = entryOf(after, "gerettet");
        ASSERT_GE(added, 1);
        EXPECT_EQ(after[size_t(added)].Bezeichnung, "Gerettet");
        EXPECT_EQ(after[size_t(folderOfEntry(after, added))].Bezeichnung, "Kondensatoren");
        EXPECT_EQ(after[size_t(added - 1)].Datei, "kondensator_einstellbar") << "last in its folder";
        std::vector<ShownMessage> told;
        for (const ShownMessage& m : fakeUi.messages)
            if (m.title == lang(Text::SymbolsUnlistedTitle)) told.push_back(m);
        ASSERT_EQ(told.size(), 1u);
        for (const char* kind : {"ohne_platz", "luecke", "regelbruch"})
            EXPECT_NE(told[0].text.find("\n" + library + kind), std::string::npos) << kind;
        EXPECT_EQ(told[0].text.find("gerettet"), std::string::npos);

        start(first == mainProgram ? editor : mainProgram);
        for (const ShownMessage& m : fakeUi.messages) EXPECT_NE(m.title, lang(Text::SymbolsUnlistedTitle));
        EXPECT_EQ(tableRows(), after);
    }
}
