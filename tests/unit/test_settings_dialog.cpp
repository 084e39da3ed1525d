// The settings dialog driven through the dispatcher and the scripted toolkit:
// what counts as a change, what Cancel, Escape and OK do, and what applying
// writes, against a fresh program folder.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "base/atomic_file.h"
#include "base/command_ids.h"
#include "base/messages.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "canvas/symbols.h"
#include "fake_ui.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <glib.h>
#include <sqlite3.h>
#include <glib/gstdio.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using W = SettingsWidget;
SettingsDialogState& d = settingsDialog;

struct SettingsDialog : ::testing::Test {
    FileFailure failure;  // what a catalogue step that failed told
    std::string dir;
    void SetUp() override {
        dir = startFreshProgram();
        fakeUi.messages.clear();
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }
    static std::string prefs() { return readTextFile(shell.preferencesFile); }
    static std::string database() { return readTextFile(shell.symbolFolder + "main.obj"); }
    static std::string text(const std::string& group, const std::string& key) {
        PreferencesFile pf;
        EXPECT_TRUE(openPreferences(pf));
        selectGroup(pf, group);
        std::string v = readText(pf, key, "<fehlt>");
        closePreferences(pf);
        return v;
    }
    static void open() {
        dispatchCommand(cmdSettings);
        ASSERT_TRUE(d.frame.exists);
    }
    static void toggle(bool& box, W w) {
        box = !box;
        settingsWidgetChanged(w);
    }
    static void slide(int& slider, int value, W w) {
        slider = value;
        settingsWidgetChanged(w);
    }
};

TEST_F(SettingsDialog, OpensOnceWithThePresetsAndNoChange) {
    open();
    EXPECT_EQ(d.page, SettingsPage::Intro);
    EXPECT_EQ(d.settingsChanged, 0);
    EXPECT_FALSE(fakeUi.mainEnabled);
    EXPECT_EQ(fakeUi.dialog(DialogId::Settings).x, 100);
    EXPECT_EQ(fakeUi.dialog(DialogId::Settings).y, 100);
    // As the first run wrote them.
    EXPECT_TRUE(d.askBeforeSave);
    EXPECT_TRUE(d.relativePaths);
    EXPECT_FALSE(d.foldersEnabled);
    EXPECT_EQ(d.red, 0);
    EXPECT_EQ(d.blue, 255);
    EXPECT_EQ(d.colourLabels[2], lang(240) + "255");
    EXPECT_EQ(d.lines.grid, 10);
    EXPECT_EQ(d.text.grid, 5);
    EXPECT_EQ(d.lines.dotStyle, 1);
    EXPECT_EQ(d.fontName, "Arial");
    open();
    EXPECT_EQ(fakeUi.dialog(DialogId::Settings).created, 1);
    EXPECT_EQ(fakeUi.dialog(DialogId::Settings).opened, 2);
    EXPECT_GE(fakeUi.dialog(DialogId::Settings).focused, 1);
}

TEST_F(SettingsDialog, CategoryRowsChooseThePageWithTheSameText) {
    open();
    const std::vector<std::string>& rows = settingsCategoryRows();
    ASSERT_EQ(rows.size(), 8u);
    settingsCategoryChosen(rows[3]);
    EXPECT_EQ(d.page, SettingsPage::MainWindow);
    settingsCategoryChosen(rows[2]);  // the row above the window pages has none
    EXPECT_EQ(d.page, SettingsPage::MainWindow);
    d.projectsField = "x";
    settingsCategoryChosen(rows[1]);
    EXPECT_EQ(d.page, SettingsPage::Projects);
    EXPECT_EQ(d.projectsField, dir + "Projects/");  // refreshed: relative folders
    EXPECT_EQ(d.outputFormat, OutputFormat::Bmp);
    EXPECT_EQ(d.settingsChanged, 0);
}

TEST_F(SettingsDialog, ChangeTrackingEdgeCases) {
    const std::string acBefore = "zwei\neins\n";
    writeTextFile(shell.dataFolder + "ac.dat", acBefore);

    // OK without a change touches no file.
    std::string before = prefs(), db = database();
    open();
    EXPECT_EQ(d.textRows, (std::vector<std::string>{"zwei", "eins"}));
    dispatchCommand(cmdSettingsOk);
    EXPECT_FALSE(d.frame.exists);
    EXPECT_TRUE(fakeUi.mainEnabled);
    EXPECT_EQ(prefs(), before);
    EXPECT_EQ(database(), db);
    EXPECT_EQ(readTextFile(shell.dataFolder + "ac.dat"), acBefore);

    // A slider moved and moved back counts as nothing.
    open();
    slide(d.red, 50, W::GridRed);
    EXPECT_EQ(d.settingsChanged, 1);
    EXPECT_EQ(d.colourLabels[0], lang(352) + "50");
    slide(d.red, 0, W::GridRed);
    EXPECT_EQ(d.settingsChanged, 0);
    dispatchCommand(cmdSettingsOk);
    EXPECT_EQ(prefs(), before);

    // A box toggled twice is no change; another changed box is written.
    open();
    toggle(d.askBeforeSave, W::AskBeforeSave);
    toggle(d.mousePosition, W::MousePosition);
    toggle(d.mousePosition, W::MousePosition);
    EXPECT_EQ(d.settingsChanged, 1);
    dispatchCommand(cmdSettingsOk);
    EXPECT_EQ(text("Projekt", "Speichern fragen"), "0");
    EXPECT_EQ(text("Fenster Main", "Mausposition"), "1");
    EXPECT_EQ(preferenceValues.askBeforeSave, 0);

    // A folder that does not exist is not written and the folder falls back.
    const std::string storedProjects = text("Projekt", "Pfad_Projekt");
    open();
    d.projectsField = dir + "gibt-es-nicht/";
    settingsWidgetChanged(W::ProjectsFolder);
    EXPECT_EQ(d.settingsChanged, 1);
    setWorkFolders("/anderswo/", shell.finishedFolder);
    dispatchCommand(cmdSettingsOk);
    EXPECT_EQ(text("Projekt", "Pfad_Projekt"), storedProjects);
    EXPECT_EQ(shell.projectsFolder, dir + "Projects/");

    // An emptied text history is written empty (the OKs above with rows in
    // the list wrote it sorted), and the next opening shows no texts.
    EXPECT_EQ(readTextFile(shell.dataFolder + "ac.dat"), "eins\nzwei\n");
    writeTextFile(shell.dataFolder + "ac.dat", acBefore);
    open();
    for (int k = 0; k < 2; ++k) {
        d.selectedTextRow = 0;
        dispatchCommand(cmdRemoveText);
    }
    EXPECT_TRUE(d.textRows.empty());
    EXPECT_EQ(d.settingsChanged, 1);
    dispatchCommand(cmdSettingsOk);
    EXPECT_TRUE(pathExists(shell.dataFolder + "ac.dat"));
    EXPECT_EQ(readTextFile(shell.dataFolder + "ac.dat"), "");
    open();
    EXPECT_TRUE(d.textRows.empty());
    dispatchCommand(cmdSettingsOk);
}

TEST_F(SettingsDialog, MissingKeysCompareWithTheirOwnDefaults) {
    // A file without the keys: the boxes compare with 1, the colours with the
    // 100 their sliders show.
    writeTextFile(shell.preferencesFile, "\xEF\xBB\xBF\n[Projekt]\n[Fenster Main]\n");
    open();
    EXPECT_FALSE(d.relativePaths);       // shown with its own default, 0
    EXPECT_EQ(d.red, 100);
    toggle(d.relativePaths, W::RelativePaths);  // now 1, as the comparison assumes
    EXPECT_EQ(d.settingsChanged, 0);
    EXPECT_EQ(d.projectsField, dir + "Projects/");
    EXPECT_FALSE(d.foldersEnabled);
    slide(d.green, 230, W::GridGreen);
    EXPECT_EQ(d.settingsChanged, 1);
    slide(d.green, 100, W::GridGreen);
    EXPECT_EQ(d.settingsChanged, 0);
    // An option click counts even when it selects what is stored.
    settingsWidgetChanged(W::LinesGrid);
    EXPECT_EQ(d.settingsChanged, 1);
}

// A colour the user did not touch is no change, whatever the file holds: an
// OK for another change leaves the colour keys, the blank page and every
// symbol picture as they were, and each slider reaches the stored value.
TEST_F(SettingsDialog, AnUntouchedColourIsNeverWrittenNorRepainted) {
    const std::string blank = shell.imagesFolder + "projekt.bmp";
    const std::string picture = shell.symbolFolder + "original/widerstand/1000.bmp";
    struct Case {
        const char* what;
        const char* colourLines;   // the colour keys of "Fenster Main", or none
        std::array<int, 3> shown, top;
    };
    const Case cases[] = {
        {"the first run's colour", "Grid_Rot = 0\nGrid_Gruen = 0\nGrid_Blau = 255\n", {0, 0, 255}, {220, 220, 255}},
        {"no colour keys", "", {100, 100, 100}, {220, 220, 220}},
        {"a hand-edited colour out of range", "Grid_Rot = -4\nGrid_Gruen = 230\nGrid_Blau = 999\n", {0, 230, 255},
         {220, 230, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTextFile(shell.preferencesFile,
                      std::string("\xEF\xBB\xBF\n[Projekt]\nSpeichern fragen = 1\n[Fenster Main]\n") + c.colourLines);
        const std::string blankBefore = readTextFile(blank), pictureBefore = readTextFile(picture);
        open();
        EXPECT_EQ((std::array<int, 3>{d.red, d.green, d.blue}), c.shown);
        EXPECT_EQ(d.sliderTop, c.top);
        toggle(d.askBeforeSave, W::AskBeforeSave);
        fakeUi.inputAnswers.push_back("Neu");
        dispatchCommand(cmdNewTopFolder);
        dispatchCommand(cmdSettingsOk);
        EXPECT_FALSE(d.frame.exists);
        EXPECT_EQ(text("Projekt", "Speichern fragen"), "0");
        if (*c.colourLines) EXPECT_NE(prefs().find(c.colourLines), std::string::npos) << prefs();
        else EXPECT_EQ(prefs().find("Grid_"), std::string::npos) << prefs();
        EXPECT_TRUE(readTextFile(blank) == blankBefore);
        EXPECT_TRUE(readTextFile(picture) == pictureBefore);
        EXPECT_TRUE(fakeUi.messages.empty());
    }
}

TEST_F(SettingsDialog, CancelAndEscapeAskOnlyWithChangesAndDiscardTheLists) {
    struct Case { CommandId key; void (*press)(); int title, text1, text2; };
    for (const Case& c : {Case{cmdSettingsCancel, nullptr, 405, 377, 378}, Case{cmdNone, settingsCancel, 346, 344, 345}}) {
        auto press = [&] { c.press ? c.press() : dispatchCommand(c.key); };
        open();
        press();  // no change: closes at once
        EXPECT_FALSE(d.frame.exists);
        EXPECT_TRUE(fakeUi.messages.empty());

        const std::vector<CatalogueEntry> shipped = catalogueEntries;
        open();
        fakeUi.inputAnswers.push_back("Neu");
        dispatchCommand(cmdNewTopFolder);
        fakeUi.answers.push_back(Answer::No);  // No: stays open
        press();
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].title, lang(c.title));
        EXPECT_EQ(fakeUi.messages[0].text, lang(c.text1) + "\n" + lang(c.text2));
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Question);
        EXPECT_TRUE(d.frame.exists);
        EXPECT_EQ(catalogueEntries.front().Bezeichnung, "Neu");
        fakeUi.answers.push_back(Answer::Yes);
        press();
        EXPECT_FALSE(d.frame.exists);
        EXPECT_EQ(catalogueEntries.size(), shipped.size());
        EXPECT_EQ(catalogueEntries.front().Bezeichnung, shipped.front().Bezeichnung);
        fakeUi.messages.clear();
    }
}

TEST_F(SettingsDialog, ApplyWritesEveryKeyShown) {
    openNewProject(dir);
    dispatchCommand(cmdSymbolTool);
    ASSERT_TRUE(symbolWindow.frame.exists);
    symbolWindowCancel();
    const std::string finished = dir + "Fertig/";
    ASSERT_EQ(g_mkdir(finished.c_str(), 0755), 0);
    open();
    toggle(d.loadLastProject, W::LoadLastProject);
    toggle(d.relativePaths, W::RelativePaths);
    EXPECT_TRUE(d.foldersEnabled);
    fakeUi.folderAnswers.push_back(finished);
    settingsChooseFolder(true);
    EXPECT_EQ(fakeUi.chooserCalls.back().title, lang(351));
    EXPECT_EQ(d.finishedField, finished);
    fakeUi.folderAnswers.push_back(dir + "nicht-da/");   // not a folder: nothing changes
    settingsChooseFolder(false);
    EXPECT_EQ(d.projectsField, dir + "Projects/");
    d.outputFormat = OutputFormat::Png;
    settingsWidgetChanged(W::OutputFormat);
    toggle(d.mainPosition, W::MainPosition);
    toggle(d.mousePosition, W::MousePosition);
    toggle(d.symbolPosition, W::SymbolPosition);
    toggle(d.lines.position, W::LinesPosition);
    toggle(d.freehand, W::Freehand);
    toggle(d.lines.dotted, W::LinesDotted);
    d.lines.grid = 2;
    settingsWidgetChanged(W::LinesGrid);
    d.lines.dotStyle = 3;
    settingsWidgetChanged(W::LinesDotStyle);
    toggle(d.rectangles.dotted, W::RectanglesDotted);
    d.rectangles.grid = 0;   // no option selected: the key is left alone
    d.rectangles.dotStyle = 2;
    settingsWidgetChanged(W::RectanglesDotStyle);
    d.text.grid = 1;
    settingsWidgetChanged(W::TextGrid);
    d.fontSize = 14;
    fakeUi.fontAnswers.push_back({"", -1});   // cancelled: asked again
    fakeUi.fontAnswers.push_back({"Serif", 12});
    settingsFontButton();
    EXPECT_EQ(fakeUi.fontChooserCalls, 2);
    EXPECT_EQ(fakeUi.fontPresets.back(), (std::pair<std::string, int>{"Arial", 10}));
    EXPECT_EQ(d.fontName, "Serif");
    EXPECT_EQ(canvas.textFont, "Serif");
    fakeUi.inputAnswers.push_back("Beta");
    dispatchCommand(cmdAddText);
    fakeUi.inputAnswers.push_back("alpha");
    dispatchCommand(cmdAddText);
    ASSERT_EQ(d.settingsChanged, 1);
    const int fills = fakeUi.favouritesFilled;
    fakeUi.dialog(DialogId::Symbol).x = 321;   // the user moved the symbol window
    dispatchCommand(cmdSettingsOk);

    struct Key { const char* group; const char* key; std::string value; };
    const std::vector<Key> keys = {
        {"Projekt", "Speichern fragen", "1"}, {"Projekt", "Letztes Projekt laden", "0"},
        {"Projekt", "Pfad_relativ", "0"}, {"Projekt", "Pfad_Projekt", dir + "Projects/"},
        {"Projekt", "Pfad_Projekt_fertig", finished}, {"Projekt", "Ausgabeformat", "png"},
        {"Fenster Main", "Position", "0"}, {"Fenster Main", "Mausposition", "0"},
        {"Fenster Main", "Grid_Rot", "0"}, {"Fenster Main", "Grid_Blau", "255"},
        {"Fenster Alle Objekte", "Position", "0"}, {"Fenster Alle Objekte", "Anfang_x", "321"},
        {"Fenster Linien", "Position", "0"}, {"Fenster Linien", "Freihand", "1"},
        {"Fenster Linien", "Punktierung", "1"}, {"Fenster Linien", "Grid", "2"},
        {"Fenster Linien", "Punktart", "StrichStrich"},
        {"Fenster Rechteck", "Position", "1"}, {"Fenster Rechteck", "Punktierung", "1"},
        {"Fenster Rechteck", "Grid", "10"}, {"Fenster Rechteck", "Punktart", "PunktStrich"},
        {"Fenster Text", "Position", "1"}, {"Fenster Text", "Grid", "1"},
        {"Fenster Text", "Schriftgroesse", "14"}, {"Fenster Text", "Schriftart", "Serif"},
    };
    for (const Key& k : keys) EXPECT_EQ(text(k.group, k.key), k.value) << k.group << " / " << k.key;
    EXPECT_EQ(shell.finishedFolder, finished);
    EXPECT_EQ(preferenceValues.mouseInGridUnits, 0);
    EXPECT_EQ(readTextFile(shell.dataFolder + "ac.dat"), "alpha\nBeta\n");
    EXPECT_EQ(fakeUi.favouritesFilled, fills + 1);
    EXPECT_FALSE(symbolWindow.frame.exists);   // closed, so it shows the new catalogue
    EXPECT_FALSE(d.frame.exists);
    EXPECT_FALSE(fakeUi.busyOpen);
}

// A write that fails while applying is told in the words of what failed,
// and the dialog stays open with every change the user made, to be tried
// again; nothing of the change has reached the files. The favourites and the
// catalogue are one write: a catalogue that cannot be written keeps the old
// favourites as well.
TEST_F(SettingsDialog, AFailedApplyTellsWhyAndKeepsTheDialogWithTheChange) {
    struct Case {
        const char* what;
        std::string folderName;  // of the new top-level folder
        std::string toldError;   // what the database says
    };
    const Case cases[] = {
        // The tables may not grow, and the folder's name needs new pages.
        {"a full database", std::string(300000, 'x'), sqlite3_errstr(SQLITE_FULL)},
        // No file may grow: the database cannot even keep its journal.
        {"a full disk", "Neu", sqlite3_errstr(SQLITE_IOERR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string prefsBefore = prefs(), dbBefore = database();
        const std::vector<FavouriteEntry> favouritesBefore = favouriteEntries;
        ASSERT_GT(favouritesBefore.size(), 1u);
        open();
        toggle(d.askBeforeSave, W::AskBeforeSave);
        slide(d.red, 120, W::GridRed);
        fakeUi.inputAnswers.push_back(c.folderName);
        dispatchCommand(cmdNewTopFolder);
        d.selectedFavourite = 0;
        dispatchCommand(cmdRemoveFavourite);
        ASSERT_TRUE(fakeUi.messages.empty());
        const std::string blankBefore = readTextFile(blankPagePath());
        {
            std::unique_ptr<DatabaseFull> fullDatabase;
            std::unique_ptr<FileWritesFail> fullDisk;
            if (c.folderName.size() > 3) fullDatabase = std::make_unique<DatabaseFull>();
            else fullDisk = std::make_unique<FileWritesFail>();
            dispatchCommand(cmdSettingsOk);
        }
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_EQ(fakeUi.messages[0].text, noticeReportText(FatalReport::Database, c.toldError).text);
        EXPECT_FALSE(fakeUi.busyOpen);

        // Open, with the change as the user left it.
        EXPECT_TRUE(d.frame.exists);
        EXPECT_EQ(d.settingsChanged, 1);
        EXPECT_FALSE(d.askBeforeSave);
        EXPECT_EQ(d.red, 120);
        EXPECT_TRUE(catalogueEntries.front().Bezeichnung == c.folderName);
        EXPECT_EQ(favouriteEntries.size(), favouritesBefore.size() - 1);
        // Nothing written: the preferences, the pictures, the permanent tables.
        EXPECT_EQ(prefs(), prefsBefore);
        EXPECT_TRUE(readTextFile(blankPagePath()) == blankBefore);
        EXPECT_EQ(preferenceValues.askBeforeSave, 1);
        EXPECT_FALSE(pathExists(gridRepaintMarkerPath()));
        std::vector<FavouriteEntry> shown = favouriteEntries;
        ASSERT_TRUE(loadFavourites("Treeoft", failure));
        EXPECT_EQ(favouriteEntries.size(), favouritesBefore.size());
        favouriteEntries = shown;

        // With room again the same OK keeps it all.
        fakeUi.messages.clear();
        dispatchCommand(cmdSettingsOk);
        EXPECT_TRUE(fakeUi.messages.empty());
        EXPECT_FALSE(d.frame.exists);
        EXPECT_EQ(text("Projekt", "Speichern fragen"), "0");
        EXPECT_EQ(text("Fenster Main", "Grid_Rot"), "120");
        ASSERT_TRUE(loadCatalogue("Treealle", failure));
        EXPECT_TRUE(catalogueEntries.front().Bezeichnung == c.folderName);
        ASSERT_TRUE(loadFavourites("Treeoft", failure));
        EXPECT_EQ(favouriteEntries.size(), favouritesBefore.size() - 1);
        EXPECT_FALSE(database() == dbBefore);
        // Back to the start for the next case.
        writeTextFile(shell.preferencesFile, prefsBefore);
        writeTextFile(shell.symbolFolder + "main.obj", dbBefore);
        ASSERT_TRUE(loadCatalogue("Treealle", failure));
        ASSERT_TRUE(loadFavourites("Treeoft", failure));
        preferenceValues.askBeforeSave = 1;
    }
}

TEST_F(SettingsDialog, ClearRecentActsAtOnce) {
    PreferencesFile pf;
    ASSERT_TRUE(openPreferences(pf));
    selectGroup(pf, "Projekt");
    writeText(pf, "Rescent1", "/a.vql");
    writeText(pf, "Rescent_sist", "/a.vql");
    ASSERT_TRUE(closePreferences(pf));
    open();
    settingsClearRecent();
    EXPECT_EQ(text("Projekt", "Rescent1"), "");
    EXPECT_EQ(text("Projekt", "Rescent_sist"), "/a.vql");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(fakeUi.menuCaption[cmdRecent1 + k], lang(347));
        EXPECT_FALSE(fakeUi.menuEnabled[cmdRecent1 + k]);
    }
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(348));
    EXPECT_EQ(fakeUi.messages[0].text, lang(349));
    EXPECT_EQ(d.settingsChanged, 0);
}

TEST_F(SettingsDialog, ColourChooserIsPresetAndHeldToTheSliders) {
    open();
    fakeUi.colourAnswers.push_back({255, 10, 250});
    settingsSwatchClicked();
    ASSERT_EQ(fakeUi.colourPresets.size(), 1u);
    EXPECT_EQ(fakeUi.colourPresets[0], (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(d.red, 220);    // its slider stops at 220
    EXPECT_EQ(d.green, 10);
    EXPECT_EQ(d.blue, 250);   // its slider reaches the stored 255
    EXPECT_EQ(d.colourLabels[1], lang(353) + "10");
    EXPECT_EQ(d.settingsChanged, 1);
    settingsSwatchClicked();  // cancelled
    EXPECT_EQ(d.green, 10);
}

// Pixels of a grid position that are dark enough to be repainted.
std::vector<std::pair<int, int>> strokeOnGrid(const Raster& r) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < r.height; y += 10)
        for (int x = 0; x < r.width; x += 10)
            if (r.at(x, y)[0] < 235) cells.push_back({x, y});
    return cells;
}

TEST_F(SettingsDialog, ANewGridColourRepaintsPageAndLibrary) {
    openNewProject(dir);
    // A symbol of the copied library with a stroke pixel on a grid position.
    const std::string picture = shell.symbolFolder + "original/widerstand/1000.bmp";
    Raster symbolBefore;
    ASSERT_TRUE(loadBmp(picture, symbolBefore));
    setPixel(symbolBefore, 10, 10, colourBlack);
    setPixel(symbolBefore, 11, 10, colourBlack);
    ASSERT_TRUE(saveBmp(picture, symbolBefore));
    open();
    slide(d.red, 200, W::GridRed);
    slide(d.green, 20, W::GridGreen);
    slide(d.blue, 0, W::GridBlue);
    dispatchCommand(cmdSettingsOk);
    EXPECT_TRUE(fakeUi.messages.empty());
    const uint32_t grid = rgbColour(200, 20, 0);

    Raster blank;
    ASSERT_TRUE(loadBmp(shell.imagesFolder + "projekt.bmp", blank));
    for (auto [x, y] : {std::pair{10, 10}, {870, 570}, {440, 300}}) EXPECT_EQ(getPixel(blank, x, y), grid);
    EXPECT_NE(getPixel(blank, 875, 570), grid);
    EXPECT_EQ(getPixel(pageImage, 10, 10), grid);
    EXPECT_EQ(getPixel(displayImage, 870, 570), grid);

    Raster symbolAfter;
    ASSERT_TRUE(loadBmp(picture, symbolAfter));
    EXPECT_EQ(getPixel(symbolAfter, 10, 10), grid);
    EXPECT_EQ(getPixel(symbolAfter, 11, 10), colourBlack);
    for (auto [x, y] : strokeOnGrid(symbolBefore)) EXPECT_EQ(getPixel(symbolAfter, x, y), grid) << x << "," << y;
    EXPECT_EQ(text("Fenster Main", "Grid_Rot"), "200");
    EXPECT_EQ(text("Fenster Main", "Grid_Gruen"), "20");
    EXPECT_EQ(text("Fenster Main", "Grid_Blau"), "0");
}

TEST_F(SettingsDialog, APictureThatCannotBeRecolouredIsNamedAndTheProgramGoesOn) {
    const std::string picture = shell.symbolFolder + "original/kondensator/1001.bmp";
    writeTextFile(picture, "kein Bild");
    // The last symbol of the catalogue, with a stroke on a grid position: the
    // pass goes on past the broken picture and repaints it too.
    std::string last;
    for (const CatalogueEntry& e : catalogueEntries)
        if (!isBuiltInKind(e.Datei) && e.Ordner == 0) last = symbolPictureFile(e.Library, e.Datei, 1);
    ASSERT_NE(last, "");
    ASSERT_EQ(last.find("kondensator"), std::string::npos);
    Raster stroke;
    ASSERT_TRUE(loadBmp(last, stroke));
    setPixel(stroke, 10, 10, colourBlack);
    ASSERT_TRUE(saveBmp(last, stroke));
    open();
    slide(d.blue, 7, W::GridBlue);
    EXPECT_NO_THROW(dispatchCommand(cmdSettingsOk));
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    EXPECT_NE(fakeUi.messages[0].text.find(picture), std::string::npos);
    EXPECT_EQ(readTextFile(picture), "kein Bild");
    EXPECT_FALSE(d.frame.exists);
    EXPECT_EQ(text("Fenster Main", "Grid_Blau"), "7");
    ASSERT_TRUE(loadBmp(last, stroke));
    EXPECT_EQ(getPixel(stroke, 10, 10), rgbColour(0, 0, 7));
    EXPECT_FALSE(pathExists(gridRepaintMarkerPath()));
}

// A repaint of the grid colour cut short by a kill leaves its marker: the
// next start paints the blank page and every symbol picture in the colour the
// preferences hold before anything is drawn from them, and removes the
// marker. Without a marker the start touches no picture.
TEST_F(SettingsDialog, AStartFinishesAGridRepaintAKillCutShort) {
    const std::string picture = shell.symbolFolder + "original/widerstand/1000.bmp";
    Raster withStroke;
    ASSERT_TRUE(loadBmp(picture, withStroke));
    setPixel(withStroke, 10, 10, colourBlack);
    ASSERT_TRUE(saveBmp(picture, withStroke));
    // The dialog wrote the new colour, and the kill came before the pictures.
    PreferencesFile pf;
    ASSERT_TRUE(openPreferences(pf));
    selectGroup(pf, "Fenster Main");
    writeInteger(pf, "Grid_Rot", 200);
    writeInteger(pf, "Grid_Gruen", 20);
    writeInteger(pf, "Grid_Blau", 0);
    ASSERT_TRUE(closePreferences(pf));
    const uint32_t grid = rgbColour(200, 20, 0);

    // Grid positions of every symbol picture whose dot takes the grid
    // colour, and how many of them hold another.
    auto offColour = [&](int& checked) {
        int off = 0;
        checked = 0;
        for (const CatalogueEntry& e : catalogueEntries) {
            if (isBuiltInKind(e.Datei) || e.Ordner == 1) continue;
            const std::string folder = symbolFolderOf(e.Library, e.Datei);
            int32_t count = 0;
            FileFailure failed;
            EXPECT_TRUE(readVariantCount(folder + e.Datei + ".txt", count, failed)) << failed.file;
            for (int32_t v = 1; v <= count; ++v)
                for (int channel = 0; channel < 2; ++channel) {
                    Raster r;
                    EXPECT_TRUE(loadBmp(folder + std::to_string(v) + (channel ? "001.bmp" : "000.bmp"), r));
                    for (int y = 0; y < r.height; y += 10)
                        for (int x = 0; x < r.width; x += 10)
                            if (r.at(x, y)[channel] < 235) {
                                ++checked;
                                if (getPixel(r, x, y) != grid) ++off;
                            }
                }
        }
        return off;
    };

    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker ? "with the marker" : "without a marker");
        const std::string blankBefore = readTextFile(blankPagePath()), pictureBefore = readTextFile(picture);
        if (marker) {
            ASSERT_TRUE(markGridRepaint());
        }
        resetFakeUi();
        runStartup(dir);
        EXPECT_TRUE(fakeUi.messages.empty());
        EXPECT_FALSE(pathExists(gridRepaintMarkerPath()));
        int checked = 0;
        const int off = offColour(checked);
        EXPECT_GT(checked, 0);
        if (!marker) {
            EXPECT_GT(off, 0);
            EXPECT_TRUE(readTextFile(blankPagePath()) == blankBefore);
            EXPECT_TRUE(readTextFile(picture) == pictureBefore);
            continue;
        }
        EXPECT_EQ(off, 0);
        Raster blank;
        ASSERT_TRUE(loadBmp(blankPagePath(), blank));
        EXPECT_EQ(getPixel(blank, 10, 10), grid);
        EXPECT_EQ(getPixel(blank, 870, 570), grid);
        // What the start shows is the repainted page.
        EXPECT_EQ(getPixel(pageImage, 10, 10), grid);
        EXPECT_EQ(getPixel(displayImage, 440, 300), grid);
        Raster stroke;
        ASSERT_TRUE(loadBmp(picture, stroke));
        EXPECT_EQ(getPixel(stroke, 10, 10), grid);
    }
}

// The program folder's vorquill-grid, which the installer runs after an
// update, paints the blank page and the symbol pictures exactly as the
// dialog's OK does for the stored colour; without preferences or without a
// stored colour it changes nothing.
TEST_F(SettingsDialog, TheGridToolPaintsWhatTheDialogPaints) {
    const std::string blank = shell.imagesFolder + "projekt.bmp";
    const std::string picture = shell.symbolFolder + "original/widerstand/1000.bmp";
    const std::string shippedBlank = readTextFile(blank), shippedPicture = readTextFile(picture);
    auto runTool = [&] {
        gint status = -1;
        const std::string tool = dir + "vorquill-grid";
        gchar* argv[] = {const_cast<gchar*>(tool.c_str()), nullptr};
        EXPECT_TRUE(g_spawn_sync("/", argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr, &status,
                                 nullptr));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string prefsBefore = prefs();
    writeTextFile(shell.preferencesFile, "\xEF\xBB\xBF\n[Fenster Main]\nPosition = 1\n");
    EXPECT_EQ(runTool(), 0);
    EXPECT_TRUE(readTextFile(blank) == shippedBlank);
    EXPECT_TRUE(readTextFile(picture) == shippedPicture);
    writeTextFile(shell.preferencesFile, prefsBefore);

    open();
    slide(d.red, 200, W::GridRed);
    slide(d.green, 20, W::GridGreen);
    slide(d.blue, 0, W::GridBlue);
    dispatchCommand(cmdSettingsOk);
    const std::string dialogBlank = readTextFile(blank), dialogPicture = readTextFile(picture);
    ASSERT_FALSE(dialogBlank == shippedBlank);
    ASSERT_FALSE(dialogPicture == shippedPicture);

    // The shipped pictures back, as an update puts them, the colour kept; a
    // repaint a kill cut short is finished by the tool as a start would.
    writeTextFile(blank, shippedBlank);
    writeTextFile(picture, shippedPicture);
    ASSERT_TRUE(markGridRepaint());
    EXPECT_EQ(runTool(), 0);
    EXPECT_TRUE(readTextFile(blank) == dialogBlank);
    EXPECT_TRUE(readTextFile(picture) == dialogPicture);
    EXPECT_FALSE(pathExists(gridRepaintMarkerPath()));
    EXPECT_EQ(text("Fenster Main", "Grid_Rot"), "200");
}

}  // namespace
