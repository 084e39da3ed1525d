// The language loader: groups of three lines whose middle line is the entry,
// any line end, and files that are short, ragged or too long.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "base/language.h"
#include "base/shell.h"
#include "test_env.h"

namespace {

class LanguageLoader : public ::testing::Test {
protected:
    std::string dir, file;
    decltype(shell.languageTable) saved;
    void SetUp() override {
        saved = shell.languageTable;
        dir = makeTempFolder();
        file = dir + "lang.txt";
    }
    void TearDown() override {
        shell.languageTable = saved;
        removeTree(dir);
    }
    void load(const std::string& bytes) {
        writeTextFile(file, bytes);
        ASSERT_TRUE(loadLanguageTable(file));
    }
};

// n groups "#k", "Ek", "-" joined by `eol`.
std::string groups(int n, const std::string& eol) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += "#" + std::to_string(k) + eol + "E" + std::to_string(k) + eol + "-" + eol;
    return s;
}

TEST_F(LanguageLoader, EveryLineEndReadsAlike) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(eol)));
        load(groups(406, eol));
        for (int n = 1; n <= 406; ++n) ASSERT_EQ(lang(n), "E" + std::to_string(n));
        EXPECT_EQ(lang(407), "");
        EXPECT_EQ(lang(0), "");
    }
    // Mixed line ends in one file, and a CR LF pair is one line end, not two.
    load("a\r\nE1\rc\nd\nE2\r\n\r\n");
    EXPECT_EQ(lang(1), "E1");
    EXPECT_EQ(lang(2), "E2");
    EXPECT_EQ(lang(3), "");
}

TEST_F(LanguageLoader, ShortAndRaggedFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* entry1;
        const char* entry2;
    };
    const Case cases[] = {
        {"empty file", "", "", ""},
        {"last group has only its first line", "a\nE1\nc\nz\n", "E1", ""},
        {"last group lacks only its third line", "a\nE1\nc\nz\nE2\n", "E1", "E2"},
        {"no final line end", "a\nE1\nc\nz\nE2", "E1", "E2"},
        {"byte-order mark lands in the ignored first line", "\xEF\xBB\xBF#1\nE1\n-\n", "E1", ""},
        {"texts are kept verbatim", "\n  E 1\t \n\n\n\n\n", "  E 1\t ", ""},
        {"three empty lines are one group", "\n\n\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(groups(10, "\n"));  // a filled table is cleared by the next load
        load(c.bytes);
        EXPECT_EQ(lang(1), c.entry1);
        EXPECT_EQ(lang(2), c.entry2);
        EXPECT_EQ(lang(3), "");
    }
}

TEST_F(LanguageLoader, GroupsBeyondTheTableAreIgnored) {
    load(groups(1000, "\n"));
    EXPECT_EQ(lang(1), "E1");
    EXPECT_EQ(lang(422), "E422");
    EXPECT_EQ(lang(423), "");
    EXPECT_EQ(shell.languageTable[0], "");
}

TEST_F(LanguageLoader, MissingFileIsReported) {
    EXPECT_FALSE(loadLanguageTable(dir + "fehlt.txt"));
    EXPECT_FALSE(loadLanguageTable(dir));  // a folder is no language file
}

}  // namespace
