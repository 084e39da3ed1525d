/*
 * Tests the text history store against a real file in a fresh temporary folder: reading the file
 * into a list, adding one text, and writing or sorting the whole list. SetUp resets the shell and
 * the fake UI, makes an empty Data folder and names the history file inside it without creating
 * it. The helpers read and add turn a call's return value and its FileFailure into one Outcome, so
 * each check compares a single value. Failures are expected to reach the caller only through
 * FileFailure, with no message shown on the fake UI.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/atomic_file.h"
#include "base/shell.h"
#include "settings/text_history.h"
#include "fake_ui.h"
#include "test_env.h"

namespace {

using Texts = std::vector<std::string>;

class TextHistoryTest : public ::testing::Test {
protected:
    std::string root;
    std::string file;

    void SetUp() override {
        root = makeTempFolder();
        resetShell(root);
        resetFakeUi();
        shell.languageTable[76] = "write";
        shell.languageTable[79] = "read";
        // Only the folder is made, so each test decides whether the history file exists and what
        // it holds.
        ASSERT_EQ(::mkdir((root + "Data").c_str(), 0755), 0);
        file = root + "Data/ac.dat";
    }
    void TearDown() override { removeTree(root); }

    // What a read or an addition came to, in one word for the checks below;
    // a failure naming another file than the history is none of these.
    enum class Outcome { Done, Unchanged, ReadFailed, WriteFailed, OtherFailure };
    // A call without a failure keeps the outcome the caller passed in. A failure counts only when
    // it names this history file and reports FileRead or FileWrite: a FileRead on this file gives
    // ReadFailed, while the same report on another path gives OtherFailure.
    Outcome told(const FileFailure& failure, Outcome ok) const {
        if (!failure.failed()) return ok;
        if (failure.file != file) return Outcome::OtherFailure;
        return failure.report == FatalReport::FileRead ? Outcome::ReadFailed
               : failure.report == FatalReport::FileWrite ? Outcome::WriteFailed
                                                          : Outcome::OtherFailure;
    }
    Outcome read(Texts& list) {
        FileFailure failure;
        const bool done = readTextHistory(list, failure);
        // The returned flag must agree with the failure record, true with none and false with one;
        // any mismatch, such as false with no failure recorded, becomes OtherFailure so the checks
        // catch it.
        return done == !failure.failed() ? told(failure, Outcome::Done) : Outcome::OtherFailure;
    }
    Outcome add(Texts& list, const std::string& text) {
        FileFailure failure;
        const bool added = addToTextHistory(list, text, failure);
        // True maps to Done and false to Unchanged, but a recorded failure overrides both.
        return told(failure, added ? Outcome::Done : Outcome::Unchanged);
    }
};

TEST_F(TextHistoryTest, MissingFileIsCreatedEmpty) {
    Texts list{"stale"};
    // The outcome is not checked here; the test looks only at what the read leaves behind: a
    // cleared list, an empty file and no message.
    read(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(readTextFile(file), "");
    EXPECT_TRUE(fakeUi.messages.empty());
}

TEST_F(TextHistoryTest, ReadsOneTextPerLineWhateverTheLineEnds) {
    // CRLF, lone CR and LF endings, an empty line, leading and trailing spaces, and a last line
    // with no ending at all; five texts are expected, with the spaces kept.
    writeTextFile(file, "Zeta\r\nalpha\rBeta\n\n  mit Leerzeichen  \nletzte ohne Ende");
    Texts list;
    read(list);
    EXPECT_EQ(list, (Texts{"Zeta", "alpha", "Beta", "  mit Leerzeichen  ", "letzte ohne Ende"}))
        << "file order is kept; blank lines hold no text";
}

TEST_F(TextHistoryTest, EveryTextSurvivesARewriteAndAReadBack) {
    // A text that is, or begins with, U+FEFF sorts first and would pass for
    // the file's byte-order mark.
    const Texts texts{"\xEF\xBB\xBF", "\xEF\xBB\xBF" "Anfang", "K1", "zeta"};
    ASSERT_TRUE(writeTextHistory(texts));
    Texts back;
    ASSERT_EQ(read(back), Outcome::Done);
    Texts sorted = texts;
    // The expected order is whatever sortTextHistory produces, so this test checks the round trip
    // and not the ordering rule.
    sortTextHistory(sorted);
    EXPECT_EQ(back, sorted);
    // Without such a text the file has no mark of its own.
    ASSERT_TRUE(writeTextHistory({"K1"}));
    // One text is written with an LF ending and nothing in front of it.
    EXPECT_EQ(readTextFile(file), "K1\n");
}

TEST_F(TextHistoryTest, AddingKeepsOneSortedCopyOfEachText) {
    writeTextFile(file, "ABC\nmotor\n");
    Texts list;
    read(list);

    EXPECT_EQ(add(list, "abc"), Outcome::Done) << "letter case counts for equality";
    EXPECT_EQ(add(list, "Zuleitung"), Outcome::Done);
    EXPECT_EQ(add(list, "\xC3\x84nderung"), Outcome::Done);  // "Änderung"
    EXPECT_EQ(add(list, "Bremse"), Outcome::Done);
    // This order is not byte order, which would put "Bremse" before "abc", and the two-byte text
    // comes after every ASCII one.
    const Texts expected{"ABC", "abc", "Bremse", "motor", "Zuleitung", "\xC3\x84nderung"};
    EXPECT_EQ(list, expected);
    const std::string written = "ABC\nabc\nBremse\nmotor\nZuleitung\n\xC3\x84nderung\n";
    EXPECT_EQ(readTextFile(file), written);

    // The marker line shows whether an add that changes nothing still rewrites the file: after the
    // duplicate and the empty add it must still be there.
    writeTextFile(file, written + "# marker of an untouched file\n");
    EXPECT_EQ(add(list, "ABC"), Outcome::Unchanged);
    EXPECT_EQ(add(list, ""), Outcome::Unchanged);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(readTextFile(file), written + "# marker of an untouched file\n");
}

TEST_F(TextHistoryTest, LineBreaksAreStrippedFromStoredTexts) {
    Texts list;
    read(list);
    // CR and LF are removed rather than replaced by anything, so "K1\r\n230 V\n" is stored as
    // "K1230 V".
    EXPECT_EQ(add(list, "K1\r\n230 V\n"), Outcome::Done);
    EXPECT_EQ(add(list, "K1230 V"), Outcome::Unchanged) << "already there once stripped";
    EXPECT_EQ(add(list, "\r\n"), Outcome::Unchanged);
    EXPECT_EQ(readTextFile(file), "K1230 V\n");
    read(list);
    EXPECT_EQ(list, Texts{"K1230 V"});
}

// The list is the whole history: an emptied one empties the file.
TEST_F(TextHistoryTest, WritingTheListSortsAndAnEmptyListEmptiesTheFile) {
    writeTextHistory({"b", "A", "b", "a\nb", "\n"});
    // The duplicate "b" is kept once, "a\nb" is stored as "ab" and "\n" is dropped because it is
    // empty once stripped.
    EXPECT_EQ(readTextFile(file), "A\nab\nb\n");

    // Both an empty list and one holding only texts that are empty once stripped replace the old
    // content with an existing, empty file.
    for (const Texts& empty : {Texts{}, Texts{"", "\n"}}) {
        writeTextFile(file, "alt\n");
        EXPECT_TRUE(writeTextHistory(empty));
        EXPECT_TRUE(pathExists(file));
        EXPECT_EQ(readTextFile(file), "");
    }
}

// The reader tells what failed and shows nothing itself: the caller decides.
TEST_F(TextHistoryTest, UnreadableOrUncreatableFileIsToldToTheCaller) {
    // A folder at the file's path makes the read fail, and the list is still cleared.
    ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);  // a folder where the file should be
    Texts list = {"alt"};
    EXPECT_EQ(read(list), Outcome::ReadFailed);
    EXPECT_TRUE(list.empty());

    removeTree(root + "Data");
    // With the Data folder gone, the missing file cannot be created, so the read reports a write
    // failure rather than a read failure.
    EXPECT_EQ(read(list), Outcome::WriteFailed);
    EXPECT_EQ(add(list, "neu"), Outcome::WriteFailed);
    EXPECT_FALSE(writeTextHistory({"neu"}));
    EXPECT_TRUE(fakeUi.messages.empty());
}

}  // namespace
