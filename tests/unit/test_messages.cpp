// The message routine, the six fatal reports and the busy box.
#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "base/shell.h"
#include "base/events.h"
#include "canvas/canvas.h"
#include "fake_ui.h"

namespace {

class Messages : public ::testing::Test {
protected:
    decltype(shell.languageTable) saved;
    void SetUp() override {
        saved = shell.languageTable;
        for (int n = 1; n < languageSlots; ++n) shell.languageTable[size_t(n)] = "L" + std::to_string(n);
        resetFakeUi();
        // The canvas takes its preview back when a message is about to open.
        clearListeners();
        installCanvasListeners();
        canvas.previewShown = 0;
    }
    void TearDown() override { shell.languageTable = saved; }
};

TEST_F(Messages, KindChoosesButtonsAndTheAnswerIsStored) {
    using K = MessageKind;
    struct Case { K kind; ButtonSet buttons; Answer answer; };
    const Case cases[] = {
        {K::Notice, ButtonSet::Ok, Answer::Ok},
        {K::Error, ButtonSet::Ok, Answer::Ok},
        {K::Info, ButtonSet::Ok, Answer::Ok},
        {K::Question, ButtonSet::YesNo, Answer::No},
        {K::Confirm, ButtonSet::YesNo, Answer::Yes},
        {K::Choice, ButtonSet::YesNoCancel, Answer::Cancel},
        {K::ChoiceNotice, ButtonSet::YesNoCancel, Answer::No},
        {K::ChoiceError, ButtonSet::YesNoCancel, Answer::Yes},
        // Numbers outside the kinds show OK.
        {K(0), ButtonSet::Ok, Answer::Ok},
        {K(305), ButtonSet::Ok, Answer::Ok},
        {K(314), ButtonSet::Ok, Answer::Ok},
        {K(-309), ButtonSet::Ok, Answer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(buttonsForKind(c.kind), c.buttons);
        fakeUi.answers = {c.answer};
        EXPECT_EQ(showMessage("Titel", "Zeile 1\nZeile 2", c.kind), c.answer);
        ASSERT_FALSE(fakeUi.messages.empty());
        EXPECT_EQ(fakeUi.messages.back().answer, c.answer);
        EXPECT_EQ(fakeUi.messages.back().text, "Zeile 1\nZeile 2") << "texts are shown unchanged";
        EXPECT_EQ(fakeUi.messages.back().kind, c.kind);
    }
    // The kinds keep the numbers every recorded message has carried.
    EXPECT_EQ(int(K::Notice), 306);
    EXPECT_EQ(int(K::Error), 307);
    EXPECT_EQ(int(K::Question), 309);
    EXPECT_EQ(int(K::Confirm), 310);
    EXPECT_EQ(int(K::ChoiceError), 313);
    // A dialog that went away without an answer.
    fakeUi.answers = {Answer::None};
    EXPECT_EQ(showMessage("", "", K::Question), Answer::None);
    EXPECT_EQ(fakeUi.messages.back().answer, Answer::None);
}

TEST_F(Messages, MessageRemovesAPreviewFirst) {
    canvas.previewShown = 1;
    fakeUi.busyOpen = true;
    fakeUi.canvas = CanvasPicture::Display;
    showMessage("t", "x", MessageKind::Notice);
    EXPECT_EQ(canvas.previewShown, 0);
    EXPECT_FALSE(fakeUi.busyOpen);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Page);

    // Without a preview the canvas and an open busy box stay as they are.
    fakeUi.busyOpen = true;
    fakeUi.canvas = CanvasPicture::Display;
    showMessage("t", "x", MessageKind::Notice);
    EXPECT_TRUE(fakeUi.busyOpen);
    EXPECT_EQ(fakeUi.canvas, CanvasPicture::Display);
}

TEST_F(Messages, FatalReportsShowTheirTextAndEndTheProgram) {
    const std::string name = "/opt/Vorquill/Data/Preferences";
    const std::string q = "\"";
    struct Case { FatalReport report; std::string title, text; };
    const Case cases[] = {
        {FatalReport::FileWrite, "L76", "L77" + q + name + q + "L78"},
        {FatalReport::FileRead, "L79", "L80" + q + name + q + "L81"},
        {FatalReport::ImageLoad, "L82", "L83" + q + name + q + "L84"},
        {FatalReport::Window, "L85", "L86"},
        {FatalReport::ImageCreate, "L87", "L88" + q + name + q + "L89"},
        {FatalReport::Database, "L90", "L91" + name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        resetFakeUi();
        fakeUi.answers = {Answer::Ok};
        EXPECT_THROW(fatalReport(c.report, name), ProgramEnded);
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].title, c.title);
        EXPECT_EQ(fakeUi.messages[0].text, c.text);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Error);
    }
}

TEST_F(Messages, NoticeReportsShowTheFatalTextWithTheirOwnEndingAndTheProgramGoesOn) {
    const std::string name = "/opt/Vorquill/Data/Preferences";
    const std::string q = "\"";
    struct Case { FatalReport report; std::string title, text, olderFileText; };
    const Case cases[] = {
        {FatalReport::FileWrite, "L76", "L77" + q + name + q + "L408", "L77" + q + name + q + "L78"},
        {FatalReport::FileRead, "L79", "L80" + q + name + q + "L409", "L80" + q + name + q + "L81"},
        {FatalReport::ImageLoad, "L82", "L83" + q + name + q + "L410", "L83" + q + name + q + "L84"},
        {FatalReport::ImageCreate, "L87", "L88" + q + name + q + "L411", "L88" + q + name + q + "L89"},
        {FatalReport::Database, "L90", "L421" + name, "L91" + name},
        {FatalReport::Window, "L85", "L86", "L86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        resetFakeUi();
        noticeReport(c.report, name);
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].title, c.title);
        EXPECT_EQ(fakeUi.messages[0].text, c.text);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    }
    // A language file from before the notice endings keeps the fatal texts.
    for (int n : {408, 409, 410, 411, 421}) shell.languageTable[size_t(n)].clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(noticeReportText(c.report, name).text, c.olderFileText);
    }
}

TEST_F(Messages, FatalReportWithAnEmptyLanguageTableShowsTheQuotedNameAlone) {
    for (auto& s : shell.languageTable) s.clear();
    EXPECT_THROW(fatalFileRead("/x/Data/lang.txt"), ProgramEnded);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, "");
    EXPECT_EQ(fakeUi.messages[0].text, "\"/x/Data/lang.txt\"");
}

TEST_F(Messages, BusyBoxModes) {
    busyBox("uhr");
    EXPECT_TRUE(fakeUi.busyOpen);
    busyBox("uhr");
    EXPECT_EQ(fakeUi.busyOpenCount, 1) << "at most one busy box";
    for (const char* mode : {"nichts", "Normal", "", "UHR"}) {
        busyBox(mode);
        EXPECT_TRUE(fakeUi.busyOpen) << mode;
    }
    busyBox("normal");
    EXPECT_FALSE(fakeUi.busyOpen);
    busyBox("normal");
    EXPECT_FALSE(fakeUi.busyOpen);
    EXPECT_TRUE(fakeUi.messages.empty());

    // A box that cannot be shown is told, and the work goes on.
    struct Case { BusyBoxFailure failure; const char* title; const char* text; };
    const Case cases[] = {{BusyBoxFailure::Window, "L95", "L96"}, {BusyBoxFailure::Contents, "L93", "L94"}};
    for (const Case& c : cases) {
        resetFakeUi();
        fakeUi.busyFailure = c.failure;
        busyBox("uhr");
        ASSERT_EQ(fakeUi.messages.size(), 1u);
        EXPECT_EQ(fakeUi.messages[0].title, c.title);
        EXPECT_EQ(fakeUi.messages[0].text, c.text);
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
    }
}

}  // namespace
