// The end of each event-loop turn: the canvas pass with the pointer readout,
// then the shutdown once a quit was requested.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/commands.h"
#include "base/shell.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "settings/preferences.h"
#include "test_env.h"

namespace {

// Each test gets a fresh program folder from startFreshProgram, and TearDown deletes it.
struct EventLoop : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = startFreshProgram();
    }
    void TearDown() override { removeTree(dir); }

    // Puts the fake pointer over the main window at (x, y).
    void pointerAt(int x, int y) {
        fakeUi.pointerOnMain = true;
        fakeUi.pointerX = x;
        fakeUi.pointerY = y;
    }
    // endEventTurn signals the shutdown by throwing ProgramEnded, which becomes true here. Any
    // other exception passes through.
    bool turnEndsProgram() {
        try {
            endEventTurn();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }
};

// The readout appears only for 0 < x < 881 and 0 < y < 575. In pixel units it shows the position
// as is. In grid units it shows it scaled down about tenfold, e.g. 880,574 reads 88,57.
TEST_F(EventLoop, PointerReadoutOnlyStrictlyInsideTheCanvas) {
    struct Case { int x, y, gridUnits; const char* shown; };
    const Case cases[] = {
        {1, 1, 1, " x=0 / y=0"},        {880, 574, 1, " x=88 / y=57"}, {14, 15, 1, " x=1 / y=1"},
        {15, 16, 1, " x=2 / y=2"},      {1, 1, 0, " x=1 / y=1"},       {880, 574, 0, " x=880 / y=574"},
        {0, 300, 1, nullptr},           {881, 300, 1, nullptr},        {400, 0, 1, nullptr},
        {400, 575, 1, nullptr},         {-5, -5, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        preferenceValues.mouseInGridUnits = c.gridUnits;
        // The marker text tells a case that shows nothing apart from one that shows a readout.
        fakeUi.status[0] = "unchanged";
        pointerAt(c.x, c.y);
        EXPECT_FALSE(turnEndsProgram());
        EXPECT_EQ(fakeUi.status[0], c.shown ? c.shown : "unchanged");
    }
}

TEST_F(EventLoop, LeavingTheCanvasRemovesAPreviewButOnlyWhileTheMainWindowIsActive) {
    canvas.previewShown = 1;
    fakeUi.busyOpen = true;
    fakeUi.canvas = CanvasPicture::Display;
    pointerAt(0, 100);
    fakeUi.mainActive = false;  // a dialog has the focus: the pass does nothing
    EXPECT_FALSE(turnEndsProgram());
    EXPECT_EQ(canvas.previewShown, 1);
    EXPECT_TRUE(fakeUi.busyOpen);

    // With the main window active, the same pass clears the preview, closes the busy box and puts
    // the page picture back on the canvas.
    fakeUi.mainActive = true;
    EXPECT_FALSE(turnEndsProgram());
    EXPECT_EQ(canvas.previewShown, 0);
    EXPECT_FALSE(fakeUi.busyOpen);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);
}

TEST_F(EventLoop, ExitStillTracksThePointerThenShutsDownOnce) {
    // Two modified projects: the shutdown asks once for each, and the events the
    // toolkit handles while a question waits do not begin the shutdown again.
    for (const char* name : {"eins", "zwei"}) {
        fakeUi.newProjectAnswers.push_back({name, "Anna"});
        fakeUi.saveFileAnswers.push_back(dir + "Projects/" + name);
        dispatchCommand(cmdNewProject);
        insertElement("Linie", "Linie", 1, 10, 10, 10, 50, "10", "gerade", "Linie", "");
        markModified();
    }
    ASSERT_EQ(openProjectCount, 2);
    preferenceValues.askBeforeSave = 1;
    fakeUi.messages.clear();
    int depth = 0;
    // Runs an event turn while each question is open, as the toolkit would. A depth above 5 means
    // the shutdown has re-entered itself.
    fakeUi.whileMessageOpen = [&] {
        if (++depth > 5) throw std::runtime_error("shutdown begun again inside its own question");
        endEventTurn();
        --depth;
    };
    // One No for each of the two modified projects.
    fakeUi.answers = {Answer::No, Answer::No};  // do not save
    fakeUi.windowX = 70;
    pointerAt(100, 200);
    dispatchCommand(cmdExit);
    // cmdExit only requests the quit. The next turn's end still updates the readout, (100,200)
    // reading 10,20, and then shuts down and throws.
    EXPECT_TRUE(turnEndsProgram());
    EXPECT_EQ(fakeUi.status[0], " x=10 / y=20");
    EXPECT_EQ(fakeUi.messages.size(), 2u);
    EXPECT_EQ(openProjectCount, 0);
    // The shutdown must have written the main window's x position, 70, to the preferences.
    PreferencesFile pf;
    ASSERT_TRUE(openPreferences(pf, dir + "Data/Preferences"));
    selectGroup(pf, "Fenster Main");
    EXPECT_EQ(readInteger(pf, "Anfang_x", -1), 70);
    closePreferences(pf);
}

}  // namespace
