#include "app/commands.h"
#include "app/shell.h"
#include "settings/preferences.h"

const std::vector<MenuSpec>& menuBarSpec() {
    static const std::vector<MenuSpec> menus = {
        {254, "", {
            {186, 255, "\tCtrl+N"}, {187, 256, "\tCtrl+O"}, {189, 257}, {190, 258, "\tCtrl+S"}, {194, 259},
            {},
            {191, 260}, {188, 261}, {193, 263},
            {},
            {195, 264, "", true},
            {},
            {200, 266, "\tAlt+F4"}}},
        {267, "", {
            {206, 268, "\tCtrl+X"}, {207, 269, "\tCtrl+C"}, {208, 270, "\tCtrl+V"}, {209, 271, "\tDel"},
            {},
            {210, 272}, {211, 273, "\tAlt+M"}}},
        {274, "", {{212, 275, "\tF5"}, {213, 276}, {215, 277}, {214, 278}}},
        {279, "", {
            {216, 280, "\tAlt+O"}, {217, 281, "\tAlt+V"}, {218, 282, "\tAlt+L"}, {219, 283, "\tAlt+E"},
            {221, 284, "\tAlt+R"}, {220, 285, "\tAlt+T"},
            {},
            {222, 286}}},
        {0, "?", {{223, 287, "\tF1"}, {224, 288}, {225, 289}}},
    };
    return menus;
}

const std::vector<PopupSpec>& popupSpecs() {
    static const std::vector<PopupSpec> popups = {
        {{{239, 292}, {238, 293}}},
        {{{227, 294}}},
        {{{232, 295}, {233, 296}, {}, {229, 297}, {230, 298}, {}, {231, 299}}},
        {{{235, 300}, {236, 301}}},
    };
    return popups;
}

const std::vector<ToolButtonSpec>& toolbarSpec() {
    static const std::vector<ToolButtonSpec> buttons = {
        {206, "gtk-cut", "", 302}, {207, "gtk-copy", "", 303}, {208, "gtk-paste", "", 304},
        {209, "gtk-delete", "", 305}, {210, "", "rahmen", 306},
        {},
        {211, "", "mouse", 307},
        {},
        {241, "gtk-undo", "", 308}, {242, "gtk-redo", "", 309},
        {},
        {243, "", "seite_minus", 310}, {212, "", "seite_wahl", 311}, {244, "", "seite_plus", 312},
        {},
        {217, "", "punkt", 313}, {218, "", "linie_gerade", 314}, {219, "", "linie_schief", 315},
        {221, "", "rechteck", 316},
        {},
        {220, "", "text", 317}, {216, "", "objekt", 318},
        {},
        {224, "gtk-properties", "", 319},
    };
    return buttons;
}

const std::vector<ShortcutSpec>& mainShortcuts() {
    static const std::vector<ShortcutSpec> keys = {
        {"<Control>n", 186}, {"<Control>o", 187}, {"<Control>s", 190},
        {"<Control>x", 206}, {"<Control>c", 207}, {"<Control>v", 208},
        {"Delete", 209}, {"<Alt>m", 211}, {"F5", 212},
        {"F2", 241}, {"F3", 242}, {"Left", 243},
        {"Right", 244}, {"<Alt>o", 216}, {"<Alt>v", 217},
        {"<Alt>l", 218}, {"<Alt>e", 219}, {"<Alt>r", 221},
        {"<Alt>t", 220}, {"F1", 223}, {"Escape", 246},
    };
    return keys;
}

std::string recentDisplayText(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (folder.size() <= 30) return path;
    return path.substr(0, 6) + "..." + folder.substr(folder.size() - 25) + file;
}

std::vector<RecentItem> startupRecentItems() {
    std::vector<RecentItem> items;
    selectGroup("Projekt");
    for (int k = 1; k <= 5; ++k) {
        std::string key = "Rescent" + std::to_string(k);
        if (readText(key, std::to_string(k) + ":").empty()) {
            items.push_back({lang(265), false});
        } else {
            items.push_back({recentDisplayText(readText(key, "")), true});
        }
    }
    return items;
}

void disableProjectCommands() {
    for (int id : {188, 189, 190, 191, 193, 194}) uiSetMenuItemEnabled(id, false);
    for (int id = 206; id <= 221; ++id) uiSetMenuItemEnabled(id, false);
    for (int id = 206; id <= 212; ++id) uiSetToolButtonEnabled(id, false);
    for (int id = 216; id <= 221; ++id) uiSetToolButtonEnabled(id, false);
    for (int id = 241; id <= 244; ++id) uiSetToolButtonEnabled(id, false);
}

void refreshCommandAvailability() {
    // Filled in with the project commands; nothing to refresh while no project is open.
}

void dispatchCommand(int id) {
    switch (id) {
    case 200:
        shell.quitRequested = 1;
        break;
    default:
        break;
    }
}
