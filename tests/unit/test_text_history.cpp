#include <gtest/gtest.h>

#include <sys/stat.h>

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
        ASSERT_EQ(::mkdir((root + "Data").c_str(), 0755), 0);
        file = root + "Data/ac.dat";
    }
    void TearDown() override { removeTree(root); }
};

TEST_F(TextHistoryTest, MissingFileIsCreatedEmpty) {
    Texts list{"stale"};
    readTextHistory(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(readTextFile(file), "");
    EXPECT_TRUE(fakeUi.messages.empty());
}

TEST_F(TextHistoryTest, ReadsOneTextPerLineWhateverTheLineEnds) {
    writeTextFile(file, "Zeta\r\nalpha\rBeta\n\n  mit Leerzeichen  \nletzte ohne Ende");
    Texts list;
    readTextHistory(list);
    EXPECT_EQ(list, (Texts{"Zeta", "alpha", "Beta", "  mit Leerzeichen  ", "letzte ohne Ende"}))
        << "file order is kept; blank lines hold no text";
}

TEST_F(TextHistoryTest, AddingKeepsOneSortedCopyOfEachText) {
    writeTextFile(file, "ABC\nmotor\n");
    Texts list;
    readTextHistory(list);

    EXPECT_TRUE(addToTextHistory(list, "abc")) << "letter case counts for equality";
    EXPECT_TRUE(addToTextHistory(list, "Zuleitung"));
    EXPECT_TRUE(addToTextHistory(list, "\xC3\x84nderung"));  // "Änderung"
    EXPECT_TRUE(addToTextHistory(list, "Bremse"));
    const Texts expected{"ABC", "abc", "Bremse", "motor", "Zuleitung", "\xC3\x84nderung"};
    EXPECT_EQ(list, expected);
    const std::string written = "ABC\nabc\nBremse\nmotor\nZuleitung\n\xC3\x84nderung\n";
    EXPECT_EQ(readTextFile(file), written);

    writeTextFile(file, written + "# marker of an untouched file\n");
    EXPECT_FALSE(addToTextHistory(list, "ABC"));
    EXPECT_FALSE(addToTextHistory(list, ""));
    EXPECT_EQ(list, expected);
    EXPECT_EQ(readTextFile(file), written + "# marker of an untouched file\n");
}

TEST_F(TextHistoryTest, LineBreaksAreStrippedFromStoredTexts) {
    Texts list;
    readTextHistory(list);
    EXPECT_TRUE(addToTextHistory(list, "K1\r\n230 V\n"));
    EXPECT_FALSE(addToTextHistory(list, "K1230 V")) << "already there once stripped";
    EXPECT_FALSE(addToTextHistory(list, "\r\n"));
    EXPECT_EQ(readTextFile(file), "K1230 V\n");
    readTextHistory(list);
    EXPECT_EQ(list, Texts{"K1230 V"});
}

TEST_F(TextHistoryTest, WritingTheListSortsAndAnEmptyListLeavesTheFile) {
    writeTextFile(file, "unchanged\n");
    writeTextHistory({});
    EXPECT_EQ(readTextFile(file), "unchanged\n");

    writeTextHistory({"b", "A", "b", "a\nb", "\n"});
    EXPECT_EQ(readTextFile(file), "A\nab\nb\n");
}

TEST_F(TextHistoryTest, UnreadableOrUncreatableFileEndsTheProgram) {
    ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);  // a folder where the file should be
    Texts list;
    EXPECT_THROW(readTextHistory(list), ProgramEnded);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, "read");
    EXPECT_EQ(fakeUi.messages[0].text, "\"" + file + "\"");
    EXPECT_EQ(fakeUi.messages[0].kind, 307);

    removeTree(root + "Data");
    EXPECT_THROW(readTextHistory(list), ProgramEnded);
    ASSERT_EQ(fakeUi.messages.size(), 2u);
    EXPECT_EQ(fakeUi.messages[1].title, "write");
    EXPECT_EQ(fakeUi.messages[1].text, "\"" + file + "\"");

    EXPECT_THROW(addToTextHistory(list, "neu"), ProgramEnded);
    EXPECT_EQ(fakeUi.messages.back().title, "write");
}

}  // namespace
