// Project slots, element insertion and numbering, the hit map's bounds.
#include <gtest/gtest.h>

#include "model/model.h"
#include "project/edits.h"
#include "base/events.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Each test starts with slot 2 active, one open project, and the shown page "1" of "3". SetUp and
// TearDown both call resetModel and clearListeners, so globals and listeners set by one test do
// not reach the next.
struct ModelTest : ::testing::Test {
    void SetUp() override {
        resetModel();
        clearListeners();
        activeSlot = 2;
        openProjectCount = 1;
        projectSlots[2].name = "Anlage";
        projectSlots[2].currentPage = "1";
        projectSlots[2].pageCount = "3";
    }
    void TearDown() override {
        clearListeners();
        resetModel();
    }
    // Fills only page, number, name and kind "Punkt"; every other field keeps DrawingElement's
    // defaults.
    static DrawingElement element(int32_t page, int32_t number, const std::string& catalogName) {
        DrawingElement e;
        e.page = page;
        e.number = number;
        e.catalogName = catalogName;
        e.kind = "Punkt";
        return e;
    }
    // Argument order, as the next test shows: name, kind, variant, x1, y1, x2, y2, three strings,
    // then sizeOrLibrary. Returns the number given to the new element, or 0 when no project is
    // active.
    static int32_t insertNamed(const std::string& catalogName, int32_t x = 0) {
        return insertElement(catalogName, "Punkt", 1, x, 0, 0, 0, "10", "", "", "");
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const DrawingElement& e : activeList()) out.push_back(e.catalogName);
        return out;
    }
};

}  // namespace

// Page 1 holds numbers 1, 2 and 4. The first insert fills the gap with 3. The second finds 1 to 4
// taken and gets 5. Page 2's number 3 is not counted, because only the shown page's numbers are
// looked at.
TEST_F(ModelTest, InsertTakesTheSmallestFreeNumberOfThePage) {
    activeList() = {element(1, 1, "a"), element(1, 2, "a"), element(1, 4, "a"), element(2, 3, "a")};
    EXPECT_EQ(insertNamed("a"), 3);
    EXPECT_EQ(insertNamed("a"), 5);

    projectSlots[2].currentPage = "3";  // empty page
    EXPECT_EQ(insertNamed("a"), 1);
    EXPECT_EQ(activeList().back().page, 3);

    projectSlots[2].currentPage = "2";  // only number 3 used there
    // Page 2 holds only 3, so the inserts there get 1, then 2, then skip 3 and get 4.
    EXPECT_EQ(insertNamed("a"), 1);
    EXPECT_EQ(insertNamed("a"), 2);
    EXPECT_EQ(insertNamed("a"), 4);
}

// The page comes from currentPage "2", not from any argument. elementLists[1] staying empty shows
// that the insert wrote only into the active slot's list.
TEST_F(ModelTest, InsertStoresEveryFieldOnTheShownPage) {
    projectSlots[2].currentPage = "2";
    int32_t n = insertElement("Widerstand", "R1", 3, 10, 20, 30, 40, "", "", "", "norm");
    ASSERT_EQ(activeList().size(), 1u);
    const DrawingElement& e = activeList()[0];
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e.page, 2);
    EXPECT_EQ(e.number, 1);
    EXPECT_EQ(e.catalogName, "Widerstand");
    EXPECT_EQ(e.kind, "R1");
    EXPECT_EQ(e.variant, 3);
    EXPECT_EQ(e.x1, 10);
    EXPECT_EQ(e.y1, 20);
    EXPECT_EQ(e.x2, 30);
    EXPECT_EQ(e.y2, 40);
    EXPECT_EQ(e.sizeOrLibrary, "norm");
    EXPECT_TRUE(elementLists[1].empty());
}

// Names are compared without regard to case. Names equal in that sense keep their insertion order:
// "linie" came before "Linie", so it stays first. "LinieX" is longer, so it follows both.
TEST_F(ModelTest, InsertSortsByNameWithoutRegardToCase) {
    insertNamed("Text");
    insertNamed("Rechteck");
    insertNamed("Linie");
    EXPECT_EQ(names(), (std::vector<std::string>{"Linie", "Rechteck", "Text"}));

    // resetModel clears the slot data, so the active slot and the shown page are set again by
    // hand.
    resetModel();
    activeSlot = 2;
    projectSlots[2].currentPage = "1";
    insertNamed("text");
    insertNamed("RECHTECK");
    insertNamed("linie");
    insertNamed("Linie");
    insertNamed("LinieX");
    EXPECT_EQ(names(), (std::vector<std::string>{"linie", "Linie", "LinieX", "RECHTECK", "text"}));
}

TEST_F(ModelTest, EqualNamesKeepTheirOrderAlsoInAnUnsortedList) {
    // A list loaded from a file is in file order; the insert sorts it whole.
    activeList() = {element(1, 1, "Text"), element(1, 2, "linie"), element(1, 3, "Linie"), element(1, 4, "Abc")};
    // The x1 value of 100 marks this "Text" element so its move to the end can be checked.
    activeList()[0].x1 = 100;
    insertNamed("LINIE", 7);
    // The whole list is stably re-sorted. "linie" and "Linie" keep their file order (numbers 2 and
    // 3), and the new "LINIE" follows them. Page 1 held 1 to 4, so the new element gets 5.
    ASSERT_EQ(names(), (std::vector<std::string>{"Abc", "linie", "Linie", "LINIE", "Text"}));
    EXPECT_EQ(activeList()[1].number, 2);
    EXPECT_EQ(activeList()[2].number, 3);
    EXPECT_EQ(activeList()[3].x1, 7);
    EXPECT_EQ(activeList()[3].number, 5);
    EXPECT_EQ(activeList()[4].x1, 100);
}

// Replacing an element gives exactly the list that erasing it and inserting
// the new one gives: the same order, the same numbers, the same fields.
TEST_F(ModelTest, ReplacingIsEraseThenInsert) {
    // Several names differ only in case, which forces ties that the stable order must settle.
    const char* pool[] = {"Lampe", "lampe", "Diode", "Relais", "diode", "Zähler", "A", "relais"};
    unsigned seed = 7;
    // A linear congruential generator with a fixed seed makes all 300 rounds repeat identically.
    // It drops the low 8 bits before taking the modulo.
    auto next = [&seed](unsigned n) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % n; };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        ElementList start;
        const unsigned count = 1 + next(12);
        for (unsigned i = 0; i < count; ++i) {
            // Pages 1 to 2 and numbers 1 to 6 are drawn at random, so duplicate numbers and names
            // are possible.
            DrawingElement e = element(1 + int32_t(next(2)), 1 + int32_t(next(6)), pool[next(8)]);
            e.x1 = int32_t(i);  // tells equal names apart
            start.push_back(e);
        }
        // Most rounds keep the list in order, as every insert does; some start unsorted.
        if (round % 4 != 0)
            std::stable_sort(start.begin(), start.end(), [](const DrawingElement& a, const DrawingElement& b) {
                return catalogNameLess(a.catalogName, b.catalogName);
            });
        const size_t victim = next(count);
        const std::string name = pool[next(8)];

        // The reference path erases the victim, then inserts normally. Its list and returned
        // number are what the replacing call must reproduce.
        activeList() = start;
        activeList().erase(activeList().begin() + long(victim));
        const int32_t wantNumber = insertElement(name, "Punkt", 1, 999, 0, 0, 0, "", "", "", "");
        const ElementList want = activeList();

        activeList() = start;
        // Same start list, plus a trailing index that asks insertElement to replace that element.
        // Comparing x1 tells apart elements whose names are equal.
        EXPECT_EQ(insertElement(name, "Punkt", 1, 999, 0, 0, 0, "", "", "", "", victim), wantNumber);
        ASSERT_EQ(activeList().size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(activeList()[i].catalogName, want[i].catalogName) << i;
            EXPECT_EQ(activeList()[i].x1, want[i].x1) << i;
            EXPECT_EQ(activeList()[i].number, want[i].number) << i;
            EXPECT_EQ(activeList()[i].page, want[i].page) << i;
        }
    }
}

// Slot 0 means no project. The insert returns 0, and no slot's list gains anything, slot 2's
// included.
TEST_F(ModelTest, InsertWithoutAProjectDoesNothing) {
    activeSlot = 0;
    EXPECT_EQ(insertNamed("Linie"), 0);
    for (const ElementList& l : elementLists) EXPECT_TRUE(l.empty());
}

// Only page-1 elements are renumbered, 1 upward in list order: 7 becomes 1, 3 becomes 2 and 5
// becomes 3. Page 2's 9 is left alone.
TEST_F(ModelTest, RenumberTouchesOnlyTheShownPage) {
    activeList() = {element(1, 7, "a"), element(2, 9, "a"), element(1, 3, "a"), element(1, 5, "a"), element(22, 4, "a")};
    renumberPage();
    std::vector<int32_t> numbers;
    for (const DrawingElement& e : activeList()) numbers.push_back(e.number);
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 9, 2, 3, 4}));

    projectSlots[2].currentPage = "02";  // not the text form of any page
    // No element's page matches "02", so every number stays as it was.
    renumberPage();
    numbers.clear();
    for (const DrawingElement& e : activeList()) numbers.push_back(e.number);
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 9, 2, 3, 4}));
}

// pageMatches needs the page's decimal text to match character by character. pageNumberValue
// parses leniently instead: it skips leading spaces, stops at the first non-digit, gives 0 when
// there are no digits, and clamps to the int32 limits.
TEST_F(ModelTest, PageTextsCompareCharacterByCharacter) {
    EXPECT_TRUE(pageMatches(2, "2"));
    EXPECT_TRUE(pageMatches(-4, "-4"));
    EXPECT_TRUE(pageMatches(INT32_MIN, "-2147483648"));
    EXPECT_FALSE(pageMatches(2, "02"));
    EXPECT_FALSE(pageMatches(2, " 2"));
    EXPECT_FALSE(pageMatches(2, ""));
    EXPECT_EQ(pageNumberValue(" 12abc"), 12);
    EXPECT_EQ(pageNumberValue("-3"), -3);
    EXPECT_EQ(pageNumberValue("x"), 0);
    EXPECT_EQ(pageNumberValue("99999999999999999999"), INT32_MAX);
    EXPECT_EQ(pageNumberValue("-99999999999999999999"), INT32_MIN);
    // The prepared test answers as the text comparison does, for every text and page.
    for (const char* text : {"2", "-4", "-2147483648", "2147483647", "02", " 2", "", "+2", "2 ", "-0", "0", "x",
                             "99999999999", "3"}) {
        // The key is prepared once per text. The inner loop checks that it agrees with the string
        // comparison for each page, including "+2", "-0" and out-of-range text.
        const PageKey key = pageKeyOf(text);
        for (int32_t page : {2, -4, 0, 3, INT32_MIN, INT32_MAX})
            EXPECT_EQ(pageMatches(page, key), pageMatches(page, std::string(text))) << text << " " << page;
    }
}

TEST_F(ModelTest, HitMapSetKeepsToTheInnerCells) {
    // hitMapSet stores only inside the border. Column 0, row 0, x 1080 and y 774 are refused, as
    // are negatives and values beyond the int range. Counting the nonzero cells proves that
    // nothing else was written.
    struct { long long x, y; bool stored; } cases[] = {
        {0, 5, false}, {1080, 5, false}, {5, 774, false}, {5, 0, false}, {-1, 5, false},
        {LLONG_MAX, 5, false}, {5, INT32_MIN, false}, {1, 1, true}, {1079, 773, true}, {540, 300, true},
    };
    for (auto& c : cases) {
        clearHitMap();
        hitMapSet(c.x, c.y, 7);
        int stored = 0;
        for (int y = 0; y < hitMapHeight; ++y)
            for (int x = 0; x < hitMapWidth; ++x) stored += hitMapCells[y][x] != 0;
        EXPECT_EQ(stored, c.stored ? 1 : 0) << c.x << "," << c.y;
        if (c.stored) {
            EXPECT_EQ(hitMapGet(c.x, c.y), 7);
        }
    }
}

// Unlike hitMapSet, hitMapWrite reaches the edge cells (0,0) and (1080,774) but drops anything
// outside the map. A sum of 4 + 5 = 9 shows that none of the three writes of 6 landed.
TEST_F(ModelTest, ToolWritesReachEveryCellAndNothingBeyond) {
    clearHitMap();
    hitMapWrite(0, 0, 4);
    hitMapWrite(1080, 774, 5);
    hitMapWrite(-1, 0, 6);
    hitMapWrite(1081, 3, 6);
    hitMapWrite(3, 775, 6);
    EXPECT_EQ(hitMapGet(0, 0), 4);
    EXPECT_EQ(hitMapGet(1080, 774), 5);
    EXPECT_EQ(hitMapGet(-1, 0), 0);
    EXPECT_EQ(hitMapGet(1081, 3), 0);
    long long sum = 0;
    for (int y = 0; y < hitMapHeight; ++y)
        for (int x = 0; x < hitMapWidth; ++x) sum += hitMapCells[y][x];
    EXPECT_EQ(sum, 9);
}

TEST_F(ModelTest, BoxWritesClipLikeSingleCells) {
    clearHitMap();
    // The corners are normalised and then clipped like single cells. x from 1078 to INT32_MAX
    // becomes 1078..1079, and y from -5 to 772 becomes 1..772.
    hitMapSetBox(1078, 772, INT32_MAX, -5, 3);  // corners in any order, far outside
    // The scan reaches one cell past each map edge, so writes outside the clip would be seen.
    for (long long y = -1; y <= 775; ++y)
        for (long long x = 1070; x <= 1081; ++x) {
            bool inside = x >= 1078 && x <= 1079 && y >= 1 && y <= 772;
            ASSERT_EQ(hitMapGet(x, y), inside ? 3 : 0) << x << "," << y;
        }
    clearHitMap();
    EXPECT_EQ(hitMapGet(1079, 1), 0);
}

TEST_F(ModelTest, MarkModifiedFlagsTheActiveSlotAndCallsTheHook) {
    // static, so the captureless lambda given to listen can reach it.
    static int calls;
    calls = 0;
    markModified();  // nobody listening: only the flag
    EXPECT_EQ(modifiedFlags[2], 1);
    modifiedFlags[2] = 0;
    // markModified sets the active slot's flag and raises ProjectModified to listeners. With slot
    // 0 active, it does neither.
    listen(CoreEvent::ProjectModified, [] { ++calls; });
    markModified();
    EXPECT_EQ(modifiedFlags[2], 1);
    EXPECT_EQ(modifiedFlags[1] + modifiedFlags[3] + modifiedFlags[4] + modifiedFlags[5], 0);
    EXPECT_EQ(calls, 1);

    activeSlot = 0;
    markModified();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(modifiedFlags[0], 0);
}

TEST_F(ModelTest, NoActiveProjectAnswersWithTheEmptySlot) {
    // For slot 0, activeRecord and activeList answer with an empty record and an empty list
    // instead of a project's data.
    activeSlot = 0;
    EXPECT_TRUE(activeRecord().name.empty());
    EXPECT_TRUE(activeList().empty());
    activeSlot = 9;  // damaged value: still safe
    EXPECT_TRUE(activeRecord().name.empty());
    activeSlot = 2;
    EXPECT_EQ(activeRecord().name, "Anlage");
}

TEST_F(ModelTest, ResetReturnsToTheStartUpState) {
    insertNamed("Linie");
    hitMapWrite(3, 3, 1);
    modifiedFlags[2] = 1;
    // resetModel clears the active slot, the project count, the flags, the hit map, the element
    // lists and the slot records in one call.
    resetModel();
    EXPECT_EQ(activeSlot, 0);
    EXPECT_EQ(openProjectCount, 0);
    EXPECT_EQ(modifiedFlags[2], 0);
    EXPECT_EQ(hitMapGet(3, 3), 0);
    EXPECT_TRUE(elementLists[2].empty());
    EXPECT_TRUE(projectSlots[2].name.empty());
}
