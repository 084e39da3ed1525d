/*
 * Tests the preferences record: opening and creating the file, lookup by group and key, integer
 * parsing, where writes land, the normal form every write produces, records that are not open,
 * failed writes, the first-run file, and the start-up reading that settles the project folders. A
 * record is used in this order: openPreferences or createPreferences, then selectGroup, then reads
 * and writes, then closePreferences. Writes stay in the record's own copy of the lines and reach
 * the file, replacing it whole, only on close or reopen. Each test starts with an empty temporary
 * root holding a Data folder, and open() writes exact bytes before opening.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "base/shell.h"
#include "base/atomic_file.h"
#include "settings/preferences.h"
#include "fake_ui.h"
#include "test_env.h"

namespace {

// Every file the record rewrites starts with this UTF-8 byte-order mark and an empty line. A file
// with the mark is read as UTF-8; one without it is read as ISO-8859-1 and converted to UTF-8.
const std::string bom = "\xEF\xBB\xBF";

// Expected files are written with "|" closing every line, so that trailing
// spaces stay visible; the marker and the line feed become one LF.
std::string lines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a "|" directly before a line feed is a marker: "a |\nb\n" becomes "a \nb", since a
        // line feed without a marker is dropped and a "|" elsewhere is kept.
        if (text[i] == '|' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else if (text[i] != '\n') {
            out += text[i];
        }
    }
    return out;
}

class PreferencesTest : public ::testing::Test {
protected:
    std::string root;
    std::string file;
    PreferencesFile pf;

    void SetUp() override {
        root = makeTempFolder();
        resetShell(root);
        resetFakeUi();
        ASSERT_EQ(::mkdir((root + "Data").c_str(), 0755), 0);
        file = shell.preferencesFile;
    }
    void TearDown() override {
        closePreferences(pf);
        removeTree(root);
    }
    void open(const std::string& bytes) {
        writeTextFile(file, bytes);
        ASSERT_TRUE(openPreferences(pf));
    }
};

// Groups and keys match ignoring case and the spaces and tabs around them. The first occurrence
// wins, both for a repeated key ("Position" reads 1, not 7) and for a repeated group header
// ("[PROJEKT]" is never searched).
TEST_F(PreferencesTest, LookupIgnoresCaseSpacingAndLaterDuplicates) {
    open("[fenster main]\n"
         "POSITION=1\n"
         "\t anfang_X\t=\t 250\n"
         "Position = 7\n"
         "[Projekt]\n"
         "Mixed =  12abc  \n"
         "Leer =\n"
         "[PROJEKT]\n"
         "Mixed = 99\n"
         "Only = second section\n");
    selectGroup(pf, "Fenster Main");
    EXPECT_EQ(readInteger(pf, "Position", -1), 1);
    EXPECT_EQ(readInteger(pf, "Anfang_x", -1), 250);
    EXPECT_EQ(readInteger(pf, "Mixed", -1), -1) << "keys belong to their own group";

    selectGroup(pf, "projekt");
    // The integer takes the leading digits of "12abc", while the text reads the trimmed value
    // whole.
    EXPECT_EQ(readInteger(pf, "Mixed", -1), 12);
    EXPECT_EQ(readText(pf, "Mixed", "?"), "12abc");
    EXPECT_EQ(readText(pf, "Only", "default"), "default") << "only the first section counts";
    EXPECT_EQ(readText(pf, "Leer", "default"), "") << "a present empty value is not missing";
    // An empty value counts as present, so it reads as 0, not as the default 5.
    EXPECT_EQ(readInteger(pf, "Leer", 5), 0);

    selectGroup(pf, "Nirgends");
    EXPECT_EQ(readInteger(pf, "Position", 42), 42);
    EXPECT_EQ(readText(pf, "Position", "x"), "x");
}

// Integers read like a base-10 prefix: leading whitespace and one sign are allowed, and reading
// stops at the first other character ("0x1F" gives 0, "3.9" gives 3). Text with no digits gives 0,
// and values beyond the 64-bit range clamp to LLONG_MAX or LLONG_MIN.
TEST_F(PreferencesTest, IntegersParseLikeDecimalPrefixesAndClamp) {
    struct Case { const char* value; long long expected; };
    const Case cases[] = {
        {"12abc", 12}, {"-17", -17}, {"+8", 8}, {"abc", 0}, {"- 5", 0}, {"0x1F", 0},
        {"\v\f 33", 33}, {"3.9", 3},
        {"9223372036854775807", LLONG_MAX}, {"99999999999999999999999999", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN}, {"-99999999999999999999999999", LLONG_MIN},
    };
    std::string text = "[G]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "k" + std::to_string(i) + " = " + cases[i].value + "\n";
    open(text);
    selectGroup(pf, "G");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(readInteger(pf, "k" + std::to_string(i), -1), cases[i].expected) << cases[i].value;
}

// Reading alone, even of odd input (CRLF and lone CR line ends, no final line end, ISO-8859-1
// bytes, a line without '='), must leave every byte as it was after close.
TEST_F(PreferencesTest, ReadingWithoutWritingLeavesTheFileUntouched) {
    const std::string original = "\r\n[Fenster Main]\r\nPosition=1\r\n\r\n;Kommentar\r\n"
                                 "Gr\xF6\xDF" "e = 3\r\nkeine Zuweisung\rletzte=1";
    open(original);
    selectGroup(pf, "Fenster Main");
    EXPECT_EQ(readInteger(pf, "Position", 0), 1);
    // The key's ISO-8859-1 bytes are converted to UTF-8 before comparing, so the name spelled in
    // UTF-8 finds it.
    EXPECT_EQ(readInteger(pf, "Gr\xC3\xB6\xC3\x9F" "e", 0), 3) << "ISO-8859-1 key found by its UTF-8 name";
    EXPECT_EQ(readInteger(pf, "letzte", 0), 1) << "after a lone CR, without a final line end";
    selectGroup(pf, "Fehlt");
    EXPECT_EQ(readText(pf, "x", "d"), "d");
    EXPECT_TRUE(closePreferences(pf));
    EXPECT_EQ(readTextFile(file), original);
}

// A single write rewrites every line. The BOM is added and ISO-8859-1 is converted to UTF-8. A
// lone CR also ends a line, and all line ends become LF. Empty lines are dropped apart from one
// after the BOM. Spaces and tabs are trimmed around headers, keys and values. Pairs become "key =
// value" and comments "; text". Lines that parse as neither, even an unclosed header, keep their
// text apart from the UTF-8 conversion.
TEST_F(PreferencesTest, OneWriteRewritesTheWholeFileInItsNormalForm) {
    // No byte-order mark: ISO-8859-1, mixed line ends, empty lines, a comment
    // without its space, a line that is neither key nor comment nor header.
    open("\n\n; Kopf\r\n"
         "  [Fenster Text]  \r\n"
         "\r\n"
         "Schriftart=Arial\r"
         ";ohne Leerzeichen\n"
         "\t  Grid\t=\t5  \n"
         "ein Satz ohne Gleichheitszeichen\n"
         "\n"
         "[Stra\xDF" "e]\n"
         "Wert=\xE4\xF6\xFC\n"
         "[unvollst\xE4ndig\n");
    selectGroup(pf, "Fenster Text");
    writeInteger(pf, "Grid", 10);
    ASSERT_TRUE(closePreferences(pf));
    EXPECT_EQ(readTextFile(file), bom + lines(R"(|
; Kopf|
[Fenster Text]|
Schriftart = Arial|
; ohne Leerzeichen|
Grid = 10|
ein Satz ohne Gleichheitszeichen|
[Straße]|
Wert = äöü|
[unvollständig|
)"));

    // The rewritten file reads back as UTF-8, not converted a second time.
    ASSERT_TRUE(openPreferences(pf));
    // Group names fold case fully, so "STRASSE" finds [Straße]. With the BOM now present, the
    // stored UTF-8 value comes back byte for byte instead of being converted again.
    selectGroup(pf, "STRASSE");
    EXPECT_EQ(readText(pf, "wert", ""), "\xC3\xA4\xC3\xB6\xC3\xBC");
    selectGroup(pf, "straße");
    EXPECT_EQ(readText(pf, "wert", ""), "\xC3\xA4\xC3\xB6\xC3\xBC");
}

// A missing key goes after the group's last line, even after a trailing comment. A present key is
// changed in place and keeps its spelling. A comment follows the line written last. An unknown
// group is added at the end, header first, and selecting it again in another case reuses it.
TEST_F(PreferencesTest, WritesLandInPlaceAtGroupEndOrInANewGroup) {
    open(bom + "\n[Fenster Main]\nposition = 1\n; Ende der Gruppe\n[Projekt]\nRescent1 = a\n");
    selectGroup(pf, "FENSTER MAIN");
    writeInteger(pf, "Anfang_x", 300);    // missing: after the group's last line
    writeText(pf, "POSITION", "0");       // present: in place, keeping its spelling
    writeComment(pf, "nach Position");    // directly after the line written last
    selectGroup(pf, "Neu");
    writeComment(pf, "erste Zeile");      // a new group's header comes first
    writeText(pf, "Schluessel", "  Wert mit Rand ");
    selectGroup(pf, "neu");
    writeInteger(pf, "Zahl", -4);
    selectGroup(pf, "Projekt");
    // Rescent2 joins the end of [Projekt], ahead of [Neu], although [Neu] was added first.
    writeText(pf, "Rescent2", "b");
    ASSERT_TRUE(closePreferences(pf));
    EXPECT_EQ(readTextFile(file), bom + lines(R"(|
[Fenster Main]|
position = 0|
; nach Position|
; Ende der Gruppe|
Anfang_x = 300|
[Projekt]|
Rescent1 = a|
Rescent2 = b|
[Neu]|
; erste Zeile|
Schluessel =   Wert mit Rand |
Zahl = -4|
)"));
    ASSERT_TRUE(openPreferences(pf));
    selectGroup(pf, "Neu");
    // Written values keep their surrounding spaces in the file, but reading trims them.
    EXPECT_EQ(readText(pf, "Schluessel", ""), "Wert mit Rand");
}

TEST_F(PreferencesTest, LineBreaksInWrittenTextCannotForgeLines) {
    open(bom + "\n[A]\n");
    selectGroup(pf, "A");
    // CR and LF are removed from values and comments, not replaced, so "[B]" stays inside the
    // value and no group header can appear.
    writeText(pf, "Pfad", "eins\r\n[B]\nzwei");
    writeComment(pf, "Zeile\neins");
    ASSERT_TRUE(closePreferences(pf));
    EXPECT_EQ(readTextFile(file), bom + "\n[A]\nPfad = eins[B]zwei\n; Zeileeins\n");
}

TEST_F(PreferencesTest, OpenCreateAndReopen) {
    EXPECT_FALSE(openPreferences(pf)) << "missing file";
    EXPECT_FALSE(pf.open);
    // createPreferences does not make a missing parent folder.
    EXPECT_FALSE(createPreferences(pf, root + "fehlt/Preferences"));

    ASSERT_TRUE(createPreferences(pf));
    EXPECT_TRUE(pf.open);
    ASSERT_TRUE(closePreferences(pf));
    // Closing a created record writes the normal form even with no keys: the BOM and one empty
    // line.
    EXPECT_EQ(readTextFile(file), bom + "\n") << "a created file exists even when left empty";

    // Opening again while open writes the pending change first.
    ASSERT_TRUE(openPreferences(pf));
    selectGroup(pf, "G");
    writeInteger(pf, "k", 1);
    // Opening a record that is already open first stores its pending write, so k = 1 is in the
    // file it then reads again.
    ASSERT_TRUE(openPreferences(pf));
    selectGroup(pf, "G");
    EXPECT_EQ(readInteger(pf, "k", 0), 1);
    ASSERT_TRUE(closePreferences(pf));
    EXPECT_FALSE(pf.open);

    // A write that cannot be stored is told by closePreferences.
    ASSERT_TRUE(openPreferences(pf));
    writeInteger(pf, "k", 2);
    // Removing Data leaves the pending write nowhere to go, and closePreferences reports this by
    // returning false.
    removeTree(root + "Data");
    EXPECT_FALSE(closePreferences(pf));
}

// Code in a nested loop (a dialog, say) opens the file while an outer caller
// still has it open: neither may disturb the other's reading, group or writes.
TEST_F(PreferencesTest, AnInnerRecordOnTheSameFileLeavesTheOuterRecordAlone) {
    const std::string original = bom + "\n[Projekt]\nRescent1 = a\n[Zeichner]\nZeichner1 = Anna\n";
    open(original);
    selectGroup(pf, "Projekt");
    writeText(pf, "Rescent2", "b");

    PreferencesFile inner;
    ASSERT_TRUE(openPreferences(inner));
    EXPECT_EQ(readTextFile(file), original) << "opening another record writes nothing of the outer one";
    EXPECT_EQ(readText(inner, "Rescent1", "-"), "-") << "a new record has no group selected";
    selectGroup(inner, "projekt");
    EXPECT_EQ(readText(inner, "Rescent1", "-"), "a");
    EXPECT_EQ(readText(inner, "Rescent2", "-"), "-") << "the outer's unwritten change is not in the file";
    selectGroup(inner, "Zeichner");
    writeText(inner, "Zeichner2", "Bernd");
    writeComment(inner, "innen");
    ASSERT_TRUE(closePreferences(inner));
    EXPECT_FALSE(inner.open);
    // Closing the inner record writes its own copy of the lines: Zeichner2 at the end of its group
    // with the comment after it, and the outer record's Rescent2 still absent.
    EXPECT_EQ(readTextFile(file), bom + "\n[Projekt]\nRescent1 = a\n[Zeichner]\nZeichner1 = Anna\n"
                                        "Zeichner2 = Bernd\n; innen\n");

    // The outer record is still open on its own group and its own lines.
    ASSERT_TRUE(pf.open);
    EXPECT_EQ(readText(pf, "Rescent2", "-"), "b");
    writeText(pf, "Rescent3", "c");
    writeComment(pf, "aussen");
    selectGroup(pf, "Zeichner");
    EXPECT_EQ(readText(pf, "Zeichner2", "-"), "-") << "the file as it was when the outer record opened";
    ASSERT_TRUE(closePreferences(pf));
    // Each record writes back its own lines, so the one closed last decides.
    EXPECT_EQ(readTextFile(file), bom + "\n[Projekt]\nRescent1 = a\nRescent2 = b\nRescent3 = c\n; aussen\n"
                                        "[Zeichner]\nZeichner1 = Anna\n");
}

// Six ways a record ends up not open. In each, reads return their defaults, and writes, comments
// and readStartupPreferences change nothing. Close still returns true, the file keeps its bytes,
// and no missing folder is created.
TEST_F(PreferencesTest, ARecordThatIsNotOpenReadsDefaultsAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(PreferencesFile&, const std::string& root, const std::string& file)> setUp;
    };
    const Case cases[] = {
        {"never opened", [](PreferencesFile&, const std::string&, const std::string&) {}},
        {"closed after reading",
         [](PreferencesFile& f, const std::string&, const std::string& path) {
             ASSERT_TRUE(openPreferences(f, path));
             selectGroup(f, "A");
             ASSERT_EQ(readInteger(f, "k", -1), 1);
             ASSERT_TRUE(closePreferences(f));
         }},
        {"closed after writing",
         [](PreferencesFile& f, const std::string&, const std::string& path) {
             ASSERT_TRUE(openPreferences(f, path));
             selectGroup(f, "A");
             writeInteger(f, "neu", 2);
             ASSERT_TRUE(closePreferences(f));
         }},
        {"missing file",
         [](PreferencesFile& f, const std::string& dir, const std::string&) {
             ASSERT_FALSE(openPreferences(f, dir + "fehlt"));
         }},
        {"reopened on a missing file",
         [](PreferencesFile& f, const std::string& dir, const std::string& path) {
             ASSERT_TRUE(openPreferences(f, path));
             selectGroup(f, "A");
             writeInteger(f, "neu", 3);
             // Opening a path that does not exist leaves the record closed.
             ASSERT_FALSE(openPreferences(f, dir + "fehlt"));
         }},
        {"not creatable",
         [](PreferencesFile& f, const std::string& dir, const std::string&) {
             ASSERT_FALSE(createPreferences(f, dir + "fehlt/Preferences"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is reset for each case, since "closed after writing" changes it.
        writeTextFile(file, bom + "\n[A]\nk = 1\n");
        PreferencesFile record;
        c.setUp(record, root, file);
        // Taken after setUp, so only the calls below must leave the file alone.
        const std::string before = readTextFile(file);

        EXPECT_FALSE(record.open);
        selectGroup(record, "A");
        EXPECT_EQ(readInteger(record, "k", -1), -1);
        EXPECT_EQ(readText(record, "k", "d"), "d");
        writeInteger(record, "k", 9);
        writeText(record, "t", "x");
        writeComment(record, "c");
        readStartupPreferences(record);
        EXPECT_EQ(readInteger(record, "k", -1), -1) << "writes are not kept either";
        EXPECT_EQ(readText(record, "t", "d"), "d");
        EXPECT_FALSE(record.open);
        EXPECT_TRUE(closePreferences(record));
        EXPECT_EQ(readTextFile(file), before);
        EXPECT_FALSE(pathExists(root + "fehlt"));
    }
}

// With file writes refused, closing fails, the old file stays whole and no temporary file is left
// in Data. Once writes work again, the replacement goes through and still leaves only Preferences.
TEST_F(PreferencesTest, AFailedWriteLeavesTheOldFileWholeAndNoLeftovers) {
    const std::string original = bom + "\n[A]\nk = 1\n";
    open(original);
    selectGroup(pf, "A");
    writeInteger(pf, "k", 2);
    // The new file cannot be written: the old file must stay as it was.
    {
        // Writes fail only while this object is in scope, so the reopen below writes normally.
        FileWritesFail refused;
        EXPECT_FALSE(closePreferences(pf));
    }
    EXPECT_EQ(readTextFile(file), original);
    EXPECT_EQ(folderEntries(root + "Data"), std::vector<std::string>{"Preferences"});

    ASSERT_TRUE(openPreferences(pf));
    selectGroup(pf, "A");
    writeInteger(pf, "k", 3);
    ASSERT_TRUE(closePreferences(pf));
    EXPECT_EQ(readTextFile(file), bom + "\n[A]\nk = 3\n");
    EXPECT_EQ(folderEntries(root + "Data"), std::vector<std::string>{"Preferences"})
        << "the temporary file is renamed, not left behind";
}

// The values are preset away from what the first run writes, so the checks below show that it sets
// them: 0 becomes 1 and 5 becomes 0.
TEST_F(PreferencesTest, FirstRunFileHasTheFixedContent) {
    preferenceValues.mouseInGridUnits = 0;
    preferenceValues.askBeforeSave = 0;
    preferenceValues.mainWindowX = 5;
    // The font dialog's nested loop uses a record of its own on a file of its
    // own; the first-run writes must all still reach the preferences file.
    const std::string dialogFile = root + "Data/Dialog";
    ASSERT_TRUE(writeFirstRunPreferences("/opt/vq/Projects/", "/opt/vq/Finished_Projects/", [&](std::string& name, int& size) {
        PreferencesFile dialog;
        ASSERT_TRUE(createPreferences(dialog, dialogFile));
        selectGroup(dialog, "Dialog");
        writeInteger(dialog, "Wahl", 1);
        ASSERT_TRUE(closePreferences(dialog));
        name = "DejaVu Sans";
        size = 12;
    }));
    // The content is constant apart from the two folder paths passed in and the font name and size
    // returned by the callback.
    EXPECT_EQ(readTextFile(file), bom + lines(R"(|
; Einstellungen Vorquill|
; |
; ########################################|
; ########  Fenster   ####################|
[Fenster Main]|
; Position Hauptfenster|
Anfang_x = 0|
Anfang_y = 0|
Position = 1|
; Farben Grid|
Grid_Rot = 0|
Grid_Gruen = 0|
Grid_Blau = 255|
; Mausposition Grid oder absolut|
Mausposition = 1|
; |
[Fenster Alle Objekte]|
Anfang_x = 100|
Anfang_y = 100|
Position = 1|
[Fenster Linien]|
Anfang_x = 100|
Anfang_y = 100|
Position = 1|
Grid = 10|
Freihand = 0|
Punktierung = 0|
Punktart = PunktPunkt|
[Fenster Rechteck]|
Anfang_x = 100|
Anfang_y = 100|
Position = 1|
Grid = 10|
Punktierung = 0|
Punktart = PunktPunkt|
[Fenster Text]|
Anfang_x = 100|
Anfang_y = 100|
Position = 1|
Grid = 5|
Richtung = horizontal|
Schriftgroesse = 12|
Schriftart = DejaVu Sans|
; |
; ########################################|
[Projekt]|
Letztes Projekt laden = 1|
Speichern fragen = 1|
; |
Rescent1 = |
Rescent2 = |
Rescent3 = |
Rescent4 = |
Rescent5 = |
Rescent_sist = |
; |
Pfad_Projekt = /opt/vq/Projects/|
Pfad_Projekt_fertig = /opt/vq/Finished_Projects/|
Pfad_relativ = 1|
; |
Ausgabeformat = bmp|
; |
; ########################################|
[Zeichner]|
Zeichner1 = Kein Eintrag|
)"));
    EXPECT_EQ(preferenceValues.mouseInGridUnits, 1);
    EXPECT_EQ(preferenceValues.askBeforeSave, 1);
    EXPECT_EQ(preferenceValues.mainWindowX, 0);
    // The dialog's own record wrote only to its own file.
    EXPECT_EQ(readTextFile(dialogFile), bom + "\n[Dialog]\nWahl = 1\n");

    // A file that cannot be created is told before the font is asked for.
    removeTree(root + "Data");
    int fontQuestions = 0;
    EXPECT_FALSE(writeFirstRunPreferences("/a/", "/b/", [&](std::string&, int&) { ++fontQuestions; }));
    EXPECT_EQ(fontQuestions, 0);
}

// Runs the start-up reading on `content` with the working directory at `cwd`.
class StartupPreferencesTest : public PreferencesTest {
protected:
    // Start-up reading resolves relative folders against the working directory, which run changes;
    // TearDown restores it so later tests start where they began.
    std::string savedCwd;
    void SetUp() override {
        PreferencesTest::SetUp();
        // getcwd returns null when the path does not fit in 4096 bytes, which fails SetUp.
        char buf[4096];
        ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
        savedCwd = buf;
    }
    void TearDown() override {
        if (::chdir(savedCwd.c_str()) != 0) ADD_FAILURE() << "cannot restore working directory";
        PreferencesTest::TearDown();
    }
    void run(const std::string& content, const std::string& cwd) {
        writeTextFile(file, content);
        ASSERT_EQ(::chdir(cwd.c_str()), 0);
        ASSERT_TRUE(openPreferences(pf));
        // Reading happens before closing, so any folder corrections it writes reach the file on
        // close.
        readStartupPreferences(pf);
        ASSERT_TRUE(closePreferences(pf));
    }
};

// The relative projects folder exists below the working directory, so both folders are kept and
// "meine" gains a trailing slash. The CRLF file without a BOM comes back byte for byte, which
// shows nothing was written.
TEST_F(StartupPreferencesTest, RelativeFolderThatExistsStaysAndNothingIsWritten) {
    const std::string work = makeTempFolder();
    ASSERT_EQ(::mkdir((work + "meine").c_str(), 0755), 0);
    const std::string content = "[Fenster Main]\r\nPosition = 1\r\nAnfang_x = 40\r\nAnfang_y = 60\r\n"
                                "Mausposition = 0\r\n[Projekt]\r\nSpeichern fragen = 0\r\n"
                                "Pfad_relativ = 0\r\nPfad_Projekt = meine\r\nPfad_Projekt_fertig = fertig/\r\n"
                                "Rescent1 = /x.vql\r\n";
    run(content, work);
    removeTree(work);
    EXPECT_EQ(readTextFile(file), content);
    EXPECT_EQ(shell.projectsFolder, "meine/");
    EXPECT_EQ(shell.finishedFolder, "fertig/");
    EXPECT_EQ(preferenceValues.mainWindowX, 40);
    EXPECT_EQ(preferenceValues.mainWindowY, 60);
    EXPECT_EQ(preferenceValues.mouseInGridUnits, 0);
    EXPECT_EQ(preferenceValues.askBeforeSave, 0);
}

TEST_F(StartupPreferencesTest, MissingRelativeFolderSwitchesToAbsoluteFolders) {
    // Nothing but an empty main group: every default applies, and the default
    // "Projects/" does not exist below the working directory.
    run(bom + "\n[Fenster Main]\nAnfang_x = 40\n", root + "Data");
    // With Position missing it defaults to 0, so Anfang_x = 40 is not used and x becomes 0.
    EXPECT_EQ(preferenceValues.mainWindowX, 0) << "Position defaults to 0";
    EXPECT_EQ(preferenceValues.mouseInGridUnits, 1);
    EXPECT_EQ(preferenceValues.askBeforeSave, 1);
    // Projects/ is missing below Data, so both folders become absolute paths under root, the
    // folder resetShell was given.
    EXPECT_EQ(shell.projectsFolder, root + "Projects/");
    EXPECT_EQ(shell.finishedFolder, root + "Finished_Projects/");
    // The corrected folders and the empty recents go into a new [Projekt] group after the existing
    // lines.
    EXPECT_EQ(readTextFile(file), bom + "\n[Fenster Main]\nAnfang_x = 40\n[Projekt]\nPfad_relativ = 1\n"
                                        "Pfad_Projekt = " + root + "Projects/\n"
                                        "Pfad_Projekt_fertig = " + root + "Finished_Projects/\n"
                                        "Rescent1 = \nRescent2 = \nRescent3 = \nRescent4 = \nRescent5 = \n"
                                        "Rescent_sist = \n");
}

// Folders stored for another place are replaced by ones under root. Every recent in the file is
// emptied in place, and the missing Rescent4 and Rescent5 are added at the group's end.
TEST_F(StartupPreferencesTest, MovedProgramFolderRewritesBothFoldersAndClearsRecents) {
    const std::string before = lines(R"([Projekt]|
Pfad_relativ = 1|
Rescent1 = /alt/Projects/a.vql|
Rescent3 = /alt/Projects/c.vql|
Rescent_sist = /alt/Projects/a.vql|
Pfad_Projekt = /alt/Projects/|
Pfad_Projekt_fertig = /alt/Finished_Projects/|
Rescent2 = /alt/Projects/b.vql|
)");
    run(before, root);
    EXPECT_EQ(shell.projectsFolder, root + "Projects/");
    EXPECT_EQ(shell.finishedFolder, root + "Finished_Projects/");
    EXPECT_EQ(readTextFile(file), bom + lines(R"(|
[Projekt]|
Pfad_relativ = 1|
Rescent1 = |
Rescent3 = |
Rescent_sist = |
Pfad_Projekt = )" + root + R"(Projects/|
Pfad_Projekt_fertig = )" + root + R"(Finished_Projects/|
Rescent2 = |
Rescent4 = |
Rescent5 = |
)"));

    // Started again from the same place: the folders fit, nothing is written.
    const std::string settled = readTextFile(file);
    run(settled, root);
    EXPECT_EQ(readTextFile(file), settled);
}

}  // namespace
