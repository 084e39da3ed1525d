// The command table: every item the user can reach leads to a row that can
// carry it out, and the facts derived from the rows (menu suffixes,
// accelerators, help topics) agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "base/dialog.h"
#include "settings/pref_keys.h"

namespace {

std::vector<int> reachableIds() {
    std::vector<int> ids;
    for (const MenuLayout& m : menuBarLayout())
        for (CommandId id : m.items)
            if (id != cmdNone) ids.push_back(id);
    for (int k = 1; k < 5; ++k) ids.push_back(cmdRecent1 + k);  // the rest of the recent submenu
    for (const auto& p : popupLayouts())
        for (CommandId id : p)
            if (id != cmdNone) ids.push_back(id);
    for (CommandId id : toolbarLayout())
        if (id != cmdNone) ids.push_back(id);
    for (const CommandRow& r : commandTable())
        if (!acceleratorOf(r).empty()) ids.push_back(r.id);
    return ids;
}

TEST(CommandTable, EveryReachableIdHasARowThatCarriesItOut) {
    for (int id : reachableIds()) {
        SCOPED_TRACE(id);
        const CommandRow* row = commandRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, id);
        const bool handled = row->handler || row->helpTopic;
        EXPECT_TRUE(handled) << "a reachable command that nothing carries out";
    }
    // Every dialog key has its row too.
    for (int d = 0; d < int(DialogId::Count); ++d) {
        const DialogKeys& k = dialogRow(DialogId(d)).keys;
        for (CommandId id : {k.ok, k.cancel, k.help}) {
            SCOPED_TRACE(id);
            if (id == cmdNone && DialogId(d) == DialogId::Notes) continue;  // its Return and Escape are the text field's
            ASSERT_NE(commandRow(id), nullptr);
            EXPECT_TRUE(commandRow(id)->handler || commandRow(id)->helpTopic);
        }
    }
}

TEST(CommandTable, NoIdCaptionPlaceOrKeyRepeats) {
    std::set<int> ids;
    std::set<std::string> accelerators;
    for (const CommandRow& r : commandTable()) {
        EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " has two rows";
        const std::string a = acceleratorOf(r);
        if (!a.empty()) EXPECT_TRUE(accelerators.insert(a).second) << a << " is given twice";
        EXPECT_FALSE(*r.stock && *r.picture) << "button " << r.id << " has two pictures";
    }
    std::set<int> inMenus, onToolbar;
    for (const MenuLayout& m : menuBarLayout())
        for (CommandId id : m.items)
            if (id != cmdNone) EXPECT_TRUE(inMenus.insert(id).second) << "menu item " << id << " twice";
    for (CommandId id : toolbarLayout()) {
        if (id == cmdNone) continue;
        EXPECT_TRUE(onToolbar.insert(id).second) << "button " << id << " twice";
        EXPECT_TRUE(*commandRow(id)->stock || *commandRow(id)->picture) << "button " << id << " without picture";
        EXPECT_NE(int(commandRow(id)->tooltip), 0) << "button " << id << " without tooltip";
    }
    // A menu item needs a caption; an enable rule needs the item it enables.
    for (const CommandRow& r : commandTable()) {
        const bool inMenu = inMenus.count(r.id) > 0;
        if (inMenu && r.id != cmdRecent1) EXPECT_NE(int(r.caption), 0) << r.id;
        if (r.menuRule != Availability::None) EXPECT_TRUE(inMenu) << r.id;
        if (r.toolRule != Availability::None) EXPECT_TRUE(onToolbar.count(r.id)) << r.id;
    }
}

// The shortcut of each row is written once; the suffix the menu shows and
// the key the toolkit registers both come from it.
TEST(CommandTable, SuffixesAndAcceleratorsComeFromOneShortcut) {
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
        {cmdLeaveTool, "\tEscape", "Escape"},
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
    int registered = 0;
    for (const CommandRow& r : commandTable()) registered += !acceleratorOf(r).empty();
    EXPECT_EQ(registered, 21) << "the main window has 21 shortcuts";
}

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
    EXPECT_STREQ(helpTopicOfCommand(cmdHelp), "Allgemein");
    EXPECT_STREQ(helpTopicOfCommand(cmdTextWindowHelp), "Text");
    EXPECT_EQ(helpTopicOfCommand(cmdSave), nullptr);
    EXPECT_EQ(helpTopicOfCommand(9999), nullptr);
}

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
        if (row.place != WindowPlace::Count) {
            EXPECT_TRUE(usedPlaces.insert(int(row.place)).second) << "two dialogs store one place";
        }
    }
}

TEST(CommandTable, MenusShowTheirCaptionsInOrder) {
    std::vector<std::pair<int, int>> items;  // id, caption
    for (const MenuLayout& m : menuBarLayout())
        for (CommandId id : m.items)
            if (id != cmdNone && id != cmdRecent1) items.push_back({id, int(commandRow(id)->caption)});
    const std::vector<std::pair<int, int>> expected = {
        {186, 255}, {187, 256}, {189, 257}, {190, 258}, {194, 259}, {191, 260}, {188, 261}, {193, 263},
        {200, 266}, {206, 268}, {207, 269}, {208, 270}, {209, 271}, {210, 272}, {211, 273}, {212, 275},
        {213, 276}, {215, 277}, {214, 278}, {216, 280}, {217, 281}, {218, 282}, {219, 283}, {221, 284},
        {220, 285}, {222, 286}, {223, 287}, {224, 288}, {225, 289},
    };
    EXPECT_EQ(items, expected);
}

}  // namespace
