// The project file: exact bytes written, lenient reading, the check before a
// project is opened, the loading and snapshot readers and the element block.
#include <gtest/gtest.h>

#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/projectfile.h"
#include "test_env.h"

#include <glib.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Builds an element from all 13 fields, given in the order of the 13 lines of an element block in
// the file.
DrawingElement element(int32_t page, int32_t number, std::string catalogName, std::string kind, int32_t variant,
                       int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string snapStep, std::string formOrText,
                       std::string styleOrFont, std::string sizeOrLibrary) {
    DrawingElement e;
    e.page = page;
    e.number = number;
    e.catalogName = std::move(catalogName);
    e.kind = std::move(kind);
    e.variant = variant;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.snapStep = std::move(snapStep);
    e.formOrText = std::move(formOrText);
    e.styleOrFont = std::move(styleOrFont);
    e.sizeOrLibrary = std::move(sizeOrLibrary);
    return e;
}

// All 13 fields in one string, so a mismatch shows which field moved.
std::string describe(const DrawingElement& e) {
    // The fields are joined with "|" in block order, so an empty field shows as two adjacent bars.
    return std::to_string(e.page) + "|" + std::to_string(e.number) + "|" + e.catalogName + "|" + e.kind + "|" +
           std::to_string(e.variant) + "|" + std::to_string(e.x1) + "|" + std::to_string(e.y1) + "|" +
           std::to_string(e.x2) + "|" + std::to_string(e.y2) + "|" + e.snapStep + "|" + e.formOrText + "|" +
           e.styleOrFont + "|" + e.sizeOrLibrary;
}
std::vector<std::string> describe(const ElementList& list) {
    std::vector<std::string> out;
    for (const DrawingElement& e : list) out.push_back(describe(e));
    return out;
}

// Today's local date as dd.mm.yyyy, the form of the record's date fields; the GLib date and string
// are freed before returning.
std::string today() {
    GDateTime* now = g_date_time_new_now_local();
    gchar* text = g_date_time_format(now, "%d.%m.%Y");
    std::string s = text;
    g_free(text);
    g_date_time_unref(now);
    return s;
}

// The fields come in the order of the record lines after the format line: name, path, drafter,
// shown page, page count, created and opened.
ProjectRecord fixtureRecord() {
    return {"Anlage", "/home/u/Projekte/Anlage.vql", "M. Ohm", "2", "3", "05.03.2009", "06.03.2009"};
}

// A line, a symbol and a text, deliberately not in catalogue order.
ElementList fixtureList() {
    // The extreme coordinates and a text with leading spaces, a semicolon, quotes and a non-ASCII
    // sign show that values are written as they are, without trimming or quoting.
    return {
        element(2, 1, "Linie", "Linie", 1, 10, -20, 300, -20, "10", "gerade", "StrichStrich", ""),
        element(1, 4, "Diode", "diode", 3, INT32_MAX, INT32_MIN, 0, 0, "", "", "", "original"),
        element(3, 2, "Text", "Text", 2, 40, 50, 0, 0, "5", "  R1; \"Last\" 10 Ω", "DejaVu Sans", "12"),
    };
}

// The format line followed by the seven record fields, each ending with LF.
const std::string fixtureHeader =
    "Vorquill2.01\n"
    "Anlage\n"
    "/home/u/Projekte/Anlage.vql\n"
    "M. Ohm\n"
    "2\n"
    "3\n"
    "05.03.2009\n"
    "06.03.2009\n";
// One block of 13 lines for each element of fixtureList, in list order; empty fields are empty
// lines, so the symbol's empty snap step, text and font give three blank lines before its library.
const std::string fixtureBlocks =
    "2\n1\nLinie\nLinie\n1\n10\n-20\n300\n-20\n10\ngerade\nStrichStrich\n\n"
    "1\n4\nDiode\ndiode\n3\n2147483647\n-2147483648\n0\n0\n\n\n\noriginal\n"
    "3\n2\nText\nText\n2\n40\n50\n0\n0\n5\n  R1; \"Last\" 10 Ω\nDejaVu Sans\n12\n";

class ProjectFileTest : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override {
        folder = makeTempFolder();
        // The shell state and the fake UI are reset, and the language words used by notices get
        // tags such as "T54"; "T57 ", "T80 " and " T81" keep their spaces to show that words are
        // joined without added spacing.
        shell = ShellState{};
        resetFakeUi();
        shell.languageTable[54] = "T54";
        shell.languageTable[55] = "T55";
        shell.languageTable[56] = "T56";
        shell.languageTable[57] = "T57 ";
        for (int n = 423; n <= 426; ++n) shell.languageTable[size_t(n)] = "T" + std::to_string(n);
        shell.languageTable[79] = "T79";
        shell.languageTable[80] = "T80 ";
        shell.languageTable[81] = " T81";
    }
    void TearDown() override {
        // Resetting the shell again keeps the tags from reaching other test suites.
        shell = ShellState{};
        removeTree(folder);
    }
    // Writes the bytes to name in the temporary folder and returns the path, p.vql by default, so
    // a later call with the same name overwrites the file.
    std::string file(const std::string& bytes, const std::string& name = "p.vql") {
        std::string path = folder + name;
        writeTextFile(path, bytes);
        return path;
    }
    // The checks with the notice of their latest rejection kept here; they
    // show nothing themselves.
    ReportText rejection;
    // These hide the free functions of the same name; clearing rejection first keeps a notice from
    // an earlier call from being taken for this one.
    ProjectCheck checkProjectFile(const std::string& path, const std::vector<std::string>& names) {
        rejection = {};
        return ::checkProjectFile(path, names, rejection);
    }
    ProjectCheck checkElementBytes(std::string_view bytes, const std::vector<std::string>& names) {
        rejection = {};
        return ::checkElementBytes(bytes, names, rejection);
    }
    void expectRejection(const std::string& title, const std::string& text) {
        // The checks only fill in rejection; nothing may reach the fake UI.
        EXPECT_TRUE(fakeUi.messages.empty());
        EXPECT_EQ(rejection.title, title);
        EXPECT_EQ(rejection.text, text);
    }
};

}  // namespace

TEST(NumberFromLine, ReadsLeniently) {
    struct Case {
        const char* line;
        int32_t value;
    };
    // Leading blanks and one sign are accepted, "$" starts hex and "%" binary, and reading stops
    // at the first unsuitable character, so "%1021" gives binary 10 = 2. Overflowing values keep
    // only the low 32 bits as signed: 3000000000 − 4294967296 = −1294967296, and 44 nines give −1
    // because 10^44 is a multiple of 2^32.
    const Case cases[] = {
        {"0", 0},
        {"12abc", 12},
        {"7px", 7},
        {"abc", 0},
        {"x7", 0},
        {"", 0},
        {" -5", -5},
        {"\t \t42", 42},
        {"+8", 8},
        {"- 5", 0},
        {"--5", 0},
        {"12 34", 12},
        {"007", 7},
        {"$1F", 31},
        {"$1f", 31},
        {"-$10", -16},
        {"$1G", 1},
        {"$", 0},
        {"%101", 5},
        {"%1021", 2},
        {"-%11", -3},
        {"%", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
        {"3000000000", -1294967296},
        {"12345678901234567890", -350287150},
        {"-12345678901234567890", 350287150},
        {"99999999999999999999999999999999999999999999", -1},
        {"98765432109876543210987654321", -507048783},
        {"$DEADBEEFCAFE", -1091581186},
        {"$FFFFFFFF", -1},
        {"%1111111111111111111111111111111111111111", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(numberFromLine(c.line), c.value) << "line \"" << c.line << "\"";
}

TEST(LineReader, AcceptsEveryLineEndAndReadsEmptyPastTheEnd) {
    // The explicit length of 14 keeps the NUL inside the string; CRLF, CR, LF and NUL each end one
    // line, and the empty line between two LFs is a line of its own.
    const std::string bytes("a\r\nb\rc\nd\0e\n\nf", 14);
    LineReader lines(bytes);
    std::vector<std::string> got;
    while (!lines.atEnd()) got.emplace_back(lines.nextLine());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d", "e", "", "f"}));
    // Past the end, nextLine keeps returning an empty string and atEnd stays true.
    EXPECT_EQ(lines.nextLine(), "");
    EXPECT_TRUE(lines.atEnd());

    // A line end closes a line: nothing after the last one is no further line.
    LineReader ended("x\r\n");
    EXPECT_EQ(ended.nextLine(), "x");
    EXPECT_TRUE(ended.atEnd());
}

TEST_F(ProjectFileTest, WritesTheExactBytes) {
    const std::string path = folder + "Anlage.vql";
    // The file must equal the header and the blocks byte for byte.
    ASSERT_TRUE(writeProjectFile(path, fixtureRecord(), fixtureList()));
    EXPECT_EQ(readTextFile(path), fixtureHeader + fixtureBlocks);

    // The page clipboard gets the same blocks, and nothing else.
    std::string clipboard;
    // writeElementBlock appends one block to the string it is given.
    for (const DrawingElement& e : fixtureList()) writeElementBlock(clipboard, e);
    EXPECT_EQ(clipboard, fixtureBlocks);

    // Values far longer than a typical element.
    const std::string longText(5000, 'x');
    // Three equal elements with 5000-character text and font fields.
    ElementList longList(3, element(1, 1, "Text", "Text", 1, 0, 0, 0, 0, "1", longText, longText, "10"));
    std::string expected = fixtureHeader;
    for (int i = 0; i < 3; ++i) expected += "1\n1\nText\nText\n1\n0\n0\n0\n0\n1\n" + longText + "\n" + longText + "\n10\n";
    ASSERT_TRUE(writeProjectFile(path, fixtureRecord(), longList));
    EXPECT_EQ(readTextFile(path), expected);

    // Overwriting replaces the content and leaves no temporary file behind.
    ASSERT_TRUE(writeProjectFile(path, fixtureRecord(), {}));
    EXPECT_EQ(readTextFile(path), fixtureHeader);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"Anlage.vql"});
}

TEST_F(ProjectFileTest, FilesWrittenInPiecesHoldExactlyTheContent) {
    // Enough elements to cross many pieces, some longer than a whole piece,
    // and a record field longer than one too.
    ProjectRecord record = fixtureRecord();
    // The 300000-character drafter ends with a line end that must not reach the file.
    record.drafter = std::string(300000, 'd') + "\n";
    ElementList list;
    for (int i = 0; i < 30000; ++i) {
        list.push_back(fixtureList()[size_t(i % 3)]);
        list.back().x1 = i - 15000;
        // Every 7000th element, i = 0, 7000, … 28000, gets a text of 270000 + i characters ending
        // in CR; the CR is dropped when written.
        if (i % 7000 == 0) list.back().formOrText = std::string(270000 + size_t(i), char('a' + i % 26)) + "\r";
    }
    // The header with the drafter's line end dropped, then the element blocks.
    std::string expected = "Vorquill2.01\nAnlage\n/home/u/Projekte/Anlage.vql\n" + std::string(300000, 'd') +
                           "\n2\n3\n05.03.2009\n06.03.2009\n";
    // The expected bytes come from writeElementBlock itself, and the next check shows that it left
    // no CR.
    for (const DrawingElement& e : list) writeElementBlock(expected, e);
    EXPECT_EQ(expected.find('\r'), std::string::npos);
    ASSERT_TRUE(writeProjectFile(folder + "p.vql", record, list));
    EXPECT_EQ(readTextFile(folder + "p.vql"), expected);
    // The snapshot writer must produce the same bytes.
    ASSERT_TRUE(writeSnapshotFile(folder + "s.vql", record, list));
    EXPECT_EQ(readTextFile(folder + "s.vql"), expected);
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"p.vql", "s.vql"}));

    // Writing a snapshot into a missing folder returns false.
    EXPECT_FALSE(writeSnapshotFile(folder + "fehlt/s.vql", record, list));
}

TEST_F(ProjectFileTest, ReadsElementBlocksBackAsWritten) {
    LineReader lines(fixtureBlocks);
    ElementList got;
    // Blocks are read one after another until the reader is at its end; each call fills the
    // element appended just before it.
    while (!lines.atEnd()) {
        got.emplace_back();
        readElementBlock(lines, got.back());
    }
    EXPECT_EQ(describe(got), describe(fixtureList()));
}

TEST_F(ProjectFileTest, LineBreaksInTextsNeverReachTheFile) {
    ProjectRecord record = fixtureRecord();
    record.name = "Anl\nage";
    record.drafter = "M.\r\n Ohm\r";
    ElementList list = {element(1, 1, "Text", "Text", 1, 5, 6, 0, 0, "1", std::string("zwei\nZeilen\0!", 13),
                                "Sans\r", "\n12")};
    const std::string path = folder + "p.vql";
    // Line breaks and the NUL are removed from texts when written, so "M.\r\n Ohm\r" becomes "M.
    // Ohm" and "\n12" becomes "12".
    ASSERT_TRUE(writeProjectFile(path, record, list));
    EXPECT_EQ(readTextFile(path),
              "Vorquill2.01\nAnlage\n/home/u/Projekte/Anlage.vql\nM. Ohm\n2\n3\n05.03.2009\n06.03.2009\n"
              "1\n1\nText\nText\n1\n5\n6\n0\n0\n1\nzweiZeilen!\nSans\n12\n");

    ProjectRecord back;
    ElementList backList;
    // Reading back gives the cleaned values.
    ASSERT_TRUE(readProjectFile(path, back, backList));
    EXPECT_EQ(back.drafter, "M. Ohm");
    EXPECT_EQ(back.currentPage, "2");
    ASSERT_EQ(backList.size(), 1u);
    EXPECT_EQ(backList[0].formOrText, "zweiZeilen!");
}

TEST_F(ProjectFileTest, RoundTripKeepsEverythingButPathAndOpenedDate) {
    const std::string path = folder + "saved.vql";
    ASSERT_TRUE(writeProjectFile(path, fixtureRecord(), fixtureList()));
    // The written file passes the check with the library original known, and nothing is shown.
    ASSERT_EQ(checkProjectFile(path, {"original"}), ProjectCheck::Accepted);
    EXPECT_TRUE(fakeUi.messages.empty());

    // The date is taken before and after reading, so a read that crosses midnight still matches
    // one of them.
    const std::string before = today();
    ProjectRecord record;
    // The list starts with one unrelated element to show that reading replaces the list rather
    // than appending to it.
    ElementList list = {element(9, 9, "alt", "alt", 9, 9, 9, 9, 9, "9", "9", "9", "9")};
    ASSERT_TRUE(readProjectFile(path, record, list));
    const std::string after = today();

    const ProjectRecord saved = fixtureRecord();
    EXPECT_EQ(record.name, saved.name);
    EXPECT_EQ(record.drafter, saved.drafter);
    EXPECT_EQ(record.currentPage, saved.currentPage);
    EXPECT_EQ(record.pageCount, saved.pageCount);
    EXPECT_EQ(record.createdDate, saved.createdDate);
    // The path is set to where the file was read from and the opened date to today; everything
    // else comes from the file.
    EXPECT_EQ(record.path, path);
    EXPECT_TRUE(record.openedDate == before || record.openedDate == after) << record.openedDate;
    EXPECT_EQ(describe(list), describe(fixtureList()));  // replaced, in file order
}

TEST_F(ProjectFileTest, OpeningThroughTheRecordsOwnPathKeepsThatPath) {
    const std::string path = file(fixtureHeader + fixtureBlocks);
    ProjectRecord record;
    // record.path is passed as the path while record is also the target being filled; the test
    // shows the path survives that overwrite.
    record.path = path;
    ElementList list;
    ASSERT_TRUE(readProjectFile(record.path, record, list));
    EXPECT_EQ(record.path, path);
}

TEST_F(ProjectFileTest, OtherLineEndsReadTheSameAsLf) {
    const std::string lf = fixtureHeader + fixtureBlocks;
    ProjectRecord expected;
    ElementList expectedList;
    ASSERT_TRUE(readProjectFile(file(lf, "lf.vql"), expected, expectedList));

    for (const std::string end : {"\r\n", "\r"}) {
        std::string other;
        // Every LF in the whole file becomes the given line end, CRLF or CR.
        for (char c : lf) other += c == '\n' ? end : std::string(1, c);
        const std::string path = file(other, "other.vql");
        EXPECT_EQ(checkProjectFile(path, {"original"}), ProjectCheck::Accepted);
        ProjectRecord record;
        ElementList list;
        ASSERT_TRUE(readProjectFile(path, record, list));
        EXPECT_EQ(record.name, expected.name);
        EXPECT_EQ(record.createdDate, expected.createdDate);
        EXPECT_EQ(describe(list), describe(expectedList));
    }
    EXPECT_TRUE(fakeUi.messages.empty());
}

TEST_F(ProjectFileTest, HeaderMustMatchExactly) {
    // A change of case, a space at either end, extra bytes in front, one character fewer or more,
    // and an empty first line each make the file rejected.
    for (const std::string first : {"vorquill2.01", "VORQUILL2.01", "Vorquill2.01 ", " Vorquill2.01",
                                    "\xEF\xBB\xBFVorquill2.01", "Vorquill2.0", "Vorquill2.011", ""}) {
        resetFakeUi();
        // substr(13) drops the 12-character format line and its LF, so only the first line
        // differs.
        const std::string path = file(first + "\n" + fixtureHeader.substr(13) + fixtureBlocks);
        EXPECT_EQ(checkProjectFile(path, {"original"}), ProjectCheck::Rejected) << first;
        expectRejection("T54", "T55");
    }
    resetFakeUi();
    // An empty file is rejected with the same header notice.
    EXPECT_EQ(checkProjectFile(file(""), {"original"}), ProjectCheck::Rejected);
    expectRejection("T54", "T55");
}

TEST_F(ProjectFileTest, SymbolLibrariesMustBeKnown) {
    // The symbol block stops before its 13th line, so each case appends its own library line.
    const std::string symbol = "1\n1\nLampe\nlampe\n1\n0\n0\n0\n0\n\n\n\n";
    // Line 13 of a text block is its font size, never a library.
    const std::string text = "1\n2\nText\nText\n1\n0\n0\n0\n0\n1\nHallo\nSans\n12\n";
    struct Case {
        std::string library;
        std::vector<std::string> names;
        bool accepted;
    };
    // Library names must match a table name exactly, case and spaces included; an empty library
    // passes with a one-name table and is refused with an empty one, and the notice quotes the
    // library after the "T57 " word.
    const Case cases[] = {
        {"original", {"original"}, true},
        {"eigene", {"original", "eigene"}, true},
        {"fremd", {"original", "eigene"}, false},
        {"Original", {"original"}, false},
        {"original ", {"original"}, false},
        {"", {"original"}, true},
        {"", {}, false},
        {"original", {}, false},
    };
    for (const Case& c : cases) {
        resetFakeUi();
        // The symbol sits between two text blocks, so only its library line decides the outcome.
        const std::string path = file(fixtureHeader + text + symbol + c.library + "\n" + text);
        EXPECT_EQ(checkProjectFile(path, c.names), c.accepted ? ProjectCheck::Accepted : ProjectCheck::Rejected)
            << "library \"" << c.library << "\"";
        if (c.accepted) EXPECT_TRUE(fakeUi.messages.empty());
        else expectRejection("T56", "T57 \"" + c.library + "\"");
    }

    // Built-in kinds need no library, not even a table with rows.
    resetFakeUi();
    // Two text blocks pass even with an empty table.
    EXPECT_EQ(checkProjectFile(file(fixtureHeader + text + text), {}), ProjectCheck::Accepted);
    EXPECT_TRUE(fakeUi.messages.empty());
}

TEST_F(ProjectFileTest, NamesThatCouldLeaveTheLibraryAreRefused) {
    // Symbol and library names become folder names: anything but a plain
    // name is refused, even when the catalogue lists the same library.
    struct Case {
        std::string kind, library;
        bool accepted;
    };
    const Case cases[] = {
        {"lampe", "original", true},
        {"lampe", "", true},
        {"lampe.alt", "original", true},
        {"../../../../etc/passwd", "original", false},
        {"..", "original", false},
        {".", "original", false},
        {"lampe", "..", false},
        {"lampe", "../original", false},
        {"lampe", "original/x", false},
        {"lam\x01pe", "original", false},
        {"lampe", "orig\tinal", false},
        {"", "original", true},  // what a trailing empty line reads as
    };
    const std::string text = "1\n2\nText\nText\n1\n0\n0\n0\n0\n1\nHallo\nSans\n12\n";
    for (const Case& c : cases) {
        SCOPED_TRACE("kind \"" + c.kind + "\" library \"" + c.library + "\"");
        const std::string symbol = "3\n1\nLampe\n" + c.kind + "\n1\n0\n0\n0\n0\n\n\n\n" + c.library + "\n";
        // The library is added to the known names, so any refusal comes from the shape of the name
        // and not from an unknown library.
        const std::vector<std::string> known = {"original", c.library};
        resetFakeUi();
        EXPECT_EQ(checkProjectFile(file(fixtureHeader + text + symbol), known),
                  c.accepted ? ProjectCheck::Accepted : ProjectCheck::Rejected);
        const ReportText fromFile = rejection;
        // The element blocks alone, as the page clipboard holds them, get the same answer.
        EXPECT_EQ(checkElementBytes(text + symbol, known), c.accepted ? ProjectCheck::Accepted : ProjectCheck::Rejected);
        EXPECT_TRUE(fakeUi.messages.empty());
        if (c.accepted) continue;
        // The notice names the page and both names, control characters shown as "?".
        auto shown = [](std::string s) {
            for (char& ch : s)
                if ((unsigned char)ch < 0x20) ch = '?';
            return s;
        };
        for (const ReportText& r : {fromFile, rejection}) {
            EXPECT_EQ(r.title, "T423");
            // The notice carries the block's page, 3, directly after the "T425" word, so kind ".."
            // gives "T424\nT4253: \"..\"T426\"original\"".
            EXPECT_EQ(r.text, "T424\nT4253: \"" + shown(c.kind) + "\"T426\"" + shown(c.library) + "\"");
        }
    }
}

TEST_F(ProjectFileTest, FileOfTheHeaderAloneHasNoElements) {
    const std::string path = file(fixtureHeader);
    // A file with no element block is accepted even with an empty table.
    EXPECT_EQ(checkProjectFile(path, {}), ProjectCheck::Accepted);
    ProjectRecord record;
    // The list starts filled, showing that reading empties it.
    ElementList list = fixtureList();
    ASSERT_TRUE(readProjectFile(path, record, list));
    EXPECT_EQ(record.name, "Anlage");
    EXPECT_EQ(record.createdDate, "05.03.2009");
    EXPECT_TRUE(list.empty());
}

TEST_F(ProjectFileTest, TrailingEmptyLineIsOneMoreEmptyElement) {
    const std::string path = file(fixtureHeader + fixtureBlocks + "\n");
    ProjectRecord record;
    ElementList list;
    ASSERT_TRUE(readProjectFile(path, record, list));
    // The empty line after the last block starts a fourth element whose other lines are missing;
    // numbers read as 0 and texts as empty.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(describe(list[3]), "0|0|||0|0|0|0|0||||");

    // To the check it is a symbol of no library.
    EXPECT_EQ(checkProjectFile(path, {"original"}), ProjectCheck::Accepted);
    const std::string alone = file(fixtureHeader + "\n", "alone.vql");
    // On its own, that empty element is refused with an empty table, and the notice quotes an
    // empty library.
    EXPECT_EQ(checkProjectFile(alone, {}), ProjectCheck::Rejected);
    expectRejection("T56", "T57 \"\"");
}

TEST_F(ProjectFileTest, FileEndingInsideABlockFillsTheRestWithEmptyValues) {
    ProjectRecord record;
    ElementList list;
    // The last line "10" has no line end yet is read as x1; the remaining fields are 0 or empty.
    ASSERT_TRUE(readProjectFile(file(fixtureHeader + "3\n7\nLinie\nLinie\n1\n10"), record, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(describe(list[0]), "3|7|Linie|Linie|1|10|0|0|0||||");

    // Cut inside the record: the missing fields are empty, there are no elements.
    ASSERT_TRUE(readProjectFile(file("Vorquill2.01\nKurz\n/x.vql\n"), record, list));
    // Only three record lines exist, so the fields after the path are empty.
    EXPECT_EQ(record.name, "Kurz");
    EXPECT_EQ(record.drafter, "");
    EXPECT_EQ(record.pageCount, "");
    EXPECT_EQ(record.createdDate, "");
    EXPECT_TRUE(list.empty());

    // A symbol cut before its library line counts as having an empty library.
    const std::string cut = file(fixtureHeader + "1\n1\nLampe\nlampe\n1\n");
    // With original known, the empty library passes; with an empty table it is refused.
    EXPECT_EQ(checkProjectFile(cut, {"original"}), ProjectCheck::Accepted);
    EXPECT_EQ(checkProjectFile(cut, {}), ProjectCheck::Rejected);
}

TEST_F(ProjectFileTest, UnreadableFilesAreToldApart) {
    const std::string missing = folder + "fehlt.vql";
    // A missing file and a folder both give Unreadable, and no message is shown.
    EXPECT_EQ(checkProjectFile(missing, {"original"}), ProjectCheck::Unreadable);
    EXPECT_EQ(checkProjectFile(folder, {"original"}), ProjectCheck::Unreadable);  // a folder
    EXPECT_TRUE(fakeUi.messages.empty());

    ProjectRecord record = fixtureRecord();
    ElementList list = fixtureList();
    // readProjectFile returns false and leaves the record and the list as they were.
    EXPECT_FALSE(readProjectFile(missing, record, list));
    EXPECT_EQ(record.name, "Anlage");
    EXPECT_EQ(list.size(), 3u);

    // readSnapshotFile behaves the same on a missing file.
    EXPECT_FALSE(readSnapshotFile(missing, record, list));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(fakeUi.messages.empty());
    EXPECT_EQ(record.name, "Anlage");
}

TEST_F(ProjectFileTest, SnapshotIsReadAsStoredWithoutChecks) {
    ProjectRecord saved = fixtureRecord();
    saved.openedDate = "01.01.2001";
    const std::string rescent = folder + "Rescent/";
    // The folder named Rescent is created by hand for the snapshot file.
    ASSERT_EQ(::mkdir(rescent.c_str(), 0755), 0);
    ASSERT_TRUE(writeProjectFile(rescent + "3.vql", saved, fixtureList()));

    ProjectRecord record;
    ElementList list = {element(9, 9, "alt", "alt", 9, 9, 9, 9, 9, "9", "9", "9", "9")};
    // Unlike readProjectFile, the snapshot reader keeps the stored path and opened date.
    readSnapshotFile(rescent + "3.vql", record, list);
    EXPECT_EQ(record.path, saved.path);
    EXPECT_EQ(record.openedDate, "01.01.2001");
    EXPECT_EQ(record.drafter, saved.drafter);
    EXPECT_EQ(describe(list), describe(fixtureList()));

    // Neither the header nor the libraries are looked at.
    const std::string odd = file("irgendwas\n" + fixtureHeader.substr(13) + fixtureBlocks, "odd.vql");
    // A wrong format line is not checked, and the record and list are read from the remaining
    // lines.
    readSnapshotFile(odd, record, list);
    EXPECT_EQ(record.name, "Anlage");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(fakeUi.messages.empty());
}

TEST_F(ProjectFileTest, WriteFailureIsReportedToTheCaller) {
    // A missing folder and a folder given as the file both make writeProjectFile return false.
    EXPECT_FALSE(writeProjectFile(folder + "fehlt/p.vql", fixtureRecord(), fixtureList()));
    EXPECT_FALSE(writeProjectFile(folder, fixtureRecord(), fixtureList()));  // a folder as target
}
