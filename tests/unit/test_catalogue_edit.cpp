// The catalogue, favourites and text history edits of the settings dialog,
// driven through the pop-up commands, the drag and drop procedures and the
// scripted input dialog, against a fresh program folder and its database.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/settings_dialog.h"
#include "base/command_ids.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "library/catalogue.h"
#include "library/catalogue_edit.h"
#include "test_env.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A list written as "F name level" for a folder and "S name level" for a
// symbol (whose file is the name, in library "original"). The four built-in
// entries follow at level 0, as in the shipped catalogue.
std::vector<CatalogueEntry> listOf(const std::vector<std::string>& rows) {
    // Each row is split on whitespace by a string stream, so names here never hold spaces; the
    // third field is read straight into the level, and the four built-in entries get only their
    // name and file set.
    std::vector<CatalogueEntry> list;
    for (const std::string& r : rows) {
        std::istringstream in(r);
        std::string kind, name;
        CatalogueEntry e;
        in >> kind >> name >> e.Ebene;
        e.Bezeichnung = name;
        // Only the row kind sets the folder flag: "F" gives 1, while "S" and any other letter give
        // 0.
        e.Ordner = kind == "F" ? 1 : 0;
        if (kind == "S") {
            e.Datei = name;
            e.Library = "original";
        }
        list.push_back(e);
    }
    // These four are appended after the rows of every list, so a list built here always ends with
    // the built-in entries, as the tests that move entries to the end expect.
    for (const char* b : {"Linie", "Rechteck", "Punkt", "Text"}) {
        CatalogueEntry e;
        e.Bezeichnung = e.Datei = b;
        list.push_back(e);
    }
    return list;
}

// Turns entries back into the "F name level" form of listOf, so a failing comparison prints
// readable rows; file and library are not compared, only kind, name and level.
std::vector<std::string> rowsOf(const std::vector<CatalogueEntry>& list) {
    std::vector<std::string> rows;
    for (const CatalogueEntry& e : list)
        rows.push_back(std::string(e.Ordner == 1 ? "F " : "S ") + e.Bezeichnung + " " + std::to_string(e.Ebene));
    return rows;
}

// Counts positions over the non-built-in entries only, in the order of the global list. For "F A
// 0", "S a1 1" and the built-ins, rowOf("a1") is 1. A name that is not there, such as the empty
// string, gives -1.
int rowOf(const std::string& name) {
    int row = 0;
    for (const CatalogueEntry& e : catalogueEntries) {
        if (isBuiltInKind(e.Datei)) continue;
        if (e.Bezeichnung == name) return row;
        ++row;
    }
    return -1;
}

// Each test gets its own program folder and opens the settings dialog through the command, so the
// dialog's working copy exists before any edit is dispatched.
struct CatalogueEditing : ::testing::Test {
    FileFailure failure;  // what a catalogue step that failed told
    std::string dir;
    void SetUp() override {
        dir = startFreshProgram();
        dispatchCommand(cmdSettings);
        ASSERT_TRUE(settingsDialog.frame.exists);
    }
    void TearDown() override { removeTree(dir); }
    // Selection is by name through rowOf, so it keeps pointing at the right row even though
    // built-in entries are skipped.
    static void select(const std::string& name) { settingsDialog.selectedCatalogueRow = rowOf(name); }
};

// One edit: a starting tree, what the user does, and the tree afterwards
// (the same as before for a refused edit, which shows its message instead).
struct EditCase {
    const char* what;
    std::vector<std::string> before;
    std::function<void()> act;
    std::vector<std::string> after;
    int messageTitle;   // language entry of the refusal's title; 0 for an edit that goes through
    int messageText;
};

// The selection is set again between the two commands, because the mark takes the row selected at
// mark time and the move takes the row selected at move time.
void markAndMove(const std::string& mark, const std::string& target) {
    settingsDialog.selectedCatalogueRow = rowOf(mark);
    dispatchCommand(cmdMarkForMove);
    settingsDialog.selectedCatalogueRow = rowOf(target);
    dispatchCommand(cmdMoveHere);
}
// The answer is queued before the command runs, because the scripted input dialog hands out queued
// answers when the command asks; an empty answer is taken as a cancelled input.
void withInput(const std::string& text, const std::string& on, CommandId id) {
    fakeUi.inputAnswers.push_back(text);
    settingsDialog.selectedCatalogueRow = rowOf(on);
    dispatchCommand(id);
}
void removeRow(const std::string& name) {
    settingsDialog.selectedCatalogueRow = rowOf(name);
    dispatchCommand(cmdDeleteFolder);
}

// All cases run in one dialog session, so the loop below resets the dialog and the fake interface
// before each case.
TEST_F(CatalogueEditing, EachEditGivesItsTreeOrItsMessage) {
    const std::vector<EditCase> cases = {
        {"nested folder with two children onto a symbol at level 1",
         {"F A 0", "S s1 1", "F B 1", "F C 2", "S c1 3", "S c2 3", "S s2 1"},
         [] { markAndMove("C", "s1"); },
         {"F A 0", "S s1 1", "F C 1", "S c1 2", "S c2 2", "F B 1", "S s2 1"}, 0, 0},
        {"symbol at level 0 onto a folder at level 1 becomes its first child",
         {"S top 0", "F A 0", "F B 1", "S b1 2"},
         [] { markAndMove("top", "B"); },
         {"F A 0", "F B 1", "S top 2", "S b1 2"}, 0, 0},
        {"top-level folder onto a top-level folder follows the whole of it",
         {"F A 0", "S a1 1", "F B 0", "S b1 1", "F C 0"},
         [] { markAndMove("A", "B"); },
         {"F B 0", "S b1 1", "F A 0", "S a1 1", "F C 0"}, 0, 0},
        {"top-level folder onto the last top-level folder stays before the built-in entries",
         {"F A 0", "S a1 1", "F B 0", "S b1 1"},
         [] { markAndMove("A", "B"); },
         {"F B 0", "S b1 1", "F A 0", "S a1 1"}, 0, 0},
        {"top-level folder onto a nested folder becomes its sibling before its subtree",
         {"F A 0", "S a1 1", "F B 0", "F B1 1", "S x 2"},
         [] { markAndMove("A", "B1"); },
         {"F B 0", "F B1 1", "F A 1", "S a1 2", "S x 2"}, 0, 0},
        {"nested folder onto a folder becomes its first child",
         {"F A 0", "F A1 1", "S y 2", "F B 0", "S b 1"},
         [] { markAndMove("A1", "B"); },
         {"F A 0", "F B 0", "F A1 1", "S y 2", "S b 1"}, 0, 0},
        {"symbol onto a symbol follows it at its level",
         {"S p 0", "S q 0", "F A 0", "S a 1"},
         [] { markAndMove("p", "a"); },
         {"S q 0", "F A 0", "S a 1", "S p 1"}, 0, 0},
        {"a move onto the marked entry itself is refused",
         {"F A 0", "S a1 1", "F B 0"},
         [] { markAndMove("A", "A"); },
         {"F A 0", "S a1 1", "F B 0"}, 296, 407},
        {"a move into the moved folder's own subtree is refused",
         {"F A 0", "F A1 1", "S a2 2", "F B 0"},
         [] { markAndMove("A", "a2"); },
         {"F A 0", "F A1 1", "S a2 2", "F B 0"}, 296, 407},
        {"a move without a mark does nothing",
         {"F A 0", "S a1 1", "F B 0"},
         [] { select("B"); dispatchCommand(cmdMoveHere); },
         {"F A 0", "S a1 1", "F B 0"}, 0, 0},
        {"a mark is dropped by any other catalogue edit",
         {"S p 0", "F A 0", "S a 1"},
         [] {
             select("p");
             dispatchCommand(cmdMarkForMove);
             // The empty target gives row -1, since a new top-level folder does not depend on the
             // selected row.
             withInput("Neu", "", cmdNewTopFolder);
             select("a");
             dispatchCommand(cmdMoveHere);
         },
         {"F Neu 0", "S p 0", "F A 0", "S a 1"}, 0, 0},
        {"new subfolder under a folder at level 1 is its first child at level 2",
         {"F A 0", "F B 1", "S b1 2"},
         [] { withInput("Neu", "B", cmdNewSubfolder); },
         {"F A 0", "F B 1", "F Neu 2", "S b1 2"}, 0, 0},
        {"new subfolder under a symbol is refused",
         {"F A 0", "S a1 1"},
         [] { withInput("Neu", "a1", cmdNewSubfolder); },
         {"F A 0", "S a1 1"}, 386, 387},
        {"new subfolder with the input cancelled",
         {"F A 0", "S a1 1"},
         [] { withInput("", "A", cmdNewSubfolder); },
         {"F A 0", "S a1 1"}, 0, 0},
        {"new top-level folder is the first row",
         {"F A 0", "S a1 1"},
         [] { withInput("Oben", "a1", cmdNewTopFolder); },
         {"F Oben 0", "F A 0", "S a1 1"}, 0, 0},
        {"deleting an empty folder followed by a sibling removes only it",
         {"F A 0", "F E 1", "F S 1", "S s 2"},
         [] { removeRow("E"); },
         {"F A 0", "F S 1", "S s 2"}, 0, 0},
        {"deleting the folder in the last row",
         {"F A 0", "S a 1", "F Z 0"},
         [] { removeRow("Z"); },
         {"F A 0", "S a 1"}, 0, 0},
        {"deleting a folder that is not empty is refused",
         {"F A 0", "S a 1", "F Z 0"},
         [] { removeRow("A"); },
         {"F A 0", "S a 1", "F Z 0"}, 391, 392},
        {"deleting the symbol in the last row is refused",
         {"F A 0", "S a 1"},
         [] { removeRow("a"); },
         {"F A 0", "S a 1"}, 388, 389},
        {"deleting a symbol in another row is refused",
         {"F A 0", "S a 1", "F B 0"},
         [] { removeRow("a"); },
         {"F A 0", "S a 1", "F B 0"}, 393, 394},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        catalogueEntries = listOf(c.before);
        // A mark of -1 means no entry is marked, so no case inherits a mark from the one before
        // it.
        settingsDialog.moveMark = -1;
        settingsDialog.listOrFontEdited = false;
        // The change counter is cleared so that it counts only the edit of this case.
        settingsDialog.settingsChanged = 0;
        fakeUi.messages.clear();
        fakeUi.inputAnswers.clear();
        c.act();
        const std::vector<CatalogueEntry> want = listOf(c.after);
        EXPECT_EQ(rowsOf(catalogueEntries), rowsOf(want));
        if (c.messageTitle) {
            ASSERT_EQ(fakeUi.messages.size(), 1u);
            EXPECT_EQ(fakeUi.messages[0].title, lang(c.messageTitle));
            // rfind with position 0 matches only at the start, so the message text must begin with
            // the language entry but may carry more after it.
            EXPECT_EQ(fakeUi.messages[0].text.rfind(lang(c.messageText), 0), 0u);
            EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Notice);
        } else {
            EXPECT_TRUE(fakeUi.messages.empty());
        }
        // Refused edits and edits that do nothing leave the tree equal to its starting rows, and
        // so must not count as a change.
        const bool changedList = c.before != c.after;
        EXPECT_EQ(settingsDialog.settingsChanged, changedList ? 1 : 0);
        if (changedList) {
            // The edit went through the working copy: it reads back the same.
            ASSERT_TRUE(loadCatalogue("Treealle_Cache", failure));
            EXPECT_EQ(rowsOf(catalogueEntries), rowsOf(want));
            // Placement numbers run from 1 in row order with no gaps, built-in entries included;
            // for example, the third row stored holds placement 3.
            for (size_t i = 0; i < catalogueEntries.size(); ++i) EXPECT_EQ(catalogueEntries[i].Platzierung, int(i) + 1);
        }
    }
}

TEST_F(CatalogueEditing, TheMarkIsForgottenWhenTheDialogOpensAgain) {
    catalogueEntries = listOf({"S p 0", "F A 0", "S a 1"});
    select("p");
    dispatchCommand(cmdMarkForMove);
    // Cancel closes the dialog and the next command opens it again, which reloads the working
    // copy; the list is therefore set again afterwards.
    dispatchCommand(cmdSettingsCancel);
    dispatchCommand(cmdSettings);
    catalogueEntries = listOf({"S p 0", "F A 0", "S a 1"});
    select("a");
    dispatchCommand(cmdMoveHere);
    // With the mark forgotten, the move finds no marked entry and the rows stay as they were.
    EXPECT_EQ(rowsOf(catalogueEntries), rowsOf(listOf({"S p 0", "F A 0", "S a 1"})));
    // The move item follows the mark each time the menu opens.
    settingsCatalogueMenu();
    EXPECT_FALSE(fakeUi.menuEnabled[cmdMoveHere]);
    dispatchCommand(cmdMarkForMove);
    settingsCatalogueMenu();
    EXPECT_TRUE(fakeUi.menuEnabled[cmdMoveHere]);
    // Opening the menu is also recorded as a shown catalogue pop-up.
    EXPECT_EQ(fakeUi.popupsShown.back(), PopupMenu::Catalogue);
}

TEST_F(CatalogueEditing, EditsReachThePermanentTablesOnlyThroughOk) {
    // This is the working copy as loaded when the dialog opened in SetUp, before any edit.
    const std::vector<CatalogueEntry> shipped = catalogueEntries;
    fakeUi.inputAnswers.push_back("Neu");
    dispatchCommand(cmdNewTopFolder);
    // The edit is in the cache table only, while the permanent table still holds the shipped rows.
    ASSERT_TRUE(loadCatalogue("Treealle", failure));
    EXPECT_EQ(rowsOf(catalogueEntries), rowsOf(shipped));
    ASSERT_TRUE(loadCatalogue("Treealle_Cache", failure));
    EXPECT_EQ(catalogueEntries.front().Bezeichnung, "Neu");
    // The queued Yes answers the question that cancelling with unsaved edits asks, so the edits
    // are discarded.
    fakeUi.answers.push_back(Answer::Yes);
    dispatchCommand(cmdSettingsCancel);  // Escape, discarding
    // After discarding, the global list is back to the shipped rows.
    EXPECT_EQ(rowsOf(catalogueEntries), rowsOf(shipped));

    dispatchCommand(cmdSettings);
    fakeUi.inputAnswers.push_back("Neu");
    dispatchCommand(cmdNewTopFolder);
    dispatchCommand(cmdSettingsOk);
    ASSERT_TRUE(loadCatalogue("Treealle", failure));
    EXPECT_EQ(catalogueEntries.front().Bezeichnung, "Neu");
    // Ok copies the working copy into the permanent table: exactly one row more, and it comes
    // first.
    EXPECT_EQ(catalogueEntries.size(), shipped.size() + 1);
}

std::vector<std::string> favouriteNames() {
    std::vector<std::string> names;
    for (const FavouriteEntry& f : favouriteEntries) names.push_back(f.Bezeichnung);
    return names;
}

TEST_F(CatalogueEditing, FavouritesTakeDroppedSymbolsAndReorder) {
    catalogueEntries = listOf({"F A 0", "S r 1", "S c 1", "S d 1"});
    favouriteEntries.clear();
    // A drop row of -1 stands for the space below the last favourite row.
    auto dragSymbol = [](const std::string& name, int onRow) {
        settingsCatalogueDragStart(rowOf(name));
        settingsDropOnFavourites(onRow);
    };
    dragSymbol("r", -1);
    dragSymbol("c", -1);   // below the last row: first
    EXPECT_EQ(favouriteNames(), (std::vector<std::string>{"c", "r"}));
    dragSymbol("d", 0);    // after the row it lands on
    EXPECT_EQ(favouriteNames(), (std::vector<std::string>{"c", "d", "r"}));
    ASSERT_TRUE(loadFavourites("Treeoft_Cache", failure));
    EXPECT_EQ(favouriteNames(), (std::vector<std::string>{"c", "d", "r"}));
    // A dropped symbol takes its file and library from the catalogue entry, which listOf fills
    // with the name and "original".
    EXPECT_EQ(favouriteEntries[1].Datei, "d");
    EXPECT_EQ(favouriteEntries[1].Library, "original");

    // The same symbol under another name is still a duplicate.
    catalogueEntries[2].Bezeichnung = "Anders";
    fakeUi.messages.clear();
    settingsCatalogueDragStart(rowOf("Anders"));
    settingsDropOnFavourites(2);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(359));
    EXPECT_EQ(fakeUi.messages[0].text, lang(360));
    EXPECT_EQ(favouriteNames(), (std::vector<std::string>{"c", "d", "r"}));

    // A folder row cannot be dragged: nothing is added, and a favourite
    // whose drag never reached a drop does not move in its place.
    settingsFavouriteDragStart(0);
    settingsCatalogueDragStart(rowOf("A"));
    settingsDropOnFavourites(1);
    EXPECT_EQ(favouriteNames(), (std::vector<std::string>{"c", "d", "r"}));

    struct Reorder { int from, onto; std::vector<std::string> after; };
    // Traced from c, d, r: taking row 0 and dropping it after row 2 gives d, r, c; taking row 2
    // onto row 0 puts c after d, giving d, c, r; a drop on its own row changes nothing; and
    // dropping row 0 below the last row puts it first, where d already stands.
    for (const Reorder& r : {Reorder{0, 2, {"d", "r", "c"}}, Reorder{2, 0, {"d", "c", "r"}},
                             Reorder{1, 1, {"d", "c", "r"}}, Reorder{0, -1, {"d", "c", "r"}}}) {
        settingsFavouriteDragStart(r.from);
        settingsDropOnFavourites(r.onto);
        EXPECT_EQ(favouriteNames(), r.after);
    }
    settingsDialog.selectedFavourite = 1;
    dispatchCommand(cmdRemoveFavourite);
    EXPECT_EQ(favouriteNames(), (std::vector<std::string>{"d", "r"}));
    // Removing a favourite counts as a settings change, just as catalogue edits do.
    EXPECT_EQ(settingsDialog.settingsChanged, 1);
    dispatchCommand(cmdSettingsOk);
    // Ok also refills the main window's favourites list shown by the fake interface.
    EXPECT_EQ(fakeUi.favouriteRows, (std::vector<std::string>{"d", "r"}));
    ASSERT_TRUE(loadFavourites("Treeoft", failure));
    EXPECT_EQ(favouriteNames(), (std::vector<std::string>{"d", "r"}));
}

TEST_F(CatalogueEditing, TextHistoryRowsKeepLetterCaseApart) {
    settingsDialog.textRows = {"ABC", "b"};
    struct Add { const char* text; std::vector<std::string> after; };
    // Starting from ABC and b: "abc" is added because its letter case differs, the exact "ABC" is
    // not added again, and an empty answer adds nothing. In each expected list the rows stand in
    // byte order, so "A" comes before "ABC".
    for (const Add& a : {Add{"abc", {"ABC", "abc", "b"}}, Add{"ABC", {"ABC", "abc", "b"}}, Add{"", {"ABC", "abc", "b"}},
                         Add{"A", {"A", "ABC", "abc", "b"}}}) {
        SCOPED_TRACE(a.text);
        fakeUi.inputAnswers.push_back(a.text);
        dispatchCommand(cmdAddText);
        EXPECT_EQ(settingsDialog.textRows, a.after);
    }
    EXPECT_EQ(fakeUi.inputCalls.back().title, lang(398));
    EXPECT_EQ(fakeUi.inputCalls.back().text, lang(399));
    // Row 0 is "A", the last text added.
    settingsDialog.selectedTextRow = 0;
    dispatchCommand(cmdRemoveText);
    EXPECT_EQ(settingsDialog.textRows, (std::vector<std::string>{"ABC", "abc", "b"}));
    dispatchCommand(cmdSettingsOk);
    // Ok writes the text rows to ac.dat in the data folder, one per line, each ending in a
    // newline.
    EXPECT_EQ(readTextFile(shell.dataFolder + "ac.dat"), "ABC\nabc\nb\n");
}

}  // namespace
