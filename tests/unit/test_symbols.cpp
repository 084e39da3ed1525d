// Library symbols driven as the user drives them: the symbol window and the
// favourites list arm the tool, the canvas pass previews, clicks place and
// step the variants. The symbol files are a small fixture written per test.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "canvas/symbols.h"
#include "canvas/tools.h"
#include "fake_ui.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "project/session.h"
#include "project/undo.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <glib/gstdio.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// Encodes each value as four bytes, least significant first, so {4, 3} gives 04 00 00 00 03 00 00
// 00. The .lst fixtures are built from this: a width and height word, then one word per mask
// value.
std::string maskBytes(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return s;
}

// Variant v of the fixture symbol "tri": a 4 x 3 box. The picture is solid in
// a colour of its own (so the preview differs from the stamp everywhere), the
// mask sets column v - 1 of every row plus the bottom-right pixel.
uint32_t pictureColour(int v) { return rgbColour(10 * v, 200, 30); }
// The set pixels of variant v's mask with its top-left corner at (x, y), matching what writeSymbol
// writes. For v = 1 at (50, 30) that is (50,30), (50,31), (50,32) and (53,32). For v = 4 the
// column and the corner meet at (x+3, y+2), so the set holds only three cells.
std::set<Cell> maskCells(int v, int x, int y) {
    return {{x + v - 1, y}, {x + v - 1, y + 1}, {x + v - 1, y + 2}, {x + 3, y + 2}};
}

// Fills a catalogue row field by field. `place` is the position that armSymbolFromCatalogue and
// the symbol window's selectedPosition take. Rows given folder 1 are the ones the tests expect to
// arm nothing.
CatalogueEntry entry(const std::string& name, const std::string& file, const std::string& library, int folder,
                     int place, int level) {
    CatalogueEntry e;
    e.Bezeichnung = name;
    e.Datei = file;
    e.Library = library;
    e.Ordner = folder;
    e.Platzierung = place;
    e.Ebene = level;
    return e;
}

// Same for a favourites row; `place` is the number that armSymbolFromFavourites and
// favouritesListClicked take.
FavouriteEntry favourite(const std::string& name, const std::string& file, const std::string& library, int place) {
    FavouriteEntry f;
    f.Bezeichnung = name;
    f.Datei = file;
    f.Library = library;
    f.Platzierung = place;
    return f;
}

// Each test starts in a fresh program folder with one open project. The same symbol "tri" is
// installed in two libraries, so tests can tell from currentSymbolLibrary which one was armed.
struct Symbols : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        ASSERT_EQ(openProjectCount, 1);
        fakeUi.capturePictures = true;
        // The text file holds the variant count that arming reads into variantCount. Both copies
        // offer three variants.
        writeSymbol("pruef", "tri", "3\n", 3);
        writeSymbol("anders", "tri", "3\n", 3);
        // Position 2 is the only symbol row whose files exist. Position 3 names a folder that is
        // never written. Position 1 is the folder row. Positions 4 to 7 carry an empty library.
        catalogueEntries = {
            entry("Bauteile", "", "", 1, 1, 0),
            entry("Dreieck", "tri", "pruef", 0, 2, 1),
            entry("Verschwunden", "fehlt", "pruef", 0, 3, 1),
            entry("Linie", "Linie", "", 0, 4, 0),
            entry("Rechteck", "Rechteck", "", 0, 5, 0),
            entry("Punkt", "Punkt", "", 0, 6, 0),
            entry("Text", "Text", "", 0, 7, 0),
        };
        favouriteEntries = {favourite("Lieblingsdreieck", "tri", "pruef", 1),
                            favourite("Fremdes Dreieck", "tri", "anders", 2)};
        // The symbol window reads the catalogue from the database when it
        // opens: the table holds this list and nothing else.
        sqlite3* db = nullptr;
        // The table is emptied before writeCatalogue so that the catalogue loaded back holds only
        // the rows above.
        ASSERT_EQ(sqlite3_open(catalogueDatabasePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "delete from Treealle", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        FileFailure failure;
        ASSERT_TRUE(writeCatalogue("Treealle", failure)) << failure.file;
        // Loading back what was just written puts the arming code and the symbol window on the
        // same list the fixture built.
        ASSERT_TRUE(loadCatalogue("Treealle", failure)) << failure.file;
        // Writing and loading may report through fakeUi. Tests that expect no messages at their
        // end count only their own.
        fakeUi.messages.clear();
    }
    // Clears the model before deleting the folder, so the next test sees neither elements nor
    // files from this one.
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }

    // No check is made on `library` or `name`. The traversal test relies on this to write a symbol
    // through "..", outside every library folder.
    static std::string folderOf(const std::string& library, const std::string& name) {
        return shell.symbolFolder + library + "/" + name + "/";
    }
    // Writes a complete symbol: the count file, then for each variant v a picture "v000.bmp" solid
    // in pictureColour(v), a white "v001.bmp", and the mask "v.lst". Rewriting an existing symbol
    // replaces any file a previous step removed.
    static void writeSymbol(const std::string& library, const std::string& name, const std::string& txt, int variants) {
        const std::string folder = folderOf(library, name);
        g_mkdir_with_parents(folder.c_str(), 0755);
        writeTextFile(folder + name + ".txt", txt);
        for (int v = 1; v <= variants; ++v) {
            ASSERT_TRUE(saveBmp(folder + std::to_string(v) + "000.bmp", makeRaster(4, 3, pictureColour(v))));
            ASSERT_TRUE(saveBmp(folder + std::to_string(v) + "001.bmp", makeRaster(4, 3, colourWhite)));
            std::vector<int32_t> values(12, 0);
            // Index r * 4 + v - 1 is row r, column v - 1. For v = 2 the set indices are 1, 5 and
            // 9, plus 11, the bottom-right pixel.
            for (int r = 0; r < 3; ++r) values[size_t(r * 4 + v - 1)] = 1;
            values[11] = 1;
            std::string bytes = maskBytes({4, 3});
            for (int32_t x : values) bytes += maskBytes({x});
            writeTextFile(folder + std::to_string(v) + ".lst", bytes);
        }
    }

    // A canvas pass with the pointer at (x, y). The click helpers move first because
    // canvasLeftClick and canvasRightClick act where the last pass left the pointer.
    static void move(int x, int y) { canvasPass(true, x, y); }
    static void click(int x, int y) {
        move(x, y);
        canvasLeftClick();
    }
    static void rightClick(int x, int y) {
        move(x, y);
        canvasRightClick();
    }
    static std::set<Cell> pixelsOf(const Raster& r, uint32_t colour) {
        std::set<Cell> cells;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (getPixel(r, x, y) == colour) cells.insert({x, y});
        return cells;
    }
    // Walks the size of `a` only; every caller compares rasters of equal size.
    static std::set<Cell> changed(const Raster& a, const Raster& b) {
        std::set<Cell> cells;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (getPixel(a, x, y) != getPixel(b, x, y)) cells.insert({x, y});
        return cells;
    }
    // The cells of the hit map that answer to element `number`. Hovering and the placing tests use
    // it to see which area a copy claims.
    static std::set<Cell> cellsOf(int32_t number) {
        std::set<Cell> cells;
        for (int y = 0; y < hitMapHeight; ++y)
            for (int x = 0; x < hitMapWidth; ++x)
                if (hitMapCells[y][x] == number) cells.insert({x, y});
        return cells;
    }
};

// ---- Arming -----------------------------------------------------------------

TEST_F(Symbols, EachSourceArmsTheToolWithItsSymbolNameAndHint) {
    // One way of arming, with the library, catalogue name, status hint and variant it must leave
    // behind.
    struct Case {
        const char* source;
        std::function<bool()> arm;
        std::string library, catalogName, hint;
        int variant;
    };
    // The hints differ by source: the catalogue and favourite hints carry two spaces after the
    // colon, the element hints one.
    const Case cases[] = {
        {"catalogue row 2", [] { return armSymbolFromCatalogue(2); }, "pruef", "Dreieck", " Objekt:  Dreieck", 1},
        {"favourite 1", [] { return armSymbolFromFavourites(1); }, "pruef", "Dreieck", " Objekt:  Lieblingsdreieck", 1},
        // No catalogue entry has this library: the last entry names the copies.
        {"favourite 2", [] { return armSymbolFromFavourites(2); }, "anders", "Text", " Objekt:  Fremdes Dreieck", 1},
        {"element", [] { return loadElementSymbol("Mein Dreieck", "tri", "pruef", 3); }, "pruef", "Dreieck",
         " Objekt: Mein Dreieck", 3},
        // The catalogue no longer knows the symbol: the element keeps its own name.
        {"element of a lost entry", [] { return loadElementSymbol("Mein Dreieck", "tri", "anders", 2); }, "anders",
         "Mein Dreieck", " Objekt: Mein Dreieck", 2},
    };
    // Each case starts from a reset canvas. secondX and secondY are set to 77 so the test can show
    // that arming zeroes them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        resetCanvas();
        canvas.secondX = canvas.secondY = 77;
        ASSERT_TRUE(c.arm());
        EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
        EXPECT_EQ(fakeUi.status[1], c.hint);
        EXPECT_EQ(canvas.secondX, 0);
        EXPECT_EQ(canvas.secondY, 0);
        EXPECT_EQ(symbols.currentSymbolName, "tri");
        EXPECT_EQ(symbols.currentSymbolLibrary, c.library);
        EXPECT_EQ(symbols.currentCatalogName, c.catalogName);
        EXPECT_EQ(symbols.currentVariant, c.variant);
        EXPECT_EQ(symbols.variantCount, 3);
        // Pixel (0, 0) of the preview tells which variant's picture was loaded. Mask value variant
        // - 1 is row 0 of that variant's set column.
        EXPECT_EQ(getPixel(symbols.symbolPreviewImage, 0, 0), pictureColour(c.variant));
        EXPECT_EQ(symbols.symbolMask.width, 4);
        EXPECT_EQ(symbols.symbolMask.values[size_t(c.variant - 1)], 1);
    }
    EXPECT_TRUE(fakeUi.messages.empty());
}

TEST_F(Symbols, FolderRowsAndUnknownPositionsArmNothingAndClearTheHint) {
    // 1 is the folder row, 0 and 99 match no row. Each must return false and empty the hint even
    // though nothing was armed before.
    for (int position : {1, 0, 99}) {
        SCOPED_TRACE(position);
        canvas.toolMode = toolIdle;
        fakeUi.status[1] = "alt";
        EXPECT_FALSE(armSymbolFromCatalogue(position));
        EXPECT_EQ(canvas.toolMode, toolIdle);
        EXPECT_EQ(fakeUi.status[1], "");
    }
    EXPECT_FALSE(armSymbolFromFavourites(3));
    EXPECT_EQ(fakeUi.status[1], "");
    EXPECT_EQ(symbols.currentSymbolName, "");
}

// Whatever way an arming fails, the status bar tells the truth about what a
// click does: the symbol armed before still places its copies under its own
// hint, or no tool is left and no hint either.
TEST_F(Symbols, AFailedArmingLeavesTheToolAndItsHintInAgreement) {
    // A third library whose variant 1 lacks its mask, so arming favourite 3 fails on a file.
    writeSymbol("kaputt", "tri", "3\n", 3);
    std::remove((folderOf("kaputt", "tri") + "1.lst").c_str());
    favouriteEntries.push_back(favourite("Kaputtes Dreieck", "tri", "kaputt", 3));
    struct Way { const char* name; std::function<void()> fail; };
    const Way ways[] = {
        {"favourite whose files cannot be read", [] { favouritesListClicked(3); }},
        {"favourite row without an entry", [] { favouritesListClicked(4); }},
        {"catalogue row whose folder is missing, OK",
         [] {
             dispatchCommand(cmdSymbolTool);
             symbolWindow.selectedPosition = 3;
             dispatchCommand(cmdSymbolWindowOk);
         }},
        {"catalogue folder row, OK",
         [] {
             dispatchCommand(cmdSymbolTool);
             symbolWindow.selectedPosition = 1;
             dispatchCommand(cmdSymbolWindowOk);
         }},
        {"catalogue row whose folder is missing, double click then Escape",
         [] {
             dispatchCommand(cmdSymbolTool);
             symbolWindow.selectedPosition = 3;
             symbolWindowRowActivated();
             dispatchCommand(cmdSymbolWindowCancel);
         }},
        {"unknown catalogue position", [] { armSymbolFromCatalogue(99); }},
    };
    // Each round first arms favourite 1, so every failure starts from the same tool and hint. A
    // click then shows which state the failure left: either the old symbol still places copies
    // under its old hint, or the tool is idle with an empty hint. Both outcomes pass, as long as
    // tool and hint agree.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        dispatchCommand(cmdLeaveTool);
        favouritesListClicked(1);
        ASSERT_EQ(canvas.toolMode, toolPlaceSymbol);
        const std::string armedHint = fakeUi.status[1];
        ASSERT_EQ(armedHint, " Objekt:  Lieblingsdreieck");
        way.fail();
        // Counted after the failure, so only the click itself can add an element.
        const size_t before = activeList().size();
        click(200, 200);
        const bool placed = activeList().size() == before + 1;
        if (canvas.toolMode == toolPlaceSymbol) {
            EXPECT_EQ(fakeUi.status[1], armedHint);
            EXPECT_TRUE(placed);
            // A placed copy keeps its library in sizeOrLibrary. "pruef" proves the copy came from
            // the symbol armed before the failure.
            EXPECT_EQ(activeList().back().sizeOrLibrary, "pruef");
        } else {
            EXPECT_EQ(canvas.toolMode, toolIdle);
            EXPECT_EQ(fakeUi.status[1], "");
            EXPECT_FALSE(placed);
        }
    }
}

TEST_F(Symbols, FavouritesListClickArmsThatFavouriteAndDropsTheSelection) {
    canvas.selectionActive = 1;
    favouritesListClicked(2);
    EXPECT_EQ(canvas.selectionActive, 0);
    EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
    EXPECT_EQ(symbols.currentSymbolLibrary, "anders");
}

// Unlike the folder rows above, a file that cannot be read leaves the hint as it was. That is why
// "vorher" must survive while favourite 2's symbol stays armed.
TEST_F(Symbols, AFileThatCannotBeReadIsToldAndChangesNothing) {
    // Each of the three files of the first variant, removed in turn.
    for (const char* file : {"tri.txt", "1000.bmp", "1.lst"}) {
        SCOPED_TRACE(file);
        // Restores the file removed in the previous round, so each round lacks exactly one file.
        writeSymbol("pruef", "tri", "3\n", 3);
        ASSERT_TRUE(armSymbolFromFavourites(2));  // a symbol armed before stays armed
        const std::string path = folderOf("pruef", "tri") + file;
        ASSERT_EQ(std::remove(path.c_str()), 0);
        fakeUi.messages.clear();
        fakeUi.status[1] = "vorher";
        EXPECT_FALSE(armSymbolFromCatalogue(2));
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        // The notice names the exact path that failed.
        EXPECT_NE(fakeUi.messages[0].text.find(path), std::string::npos);
        EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
        EXPECT_EQ(symbols.currentSymbolLibrary, "anders");
        EXPECT_EQ(fakeUi.status[1], "vorher");
    }
    // A catalogue entry whose folder is missing altogether.
    fakeUi.messages.clear();
    // For a folder that does not exist, the notice names the count file inside it.
    EXPECT_FALSE(armSymbolFromCatalogue(3));
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_NE(fakeUi.messages[0].text.find(folderOf("pruef", "fehlt") + "fehlt.txt"), std::string::npos);

    // Stepping to a variant whose mask is gone keeps the variant shown.
    writeSymbol("pruef", "tri", "3\n", 3);
    ASSERT_TRUE(armSymbolFromCatalogue(2));
    ASSERT_EQ(std::remove((folderOf("pruef", "tri") + "2.lst").c_str()), 0);
    fakeUi.messages.clear();
    // The right click tries variant 2. Its missing mask produces one message, and the preview
    // stays on variant 1's picture.
    rightClick(100, 100);
    EXPECT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(symbols.currentVariant, 1);
    EXPECT_EQ(getPixel(symbols.symbolPreviewImage, 0, 0), pictureColour(1));
    EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
}

TEST_F(Symbols, CatalogueNamesThatLeadOutOfTheLibraryReachNoFile) {
    // A complete symbol outside the library, named by a catalogue row and a
    // favourite through the library "..": never armed, never repainted.
    writeSymbol("..", "draussen", "3\n", 3);
    catalogueEntries.push_back(entry("Draussen", "draussen", "..", 0, 8, 1));
    catalogueEntries.push_back(entry("Tief", "../../tri", "pruef", 0, 9, 1));
    favouriteEntries.push_back(favourite("Draussen", "draussen", "..", 3));
    // The unary plus turns each captureless lambda into a plain function pointer, so all three
    // share one type in the list.
    for (auto arm : {+[] { return armSymbolFromCatalogue(8); }, +[] { return armSymbolFromCatalogue(9); },
                     +[] { return armSymbolFromFavourites(3); }}) {
        fakeUi.messages.clear();
        EXPECT_FALSE(arm());
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_NE(canvas.toolMode, toolPlaceSymbol);
    }
    // Recolouring walks this catalogue, which names the outside symbol again.
    catalogueEntries = {entry("Dreieck", "tri", "pruef", 0, 1, 0), entry("Draussen", "draussen", "..", 0, 2, 0)};
    FileFailure failed;
    ASSERT_TRUE(recolourSymbolGrid(colourBlue, failed)) << failed.file;
    Raster outside;
    ASSERT_TRUE(loadBmp(folderOf("..", "draussen") + "1000.bmp", outside));
    // Pixel (0, 0) is a grid position, and the red of pictureColour(1) is 10, below the threshold.
    // Had recolouring opened this picture, that pixel would now be blue.
    EXPECT_EQ(getPixel(outside, 0, 0), pictureColour(1));
}

// ---- Files ------------------------------------------------------------------

TEST_F(Symbols, MaskFilesKeepEveryValueUpToTheEnd) {
    const std::string path = dir + "m.lst";
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
        std::vector<int32_t> values;
    };
    // readSymbolMask keeps every value up to the end of the file. A trailing partial word
    // ("\x01\x00" gives 1) is kept, and a two-byte file yields width 5, height 0 and no values. In
    // every case the read still succeeds.
    const Case cases[] = {
        {"diagonal", maskBytes({2, 2, 1, 0, 0, 1}), 2, 2, {1, 0, 0, 1}},
        {"more values than the box", maskBytes({2, 1, 1, 0, 1, 1, 7}), 2, 1, {1, 0, 1, 1, 7}},
        {"last value cut short", maskBytes({2, 1, 1}) + std::string("\x01\x00", 2), 2, 1, {1, 1}},
        {"header cut short", std::string("\x05\x00", 2), 5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTextFile(path, c.bytes);
        SymbolMaskFile m;
        FileFailure failed;
        ASSERT_TRUE(readSymbolMask(path, m, failed));
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.values, c.values);
    }
    SymbolMaskFile m;
    FileFailure failed;
    // A missing file fails and reports its path with the FileRead report.
    EXPECT_FALSE(readSymbolMask(dir + "none.lst", m, failed));
    EXPECT_EQ(failed.file, dir + "none.lst");
    EXPECT_EQ(failed.report, FatalReport::FileRead);
    EXPECT_FALSE(readSymbolMask(dir, m, failed));  // a folder is no mask
}

TEST_F(Symbols, VariantsCycleThroughTheCountAndANonNumberStaysOnTheFirst) {
    ASSERT_TRUE(armSymbolFromCatalogue(2));
    std::vector<int> seen;
    // Each right click steps one variant and wraps after the count: 1 → 2 → 3 → 1 → 2. The preview
    // follows each step.
    for (int i = 0; i < 4; ++i) {
        rightClick(100, 100);
        seen.push_back(symbols.currentVariant);
        EXPECT_EQ(getPixel(symbols.symbolPreviewImage, 0, 0), pictureColour(symbols.currentVariant));
    }
    EXPECT_EQ(seen, std::vector<int>({2, 3, 1, 2}));
    // The placed copy takes the variant shown at the click.
    click(100, 100);
    EXPECT_EQ(activeList().back().variant, 2);

    // A count that is not a number gives variantCount 0. Right clicks then stay on variant 1
    // without any message.
    writeTextFile(folderOf("pruef", "tri") + "tri.txt", "drei\n");
    ASSERT_TRUE(armSymbolFromCatalogue(2));
    EXPECT_EQ(symbols.variantCount, 0);
    rightClick(100, 100);
    rightClick(100, 100);
    EXPECT_EQ(symbols.currentVariant, 1);
    EXPECT_TRUE(fakeUi.messages.empty());
}

// ---- Placing ----------------------------------------------------------------

TEST_F(Symbols, PreviewShowsThePictureAndTheClickStampsOnlyTheMask) {
    ASSERT_TRUE(armSymbolFromCatalogue(2));
    const Raster page = pageImage;
    // The preview lands at the pointer rounded down to the grid of 10: (57, 31) becomes (50, 30).
    // The 4 x 3 box therefore covers x 50..53 and y 30..32.
    move(57, 31);
    // The preview: the whole picture, opaque, at the pointer rounded down.
    EXPECT_EQ(canvas.previewShown, 1);
    std::set<Cell> box;
    for (int y = 30; y < 33; ++y)
        for (int x = 50; x < 54; ++x) box.insert({x, y});
    // The preview is drawn only into the shown picture, fully opaque; pageImage stays unchanged
    // until the click.
    EXPECT_EQ(changed(page, fakeUi.shownPicture), box);
    EXPECT_EQ(pixelsOf(fakeUi.shownPicture, pictureColour(1)), box);
    EXPECT_EQ(pageImage.pixels, page.pixels);

    canvasLeftClick();
    // The stamp: the mask's set pixels in black, the rest of the page as it was.
    const std::set<Cell> stamped = changed(page, pageImage);
    for (const Cell& c : stamped) EXPECT_EQ(getPixel(pageImage, c.first, c.second), colourBlack);
    for (const Cell& c : maskCells(1, 50, 30)) EXPECT_EQ(getPixel(pageImage, c.first, c.second), colourBlack);
    for (const Cell& c : stamped) EXPECT_TRUE(maskCells(1, 50, 30).count(c));
    EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);

    ASSERT_EQ(activeList().size(), 1u);
    const DrawingElement& e = activeList()[0];
    EXPECT_EQ(e.page, 1);
    EXPECT_EQ(e.catalogName, "Dreieck");
    EXPECT_EQ(e.kind, "tri");
    EXPECT_EQ(e.variant, 1);
    // A symbol element stores only its corner; x2 and y2 stay 0.
    EXPECT_EQ(std::vector<int>({e.x1, e.y1, e.x2, e.y2}), std::vector<int>({50, 30, 0, 0}));
    EXPECT_EQ(e.snapStep + e.formOrText + e.styleOrFont, "");
    EXPECT_EQ(e.sizeOrLibrary, "pruef");
    // The whole box answers to the symbol, transparent pixels included.
    EXPECT_EQ(cellsOf(e.number), box);
    EXPECT_EQ(modifiedFlags[1], 1);
    EXPECT_EQ(undoState.undoPosition, 1);

    // The Pointer command takes the preview back before hovering starts.
    move(305, 305);
    ASSERT_EQ(fakeUi.canvas, CanvasPicture::Display);
    dispatchCommand(cmdPointer);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
    EXPECT_EQ(canvas.previewShown, 0);
    // Hovering a transparent pixel of the box lights the symbol up.
    move(51, 30);
    EXPECT_EQ(canvas.hoveredNumber, e.number);
}

TEST_F(Symbols, ExtraMaskValuesAreStampedBelowTheBoxButNotRegistered) {
    // The header says 2 x 1 but four values follow. At origin (200, 100), values are laid out in
    // rows of width 2: value 0 lands on (200, 100) and value 3 on (201, 101), one row below the
    // box.
    writeTextFile(folderOf("pruef", "tri") + "1.lst", maskBytes({2, 1, 1, 0, 0, 1}));
    ASSERT_TRUE(armSymbolFromCatalogue(2));
    const Raster page = pageImage;
    click(205, 105);
    EXPECT_EQ(changed(page, pageImage), (std::set<Cell>{{200, 100}, {201, 101}}));
    // Registration covers only the 2 x 1 box named in the header.
    EXPECT_EQ(cellsOf(activeList()[0].number), (std::set<Cell>{{200, 100}, {201, 100}}));
}

TEST_F(Symbols, UndoTakesEachPlacedCopyBack) {
    ASSERT_TRUE(armSymbolFromCatalogue(2));
    click(100, 100);
    click(200, 200);
    ASSERT_EQ(activeList().size(), 2u);
    // Each click is its own undo step. Undoing once removes the copy at 200, and redo brings it
    // back.
    dispatchCommand(cmdUndo);
    ASSERT_EQ(activeList().size(), 1u);
    EXPECT_EQ(activeList()[0].x1, 100);
    dispatchCommand(cmdRedo);
    EXPECT_EQ(activeList().size(), 2u);
}

// ---- The symbol window ------------------------------------------------------

TEST_F(Symbols, WindowArmsHidesAndIsReused) {
    const FakeUi::Dialog& d = fakeUi.dialog(DialogId::Symbol);
    canvas.toolMode = toolPointer;
    // Opening the window disables the main window and drops the pointer tool to idle until a row
    // is chosen.
    dispatchCommand(cmdSymbolTool);
    EXPECT_EQ(d.created, 1);
    EXPECT_TRUE(d.shown);
    EXPECT_FALSE(fakeUi.mainEnabled);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(100, 100));  // where a new preferences file puts it
    EXPECT_GT(d.focused, 0);

    symbolWindow.selectedPosition = 2;
    dispatchCommand(cmdSymbolWindowOk);  // Return
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(fakeUi.mainEnabled);
    EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
    EXPECT_EQ(symbols.currentSymbolName, "tri");

    // Opened again: the same window, with the row the user left selected.
    dispatchCommand(cmdSymbolTool);
    EXPECT_EQ(d.created, 1);
    EXPECT_EQ(d.opened, 2);
    EXPECT_EQ(symbolWindow.selectedPosition, 2);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    dispatchCommand(cmdSymbolWindowCancel);  // Escape
    EXPECT_FALSE(d.shown);
    EXPECT_EQ(canvas.toolMode, toolIdle);

    // A folder row and OK: hidden, nothing armed.
    dispatchCommand(cmdSymbolTool);
    symbolWindow.selectedPosition = 1;
    dispatchCommand(cmdSymbolWindowOk);
    EXPECT_FALSE(d.shown);
    EXPECT_EQ(canvas.toolMode, toolIdle);
}

// Activating a folder row keeps the window open. Activating a symbol row arms it and closes the
// window like OK.
TEST_F(Symbols, DoubleClickArmsAndHidesOnlyForASymbolRow) {
    const FakeUi::Dialog& d = fakeUi.dialog(DialogId::Symbol);
    dispatchCommand(cmdSymbolTool);
    symbolWindow.selectedPosition = 1;
    symbolWindowRowActivated();
    EXPECT_TRUE(d.shown);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    symbolWindow.selectedPosition = 2;
    symbolWindowRowActivated();
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(fakeUi.mainEnabled);
    EXPECT_EQ(canvas.toolMode, toolPlaceSymbol);
}

TEST_F(Symbols, CloseStoresThePositionAndTheNextOpeningStartsAfresh) {
    FakeUi::Dialog& d = fakeUi.dialog(DialogId::Symbol);
    dispatchCommand(cmdSymbolTool);
    symbolWindow.selectedPosition = 2;
    d.x = 321;
    d.y = 123;
    // Closing destroys the window, unlike OK and Cancel, which only hide it. The next opening
    // therefore creates it anew, with no selection, at the place it was closed.
    symbolWindowClose();
    EXPECT_FALSE(symbolWindow.frame.exists);
    EXPECT_TRUE(fakeUi.mainEnabled);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    EXPECT_EQ(fakeUi.status[1], "");
    dispatchCommand(cmdSymbolTool);
    EXPECT_EQ(d.created, 2);
    EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(321, 123));
    EXPECT_EQ(symbolWindow.selectedPosition, 0);
    symbolWindowCancel();

    // "Position" other than 1 opens at (100, 100), yet close still stores the place.
    {
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf));
        selectGroup(pf, "Fenster Alle Objekte");
        writeInteger(pf, "Position", 0);
        ASSERT_TRUE(closePreferences(pf));
    }
    dispatchCommand(cmdSymbolTool);
    d.x = 5;
    d.y = 6;
    symbolWindowClose();
    dispatchCommand(cmdSymbolTool);
    EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(100, 100));
    PreferencesFile pf;
    ASSERT_TRUE(openPreferences(pf));
    selectGroup(pf, "Fenster Alle Objekte");
    EXPECT_EQ(readInteger(pf, "Anfang_x", -1), 5);
    EXPECT_EQ(readInteger(pf, "Anfang_y", -1), 6);
    closePreferences(pf);
    EXPECT_TRUE(fakeUi.messages.empty());
}

// ---- Grid colour in the pictures --------------------------------------------

TEST_F(Symbols, RecolouringPaintsOnlyGridPositionsByTheirRedOrGreen) {
    // A 21 x 12 picture: grid positions (0,0) (10,0) (20,0) (0,10) (10,10) (20,10).
    const std::string folder = folderOf("pruef", "tri");
    // Count 1, so recolouring visits only variant 1's pictures. The 2000.bmp written in SetUp must
    // stay as it was.
    writeTextFile(folder + "tri.txt", "1\n");
    // 21 x 12 makes x 0, 10, 20 and y 0, 10 the grid positions checked. In "v000" the red channel
    // decides and in "v001" the green channel. A grid pixel below 235 in that channel is painted,
    // whatever the other channels hold.
    Raster first = makeRaster(21, 12, colourWhite), second = makeRaster(21, 12, colourWhite);
    setPixel(first, 0, 0, rgbColour(234, 255, 255));   // red below 235: painted
    setPixel(first, 10, 0, rgbColour(235, 0, 0));      // red at 235: kept
    setPixel(first, 20, 10, colourBlack);              // a stroke on a grid position: painted
    setPixel(first, 5, 5, colourBlack);                // not a grid position: kept
    setPixel(second, 0, 10, rgbColour(255, 100, 255)); // green below 235: painted
    setPixel(second, 10, 10, rgbColour(0, 240, 0));    // green above: kept
    ASSERT_TRUE(saveBmp(folder + "1000.bmp", first));
    ASSERT_TRUE(saveBmp(folder + "1001.bmp", second));
    catalogueEntries = {entry("Bauteile", "", "", 1, 1, 0), entry("Dreieck", "tri", "pruef", 0, 2, 1),
                        entry("Linie", "Linie", "", 0, 3, 0)};
    FileFailure failed;
    ASSERT_TRUE(recolourSymbolGrid(colourBlue, failed)) << failed.file;

    Raster a, b;
    ASSERT_TRUE(loadBmp(folder + "1000.bmp", a));
    ASSERT_TRUE(loadBmp(folder + "1001.bmp", b));
    Raster wantA = first, wantB = second;
    setPixel(wantA, 0, 0, colourBlue);
    setPixel(wantA, 20, 10, colourBlue);
    setPixel(wantB, 0, 10, colourBlue);
    EXPECT_EQ(changed(wantA, a), std::set<Cell>{});
    EXPECT_EQ(changed(wantB, b), std::set<Cell>{});
    // Variant 2 of the count-1 symbol is not touched.
    Raster untouched;
    ASSERT_TRUE(loadBmp(folder + "2000.bmp", untouched));
    // Its red, 20, is below 235 at grid position (0, 0), so only a skipped file keeps this colour.
    EXPECT_EQ(getPixel(untouched, 0, 0), pictureColour(2));

    // With one picture of a listed variant gone, recolouring fails and names that file.
    ASSERT_EQ(std::remove((folder + "1001.bmp").c_str()), 0);
    EXPECT_FALSE(recolourSymbolGrid(colourBlue, failed));
    EXPECT_EQ(failed.file, folder + "1001.bmp");
}

}  // namespace
