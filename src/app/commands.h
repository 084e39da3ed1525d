// The command table: one row per command id with everything the program
// knows about it. Menus, pop-ups, toolbar, shortcuts, dispatch, help and
// availability are all derived from the rows; the layouts below only give
// the order in which the rows appear. Tests drive the program through the
// same dispatcher as menus and keys.
#pragma once
#include <string>
#include <vector>

#include "base/command_ids.h"
#include "base/dialog.h"
#include "base/text_ids.h"

// When a menu item or toolbar button is enabled. Rules other than None and
// SlotFree need an open project: with none open their items are disabled.
enum class Availability {
    None,          // never changed by the program
    SlotFree,      // fewer than five projects are open
    Open,          // a project is open
    Modified,      // the active project has unsaved changes
    Selection,     // a frame selection is shown
    Clipboard,     // the element clipboard holds something
    SeveralPages,  // the active project has more than one page
    BelowMaxPages, // the active project has fewer than 99 pages
    CanUndo,
    CanRedo,
    NotFirstPage,
    NotLastPage,
};

struct CommandRow {
    CommandId id = cmdNone;
    void (*handler)() = nullptr;  // null: a help row (its topic is shown) or a command still to be built
    Text caption{};               // its menu or pop-up item; Text{} for none
    const char* shortcut = "";    // the key as the menu shows it after a tab: "Ctrl+N", "F5", "Del"
    bool windowManagerKey = false; // the key is the window manager's (Alt+F4): shown, not registered
    const char* stock = "";       // toolbar: the toolkit's stock picture
    const char* picture = "";     // toolbar: a picture file of the images folder, without ".png"
    Text tooltip{};               // its toolbar tooltip
    const char* helpTopic = nullptr;
    Availability menuRule = Availability::None;
    Availability toolRule = Availability::None;
};

// Every row, in id order.
const std::vector<CommandRow>& commandTable();
// The row of an id; null for an id without one.
const CommandRow* commandRow(int id);

enum class WindowPlace;  // settings/pref_keys.h

// The dialog table: one row per dialog window, in DialogId order. The
// toolkit side finds a dialog's keys and whether it is waited for here, and
// keeps beside it only its own row of view procedures per DialogId.
struct DialogRow {
    DialogId id;
    DialogKeys keys;
    const char* helpTopic;  // what its F1 shows; the help command row of keys.help carries the same
    WindowPlace place;      // where a remembered place is stored; WindowPlace::Count for a dialog without
    bool modal;             // its opener waits in uiDialogRunModal until the record says it is done
};
const DialogRow& dialogRow(DialogId which);

// Menu bar and pop-up layouts: ids in order, cmdNone for a separator. In the
// menu bar, cmdRecent1 stands for the submenu of the five recent projects.
struct MenuLayout {
    Text title{};                   // Text{}: the literal title
    const char* literalTitle = "";
    std::vector<CommandId> items;
};
const std::vector<MenuLayout>& menuBarLayout();
// The canvas element, favourites, catalogue tree and text history menus, in
// the order of PopupMenu (base/ui.h).
const std::vector<std::vector<CommandId>>& popupLayouts();
// Toolbar buttons left to right, cmdNone for a separator.
const std::vector<CommandId>& toolbarLayout();

// What a row's shortcut becomes: the suffix after the menu caption ("\tCtrl+N",
// "" without a shortcut) and the toolkit accelerator ("<Control>n", "Delete";
// "" when the program does not register the key).
std::string captionSuffix(const CommandRow& row);
std::string acceleratorOf(const CommandRow& row);

// Runs the handler of one command id; ids without a handler are ignored.
void dispatchCommand(int id);

// A left click on row `row` (first row = 1) of the main window's favourites
// list; only while a project is open.
void favouritesListClicked(int row);

// Makes the command table follow the core's announcements.
void installCommandHooks();
// The help topic of a command id (223 and the F1 key of each dialog); null for other ids.
const char* helpTopicOfCommand(int id);
std::string aboutText();

// Availability of menu items and toolbar buttons.
void disableProjectCommands();
void refreshCommandAvailability();
