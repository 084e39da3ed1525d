/*
 * Checks the preference key table and its reader-default aliases for consistency, then checks them
 * against the preferences record: missing keys read as each row's fallback, every first-run value
 * reads back as written, and each window's place row stores and restores a position. The fixture
 * gives every test a fresh temporary root holding a Data folder and resets the shell paths and the
 * fake UI. Afterwards it closes the record and deletes the tree, so no test sees another's file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sys/stat.h>

#include "base/casefold.h"
#include "base/shell.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"
#include "fake_ui.h"
#include "test_env.h"

namespace {

class PrefKeysTest : public ::testing::Test {
protected:
    std::string root;
    PreferencesFile pf;

    void SetUp() override {
        root = makeTempFolder();
        resetShell(root);
        resetFakeUi();
        // The preferences file lies inside Data, so the record cannot be opened or written until
        // this folder exists.
        ASSERT_EQ(::mkdir((root + "Data").c_str(), 0755), 0);
    }
    void TearDown() override {
        closePreferences(pf);
        removeTree(root);
    }
};

// Label for SCOPED_TRACE, so a failure names its row: group "Projekt" and key "Rescent1" give
// "Projekt/Rescent1".
std::string where(const PrefKey& row) { return std::string(row.group) + "/" + row.key; }

// True only when strtoll consumes the whole text in base 10 without a range error. "12" and "-3"
// pass; "12abc" stops at 'a' and fails; "99999999999999999999" sets ERANGE and fails; null and
// empty text fail.
bool wholeNumber(const char* text) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll sets errno only on failure, so it is cleared first or an earlier error would be
    // taken for this one.
    errno = 0;
    std::strtoll(text, &end, 10);
    return errno == 0 && *end == '\0';
}

// The numbers a key takes: 0 alone for a plain key, 1..count for a numbered one.
std::vector<int> numbersOf(const PrefKey& row) {
    if (row.count == 0) return {0};
    std::vector<int> ns;
    for (int n = 1; n <= row.count; ++n) ns.push_back(n);
    return ns;
}

TEST_F(PrefKeysTest, EveryKeyHasOneRowAndEveryReaderDefaultNamesOne) {
    std::set<std::string> seen;
    for (const PrefKey* row : prefKeyTable()) {
        SCOPED_TRACE(where(*row));
        // Keys are compared after case folding because lookups ignore case. insert returns false
        // when a row with the same folded group and key was already seen.
        EXPECT_TRUE(seen.insert(foldCase(row->group) + "/" + foldCase(row->key)).second) << "a second row";
        ASSERT_NE(row->fallback, nullptr);
        // A row has firstRun text exactly when its source is Value; the other sources take their
        // value from the folders and font given to writeFirstRunPreferences.
        EXPECT_EQ(row->firstRun != nullptr, row->source == FirstRunSource::Value);
        if (row->type == PrefType::Integer) {
            EXPECT_TRUE(wholeNumber(row->fallback)) << row->fallback;
            if (row->firstRun) {
                EXPECT_TRUE(wholeNumber(row->firstRun)) << row->firstRun;
            }
        }
    }
    // Each reader default must name an existing row (folded match), share its type and count,
    // carry no first-run source, and have a fallback that differs from that row's.
    for (const PrefKey* alias : prefReaderDefaults()) {
        SCOPED_TRACE(where(*alias));
        const PrefKey* own = nullptr;
        for (const PrefKey* row : prefKeyTable())
            if (foldCase(row->group) == foldCase(alias->group) && foldCase(row->key) == foldCase(alias->key)) own = row;
        ASSERT_NE(own, nullptr) << "a reader default of a key the table does not have";
        EXPECT_EQ(alias->type, own->type);
        EXPECT_EQ(alias->count, own->count);
        EXPECT_EQ(alias->source, FirstRunSource::None) << "a first run writes each key once, from its own row";
        ASSERT_NE(alias->fallback, nullptr);
        EXPECT_NE(std::string(alias->fallback), own->fallback) << "a reader default equal to the key's own is no exception";
        if (alias->type == PrefType::Integer) {
            EXPECT_TRUE(wholeNumber(alias->fallback)) << alias->fallback;
        }
    }
}

TEST_F(PrefKeysTest, AMissingKeyReadsAsTheRowsDefault) {
    // An empty file and a file that cannot be read both lack every key.
    writeTextFile(shell.preferencesFile, "");
    ASSERT_TRUE(openPreferences(pf));
    PreferencesFile closed;
    std::vector<const PrefKey*> rows = prefKeyTable();
    // The aliases are read too, so each must yield its own fallback rather than its row's.
    rows.insert(rows.end(), prefReaderDefaults().begin(), prefReaderDefaults().end());
    for (PreferencesFile* file : {&pf, &closed}) {
        for (const PrefKey* row : rows) {
            SCOPED_TRACE(where(*row));
            for (int n : numbersOf(*row)) {
                if (row->type == PrefType::Integer) {
                    // The expected number comes from the fallback text itself, which the first
                    // test requires to be a whole number: fallback "10" must read as 10.
                    EXPECT_EQ(readPref(*file, *row, n), std::strtoll(row->fallback, nullptr, 10));
                } else {
                    EXPECT_EQ(readPrefText(*file, *row, n), row->fallback);
                }
            }
        }
    }
}

TEST_F(PrefKeysTest, EveryFirstRunValueReadsBackAsWritten) {
    const std::string projects = root + "Projects/", finished = root + "Finished_Projects/";
    // The callback supplies the font name and size that FontName and FontSize rows must then hold.
    ASSERT_TRUE(writeFirstRunPreferences(projects, finished, [](std::string& name, int& size) {
        name = "DejaVu Sans";
        size = 12;
    }));
    ASSERT_TRUE(openPreferences(pf));
    int written = 0;
    for (const PrefKey* row : prefKeyTable()) {
        SCOPED_TRACE(where(*row));
        std::string expected;
        switch (row->source) {
        case FirstRunSource::None: continue;
        case FirstRunSource::Value: expected = row->firstRun; break;
        case FirstRunSource::ProjectsFolder: expected = projects; break;
        case FirstRunSource::FinishedFolder: expected = finished; break;
        case FirstRunSource::FontName: expected = "DejaVu Sans"; break;
        case FirstRunSource::FontSize: expected = "12"; break;
        }
        for (int n : numbersOf(*row)) {
            ++written;
            // A sentinel default tells a written key from a missing one.
            EXPECT_EQ(readPrefTextOr(pf, *row, "\x01missing", n), expected) << prefKeyName(*row, n);
            if (row->type == PrefType::Integer) {
                // The integer reader must agree with the written text: "12" has to parse to 12 and
                // print back as "12".
                EXPECT_EQ(std::to_string(readPref(pf, *row, n)), expected);
            }
        }
    }
    // Guards against a table in which no row has a first-run source, which would let the loop pass
    // without checking anything.
    EXPECT_GT(written, 0);
    // What the run keeps from a first run is what the file then holds.
    EXPECT_EQ(preferenceValues.mainWindowX, readPref(pf, pref::mainX));
    EXPECT_EQ(preferenceValues.mainWindowY, readPref(pf, pref::mainY));
    EXPECT_EQ(preferenceValues.mouseInGridUnits, readPref(pf, pref::mouseInGridUnits));
    EXPECT_EQ(preferenceValues.askBeforeSave, readPref(pf, pref::askBeforeSave));
}

// Each WindowPlace value from 0 to Count-1 must have a row whose id matches it, whose x, y and
// remembered keys share one group, and whose group no other window uses.
TEST_F(PrefKeysTest, EveryWindowHasOnePlaceRowInOneGroup) {
    std::set<std::string> groups;
    for (int k = 0; k < int(WindowPlace::Count); ++k) {
        const WindowPlaceRow& row = windowPlaceRow(WindowPlace(k));
        SCOPED_TRACE(row.x.group);
        EXPECT_EQ(int(row.id), k);
        EXPECT_STREQ(row.y.group, row.x.group);
        EXPECT_STREQ(row.remembered.group, row.x.group);
        // Two windows sharing a group would share their x, y and remembered keys.
        EXPECT_TRUE(groups.insert(row.x.group).second) << "two windows share a group";
        for (const PrefKey* key : {&row.x, &row.y, &row.remembered}) EXPECT_EQ(key->type, PrefType::Integer);
    }
}

TEST_F(PrefKeysTest, AStoredPlaceIsWhereTheWindowOpensWhileItIsRemembered) {
    writeTextFile(shell.preferencesFile, "");
    ASSERT_TRUE(openPreferences(pf));
    for (int k = 0; k < int(WindowPlace::Count); ++k) {
        const WindowPlace which = WindowPlace(k);
        const WindowPlaceRow& row = windowPlaceRow(which);
        SCOPED_TRACE(row.x.group);
        // The offset keeps each window's numbers distinct: window 2 stores 302 and 42.
        storeWindowPlace(pf, which, 300 + k, 40 + k);
        writePref(pf, row.remembered, 1);
        StoredPlace place = loadWindowPlace(pf, which);
        EXPECT_EQ(place.remembered, 1);
        EXPECT_EQ(place.x, 300 + k);
        EXPECT_EQ(place.y, 40 + k);
        // The stored coordinates stay in the file, yet with the flag at 0 loadWindowPlace returns
        // the row's unremembered position instead.
        writePref(pf, row.remembered, 0);
        place = loadWindowPlace(pf, which);
        EXPECT_EQ(place.remembered, 0);
        EXPECT_EQ(place.x, row.unrememberedX);
        EXPECT_EQ(place.y, row.unrememberedY);
    }
}

}  // namespace
