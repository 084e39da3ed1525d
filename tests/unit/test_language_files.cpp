// The language files the build generates: the shipped German lang.txt and
// the English lang_en.txt a user can put in its place. The program finds a
// caption only by its position and compares some captions with each other,
// so a slip in a source shows up as a wrong or missing caption, or a dialog
// that no longer works, rather than as an error.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

#include "base/language.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/atomic_file.h"

namespace {

struct LanguageFileCase {
    const char* name;
    const char* path;
};
void PrintTo(const LanguageFileCase& c, std::ostream* os) { *os << c.name; }

const LanguageFileCase languageFiles[] = {
    {"German", VQ_PROGRAM_DIR "/Data/lang.txt"},
    {"English", VQ_PROGRAM_DIR "/Data/lang_en.txt"},
};

class LanguageFiles : public ::testing::TestWithParam<LanguageFileCase> {
protected:
    void SetUp() override { saved = shell.languageTable; }
    void TearDown() override { shell.languageTable = saved; }
    decltype(shell.languageTable) saved;
};

TEST_P(LanguageFiles, GivesEveryEntryTheProgramUsesAText) {
    std::string bytes;
    ASSERT_TRUE(readWholeFile(GetParam().path, bytes)) << GetParam().path;
    EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no byte-order mark";
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << "LF line ends only";
    size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    EXPECT_GE(lines, 1215u);

    ASSERT_TRUE(loadLanguageTable(GetParam().path));
    for (int n = 1; n <= 405; ++n) EXPECT_FALSE(lang(n).empty()) << "entry " << n;
}

TEST_P(LanguageFiles, HoldsTheTextsTheProgramComparesEqual) {
    ASSERT_TRUE(loadLanguageTable(GetParam().path));
    // The new-project dialog tells its first step by the title (13 vs 19).
    EXPECT_EQ(lang(13), lang(19));
    // A settings category row opens the page whose name has the row's text.
    const int rows[] = {230, 231, 233, 234, 235, 236, 237};
    const int pages[] = {337, 338, 339, 340, 341, 342, 343};
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(lang(rows[i]), lang(pages[i])) << rows[i];
    // The heading row without a page must not open one.
    for (int page : pages) EXPECT_NE(lang(232), lang(page));
}

TEST_P(LanguageFiles, FatalReportsNameTheFileInQuotes) {
    ASSERT_TRUE(loadLanguageTable(GetParam().path));
    const std::string path = "/home/user/Vorquill/Data/Preferences";
    for (FatalReport r : {FatalReport::FileWrite, FatalReport::FileRead, FatalReport::ImageLoad,
                          FatalReport::ImageCreate}) {
        const ReportText t = fatalReportText(r, path);
        EXPECT_FALSE(t.title.empty());
        EXPECT_NE(t.text.find("\"" + path + "\""), std::string::npos) << t.text;
        // With an empty table the report is the quoted name alone.
        EXPECT_GT(t.text.size(), path.size() + 2) << t.text;
        // The notice says the same, except that the program closes.
        const ReportText n = noticeReportText(r, path);
        EXPECT_EQ(n.title, t.title);
        EXPECT_NE(n.text.find("\"" + path + "\""), std::string::npos) << n.text;
        EXPECT_LT(n.text.size(), t.text.size()) << n.text;
        EXPECT_EQ(t.text.compare(0, n.text.size() - 1, n.text, 0, n.text.size() - 1), 0) << n.text;
    }
    // The database's own message ends the text.
    const std::string error = "no such table: Treealle";
    const ReportText db = fatalReportText(FatalReport::Database, error);
    EXPECT_FALSE(db.title.empty());
    ASSERT_GT(db.text.size(), error.size());
    EXPECT_EQ(db.text.substr(db.text.size() - error.size()), error);
    const ReportText w = fatalReportText(FatalReport::Window, "");
    EXPECT_FALSE(w.title.empty());
    EXPECT_FALSE(w.text.empty());
}

INSTANTIATE_TEST_SUITE_P(Generated, LanguageFiles, ::testing::ValuesIn(languageFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
