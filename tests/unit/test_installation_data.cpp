// The installation data the build generates into the program folder: the
// fixed images, the catalogue database and the symbol library "original".
// The program trusts these files blindly (a missing or wrong one ends it or
// draws nonsense), so the checks look at the generated files themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "base/shell.h"
#include "library/catalogue.h"
#include "render/raster.h"
#include "base/atomic_file.h"

namespace {

// The build writes into this folder, so every check below reads the generated files in place
// rather than copies of them.
const std::string programDir = VQ_PROGRAM_DIR "/";
const std::string imagesDir = programDir + "Data/Bilder/";
const std::string libraryDir = programDir + "Objects/original/";

// A symbol mask as stored on disk: its width and height, then the values row by row, so the value
// of pixel (x, y) sits at index y * width + x.
struct Mask {
    int32_t width = 0, height = 0;
    std::vector<int32_t> values;
};

// Reads a ".lst" mask; false unless the file holds exactly width x height values.
bool readMask(const std::string& path, Mask& m) {
    std::string bytes;
    // Fewer than eight bytes cannot hold the two header words. A length that is not a multiple of
    // four would leave a partial value at the end.
    if (!readWholeFile(path, bytes) || bytes.size() < 8 || bytes.size() % 4 != 0) return false;
    // Reads the i-th 32-bit word as little-endian, whatever the host byte order. For example, the
    // bytes 29 00 00 00 give 41.
    auto at = [&](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    m.width = at(0);
    m.height = at(1);
    m.values.clear();
    // Every word after the two header words is a mask value.
    for (size_t i = 2; i < bytes.size() / 4; ++i) m.values.push_back(at(i));
    // A 41 x 61 mask needs 2501 values, that is a file of (2 + 2501) * 4 = 10012 bytes. A zero or
    // negative size fails here even when the count happens to match.
    return m.width > 0 && m.height > 0 && m.values.size() == size_t(m.width) * size_t(m.height);
}

// A quarter turn clockwise on the screen: the top-left pixel goes to the top-right.
Mask turnedClockwise(const Mask& m) {
    Mask r;
    r.width = m.height;
    r.height = m.width;
    r.values.resize(m.values.size());
    // Pixel (x, y) of the result takes column y, row height - 1 - x of the source. For a mask two
    // rows high, source (0, 0) goes to x = 1, y = 0, which is the right end of the top row.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) r.values[size_t(y * r.width + x)] = m.values[size_t((m.height - 1 - x) * m.width + y)];
    return r;
}

// Row and column 0 count as grid points here, so callers that want no dot on the page edge exclude
// them themselves.
bool isGridPoint(int x, int y) { return x % 10 == 0 && y % 10 == 0; }

// Points the symbol folder at the program folder's Objects and restores it afterwards, together
// with the two entry lists, because the catalogue loaders leave their results in those globals.
class CatalogueOfProgramFolder : public ::testing::Test {
protected:
    FileFailure failure;  // what a catalogue step that failed told
    void SetUp() override {
        // Saved before SetUp overwrites it, so that other tests in the same process see the folder
        // and lists as they were.
        savedFolder = shell.symbolFolder;
        savedEntries = catalogueEntries;
        savedFavourites = favouriteEntries;
        shell.symbolFolder = programDir + "Objects/";
    }
    void TearDown() override {
        shell.symbolFolder = savedFolder;
        catalogueEntries = savedEntries;
        favouriteEntries = savedFavourites;
    }
    std::string savedFolder;
    std::vector<CatalogueEntry> savedEntries;
    std::vector<FavouriteEntry> savedFavourites;
};

}  // namespace

// On the 881 x 575 page the dots run from 10 to 870 and from 10 to 570, which gives 87 x 57 dots.
// Column 880 is a multiple of ten but must stay white.
TEST(InstallationImages, BlankPageHasBlueGridDotsEveryTenPixelsAndIsWhiteElsewhere) {
    Raster page;
    ASSERT_TRUE(loadImageFile(imagesDir + "projekt.bmp", page));
    ASSERT_EQ(page.width, 881);
    ASSERT_EQ(page.height, 575);
    EXPECT_EQ(getPixel(page, 10, 10), rgbColour(0, 0, 255));
    EXPECT_EQ(getPixel(page, 870, 570), rgbColour(0, 0, 255));
    EXPECT_EQ(getPixel(page, 15, 10), colourWhite);
    int wrong = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            // The bounds keep row and column 0, as well as column 880, white, even though
            // isGridPoint accepts them.
            bool dot = x >= 10 && y >= 10 && x <= 870 && y <= 570 && isGridPoint(x, y);
            if (getPixel(page, x, y) != (dot ? rgbColour(0, 0, 255) : colourWhite)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels off the first-run grid picture (no dots on row or column 0)";
}

TEST(InstallationImages, EveryFixedImageLoadsWithItsSize) {
    struct Wanted {
        const char* file;
        int width, height;
    };
    // The three other full pages share the blank page's size, so one page raster fits under every
    // background.
    const Wanted wanted[] = {
        {"start.bmp", 300, 150},       {"projekt.bmp", 881, 575},     {"karte.bmp", 881, 575},
        {"projekt_ausgabe.bmp", 881, 575}, {"hintergrund.png", 881, 575}, {"ordner.png", 16, 16},
        {"dokument.png", 16, 16},      {"rahmen.png", 24, 24},        {"mouse.png", 24, 24},
        {"seite_minus.png", 24, 24},   {"seite_wahl.png", 24, 24},    {"seite_plus.png", 24, 24},
        {"punkt.png", 24, 24},         {"linie_gerade.png", 24, 24},  {"linie_schief.png", 24, 24},
        {"rechteck.png", 24, 24},      {"text.png", 24, 24},          {"objekt.png", 24, 24},
    };
    for (const Wanted& w : wanted) {
        Raster r;
        ASSERT_TRUE(loadImageFile(imagesDir + w.file, r)) << w.file;
        EXPECT_EQ(r.width, w.width) << w.file;
        EXPECT_EQ(r.height, w.height) << w.file;
    }
    // The export page carries no grid dots; its only ink closes the title block.
    Raster exportPage, textBase;
    ASSERT_TRUE(loadImageFile(imagesDir + "projekt_ausgabe.bmp", exportPage));
    ASSERT_TRUE(loadImageFile(imagesDir + "karte.bmp", textBase));
    // At (10, 10) the blank page has a dot, so white here shows the grid is absent.
    EXPECT_EQ(getPixel(exportPage, 10, 10), colourWhite);
    // Black on the bottom row at both ends: the line closing the title block runs the full width.
    EXPECT_EQ(getPixel(exportPage, 0, 570), colourBlack);
    EXPECT_EQ(getPixel(exportPage, 880, 570), colourBlack);
    EXPECT_EQ(getPixel(textBase, 10, 10), colourWhite);
}

TEST_F(CatalogueOfProgramFolder, HasTheTablesTheProgramRebuildsAndNamesTheLibrary) {
    sqlite3* db = nullptr;
    // Opened read-only, so the check cannot change the installed catalogue.
    ASSERT_EQ(sqlite3_open_v2((programDir + "Objects/main.obj").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::set<std::string> tables;
    sqlite3_stmt* st = nullptr;
    // sqlite_master lists each table together with the CREATE statement that made it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "select name, sql from sqlite_master where type = 'table'", -1, &st, nullptr), SQLITE_OK);
    std::string treealleSql;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        tables.insert(name);
        if (name == "Treealle") treealleSql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    // Favourites carry no object id.
    ASSERT_EQ(sqlite3_prepare_v2(db, "select count(*) from Treeoft where Objektid is not null", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    for (const char* t : {"Treealle", "Treealle_Cache", "Treeoft", "Treeoft_Cache", "Libraries"})
        EXPECT_TRUE(tables.count(t)) << t;
    // Compared as text, so even a change in column order or type fails.
    EXPECT_EQ(treealleSql,
              "CREATE TABLE Treealle(Id integer primary key autoincrement, Bezeichnung text, Datei text, Library text, "
              "Ordner integer, Parentid integer, Platzierung integer, Ebene integer, Objektid integer)");

    std::vector<std::string> libraries;
    // Reads through the symbol folder that SetUp pointed at the program folder.
    ASSERT_TRUE(readLibraryNames(libraries, failure));
    EXPECT_EQ(libraries, std::vector<std::string>{"original"});
}

TEST_F(CatalogueOfProgramFolder, EndsWithTheFourDrawingToolEntriesAndCachesEqualTheTables) {
    // Copied right away, because the later cache load replaces catalogueEntries.
    loadCatalogue("Treealle", failure);
    std::vector<CatalogueEntry> tree = catalogueEntries;
    ASSERT_GT(tree.size(), 4u);
    const char* builtIns[] = {"Linie", "Rechteck", "Punkt", "Text"};
    // The last four rows must be the drawing tools, in this order, as top-level entries without a
    // library.
    for (size_t k = 0; k < 4; ++k) {
        const CatalogueEntry& e = tree[tree.size() - 4 + k];
        EXPECT_EQ(e.Bezeichnung, builtIns[k]);
        EXPECT_EQ(e.Datei, builtIns[k]);
        EXPECT_EQ(e.Library, "");
        EXPECT_EQ(e.Ordner, 0);
        EXPECT_EQ(e.Ebene, 0);
    }
    size_t symbols = 0;
    for (size_t i = 0; i < tree.size(); ++i) {
        const CatalogueEntry& e = tree[i];
        // Placements run 1, 2, 3 … without gaps across all rows, the tools included.
        EXPECT_EQ(e.Platzierung, int(i + 1)) << e.Bezeichnung;
        // The four tool rows were checked above, so only the shown rows are examined further.
        if (i + 4 >= tree.size()) continue;
        EXPECT_FALSE(isBuiltInKind(e.Datei)) << "a drawing tool entry before a shown row: " << e.Bezeichnung;
        // A non-zero Ordner marks a folder row, which names no file and no library.
        if (e.Ordner != 0) {
            EXPECT_EQ(e.Datei, "") << e.Bezeichnung;
            EXPECT_EQ(e.Library, "") << e.Bezeichnung;
        } else {
            ++symbols;
            EXPECT_EQ(e.Library, "original") << e.Bezeichnung;
            EXPECT_GE(e.Ebene, 1) << e.Bezeichnung;
        }
    }
    EXPECT_GE(symbols, 40u);

    loadCatalogue("Treealle_Cache", failure);
    ASSERT_EQ(catalogueEntries.size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(catalogueEntries[i].Bezeichnung, tree[i].Bezeichnung);
        EXPECT_EQ(catalogueEntries[i].Datei, tree[i].Datei);
        EXPECT_EQ(catalogueEntries[i].Ebene, tree[i].Ebene);
    }

    loadFavourites("Treeoft", failure);
    std::vector<FavouriteEntry> favs = favouriteEntries;
    EXPECT_GE(favs.size(), 5u);
    EXPECT_LE(favs.size(), 8u);
    for (const FavouriteEntry& f : favs) {
        bool inTree = false;
        // Only symbol rows before the four tools count as a match, so a favourite that points at a
        // tool or a folder fails.
        for (size_t i = 0; i + 4 < tree.size(); ++i)
            inTree = inTree || (tree[i].Ordner == 0 && tree[i].Datei == f.Datei && tree[i].Library == f.Library);
        EXPECT_TRUE(inTree) << f.Bezeichnung;
    }
    loadFavourites("Treeoft_Cache", failure);
    ASSERT_EQ(favouriteEntries.size(), favs.size());
    for (size_t i = 0; i < favs.size(); ++i) EXPECT_EQ(favouriteEntries[i].Datei, favs[i].Datei);
}

TEST_F(CatalogueOfProgramFolder, EverySymbolHasItsVariantFilesWithMatchingPictureAndMask) {
    loadCatalogue("Treealle", failure);
    int checked = 0;
    for (const CatalogueEntry& e : catalogueEntries) {
        if (e.Ordner != 0 || isBuiltInKind(e.Datei)) continue;
        SCOPED_TRACE(e.Datei);
        std::string folder = libraryDir + e.Datei + "/";
        std::string description;
        // The description's leading number is the variant count. With text such as "4\n…", atoi
        // gives 4, and non-numeric text gives 0, which fails the next line.
        ASSERT_TRUE(readWholeFile(folder + e.Datei + ".txt", description));
        int n = std::atoi(description.c_str());
        ASSERT_GE(n, 1);
        for (int v = 1; v <= n; ++v) {
            Mask m;
            Raster picture, second;
            // Variant 2, for example, reads 2.lst, 2000.bmp and 2001.bmp.
            ASSERT_TRUE(readMask(folder + std::to_string(v) + ".lst", m)) << "variant " << v;
            ASSERT_TRUE(loadImageFile(folder + std::to_string(v) + "000.bmp", picture)) << "variant " << v;
            ASSERT_TRUE(loadImageFile(folder + std::to_string(v) + "001.bmp", second)) << "variant " << v;
            ASSERT_EQ(picture.width, m.width);
            ASSERT_EQ(picture.height, m.height);
            EXPECT_EQ(second.width, m.width);
            EXPECT_EQ(second.height, m.height);
            // Whole grid steps plus one pixel: pins on the symbol's grid land on the page grid.
            EXPECT_EQ(m.width % 10, 1);
            EXPECT_EQ(m.height % 10, 1);
            // The preview shows exactly the mask, with the grid dots on top.
            int mismatches = 0;
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) {
                    int32_t value = m.values[size_t(y * m.width + x)];
                    // A grid dot wins over the mask value, and otherwise 1 draws black and 0
                    // white.
                    uint32_t want = isGridPoint(x, y) ? rgbColour(0, 0, 255) : value == 1 ? colourBlack : colourWhite;
                    // A value other than 0 or 1 counts as a mismatch even if its pixel happens to
                    // match.
                    if ((value != 0 && value != 1) || getPixel(picture, x, y) != want) ++mismatches;
                }
            EXPECT_EQ(mismatches, 0) << "variant " << v;
        }
        ++checked;
    }
    EXPECT_GE(checked, 40);
}

TEST(InstallationSymbols, FurtherVariantsAreQuarterTurnsClockwise) {
    // The transistor is asymmetric both ways, so a wrong direction or a mirror shows.
    const std::string folder = libraryDir + "transistor_npn/";
    Mask previous;
    ASSERT_TRUE(readMask(folder + "1.lst", previous));
    EXPECT_NE(previous.width, 0);
    // Each variant is compared with the one before it turned once, so variant 4 is three quarter
    // turns from variant 1.
    for (int v = 2; v <= 4; ++v) {
        Mask m;
        ASSERT_TRUE(readMask(folder + std::to_string(v) + ".lst", m));
        Mask want = turnedClockwise(previous);
        EXPECT_EQ(m.width, want.width) << "variant " << v;
        EXPECT_EQ(m.height, want.height) << "variant " << v;
        EXPECT_TRUE(m.values == want.values) << "variant " << v;
        previous = m;
    }
    // Its base lead starts at the left edge, halfway down; turned once it starts at the top edge.
    Mask first, second;
    ASSERT_TRUE(readMask(folder + "1.lst", first));
    ASSERT_TRUE(readMask(folder + "2.lst", second));
    // Row 20, column 0 of the first variant is set.
    EXPECT_EQ(first.values[size_t(20 * first.width + 0)], 1);
    // After one turn the same point lies in row 0, column 20, while row 20, column 0 is clear,
    // which a turn the other way or a mirror would not give.
    EXPECT_EQ(second.values[size_t(0 * second.width + 20)], 1);
    EXPECT_EQ(second.values[size_t(20 * second.width + 0)], 0);
}
