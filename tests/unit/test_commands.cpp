// The command table: every item the user can reach leads to a row that can
// carry it out, and the facts derived from the rows (menu suffixes,
// accelerators, help topics) agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "base/dialog.h"
#include "base/ui.h"
#include "settings/pref_keys.h"

namespace {

// Collects every command id the user can reach: menu-bar items, the recent-file entries, pop-up
// items, toolbar buttons and every row with a registered accelerator. cmdNone marks separators and
// is dropped. Duplicates are kept, so a command reachable in several ways is simply checked
// several times.
std::vector<int> reachableIds() {
    std::vector<int> ids;
    for (const MenuLayout& m : menuBarLayout())
        for (CommandId id : m.items)
            if (id != cmdNone) ids.push_back(id);
    // Adds cmdRecent1 + 1 through cmdRecent1 + 4, so the recent-file ids must be consecutive.
    // cmdRecent1 itself is checked only if a layout holds it.
    for (int k = 1; k < 5; ++k) ids.push_back(cmdRecent1 + k);  // the rest of the recent submenu
    for (const auto& p : popupLayouts())
        for (CommandId id : p)
            if (id != cmdNone) ids.push_back(id);
    for (CommandId id : toolbarLayout())
        if (id != cmdNone) ids.push_back(id);
    // A row with an accelerator can be reached from the keyboard even when no menu or button shows
    // it.
    for (const CommandRow& r : commandTable())
        if (!acceleratorOf(r).empty()) ids.push_back(r.id);
    return ids;
}

// commandRow must return, for each reachable id, the row carrying that same id, and the row needs
// a handler or a help topic. The ASSERT ends the iteration before a null row is dereferenced.
TEST(CommandTable, EveryReachableIdHasARowThatCarriesItOut) {
    for (int id : reachableIds()) {
        SCOPED_TRACE(id);
        const CommandRow* row = commandRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, id);
        // A help row counts as carried out because showing its topic is its action.
        // HelpTopicsAreTheHelpFilesTopics requires such rows to have no handler.
        const bool handled = row->handler || row->helpTopic;
        EXPECT_TRUE(handled) << "a reachable command that nothing carries out";
    }
    // Every dialog key has its row too.
    for (int d = 0; d < int(DialogId::Count); ++d) {
        // Each DialogId below Count gives three command ids, for ok, cancel and help, and each
        // must lead to a row.
        const DialogKeys& k = dialogRow(DialogId(d)).keys;
        for (CommandId id : {k.ok, k.cancel, k.help}) {
            SCOPED_TRACE(id);
            // cmdNone is skipped only for the Notes dialog. For any other dialog, cmdNone goes
            // through the row lookup like every other id.
            if (id == cmdNone && DialogId(d) == DialogId::Notes) continue;  // its Return and Escape are the text field's
            ASSERT_NE(commandRow(id), nullptr);
            EXPECT_TRUE(commandRow(id)->handler || commandRow(id)->helpTopic);
        }
    }
}

// Checks that the table has no duplicate id and no duplicate non-empty accelerator, and that no
// row sets both stock and picture. Both are dereferenced, so every row needs non-null pointers
// there; a non-empty string counts as set.
TEST(CommandTable, NoIdCaptionPlaceOrKeyRepeats) {
    std::set<int> ids;
    std::set<std::string> accelerators;
    for (const CommandRow& r : commandTable()) {
        // set::insert returns false in .second when the value is already present, which flags the
        // second row with that id.
        EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " has two rows";
        const std::string a = acceleratorOf(r);
        if (!a.empty()) {
            // An empty accelerator means none is registered, so many rows share it; only non-empty
            // ones must be unique.
            EXPECT_TRUE(accelerators.insert(a).second) << a << " is given twice";
        }
        EXPECT_FALSE(*r.stock && *r.picture) << "button " << r.id << " has two pictures";
    }
    // Menu and toolbar membership is gathered first because the pass over the table below needs to
    // know where each row appears.
    std::set<int> inMenus, onToolbar;
    for (const MenuLayout& m : menuBarLayout())
        for (CommandId id : m.items)
            if (id != cmdNone) {
                EXPECT_TRUE(inMenus.insert(id).second) << "menu item " << id << " twice";
            }
    for (CommandId id : toolbarLayout()) {
        if (id == cmdNone) continue;
        EXPECT_TRUE(onToolbar.insert(id).second) << "button " << id << " twice";
        EXPECT_TRUE(*commandRow(id)->stock || *commandRow(id)->picture) << "button " << id << " without picture";
        // The tooltip converts to int, and 0 counts as no tooltip.
        EXPECT_NE(int(commandRow(id)->tooltip), 0) << "button " << id << " without tooltip";
    }
    // A menu item needs a caption; an enable rule needs the item it enables.
    for (const CommandRow& r : commandTable()) {
        const bool inMenu = inMenus.count(r.id) > 0;
        // cmdRecent1 is exempt from the menu-caption rule.
        if (inMenu && r.id != cmdRecent1) {
            EXPECT_NE(int(r.caption), 0) << r.id;
        }
        // Availability::None means no enable rule. A menu rule on a row outside the menus, or a
        // tool rule on a row without a button, would enable nothing.
        if (r.menuRule != Availability::None) {
            EXPECT_TRUE(inMenu) << r.id;
        }
        if (r.toolRule != Availability::None) {
            EXPECT_TRUE(onToolbar.count(r.id)) << r.id;
        }
    }
}

// The shortcut of each row is written once; the suffix the menu shows and
// the key the toolkit registers both come from it.
TEST(CommandTable, SuffixesAndAcceleratorsComeFromOneShortcut) {
    // suffix is what the menu appends to the caption, starting with a tab. accelerator is the
    // string registered with the toolkit. The empty string means none.
    struct Case { int id; const char* suffix; const char* accelerator; };
    const Case cases[] = {
        {cmdNewProject, "\tCtrl+N", "<Control>n"}, {cmdOpenProject, "\tCtrl+O", "<Control>o"},
        {cmdSaveAs, "\tCtrl+S", "<Control>s"},     {cmdCut, "\tCtrl+X", "<Control>x"},
        {cmdCopy, "\tCtrl+C", "<Control>c"},       {cmdPaste, "\tCtrl+V", "<Control>v"},
        {cmdDelete, "\tDel", "Delete"},            {cmdPointer, "\tAlt+M", "<Alt>m"},
        {cmdGoToPage, "\tF5", "F5"},               {cmdUndo, "\tF2", "F2"},
        {cmdRedo, "\tF3", "F3"},                   {cmdPreviousPage, "\tLeft", "Left"},
        {cmdNextPage, "\tRight", "Right"},         {cmdSymbolTool, "\tAlt+O", "<Alt>o"},
        {cmdPointTool, "\tAlt+V", "<Alt>v"},       {cmdStraightLineTool, "\tAlt+L", "<Alt>l"},
        {cmdLineTool, "\tAlt+E", "<Alt>e"},        {cmdRectangleTool, "\tAlt+R", "<Alt>r"},
        {cmdTextTool, "\tAlt+T", "<Alt>t"},        {cmdHelp, "\tF1", "F1"},
        {cmdLeaveTool, "\tEscape", "Escape"},     {cmdPrint, "\tCtrl+P", "<Control>p"},
        // The window manager's close key is shown, never registered.
        {cmdExit, "\tAlt+F4", ""},
        {cmdSave, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CommandRow* row = commandRow(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(captionSuffix(*row), c.suffix);
        EXPECT_EQ(acceleratorOf(*row), c.accelerator);
    }
    // Counts every row with a registered accelerator. The cases above list exactly 22 non-empty
    // accelerators, so every registered shortcut in the table must also appear as a case.
    int registered = 0;
    for (const CommandRow& r : commandTable()) registered += !acceleratorOf(r).empty();
    EXPECT_EQ(registered, 22) << "the main window has 22 shortcuts";
}

// Every help row must name one of the fixed topics and have no handler. Together, the rows must
// use all eleven topics.
TEST(CommandTable, HelpTopicsAreTheHelpFilesTopics) {
    const std::set<std::string> topics = {"Allgemein", "Projektneu", "AlleObjekte", "NeueSeite",
                                          "Gehezu",    "Einstellung", "Linie",      "Rechteck",
                                          "Text",      "Eigenschaften", "Notizen"};
    std::set<std::string> used;
    for (const CommandRow& r : commandTable()) {
        if (!r.helpTopic) continue;
        EXPECT_TRUE(topics.count(r.helpTopic)) << r.id << " names " << r.helpTopic;
        EXPECT_EQ(r.handler, nullptr) << "a help row shows its topic, nothing else";
        used.insert(r.helpTopic);
    }
    EXPECT_EQ(used, topics);
    // helpTopicOfCommand gives the topic of an id's row. A row without a topic (cmdSave) and an id
    // without a row (9999) both give nullptr.
    EXPECT_STREQ(helpTopicOfCommand(cmdHelp), "Allgemein");
    EXPECT_STREQ(helpTopicOfCommand(cmdTextWindowHelp), "Text");
    EXPECT_EQ(helpTopicOfCommand(cmdSave), nullptr);
    EXPECT_EQ(helpTopicOfCommand(9999), nullptr);
}

// For each dialog, the row found must carry that dialog's id. Its topic must be one of the fixed
// ten, the command topics without "Allgemein", and no two dialogs may share a topic. Its help key
// must be a command whose topic is the row's own.
TEST(DialogTable, EveryDialogHasOneRowWhoseHelpTopicItsF1Shows) {
    const std::set<std::string> topics = {"Projektneu", "AlleObjekte", "NeueSeite", "Gehezu", "Einstellung",
                                          "Linie",      "Rechteck",    "Text",      "Eigenschaften", "Notizen"};
    std::set<std::string> usedTopics;
    std::set<int> usedPlaces;
    for (int d = 0; d < int(DialogId::Count); ++d) {
        SCOPED_TRACE(d);
        const DialogRow& row = dialogRow(DialogId(d));
        EXPECT_EQ(row.id, DialogId(d)) << "the row of one dialog is found for another";
        ASSERT_NE(row.helpTopic, nullptr);
        EXPECT_TRUE(topics.count(row.helpTopic)) << row.helpTopic << " is no topic of the help file";
        EXPECT_TRUE(usedTopics.insert(row.helpTopic).second) << row.helpTopic << " is shown by two dialogs";
        ASSERT_NE(row.keys.help, cmdNone);
        const char* shown = helpTopicOfCommand(row.keys.help);
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown, row.helpTopic) << "F1 shows another topic than the row names";
        // WindowPlace::Count marks a dialog that stores no window place. Only the other dialogs
        // must have distinct places.
        if (row.place != WindowPlace::Count) {
            EXPECT_TRUE(usedPlaces.insert(int(row.place)).second) << "two dialogs store one place";
        }
    }
}

// Pins both the order and the caption of every menu-bar item, skipping separators and cmdRecent1.
// Any reordering, insertion or caption change fails here.
TEST(CommandTable, MenusShowTheirCaptionsInOrder) {
    std::vector<std::pair<int, int>> items;  // id, caption
    for (const MenuLayout& m : menuBarLayout())
        for (CommandId id : m.items)
            if (id != cmdNone && id != cmdRecent1) items.push_back({id, int(commandRow(id)->caption)});
    const std::vector<std::pair<int, int>> expected = {
        {cmdNewProject, 255}, {cmdOpenProject, 256}, {cmdSave, 257}, {cmdSaveAs, 258}, {cmdCloseProject, 259},
        {cmdProperties, 260}, {cmdExport, 261}, {cmdNotes, 263}, {cmdExportPdf, int(Text::MenuExportPdf)},
        {cmdPrint, int(Text::MenuPrint)}, {cmdExit, 266}, {cmdCut, 268}, {cmdCopy, 269},
        {cmdPaste, 270}, {cmdDelete, 271}, {cmdFrameSelect, 272}, {cmdPointer, 273}, {cmdGoToPage, 275},
        {cmdNewPage, 276}, {cmdCopyPage, 277}, {cmdDeletePage, 278}, {cmdSymbolTool, 280}, {cmdPointTool, 281},
        {cmdStraightLineTool, 282}, {cmdLineTool, 283}, {cmdRectangleTool, 284}, {cmdTextTool, 285},
        {cmdSymbolEditor, 286}, {cmdHelp, 287}, {cmdSettings, 288}, {cmdAbout, 289},
    };
    EXPECT_EQ(items, expected);
}

// The seam opens a pop-up menu by its PopupMenu value and the toolkit builds
// the menus from the layouts in their order, so layout i is what value i
// opens: one layout per value, each known by a command only it holds, every
// item a command with a caption and something that carries it out, and the
// separators only between items.
TEST(CommandTable, PopupLayoutsAreThePopupMenusOfTheSeamInOrder) {
    // holds is a command that only this menu's layout may contain. Finding it exactly once at
    // index int(menu) shows that this index belongs to that menu.
    struct Case { PopupMenu menu; CommandId holds; };
    const Case cases[] = {
        {PopupMenu::Element, cmdDeleteElement},
        {PopupMenu::Favourites, cmdRemoveFavourite},
        {PopupMenu::Catalogue, cmdNewTopFolder},
        {PopupMenu::TextHistory, cmdRemoveText},  // the last value
    };
    const std::vector<std::vector<CommandId>>& layouts = popupLayouts();
    // The first size check ties the number of layouts to TextHistory's value plus one. The second
    // makes the cases cover every layout.
    ASSERT_EQ(layouts.size(), size_t(PopupMenu::TextHistory) + 1);
    ASSERT_EQ(layouts.size(), std::size(cases));
    // seen spans all layouts, so a command in two pop-ups fails on its second occurrence.
    std::set<int> seen;
    for (const Case& c : cases) {
        const std::vector<CommandId>& items = layouts[size_t(c.menu)];
        SCOPED_TRACE(int(c.menu));
        EXPECT_EQ(std::count(items.begin(), items.end(), c.holds), 1) << "a layout of another menu";
        ASSERT_FALSE(items.empty());
        EXPECT_NE(items.front(), cmdNone);
        EXPECT_NE(items.back(), cmdNone);
        for (size_t k = 0; k < items.size(); ++k) {
            const CommandId id = items[k];
            if (id == cmdNone) {
                if (k > 0) {
                    // Together with the front and back checks, comparing each separator with its
                    // predecessor is enough. For example, {A, none, none, B} fails at k = 2.
                    EXPECT_NE(items[k - 1], cmdNone) << "two separators in a row";
                }
                continue;
            }
            EXPECT_TRUE(seen.insert(id).second) << "command " << id << " in two pop-up menus";
            const CommandRow* row = commandRow(id);
            ASSERT_NE(row, nullptr) << "unknown command " << id;
            EXPECT_NE(int(row->caption), 0) << "pop-up item " << id << " without caption";
            EXPECT_TRUE(row->handler) << "pop-up item " << id << " that nothing carries out";
        }
    }
}

}  // namespace

// The GUI tests and the users' habits reach the File menu's items by their
// places from the top: the print-quality items come after the notes, before
// the separator, so nothing above them moves.
TEST(CommandTable, OutputItemsFollowTheNotesAndMoveNothingAbove) {
    // menuBarLayout()[0] is taken as the File menu. above is its first nine entries, with the
    // separator at index 5.
    const std::vector<CommandId>& file = menuBarLayout()[0].items;
    const std::vector<CommandId> above = {cmdNewProject, cmdOpenProject, cmdSave, cmdSaveAs, cmdCloseProject,
                                          cmdNone,       cmdProperties,  cmdExport, cmdNotes};
    // Three more items are needed after above for the three index checks below. The ASSERT stops
    // before any out-of-range index.
    ASSERT_GE(file.size(), above.size() + 3);
    EXPECT_EQ(std::vector<CommandId>(file.begin(), file.begin() + long(above.size())), above);
    // With above.size() == 9, the PDF export must sit at index 9, print at 10 and a separator at
    // 11.
    EXPECT_EQ(file[above.size()], cmdExportPdf);
    EXPECT_EQ(file[above.size() + 1], cmdPrint);
    EXPECT_EQ(file[above.size() + 2], cmdNone);
}
