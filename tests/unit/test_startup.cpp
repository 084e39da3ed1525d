// Start-up and shutdown run for real against a copy of the program folder,
// with the toolkit replaced by the scripted double.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/shell.h"
#include "app/startup.h"
#include "base/atomic_file.h"
#include "project/session.h"
#include "fake_ui.h"
#include "render/renderer.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Each test gets its own fresh copy of the program folder and a reset fake toolkit, and TearDown
// deletes the copy, so preferences, locks and leftovers written by one test never reach the next.
// Paths are joined onto dir with no separator, so dir carries its own trailing slash.
struct Startup : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = copyProgramFolder();
        resetFakeUi();
    }
    void TearDown() override { removeTree(dir); }

    // Runs start-up; true when it reached the idle main window.
    bool start() {
        // runStartup ends the program by throwing ProgramEnded rather than returning; that throw
        // becomes false here, while a normal return means start-up went all the way to the idle
        // main window.
        try {
            runStartup(dir);
            return true;
        } catch (const ProgramEnded&) {
            return false;
        }
    }
    // The mirror of start: a finished shutdown shows itself by throwing ProgramEnded, so only the
    // throw yields true, and a runShutdown that returns normally gives false.
    bool stop() {
        try {
            runShutdown();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }
    // Returns the preferences file as raw text, so tests can look for exact "key = value" lines
    // and compare whole contents before and after a run.
    std::string prefs() { return readTextFile(dir + "Data/Preferences"); }
};

TEST_F(Startup, FirstRunBuildsTheWindowInOrderAndCreatesPreferences) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(fakeUi.messages.empty());
    // The fake appends one name per builder step, so this list pins the whole start-up order from
    // the splash to showing the window; moving any step fails the test.
    std::vector<std::string> expected = {"splash", "main", "menubar", "popups", "toolbar",
                                         "widgets", "shortcuts", "statusbar", "show"};
    EXPECT_EQ(fakeUi.calls, expected);
    // The fake records how long the splash was kept waiting.
    EXPECT_EQ(fakeUi.splashWaitMs, 2000);
    std::string p = prefs();
    ASSERT_GE(p.size(), 4u);
    // The written file must open with exactly these four bytes; the size assertion above makes
    // sure substr has four characters to take.
    EXPECT_EQ(p.substr(0, 4), "\xEF\xBB\xBF\n");
    // The project folder default is derived from the program folder itself: for a dir of "/x/" the
    // line reads "Pfad_Projekt = /x/Projects/".
    EXPECT_NE(p.find("Pfad_Projekt = " + dir + "Projects/\n"), std::string::npos);
    EXPECT_EQ(preferenceValues.askBeforeSave, 1);
    EXPECT_EQ(displayImage.width, 881);
    EXPECT_EQ(pageImage.height, 575);
    // No project is open, so the project commands start disabled.
    EXPECT_FALSE(fakeUi.menuEnabled.at(cmdSave));
    EXPECT_FALSE(fakeUi.toolEnabled.at(cmdUndo));
    // Start-up fills five recent-project slots; on a first run the first is disabled and shows the
    // text lang(265) instead of a path.
    ASSERT_EQ(fakeUi.recentAtStart.size(), 5u);
    EXPECT_FALSE(fakeUi.recentAtStart[0].enabled);
    EXPECT_EQ(fakeUi.recentAtStart[0].caption, lang(265));
}

TEST_F(Startup, ASecondProgramInTheSameFolderEndsChangingNothing) {
    ASSERT_TRUE(start());
    // Clearing the fake here means the messages and calls checked below come only from the second
    // start.
    resetFakeUi();
    // Another process holds the folder: its lock stands in for a running program.
    const int other = ::open((dir + "Data/.vorquill.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    resetSessionState();  // this process lets its own lock go
    // flock locks belong to an open file description, so while this process still held its own
    // lock this non-blocking attempt on a second descriptor would fail; it has to come after
    // resetSessionState.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const std::string before = prefs();
    // The second start sees the folder locked, reports once and ends before any builder step and
    // before touching the preferences.
    EXPECT_FALSE(start());
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(412));
    EXPECT_EQ(fakeUi.messages[0].text, lang(413));
    EXPECT_EQ(prefs(), before);
    EXPECT_TRUE(fakeUi.calls.empty());  // no window was built
    // Once the other program has ended, the folder is free again.
    ::close(other);
    resetFakeUi();
    EXPECT_TRUE(start());
}

TEST_F(Startup, LeftoversOfWritesCutShortAreRemovedFromTheProgramFolders) {
    // A child that exits at once and is reaped leaves a process id that no running process holds;
    // the leftover names below embed it as their writer's id.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string live = std::to_string(::getpid());  // stands in for an instance of another program folder
    // A project subfolder one level down shows that the sweep also looks inside Finished_Projects.
    ASSERT_EQ(::mkdir((dir + "Finished_Projects/plan_1").c_str(), 0755), 0);
    const struct {
        std::string path;
        bool removed;
    } files[] = {
        {"Data/.Preferences." + dead + ".4.vqtmp", true},
        {"Data/ac.dat.tmp~", true},
        {"Data/Bilder/.projekt.bmp." + dead + ".0.vqtmp", true},
        {"Rescent/.3.vql." + dead + ".1.vqtmp", true},
        {"Objects/.main.obj." + dead + ".1.vqtmp", true},
        {"Objects/original/diode/.1000.bmp." + dead + ".2.vqtmp", true},
        {"Projects/plan.vql.tmp~", true},
        {"Finished_Projects/plan_1/.1.bmp." + dead + ".7.vqtmp", true},
        {"Projects/.plan.vql." + live + ".1.vqtmp", false},
        {"Projects/plan.vql", false},
        {"Projects/.notiz", false},
    };
    // Every listed file gets the content "x" before the start; whether it goes depends only on its
    // name: a dead writer's .vqtmp or any .tmp~ is removed, while a live writer's .vqtmp, the
    // project itself and an unrelated hidden file stay.
    for (const auto& f : files) writeTextFile(dir + f.path, "x");
    // Symbol folders of saves: half a new one, a running one, and an old one
    // that a replace had moved aside before its process ended.
    const std::string library = dir + "Objects/original/";
    // Each work folder gets a file inside, so the sweep has to remove or move a folder that is not
    // empty.
    for (const std::string& work : {".motor." + dead + ".0.symbol~", ".motor." + live + ".1.symbol~", ".neu." + dead + ".2.replaced~"}) {
        ASSERT_EQ(::mkdir((library + work).c_str(), 0755), 0);
        writeTextFile(library + work + "/x.txt", "x");
    }
    ASSERT_TRUE(start());
    // EXPECT_NE on two bools: a path must still exist exactly when it was not meant to be removed.
    for (const auto& f : files) EXPECT_NE(pathExists(dir + f.path), f.removed) << f.path;
    EXPECT_FALSE(pathExists(library + ".motor." + dead + ".0.symbol~"));
    EXPECT_TRUE(pathExists(library + ".motor." + live + ".1.symbol~/x.txt"));
    // No folder named neu existed, so the moved-aside folder of the ended replace is put back
    // under its plain name with its contents intact.
    EXPECT_EQ(readTextFile(library + "neu/x.txt"), "x");
}

// Removing Data also removes the language file, and that is the failure reported: one error whose
// text is just the quoted path of lang.txt, with an empty title.
TEST_F(Startup, MissingDataFolderIsAnUnreadableLanguageFile) {
    ASSERT_EQ(std::system(("rm -rf '" + dir + "Data'").c_str()), 0);
    EXPECT_FALSE(start());
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, "");
    EXPECT_EQ(fakeUi.messages[0].text, "\"" + dir + "Data/lang.txt\"");
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Error);
}

TEST_F(Startup, EachMissingFolderEndsWithTheFolderMessage) {
    // Each folder in turn is moved aside and a plain file takes its name; the round restores it at
    // its end, so only one folder is missing at a time.
    for (const char* folder : {"Objects", "Rescent", "Projects", "Finished_Projects", "Data/Bilder"}) {
        SCOPED_TRACE(folder);
        std::string moved = dir + "moved";
        ASSERT_EQ(std::rename((dir + folder).c_str(), moved.c_str()), 0);
        writeTextFile(dir + folder, "not a folder");  // a file in its place is no better
        resetFakeUi();
        EXPECT_FALSE(start());
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].title, lang(247));
        EXPECT_EQ(fakeUi.messages[0].text, lang(248));
        // The folder check fails before the first builder step, so not even the splash is shown.
        EXPECT_TRUE(fakeUi.calls.empty());
        // The placeholder file has to go first, or renaming the real folder back onto its name
        // would fail.
        std::remove((dir + folder).c_str());
        ASSERT_EQ(std::rename(moved.c_str(), (dir + folder).c_str()), 0);
    }
}

TEST_F(Startup, ScreenSizeLimit) {
    // The limit is 1020 by 764: one pixel less in either direction alone is enough to refuse, and
    // the text joins two language strings with a newline.
    struct Case { int w, h; bool runs; } cases[] = {
        {1020, 764, true}, {1019, 764, false}, {1020, 763, false}, {800, 600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resetFakeUi();
        fakeUi.screenWidth = c.w;
        fakeUi.screenHeight = c.h;
        EXPECT_EQ(start(), c.runs);
        if (!c.runs) {
            ASSERT_EQ(fakeUi.messages.size(), 1u);
            EXPECT_EQ(fakeUi.messages[0].title, lang(242));
            EXPECT_EQ(fakeUi.messages[0].text, lang(243) + "\n" + lang(244));
        }
    }
}

TEST_F(Startup, MissingImageEndsWithImageReport) {
    // Removing one picture from Data/Bilder makes image loading fail after the splash; the report
    // quotes the missing file's full path within its text.
    std::remove((dir + "Data/Bilder/karte.bmp").c_str());
    EXPECT_FALSE(start());
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(82));
    EXPECT_NE(fakeUi.messages[0].text.find("\"" + dir + "Data/Bilder/karte.bmp\""), std::string::npos);
    // The splash was already up; nothing after the images was built.
    EXPECT_EQ(fakeUi.calls, std::vector<std::string>{"splash"});
}

TEST_F(Startup, BuilderFailures) {
    // flag points to a bool member of FakeUi, so fakeUi.*c.flag switches on exactly one failing
    // builder step per case. Every failure gives one error with its own title, popups and splash
    // sharing number 85; only a failed toolbar lets start-up go on to the main window.
    struct Case { bool FakeUi::*flag; int title; bool runs; } cases[] = {
        {&FakeUi::failMainWindow, 252, false}, {&FakeUi::failMenuBar, 290, false},
        {&FakeUi::failPopups, 85, false},      {&FakeUi::failToolbar, 320, true},
        {&FakeUi::failWidgets, 328, false},    {&FakeUi::failStatusBar, 330, false},
        {&FakeUi::failSplash, 85, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        resetFakeUi();
        fakeUi.*c.flag = true;
        EXPECT_EQ(start(), c.runs);
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].title, lang(c.title));
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Error);
    }
}

TEST_F(Startup, DamagedCatalogueDatabaseEndsWithTheDatabaseReport) {
    // 4096 bytes of 'x' replace the catalogue database, so opening it fails after the splash and
    // before the main window is built.
    writeTextFile(dir + "Objects/main.obj", std::string(4096, 'x'));
    EXPECT_FALSE(start());
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(90));
    EXPECT_EQ(fakeUi.messages[0].text.substr(0, lang(91).size()), lang(91));
    EXPECT_GT(fakeUi.messages[0].text.size(), lang(91).size()) << "the database's own error text follows";
    EXPECT_EQ(fakeUi.calls, std::vector<std::string>{"splash"});
}

TEST_F(Startup, FirstRunFontIsCheckedAndAskedForUntilConfirmed) {
    std::string name;
    int size = 0;
    // Called directly, outside start-up; with the default family installed the chooser is never
    // opened and nothing is reported.
    chooseFirstRunFont(name, size);
    EXPECT_EQ(name, "Arial");  // installed as a metric-compatible family
    EXPECT_EQ(size, 10);
    EXPECT_TRUE(fakeUi.messages.empty());
    EXPECT_EQ(fakeUi.fontChooserCalls, 0);

    // A family the machine does not have: told once, then the chooser until a font is confirmed.
    fakeUi.fontAnswers = {{"", -1}, {"", -1}, {"DejaVu Sans", 12}};
    chooseFirstRunFont(name, size, "Gibt Es Nicht Sans");
    EXPECT_EQ(name, "DejaVu Sans");
    EXPECT_EQ(size, 12);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(249));
    EXPECT_EQ(fakeUi.messages[0].text, lang(250) + "\n" + lang(251));
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(fakeUi.fontChooserCalls, 3);
    // Every chooser call is preset with the requested family at size 10, even after earlier
    // answers were declined.
    for (const auto& preset : fakeUi.fontPresets) {
        EXPECT_EQ(preset.first, "Gibt Es Nicht Sans");
        EXPECT_EQ(preset.second, 10);
    }
}

TEST_F(Startup, EmptyPreferencesFileIsTreatedAsMissing) {
    // An empty file counts as no file: start-up writes the full first-run contents, of which the
    // main window group is checked here.
    writeTextFile(dir + "Data/Preferences", "");
    ASSERT_TRUE(start());
    EXPECT_NE(prefs().find("[Fenster Main]"), std::string::npos);
}

TEST_F(Startup, StoredPositionIsUsedOnlyWhenPositionIsOne) {
    ASSERT_TRUE(start());
    // Each round writes the three keys through the preferences API and starts again; only Position
    // 1 makes start-up place the window at the stored 140,70, while 0 leaves the fake at 0,0.
    for (int position : {1, 0}) {
        SCOPED_TRACE(position);
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf, dir + "Data/Preferences"));
        selectGroup(pf, "Fenster Main");
        writeInteger(pf, "Anfang_x", 140);
        writeInteger(pf, "Anfang_y", 70);
        writeInteger(pf, "Position", position);
        ASSERT_TRUE(closePreferences(pf));
        resetFakeUi();
        ASSERT_TRUE(start());
        EXPECT_EQ(fakeUi.windowX, position ? 140 : 0);
        EXPECT_EQ(fakeUi.windowY, position ? 70 : 0);
    }
}

TEST_F(Startup, ShutdownStoresPositionAndClearsLastProject) {
    ASSERT_TRUE(start());
    // The fake reports these as the window's place at shutdown, which the stored Anfang_x and
    // Anfang_y must take.
    fakeUi.windowX = 33;
    fakeUi.windowY = 44;
    PreferencesFile pf;
    ASSERT_TRUE(openPreferences(pf, dir + "Data/Preferences"));
    selectGroup(pf, "Projekt");
    // A last project is stored here so the test can see shutdown empty it.
    writeText(pf, "Rescent_sist", dir + "Projects/alt.vql");
    ASSERT_TRUE(closePreferences(pf));
    EXPECT_TRUE(stop());
    std::string p = prefs();
    EXPECT_NE(p.find("Anfang_x = 33\n"), std::string::npos);
    EXPECT_NE(p.find("Anfang_y = 44\n"), std::string::npos);
    EXPECT_NE(p.find("Rescent_sist = \n"), std::string::npos);  // no project open
}

TEST_F(Startup, ShutdownWithPositionZeroStoresZero) {
    ASSERT_TRUE(start());
    PreferencesFile pf;
    ASSERT_TRUE(openPreferences(pf, dir + "Data/Preferences"));
    selectGroup(pf, "Fenster Main");
    // With Position 0, shutdown stores 0 for both coordinates whatever the window's place.
    writeInteger(pf, "Position", 0);
    ASSERT_TRUE(closePreferences(pf));
    fakeUi.windowX = 33;
    fakeUi.windowY = 44;
    EXPECT_TRUE(stop());
    std::string p = prefs();
    EXPECT_NE(p.find("Anfang_x = 0\n"), std::string::npos);
    EXPECT_NE(p.find("Anfang_y = 0\n"), std::string::npos);
}

TEST_F(Startup, ShutdownWithoutPreferencesReportsAndStoresNothing) {
    ASSERT_TRUE(start());
    std::remove((dir + "Data/Preferences").c_str());
    // A folder of the same name makes Data/Preferences impossible to open as a file; shutdown
    // still ends through ProgramEnded, having reported exactly once.
    ASSERT_EQ(std::system(("mkdir '" + dir + "Data/Preferences'").c_str()), 0);
    EXPECT_TRUE(stop());
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(76));
}

TEST_F(Startup, RecentEntriesAtStart) {
    ASSERT_TRUE(start());
    PreferencesFile pf;
    ASSERT_TRUE(openPreferences(pf, dir + "Data/Preferences"));
    selectGroup(pf, "Projekt");
    writeText(pf, "Rescent1", "/a/b.vql");
    writeText(pf, "Rescent2", "/home/someone/projects/electrical/plans/house.vql");
    ASSERT_TRUE(closePreferences(pf));
    // A hand-edited file without the third key gives an enabled empty entry.
    std::string p = prefs();
    // Deleting the line from the text, rather than writing an empty value, leaves the third key
    // absent; compare the fourth slot below, which is present but empty and comes out disabled.
    size_t at = p.find("Rescent3 = \n");
    ASSERT_NE(at, std::string::npos);
    p.erase(at, std::string("Rescent3 = \n").size());
    writeTextFile(dir + "Data/Preferences", p);
    resetFakeUi();
    ASSERT_TRUE(start());
    ASSERT_EQ(fakeUi.recentAtStart.size(), 5u);
    EXPECT_EQ(fakeUi.recentAtStart[0].caption, "/a/b.vql");
    EXPECT_TRUE(fakeUi.recentAtStart[0].enabled);
    // A folder longer than 30 characters keeps its first 6, then "...", then its last 25: this
    // folder has 40, so "/home/" is followed by "..." and "rojects/electrical/plans/", then the
    // file name.
    EXPECT_EQ(fakeUi.recentAtStart[1].caption, "/home/...rojects/electrical/plans/house.vql");
    EXPECT_TRUE(fakeUi.recentAtStart[2].enabled);
    EXPECT_EQ(fakeUi.recentAtStart[2].caption, "");
    EXPECT_FALSE(fakeUi.recentAtStart[3].enabled);
}

TEST(RecentDisplay, FolderOfThirtyCharactersIsShownWhole) {
    // f31 is one character past the limit, so its display keeps the first 6 and the last 25
    // characters of the folder around "...", which here between them cover all 31.
    std::string f30 = "/" + std::string(28, 'a') + "/";   // 30 characters
    std::string f31 = "/" + std::string(29, 'b') + "/";   // 31 characters
    EXPECT_EQ(recentDisplayText(f30 + "x.vql"), f30 + "x.vql");
    EXPECT_EQ(recentDisplayText(f31 + "x.vql"), (f31 + "x.vql").substr(0, 6) + "..." + f31.substr(6) + "x.vql");
}

TEST_F(Startup, ExitCommandRequestsQuit) {
    ASSERT_TRUE(start());
    EXPECT_EQ(runState.quitRequested, 0);
    // The command only sets the flag and returns, leaving the program for the main loop to end, so
    // no ProgramEnded escapes here.
    dispatchCommand(cmdExit);
    EXPECT_EQ(runState.quitRequested, 1);
}

}  // namespace
