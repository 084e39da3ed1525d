// The line, rectangle and text windows driven as the toolkit layer drives
// them: openings through the tool commands and right clicks, the user's
// choices written into the window records, buttons as calls and the keys as
// command ids through the dispatcher.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/messages.h"
#include "base/shell.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "canvas/tool_windows.h"
#include "canvas/tools.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test starts a fresh program with one new project open and the text window's font
// preferences preset; TearDown resets the model and removes the program folder.
struct ToolWindows : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        ASSERT_EQ(openProjectCount, 1);
        // Later text window checks expect this font and size, 12, unless a test overwrites them.
        writePrefs("Fenster Text", {{"Schriftart", "DejaVu Sans"}, {"Schriftgroesse", "12"}});
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }

    // Opens the preferences, selects the group, writes every pair as text and closes again; a
    // failed open or close fails the test.
    static void writePrefs(const std::string& group, const std::vector<std::pair<std::string, std::string>>& keys) {
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf));
        selectGroup(pf, group);
        for (const auto& [key, value] : keys) writeText(pf, key, value);
        ASSERT_TRUE(closePreferences(pf));
    }
    // Reads one key back as text, giving "<missing>" when the key is absent, to check what a
    // window stored.
    static std::string pref(const std::string& group, const std::string& key) {
        PreferencesFile pf;
        EXPECT_TRUE(openPreferences(pf));
        selectGroup(pf, group);
        std::string v = readText(pf, key, "<missing>");
        closePreferences(pf);
        return v;
    }
    // A left click on the canvas at (x, y), preceded by a canvasPass call for that same point.
    static void click(int x, int y) {
        canvasPass(true, x, y);
        canvasLeftClick();
    }
    static bool shown(DialogId w) { return fakeUi.dialog(w).shown; }
    // The raw content of the text history file, read fresh on every call.
    static std::string history() { return readTextFile(shell.dataFolder + "ac.dat"); }
};

// ---- line window ----------------------------------------------------------------

TEST_F(ToolWindows, LineWindowTakesThePreferencesOnceAndThenTheUsersChoices) {
    // Position 1 makes Anfang_x and Anfang_y the window's place; Punktart "StrichStrich" is
    // expected back as dot style 3 and Grid as the step.
    writePrefs("Fenster Linien", {{"Grid", "2"}, {"Punktart", "StrichStrich"}, {"Punktierung", "1"},
                                  {"Freihand", "1"}, {"Position", "1"}, {"Anfang_x", "300"}, {"Anfang_y", "200"}});
    // A drawing mode is set beforehand so the check below shows that opening the window returns
    // the tool to idle.
    canvas.toolMode = toolStraightLine;
    dispatchCommand(cmdLineTool);
    const StyleWindowState& w = toolWindows.line;
    EXPECT_EQ(std::vector<int>({w.step, w.dotStyle, w.dotted, w.anyAngle}), std::vector<int>({2, 3, 1, 1}));
    EXPECT_EQ(std::make_pair(fakeUi.dialog(DialogId::Line).x, fakeUi.dialog(DialogId::Line).y), std::make_pair(300, 200));
    EXPECT_TRUE(shown(DialogId::Line));
    // While the window is shown it stays above the main window, and the main window is disabled.
    EXPECT_TRUE(fakeUi.dialog(DialogId::Line).above);
    EXPECT_FALSE(fakeUi.mainEnabled);
    EXPECT_EQ(canvas.toolMode, toolIdle);

    // Return: both check boxes with dot style 3 draw dashed lines at any angle.
    dispatchCommand(cmdLineWindowOk);
    EXPECT_FALSE(shown(DialogId::Line));
    EXPECT_TRUE(fakeUi.mainEnabled);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
    EXPECT_EQ(canvas.toolMode, toolLine);
    EXPECT_EQ(fakeUi.status[1], " " + lang(379));
    click(101, 101);
    click(157, 123);
    const DrawingElement& dashed = activeList().back();
    EXPECT_EQ(dashed.formOrText, "schraeg");
    EXPECT_EQ(dashed.styleOrFont, "StrichStrich");
    // With step 2 each odd click coordinate comes out one lower, on the grid: 101 gives 100, 157
    // gives 156 and 123 gives 122.
    EXPECT_EQ(std::vector<int>({dashed.x1, dashed.y1, dashed.x2, dashed.y2}), std::vector<int>({100, 100, 156, 122}));

    // The right click brings the same window back with the choices left in it,
    // even though the preferences say otherwise by now.
    writePrefs("Fenster Linien", {{"Grid", "10"}, {"Freihand", "0"}});
    // The right click reuses the existing window, which is created once and opened twice, so the
    // preferences are not read again.
    canvasRightClick();
    EXPECT_EQ(fakeUi.dialog(DialogId::Line).created, 1);
    EXPECT_EQ(fakeUi.dialog(DialogId::Line).opened, 2);
    EXPECT_EQ(std::vector<int>({w.step, w.dotStyle, w.dotted, w.anyAngle}), std::vector<int>({2, 3, 1, 1}));

    // The user clears the dotted box: the OK button gives solid lines at any angle.
    toolWindows.line.dotted = 0;
    // The OK button gives a different status text from Return, and clearing the dotted box also
    // resets the canvas dot style to 0.
    lineWindowOk(ConfirmedBy::Button);
    EXPECT_EQ(fakeUi.status[1], " " + lang(355));
    EXPECT_EQ(canvas.lineDotted, 0);
    EXPECT_EQ(canvas.lineDotStyle, 0);
    click(301, 301);
    click(357, 323);
    EXPECT_EQ(activeList().back().formOrText, "schraeg");
    EXPECT_EQ(activeList().back().styleOrFont, "Linie");
}

// Each case writes a preferences file holding only its own keys, opens the rectangle window and
// closes it, so that the next opening creates the window and reads the preferences again.
TEST_F(ToolWindows, PreferencesReadAtCreation) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> prefs;
        int x, y, step, dotStyle, dotted;
    };
    // Position 1 takes the stored place, while Position 0 ignores it and leaves the default 100,
    // 100; PunktStrich maps to dot style 2 and PunktPunkt to 1.
    const Case cases[] = {
        {{{"Position", "1"}, {"Anfang_x", "40"}, {"Anfang_y", "60"}, {"Grid", "5"}, {"Punktart", "PunktStrich"}},
         40, 60, 5, 2, 0},
        {{{"Position", "0"}, {"Anfang_x", "40"}, {"Anfang_y", "60"}, {"Grid", "1"}, {"Punktart", "PunktPunkt"}},
         100, 100, 1, 1, 0},
        // Values the window does not offer: the default step and the first dot style.
        {{{"Position", "1"}, {"Grid", "3"}, {"Punktart", "Strich"}, {"Punktierung", "1"}}, 100, 100, 10, 1, 1},
    };
    for (const Case& c : cases) {
        // The steps 5, 1 and 10 differ from case to case, so the step identifies a failing case.
        SCOPED_TRACE(c.step);
        PreferencesFile pf;
        ASSERT_TRUE(createPreferences(pf));  // only the keys of the case
        selectGroup(pf, "Fenster Rechteck");
        for (const auto& [key, value] : c.prefs) writeText(pf, key, value);
        ASSERT_TRUE(closePreferences(pf));
        dispatchCommand(cmdRectangleTool);
        const StyleWindowState& w = toolWindows.rectangle;
        EXPECT_EQ(std::make_pair(w.frame.x, w.frame.y), std::make_pair(c.x, c.y));
        EXPECT_EQ(std::vector<int>({w.step, w.dotStyle, w.dotted}), std::vector<int>({c.step, c.dotStyle, c.dotted}));
        // Closing makes the next tool command build the window anew.
        rectangleWindowClose();
    }
}

// ---- rectangle window -----------------------------------------------------------

TEST_F(ToolWindows, CancelDropsThePendingCornerAndCloseKeepsThePosition) {
    writePrefs("Fenster Rechteck", {{"Position", "1"}, {"Anfang_x", "100"}, {"Anfang_y", "100"}});
    dispatchCommand(cmdRectangleTool);
    dispatchCommand(cmdRectangleWindowOk);
    EXPECT_EQ(canvas.toolMode, toolRectangle);
    EXPECT_EQ(fakeUi.status[1], " " + lang(380));
    click(200, 200);
    // The first click leaves one corner pending.
    ASSERT_EQ(canvas.firstPointSet, 1);

    // Opening the window leaves the pending corner in place; only the cancel command, bound to
    // Escape, drops it and returns the tool to idle.
    canvasRightClick();
    EXPECT_EQ(canvas.firstPointSet, 1);  // opening alone keeps it
    dispatchCommand(cmdRectangleWindowCancel);                // Escape
    EXPECT_EQ(canvas.firstPointSet, 0);
    EXPECT_EQ(canvas.toolMode, toolIdle);
    EXPECT_FALSE(shown(DialogId::Rectangle));
    EXPECT_TRUE(fakeUi.mainEnabled);

    // A dotted choice, then a solid one: the dot style stays for later.
    dispatchCommand(cmdRectangleTool);
    // Unlike the line window, clearing dotted later keeps dot style 2 on the canvas for a later
    // dotted choice.
    toolWindows.rectangle.dotted = 1;
    toolWindows.rectangle.dotStyle = 2;
    rectangleWindowOk(ConfirmedBy::Button);
    EXPECT_EQ(fakeUi.status[1], " " + lang(356));
    EXPECT_EQ(std::make_pair(canvas.rectDotted, canvas.rectDotStyle), std::make_pair(1, 2));
    dispatchCommand(cmdRectangleTool);
    toolWindows.rectangle.dotted = 0;
    dispatchCommand(cmdRectangleWindowOk);
    EXPECT_EQ(std::make_pair(canvas.rectDotted, canvas.rectDotStyle), std::make_pair(0, 2));

    // The user moves the window and closes it: the next opening reads the
    // preferences again and stands where the window was left.
    dispatchCommand(cmdRectangleTool);
    // Moving the fake dialog stands in for the user dragging the window.
    fakeUi.dialog(DialogId::Rectangle).x = 333;
    fakeUi.dialog(DialogId::Rectangle).y = 222;
    // A drawing mode is set so the check below shows that closing returns the tool to idle.
    canvas.toolMode = toolRectangle;
    rectangleWindowClose();
    EXPECT_EQ(canvas.toolMode, toolIdle);
    EXPECT_TRUE(fakeUi.mainEnabled);
    EXPECT_EQ(pref("Fenster Rechteck", "Anfang_x"), "333");
    EXPECT_EQ(pref("Fenster Rechteck", "Anfang_y"), "222");
    // The creation count shows that a close destroys the window and the next opening builds it
    // again.
    const int created = fakeUi.dialog(DialogId::Rectangle).created;
    dispatchCommand(cmdRectangleTool);
    EXPECT_EQ(fakeUi.dialog(DialogId::Rectangle).created, created + 1);
    EXPECT_EQ(toolWindows.rectangle.dotted, 0);  // from the preferences again
    EXPECT_EQ(std::make_pair(fakeUi.dialog(DialogId::Rectangle).x, fakeUi.dialog(DialogId::Rectangle).y), std::make_pair(333, 222));

    // With "Position" 0 the close button stores nothing.
    rectangleWindowClose();
    // With Position 0 the moved window's place is not stored, so Anfang_x keeps the 333 stored
    // earlier.
    writePrefs("Fenster Rechteck", {{"Position", "0"}});
    dispatchCommand(cmdRectangleTool);
    fakeUi.dialog(DialogId::Rectangle).x = 50;
    fakeUi.dialog(DialogId::Rectangle).y = 60;
    rectangleWindowClose();
    EXPECT_EQ(pref("Fenster Rechteck", "Anfang_x"), "333");
}

// A window that cannot be created throws ProgramEnded after exactly one message, the fatal Window
// report with an empty file name.
TEST_F(ToolWindows, WindowsThatCannotBeMadeEndTheProgram) {
    fakeUi.dialog(DialogId::Line).failCreate = true;
    EXPECT_THROW(dispatchCommand(cmdLineTool), ProgramEnded);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].text, fatalReportText(FatalReport::Window, "").text);

}

// A file around a tool window that cannot be read or written is told once,
// and the program goes on with the window in a state that holds together.
TEST_F(ToolWindows, FilesTheWindowsCannotHaveAreToldAndTheWindowsGoOn) {
    // Deletes the file and puts a folder at its path, so reading it or writing it fails.
    auto replaceByFolder = [](const std::string& path) {
        std::remove(path.c_str());
        ASSERT_EQ(std::system(("mkdir -p '" + path + "'").c_str()), 0);
    };
    // Each case runs in a program folder of its own: the paths are asked for then.
    auto preferences = [] { return shell.preferencesFile; };
    auto history = [] { return shell.dataFolder + "ac.dat"; };
    auto textBase = [] { return shell.imagesFolder + "karte.bmp"; };
    struct Case {
        const char* what;
        std::function<void()> act;
        FatalReport report;
        std::function<std::string()> file;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"preferences unreadable when a window is made",
         [&] {
             writePrefs("Fenster Linien", {{"Anfang_x", "321"}, {"Grid", "2"}});
             // The keys are written first and the file is then made unreadable, so the window
             // shows its own defaults, 100 and 10, rather than 321 and 2.
             replaceByFolder(shell.preferencesFile);
             dispatchCommand(cmdLineTool);
         },
         FatalReport::FileRead, preferences,
         [&] {
             EXPECT_TRUE(shown(DialogId::Line));
             EXPECT_EQ(toolWindows.line.frame.x, 100) << "the window's own defaults";
             EXPECT_EQ(toolWindows.line.step, 10);
         }},
        {"preferences unwritable when a window closes",
         [&] {
             writePrefs("Fenster Rechteck", {{"Anfang_x", "321"}});
             dispatchCommand(cmdRectangleTool);
             fakeUi.dialog(DialogId::Rectangle).x = 333;
             FileWritesFail fail;
             rectangleWindowClose();
         },
         FatalReport::FileWrite, preferences,
         [&] {
             // The window closes even though its place could not be stored, and the stored
             // Anfang_x stays 321.
             EXPECT_FALSE(toolWindows.rectangle.frame.exists) << "closed all the same";
             EXPECT_EQ(pref("Fenster Rechteck", "Anfang_x"), "321");
         }},
        {"text history unreadable when the text window is made",
         [&] {
             // With the history unreadable the text window still opens, with an empty list.
             replaceByFolder(history());
             dispatchCommand(cmdTextTool);
         },
         FatalReport::FileRead, history,
         [&] {
             EXPECT_TRUE(shown(DialogId::Text));
             EXPECT_TRUE(toolWindows.text.rows.empty());
         }},
        {"text history unwritable when a text is remembered",
         [&] {
             writeTextFile(history(), "Bus\n");
             dispatchCommand(cmdTextTool);
             toolWindows.text.text = "abc";
             FileWritesFail fail;
             // The failed write leaves the file, the shown rows and the in-memory history all at
             // "Bus", with "abc" in none of them.
             textWindowRememberText();
         },
         FatalReport::FileWrite, history,
         [&] {
             EXPECT_EQ(readTextFile(history()), "Bus\n");
             EXPECT_EQ(toolWindows.text.rows, std::vector<std::string>{"Bus"}) << "not shown as remembered";
             EXPECT_EQ(toolWindows.textHistory, std::vector<std::string>{"Bus"});
         }},
        {"text base missing for a turned text",
         [&] {
             dispatchCommand(cmdTextTool);
             // The base image is removed after the window is open; a vertical text needs it, so OK
             // reports ImageLoad, keeps the window open and leaves the tool idle, while a
             // horizontal OK then works.
             ASSERT_EQ(std::remove(textBase().c_str()), 0);
             toolWindows.text.text = "Relais";
             toolWindows.text.vertical = 1;
             textWindowOk(ConfirmedBy::Button);
         },
         FatalReport::ImageLoad, textBase,
         [&] {
             EXPECT_TRUE(shown(DialogId::Text)) << "left open for a horizontal text";
             EXPECT_EQ(canvas.toolMode, toolIdle);
             toolWindows.text.vertical = 0;
             textWindowOk(ConfirmedBy::Button);
             EXPECT_EQ(canvas.toolMode, toolText);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs in a fresh program folder, so exactly one message is expected from each.
        removeTree(dir);
        dir = startFreshProgram();
        openNewProject(dir);
        c.act();
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        // The expected message is built from the case's report and path; it is a notice, and the
        // open project count shows the program went on.
        const ReportText told = noticeReportText(c.report, c.file());
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        EXPECT_EQ(fakeUi.messages[0].title, told.title);
        EXPECT_EQ(fakeUi.messages[0].text, told.text);
        c.check();
        EXPECT_EQ(openProjectCount, 1);
    }
}

// ---- text window ----------------------------------------------------------------

TEST_F(ToolWindows, TextOkNeedsATextAndTellsTheOrientation) {
    // The history is seeded with one text, the font comes from the fixture's preferences and step
    // 5 is the window's default.
    writeTextFile(shell.dataFolder + "ac.dat", "Motor M1\n");
    canvas.toolMode = toolText;
    dispatchCommand(cmdTextTool);
    TextWindowState& w = toolWindows.text;
    EXPECT_EQ(w.fontName, "DejaVu Sans");
    EXPECT_EQ(w.fontSize, 12);
    EXPECT_EQ(w.step, 5);
    EXPECT_EQ(w.rows, std::vector<std::string>({"Motor M1"}));

    const int focused = fakeUi.dialog(DialogId::Text).focused;
    // Return with an empty field keeps the window open and the tool idle, and moves the focus once
    // more.
    dispatchCommand(cmdTextWindowOk);  // Return with an empty field
    EXPECT_TRUE(shown(DialogId::Text));
    EXPECT_EQ(canvas.toolMode, toolIdle);
    EXPECT_EQ(fakeUi.dialog(DialogId::Text).focused, focused + 1);

    struct Case { int vertical; ConfirmedBy how; std::string hint; };
    // The Return key and the button give different status texts for each orientation, and only the
    // button's start with a space.
    const Case cases[] = {
        {0, ConfirmedBy::ReturnKey, lang(381)},
        {1, ConfirmedBy::ReturnKey, lang(382)},
        {0, ConfirmedBy::Button, " " + lang(357)},
        {1, ConfirmedBy::Button, " " + lang(358)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        // Each successful OK closes the window, so a right click reopens it for the next case.
        if (!w.frame.shown) canvasRightClick();
        ASSERT_TRUE(w.frame.shown);
        w.text = "Relais K2";
        w.vertical = c.vertical;
        w.step = 10;
        w.fontSize = 14;
        textWindowOk(c.how);
        EXPECT_FALSE(shown(DialogId::Text));
        EXPECT_EQ(canvas.toolMode, toolText);
        EXPECT_EQ(fakeUi.status[1], c.hint);
        EXPECT_EQ(canvas.textContent, "Relais K2");
        EXPECT_EQ(canvas.textFont, "DejaVu Sans");
        EXPECT_EQ(canvas.textSize, 14);
        EXPECT_EQ(canvas.textStep, 10);
        EXPECT_EQ(canvas.textVertical, c.vertical);
        if (c.vertical == 1) {
            // Turned for the new text: as wide as the text is high.
            EXPECT_EQ(textTool.turnedText.width, textTool.textHeight);
            EXPECT_EQ(textTool.turnedText.height, textTool.textWidth);
            EXPECT_GT(textTool.textWidth, textTool.textHeight);
        }
        click(33, 47);
        EXPECT_EQ(activeList().back().formOrText, "Relais K2");
        // The stored variant is 1 for a horizontal text and 2 for a vertical one.
        EXPECT_EQ(activeList().back().variant, 1 + c.vertical);
    }

    // Reopened: the list shows the whole history again, the text stays.
    w.rows.clear();
    canvasRightClick();
    EXPECT_EQ(w.rows, std::vector<std::string>({"Motor M1"}));
    EXPECT_EQ(w.text, "Relais K2");
    textWindowCancel();
    EXPECT_EQ(canvas.toolMode, toolIdle);
}

TEST_F(ToolWindows, HistoryFilterAndRowClicks) {
    writeTextFile(shell.dataFolder + "ac.dat", "Motor\nre klein\nRegler\nRelais K1\nR\n");
    dispatchCommand(cmdTextTool);
    TextWindowState& w = toolWindows.text;
    struct Case { std::string typed; std::vector<std::string> rows; };
    // Case counts, so "re klein" never matches "Re" or "R"; the trailing space in "Relais K1 " is
    // kept, so nothing matches; an empty field lists every text in file order.
    const Case cases[] = {
        {"Re", {"Regler", "Relais K1"}},
        {"R", {"Regler", "Relais K1", "R"}},
        {"Relais K1 ", {}},
        {"", {"Motor", "re klein", "Regler", "Relais K1", "R"}},
    };
    for (const Case& c : cases) {
        w.text = c.typed;
        textWindowTextChanged();
        EXPECT_EQ(w.rows, c.rows) << '"' << c.typed << '"';
    }
    // A row click copies the row into the field and filters the list down to that row.
    textWindowRowClicked("Regler");
    EXPECT_EQ(w.text, "Regler");
    EXPECT_EQ(w.rows, std::vector<std::string>({"Regler"}));
}

TEST_F(ToolWindows, RememberTextAddsNewTextsSortedIgnoringCase) {
    // With the file removed, opening the window creates an empty one.
    std::remove((shell.dataFolder + "ac.dat").c_str());
    dispatchCommand(cmdTextTool);
    EXPECT_EQ(history(), "");  // created empty
    TextWindowState& w = toolWindows.text;

    // The file changes after the window opened; remembering reads it again first, so "abc" is
    // added to both texts and sorted in front of "Bus" without regard to case.
    writeTextFile(shell.dataFolder + "ac.dat", "Bus\nRelais K1\n");  // changed meanwhile: reread first
    w.text = "abc";
    textWindowRememberText();
    EXPECT_EQ(history(), "abc\nBus\nRelais K1\n");
    EXPECT_EQ(w.rows, std::vector<std::string>({"abc", "Bus", "Relais K1"}));
    EXPECT_EQ(toolWindows.textHistory, w.rows);

    // Texts already in the history leave the file unchanged.
    for (const char* known : {"Relais K1", "abc"}) {
        w.text = known;
        textWindowRememberText();
        EXPECT_EQ(history(), "abc\nBus\nRelais K1\n") << known;
    }
    w.text = "";
    const int focused = fakeUi.dialog(DialogId::Text).focused;
    // An empty field writes nothing and only moves the focus once more.
    textWindowRememberText();
    EXPECT_EQ(history(), "abc\nBus\nRelais K1\n");
    EXPECT_EQ(fakeUi.dialog(DialogId::Text).focused, focused + 1);
}

TEST_F(ToolWindows, FontChooserUntilAFontIsPickedAndTheSizeLimited) {
    struct Case { int picked; int size; };
    // Picked sizes are held between 6 and 24: 36 and 25 become 24, 5 becomes 6, and 24 and 6 are
    // kept.
    for (const Case& c : {Case{36, 24}, Case{25, 24}, Case{24, 24}, Case{6, 6}, Case{5, 6}}) {
        SCOPED_TRACE(c.picked);
        dispatchCommand(cmdTextTool);
        // The first answer cancels, so the chooser opens again, and both times it is preset to
        // Arial 10 rather than the current font.
        fakeUi.fontAnswers = {{"", -1}, {"DejaVu Serif", c.picked}};  // cancelled once, then picked
        fakeUi.fontPresets.clear();
        textWindowChooseFont();
        EXPECT_EQ(fakeUi.fontPresets, (std::vector<std::pair<std::string, int>>{{"Arial", 10}, {"Arial", 10}}));
        EXPECT_EQ(canvas.textSize, c.size);
        EXPECT_EQ(canvas.textFont, "DejaVu Serif");
        EXPECT_EQ(toolWindows.text.fontSize, c.size);
        EXPECT_EQ(toolWindows.text.fontName, "DejaVu Serif");
        EXPECT_TRUE(fakeUi.dialog(DialogId::Text).above);
        textWindowCancel();
    }
    // Choosing a font changes only the canvas and the window state, so the preference keeps the
    // fixture's font.
    EXPECT_EQ(pref("Fenster Text", "Schriftart"), "DejaVu Sans");  // the chooser writes no preference
}

TEST_F(ToolWindows, UnloadablePreferredFontIsReplacedByAChosenOne) {
    // A font that cannot be loaded brings one notice and then the chooser, which is cancelled once
    // and then answered.
    writePrefs("Fenster Text", {{"Schriftart", "Keine Solche Schrift"}, {"Schriftgroesse", "10"}});
    fakeUi.fontAnswers = {{"", -1}, {"DejaVu Sans", 30}};
    dispatchCommand(cmdTextTool);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(118));
    EXPECT_EQ(fakeUi.messages[0].text, lang(119) + "\n" + lang(120));
    EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(fakeUi.fontChooserCalls, 2);
    EXPECT_EQ(pref("Fenster Text", "Schriftart"), "DejaVu Sans");
    // The preferences keep the chosen size of 30, while the window shows 24.
    EXPECT_EQ(pref("Fenster Text", "Schriftgroesse"), "30");
    EXPECT_TRUE(textTool.textFontHandle.valid());
    EXPECT_EQ(toolWindows.text.fontName, "DejaVu Sans");
    EXPECT_EQ(toolWindows.text.fontSize, 24);  // what the spin box can show
    EXPECT_TRUE(shown(DialogId::Text));
}

}  // namespace
