// The command table: menus, toolbar and shortcuts as data, and the one
// dispatcher every command id goes through (menus, toolbar, keys and tests alike).
#pragma once
#include <string>
#include <vector>

struct MenuItemSpec {
    int id = 0;            // command id; 0 for a separator
    int caption = 0;       // language entry
    const char* suffix = "";  // literal shortcut suffix, starting with a tab
    bool recentSubmenu = false;  // the submenu of recent projects (ids 195..199)
};
struct MenuSpec {
    int title = 0;                 // language entry; 0 = use literalTitle
    const char* literalTitle = "";
    std::vector<MenuItemSpec> items;
};
struct PopupSpec {
    std::vector<MenuItemSpec> items;
};
struct ToolButtonSpec {
    int id = 0;               // 0 = separator
    const char* stock = "";   // toolkit stock icon name, or "" for a file picture
    const char* picture = ""; // file picture name without ".png"
    int tooltip = 0;
};
struct ShortcutSpec {
    const char* accelerator;  // toolkit accelerator syntax, e.g. "<Control>n", "F5", "Delete"
    int id;
};

const std::vector<MenuSpec>& menuBarSpec();
const std::vector<PopupSpec>& popupSpecs();  // canvas element, favourites, catalogue tree, text history
const std::vector<ToolButtonSpec>& toolbarSpec();
const std::vector<ShortcutSpec>& mainShortcuts();

// Caption of a recent entry at start-up: enabled flag and text.
struct RecentItem { std::string caption; bool enabled; };
// Reads the five recent entries from the open preferences file (group "Projekt").
std::vector<RecentItem> startupRecentItems();
// The caption shown for a recent path: long folders are shortened in the middle.
std::string recentDisplayText(const std::string& path);

// Runs the handler of one command id; ids without a handler are ignored.
void dispatchCommand(int id);

// A left click on row `row` (first row = 1) of the main window's favourites
// list; only while a project is open.
void favouritesListClicked(int row);

// Connects the model's "project modified" signal to the Save item.
void installCommandHooks();
// Starts the help viewer on the help file; a viewer that cannot start is told, not fatal.
void runHelpViewer(const std::string& topic);
// The help topic of a help command id (223 and the F1 key of each dialog); null for other ids.
const char* helpTopicOfCommand(int id);
std::string aboutText();

// Availability of menu items and toolbar buttons.
void disableProjectCommands();
void refreshCommandAvailability();

// Toolkit side of availability (implemented by the GTK layer / the test double).
void uiSetMenuItemEnabled(int id, bool enabled);
void uiSetToolButtonEnabled(int id, bool enabled);
void uiSetMenuItemCaption(int id, const std::string& caption);
// Return (247) and Escape (248) of the open new-project dialog: Return confirms
// the step when the visible field holds text, Escape cancels. Nothing without
// an open dialog.
void uiNewProjectDialogKey(int id);
// The about window (not modal); brought to the front when already open.
void uiShowAbout(const std::string& title, const std::string& button, const std::string& text);
