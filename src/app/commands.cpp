#include "app/commands.h"
#include "base/shell.h"
#include "base/messages.h"
#include "base/ui.h"
#include "canvas/canvas.h"
#include "canvas/tool_windows.h"
#include "model/model.h"
#include "project/lifecycle.h"
#include "base/atomic_file.h"
#include "settings/preferences.h"

#include <glib.h>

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
    if (openProjectCount <= 0 || activeSlot == 0) return;
    const ProjectRecord& r = activeRecord();
    int P = pageNumberValue(r.pageCount), C = pageNumberValue(r.currentPage);
    bool S = shell.selectionActive == 1, K = shell.clipboardFull == 1, M = modifiedFlags[size_t(activeSlot)] == 1;
    int U = shell.undoPosition, N = shell.undoCount;
    for (int id : {190, 191, 188, 193, 194, 210, 211, 215}) uiSetMenuItemEnabled(id, true);
    for (int id = 216; id <= 221; ++id) {
        uiSetMenuItemEnabled(id, true);
        uiSetToolButtonEnabled(id, true);
    }
    uiSetMenuItemEnabled(189, M);
    for (int id : {206, 207, 209}) {
        uiSetMenuItemEnabled(id, S);
        uiSetToolButtonEnabled(id, S);
    }
    uiSetMenuItemEnabled(208, K);
    uiSetToolButtonEnabled(208, K);
    uiSetMenuItemEnabled(212, P > 1);
    uiSetMenuItemEnabled(214, P > 1);
    uiSetMenuItemEnabled(213, P < 99);
    uiSetToolButtonEnabled(210, true);
    uiSetToolButtonEnabled(211, true);
    uiSetToolButtonEnabled(212, P > 1);
    uiSetToolButtonEnabled(241, U > 0);
    uiSetToolButtonEnabled(242, U < N);
    uiSetToolButtonEnabled(243, C > 1);
    uiSetToolButtonEnabled(244, C < P);
}

static void enableSave() { uiSetMenuItemEnabled(189, true); }

void installCommandHooks() { activeProjectModifiedHook = enableSave; }

// Starts a program without waiting for it; GLib's spawn leaves no zombie behind.
static bool startDetached(const std::vector<std::string>& argv, bool searchPath) {
    std::vector<gchar*> args;
    for (const std::string& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
    args.push_back(nullptr);
    GError* err = nullptr;
    GSpawnFlags flags = GSpawnFlags(searchPath ? G_SPAWN_SEARCH_PATH : 0);
    gboolean ok = g_spawn_async(shell.programFolder.c_str(), args.data(), nullptr, flags, nullptr, nullptr, nullptr, &err);
    if (err) g_error_free(err);
    return ok;
}

void runHelpViewer(const std::string& topic) {
    (void)topic;  // the viewer opens the whole help file; topics are not passed on
    if (!startDetached({"kchmviewer", shell.helpFile}, true)) {
        // Ending the program here would lose the unsaved projects.
        showMessage(lang(287), lang(372) + "\"" + shell.helpFile + "\"", msgNotice);
    }
}

static void startSymbolEditor() {
    std::string path = shell.programFolder + "Objekteditor";
    // Something at the path that will not start (no execute right, a folder)
    // gets the same message as nothing at all: either way there is no editor.
    if (!pathExists(path) || !startDetached({path}, false))
        showMessage(lang(365), lang(366) + "\"" + lang(367) + "\"" + lang(368), msgError);
}

const char* helpTopicOfCommand(int id) {
    switch (id) {
    case 223: return "Allgemein";
    case 249: return "Projektneu";
    case 252: return "AlleObjekte";
    case 255: return "NeueSeite";
    case 260: return "Gehezu";
    case 263: return "Einstellung";
    case 266: return "Linie";
    case 269: return "Rechteck";
    case 272: return "Text";
    case 275: return "Eigenschaften";
    case 276: return "Notizen";
    default: return nullptr;
    }
}

std::string aboutText() {
    return "Vorquill 2.0_1 Beta\n\n\n"
           "Ein Editor für Stromlaufpläne.\n"
           "Entwickelt vom Vorquill-Team.\n"
           "Symbolbibliothek, Sprachdateien und Bilder: Vorquill-Team.\n"
           "Gebaut mit GTK+, SQLite, libpng und libjpeg.\n\n"
           "Bugfix:\n"
           "- Fehler bei Betrieb in unterschiedlichen Verzeichnissen\n"
           "  Beseitigt\n"
           "- Fehler bei Übernahme der Schriftart in Einstellungen\n"
           "  Beseitigt\n\n\n";
}

static void toolOff() { canvas.toolMode = toolIdle; }

void favouritesListClicked(int row) {
    if (openProjectCount <= 0 || row < 1) return;
    clearSelection();
    // Arming the symbol tool with favourite `row` belongs to symbol placement,
    // which hooks in here.
}

void dispatchCommand(int id) {
    bool open = openProjectCount > 0;
    switch (id) {
    case 186: newProjectCommand(); break;
    case 187: openProjectDialog(); break;
    case 188: toolOff(); break;
    case 189:
        toolOff();
        preferenceValues.askBeforeSave = 0;
        saveProject();
        break;
    case 190: saveProjectAs(); break;
    case 191: if (open) toolOff(); break;
    case 194:
        if (open) {
            toolOff();
            closeProject();
        }
        break;
    case 195: case 196: case 197: case 198: case 199: openRecentEntry(id - 194); break;
    case 200: shell.quitRequested = 1; break;
    case 210: case 211: case 217: case 218: case 219: case 220: case 221:
        if (open) toolCommand(id);
        break;
    case 222: startSymbolEditor(); break;
    case 247: uiNewProjectDialogKey(247); break;
    case 248: uiNewProjectDialogKey(248); break;
    case 225: uiShowAbout(lang(375), lang(376), aboutText()); break;
    // Return and Escape of the line, rectangle and text windows (their F1 is help).
    case 264: lineWindowOk(ConfirmedBy::ReturnKey); break;
    case 265: lineWindowCancel(); break;
    case 267: rectangleWindowOk(ConfirmedBy::ReturnKey); break;
    case 268: rectangleWindowCancel(); break;
    case 270: textWindowOk(ConfirmedBy::ReturnKey); break;
    case 271: textWindowCancel(); break;
    case 241: if (open) undoStep(); break;
    case 242: if (open) redoStep(); break;
    case 246:
        toolOff();
        shell.previewShown = 0;
        uiShowCanvas(open ? CanvasPicture::Page : CanvasPicture::Empty);
        uiSetStatus(1, "");
        if (open) clearSelection();
        break;
    default:
        // Help (F1 of the main window and of every dialog): one viewer, each
        // caller naming its topic.
        if (const char* topic = helpTopicOfCommand(id)) runHelpViewer(topic);
        break;
    }
}
