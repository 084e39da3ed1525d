/*
 * Builds the program's single command table and its dialog table, and derives from them what the
 * toolkit side asks for: menu, pop-up and toolbar layouts, caption suffixes, accelerators, help
 * topics and the enabled state of each rule-bearing item. The command table is built once on first
 * use and kept in a static vector; commandRow indexes it lazily by id, so rows must not move after
 * construction. dispatchCommand runs a row's handler or, without one, shows its help topic.
 * installCommandHooks ties core events to followCommandState, which re-evaluates every rule
 * against the active project or switches project items off, and to the recent-entry refresh.
 */
#include "app/commands.h"
#include "app/startup.h"
#include "app/pages.h"
#include "app/settings_dialog.h"
#include "base/events.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/spawn.h"
#include "base/ui.h"
#include "base/atomic_file.h"
#include "canvas/canvas.h"
#include "canvas/tool_windows.h"
#include "canvas/symbols.h"
#include "canvas/selection.h"
#include "canvas/tools.h"
#include "model/model.h"
#include "render/page_redraw.h"
#include "project/export.h"
#include "app/project_commands.h"
#include "project/vector_export.h"
#include "project/recent.h"
#include "project/new_project_dialog.h"
#include "project/project_windows.h"
#include "project/undo.h"
#include "settings/preferences.h"
#include "settings/pref_keys.h"

#include <glib.h>
#include <array>

namespace {

using A = Availability;

// Returns the canvas to the idle tool; the handlers below call it only after their open-project
// check, so a command refused for lack of a project leaves the tool as it was.
void toolOff() { setTool(toolIdle); }
// Marks a dialog row that has no remembered window place, the value the header reserves for that
// case.
constexpr WindowPlace noPlace = WindowPlace::Count;

// In DialogId order; the command rows of the dialogs' F1 keys take their topics from here.
constexpr DialogRow dialogRows[] = {
    {.id = DialogId::Line,
     .keys = {cmdLineWindowOk, cmdLineWindowCancel, cmdLineWindowHelp},
     .helpTopic = "Linie",
     .place = WindowPlace::Lines,
     .modal = false},
    {.id = DialogId::Rectangle,
     .keys = {cmdRectangleWindowOk, cmdRectangleWindowCancel, cmdRectangleWindowHelp},
     .helpTopic = "Rechteck",
     .place = WindowPlace::Rectangles,
     .modal = false},
    {.id = DialogId::Text,
     .keys = {cmdTextWindowOk, cmdTextWindowCancel, cmdTextWindowHelp},
     .helpTopic = "Text",
     .place = WindowPlace::Text,
     .modal = false},
    {.id = DialogId::NewProject,
     .keys = {cmdNewProjectOk, cmdNewProjectCancel, cmdNewProjectHelp},
     .helpTopic = "Projektneu",
     .place = noPlace,
     .modal = true},
    {.id = DialogId::Symbol,
     .keys = {cmdSymbolWindowOk, cmdSymbolWindowCancel, cmdSymbolWindowHelp},
     .helpTopic = "AlleObjekte",
     .place = WindowPlace::Symbols,
     .modal = false},
    {.id = DialogId::GoToPage,
     .keys = {cmdGoToPageOk, cmdGoToPageCancel, cmdGoToPageHelp, cmdGoToPageUp, cmdGoToPageDown},
     .helpTopic = "Gehezu",
     .place = noPlace,
     .modal = false},
    {.id = DialogId::NewPage,
     .keys = {cmdNewPageOk, cmdNewPageCancel, cmdNewPageHelp},
     .helpTopic = "NeueSeite",
     .place = noPlace,
     .modal = false},
    {.id = DialogId::Properties,
     .keys = {cmdPropertiesOk, cmdPropertiesCancel, cmdPropertiesHelp},
     .helpTopic = "Eigenschaften",
     .place = noPlace,
     .modal = false},
    // Return and Escape belong to its text field: Return starts a new line.
    {.id = DialogId::Notes,
     .keys = {cmdNone, cmdNone, cmdNotesHelp},
     .helpTopic = "Notizen",
     .place = noPlace,
     .modal = false},
    {.id = DialogId::Settings,
     .keys = {cmdSettingsOk, cmdSettingsCancel, cmdSettingsHelp},
     .helpTopic = "Einstellung",
     .place = noPlace,
     .modal = false},
};
// Only the count is checked at compile time, not the order: dialogRow and dialogHelp index by the
// enum's value, so a row moved out of DialogId order would answer for another dialog.
static_assert(std::size(dialogRows) == size_t(DialogId::Count), "one row per dialog");

// constexpr so buildTable's help rows take their topic from the same row as the dialog, keeping a
// dialog's F1 row and its DialogRow in step.
constexpr const char* dialogHelp(DialogId which) { return dialogRows[size_t(which)].helpTopic; }

// Every project command below checks this and does nothing while the count is zero or less.
bool projectOpen() { return openProjectCount > 0; }

// Handlers that need more than one call.
void saveCommand() {
    // Unlike its neighbours this handler has no open-project check; its menu row is enabled only
    // under the Modified rule, which ruleHolds answers false without an active project.
    toolOff();
    preferenceValues.askBeforeSave = 0;
    saveProject();
}
// This and the next three handlers share one shape: nothing without an open project, then the tool
// goes idle before the window opens or the export starts.
void propertiesCommand() {
    if (!projectOpen()) return;
    toolOff();
    openPropertiesWindow();
}
void notesCommand() {
    if (!projectOpen()) return;
    toolOff();
    openNotesWindow();
}
void exportCommand() {
    if (!projectOpen()) return;
    toolOff();
    exportProject();
}
void exportPdfCommand() {
    if (!projectOpen()) return;
    toolOff();
    exportProjectPdf();
}

// What the print dialog's page drawing needs between its calls; the first
// page that cannot be drawn stops the job and is told afterwards.
struct PrintRun {
    // Built once per print job and used for every page of it.
    VectorPainter painter;
    // Overwritten by each page; once it reports a failure printPage returns false, so what
    // printCommand reads afterwards is the failing page's result.
    FileFailure failure;
};
// context is the PrintRun that printCommand passed to uiPrint, so it exists only for the duration
// of that call.
bool printPage(void* context, cairo_t* cr, int page, double width, double height) {
    PrintRun& run = *static_cast<PrintRun*>(context);
    run.failure = drawProjectSheet(cr, run.painter, page, width, height);
    return !run.failure.failed();
}
void printCommand() {
    if (!projectOpen()) return;
    toolOff();
    const ProjectRecord& record = activeRecord();
    // The painter is made from the fallback font before the dialog opens; the failure starts
    // empty, so only a page that could not be drawn sets it.
    PrintRun run{makeVectorPainter(readFallbackFont()), {}};
    // The active record supplies the job name, the page count and the current page; &run and
    // printPage are the context and the per-page callback.
    const PrintOutcome outcome = uiPrint(
        {record.name, pageNumberValue(record.pageCount), pageNumberValue(record.currentPage), &run, printPage});
    // A page failure is reported and nothing else; only when every page drew does a Failed outcome
    // show the print-failed message with the toolkit's error text on a second line.
    if (run.failure.failed()) noticeReport(run.failure);
    else if (outcome.result == PrintResult::Failed)
        showMessage(lang(Text::PrintFailedTitle), lang(Text::PrintFailedText) + "\n" + outcome.error,
                    MessageKind::Notice);
}
void closeCommand() {
    if (!projectOpen()) return;
    toolOff();
    closeProject();
}
// Undo and redo replace the elements, and may show another page: the tool
// keeps nothing of what was shown before.
void undoCommand() {
    if (!projectOpen()) return;
    clearSelection();
    // The position is compared before and after: if sessionUndo leaves undoPosition as it was, the
    // tool is left alone; otherwise its mode and hint are handed to keepToolAcrossViewChange.
    const int before = undoState.undoPosition;
    sessionUndo();
    if (undoState.undoPosition != before) keepToolAcrossViewChange(canvas.toolMode, canvas.toolHint);
}
void redoCommand() {
    if (!projectOpen()) return;
    clearSelection();
    // Same comparison as undoCommand, applied to sessionRedo.
    const int before = undoState.undoPosition;
    sessionRedo();
    if (undoState.undoPosition != before) keepToolAcrossViewChange(canvas.toolMode, canvas.toolHint);
}
// The tool commands work only with a project to draw on.
template <void (*start)()>
void withProject() {
    // start is a template argument, so each use becomes its own plain zero-argument function that
    // fits CommandRow::handler, which carries no context.
    if (projectOpen()) start();
}
template <int n>
void recentEntry() {
    // n is the 1-based entry number; buildTable uses 1 to 5, one per recent row.
    openRecentEntry(n);
}
void aboutCommand() { uiShowAbout(lang(Text::AboutTitle), lang(Text::AboutClose), aboutText()); }
// Declared here so buildTable can name it; its definition in the later unnamed-namespace block
// belongs to this file's same unnamed namespace.
void startSymbolEditor();
void settingsCommand() {
    takeBackPreview();
    openSettingsDialog();
}
// Wrappers giving the zero-argument shape a handler needs; each passes ConfirmedBy::ReturnKey so
// its window knows the Return key confirmed it.
void lineReturnKey() { lineWindowOk(ConfirmedBy::ReturnKey); }
void rectangleReturnKey() { rectangleWindowOk(ConfirmedBy::ReturnKey); }
void textReturnKey() { textWindowOk(ConfirmedBy::ReturnKey); }

std::vector<CommandRow> buildTable() {
    // Designated initializers must follow CommandRow's member order, and omitted fields keep their
    // defaults: a row without menuRule or toolRule is never touched by the availability code. Rows
    // with a helpTopic but no handler are help rows for dispatchCommand; the recent rows have no
    // caption because showRecentList sets it.
    return {
        // File menu
        {.id = cmdNewProject, .handler = newProjectCommand, .caption = Text::MenuNewProject, .shortcut = "Ctrl+N",
         .menuRule = A::SlotFree},
        {.id = cmdOpenProject, .handler = openProjectDialog, .caption = Text::MenuOpenProject, .shortcut = "Ctrl+O",
         .menuRule = A::SlotFree},
        {.id = cmdExport, .handler = exportCommand, .caption = Text::MenuExport, .menuRule = A::Open},
        {.id = cmdSave, .handler = saveCommand, .caption = Text::MenuSave, .menuRule = A::Modified},
        {.id = cmdSaveAs, .handler = saveProjectAs, .caption = Text::MenuSaveAs, .shortcut = "Ctrl+S",
         .menuRule = A::Open},
        {.id = cmdProperties, .handler = propertiesCommand, .caption = Text::MenuProperties, .menuRule = A::Open},
        {.id = cmdNotes, .handler = notesCommand, .caption = Text::MenuNotes, .menuRule = A::Open},
        {.id = cmdExportPdf, .handler = exportPdfCommand, .caption = Text::MenuExportPdf, .menuRule = A::Open},
        {.id = cmdPrint, .handler = printCommand, .caption = Text::MenuPrint, .shortcut = "Ctrl+P",
         .menuRule = A::Open},
        {.id = cmdCloseProject, .handler = closeCommand, .caption = Text::MenuCloseProject, .menuRule = A::Open},
        {.id = cmdRecent1, .handler = recentEntry<1>},
        {.id = cmdRecent2, .handler = recentEntry<2>},
        {.id = cmdRecent3, .handler = recentEntry<3>},
        {.id = cmdRecent4, .handler = recentEntry<4>},
        {.id = cmdRecent5, .handler = recentEntry<5>},
        {.id = cmdExit, .handler = requestQuit, .caption = Text::MenuExit, .shortcut = "Alt+F4",
         .windowManagerKey = true},
        // Edit menu
        {.id = cmdCut, .handler = withProject<cutSelection>, .caption = Text::MenuCut, .shortcut = "Ctrl+X",
         .stock = "gtk-cut", .tooltip = Text::TipCut,
         .menuRule = A::Selection, .toolRule = A::Selection},
        {.id = cmdCopy, .handler = withProject<copySelection>, .caption = Text::MenuCopy, .shortcut = "Ctrl+C",
         .stock = "gtk-copy", .tooltip = Text::TipCopy,
         .menuRule = A::Selection, .toolRule = A::Selection},
        {.id = cmdPaste, .handler = withProject<startPaste>, .caption = Text::MenuPaste, .shortcut = "Ctrl+V",
         .stock = "gtk-paste", .tooltip = Text::TipPaste,
         .menuRule = A::Clipboard, .toolRule = A::Clipboard},
        {.id = cmdDelete, .handler = withProject<deleteSelection>, .caption = Text::MenuDelete, .shortcut = "Del",
         .stock = "gtk-delete", .tooltip = Text::TipDelete,
         .menuRule = A::Selection, .toolRule = A::Selection},
        {.id = cmdFrameSelect, .handler = withProject<startFrameSelection>, .caption = Text::MenuSelectionFrame,
         .picture = "rahmen", .tooltip = Text::TipSelectionFrame, .menuRule = A::Open, .toolRule = A::Open},
        {.id = cmdPointer, .handler = withProject<startPointer>, .caption = Text::MenuPointer, .shortcut = "Alt+M",
         .picture = "mouse", .tooltip = Text::TipPointer, .menuRule = A::Open, .toolRule = A::Open},
        // Page menu
        {.id = cmdGoToPage, .handler = openGoToPageWindow, .caption = Text::MenuGoToPage, .shortcut = "F5",
         .picture = "seite_wahl", .tooltip = Text::TipGoToPage,
         .menuRule = A::SeveralPages, .toolRule = A::SeveralPages},
        {.id = cmdNewPage, .handler = openNewPageWindow, .caption = Text::MenuNewPage, .menuRule = A::BelowMaxPages},
        {.id = cmdDeletePage, .handler = deletePage, .caption = Text::MenuDeletePage, .menuRule = A::SeveralPages},
        {.id = cmdCopyPage, .handler = copyPage, .caption = Text::MenuCopyPage, .menuRule = A::Open},
        // Drawing menu
        {.id = cmdSymbolTool, .handler = withProject<openSymbolTool>, .caption = Text::MenuInsertSymbol,
         .shortcut = "Alt+O", .picture = "objekt", .tooltip = Text::TipInsertSymbol,
         .menuRule = A::Open, .toolRule = A::Open},
        {.id = cmdPointTool, .handler = withProject<startPointTool>, .caption = Text::MenuPoint, .shortcut = "Alt+V",
         .picture = "punkt", .tooltip = Text::TipPoint, .menuRule = A::Open, .toolRule = A::Open},
        {.id = cmdStraightLineTool, .handler = withProject<startStraightLineTool>, .caption = Text::MenuStraightLine,
         .shortcut = "Alt+L", .picture = "linie_gerade", .tooltip = Text::TipStraightLine, .menuRule = A::Open,
         .toolRule = A::Open},
        {.id = cmdLineTool, .handler = withProject<openLineTool>, .caption = Text::MenuLine, .shortcut = "Alt+E",
         .picture = "linie_schief", .tooltip = Text::TipLine, .menuRule = A::Open, .toolRule = A::Open},
        {.id = cmdTextTool, .handler = withProject<openTextTool>, .caption = Text::MenuText, .shortcut = "Alt+T",
         .picture = "text", .tooltip = Text::TipText, .menuRule = A::Open, .toolRule = A::Open},
        {.id = cmdRectangleTool, .handler = withProject<openRectangleTool>, .caption = Text::MenuRectangle,
         .shortcut = "Alt+R", .picture = "rechteck", .tooltip = Text::TipRectangle, .menuRule = A::Open,
         .toolRule = A::Open},
        {.id = cmdSymbolEditor, .handler = startSymbolEditor, .caption = Text::MenuSymbolEditor},
        // Help menu
        {.id = cmdHelp, .caption = Text::MenuHelp, .shortcut = "F1", .helpTopic = "Allgemein"},
        {.id = cmdSettings, .handler = settingsCommand, .caption = Text::MenuSettings, .stock = "gtk-properties",
         .tooltip = Text::TipSettings},
        {.id = cmdAbout, .handler = aboutCommand, .caption = Text::MenuAbout},
        // Pop-up menus
        {.id = cmdRemoveFavourite, .handler = settingsRemoveFavourite, .caption = Text::FavouritesMenuRemove},
        {.id = cmdNewSubfolder, .handler = settingsNewSubfolder, .caption = Text::CatalogueMenuNewSubfolder},
        {.id = cmdDeleteFolder, .handler = settingsDeleteFolder, .caption = Text::CatalogueMenuDelete},
        {.id = cmdNewTopFolder, .handler = settingsNewTopFolder, .caption = Text::CatalogueMenuNewFolder},
        {.id = cmdMarkForMove, .handler = settingsMarkForMove, .caption = Text::CatalogueMenuMark},
        {.id = cmdMoveHere, .handler = settingsMoveHere, .caption = Text::CatalogueMenuMoveHere},
        {.id = cmdAddText, .handler = settingsAddText, .caption = Text::TextListMenuAdd},
        {.id = cmdRemoveText, .handler = settingsRemoveText, .caption = Text::TextListMenuRemove},
        {.id = cmdDeleteElement, .handler = deleteHoveredElement, .caption = Text::ElementMenuDelete},
        {.id = cmdPlaceAgain, .handler = placeAnotherCopy, .caption = Text::ElementMenuPlaceAgain},
        {.id = cmdChangeText, .handler = changeHoveredText, .caption = Text::ElementMenuChangeText},
        // Toolbar and keys only
        {.id = cmdUndo, .handler = undoCommand, .shortcut = "F2", .stock = "gtk-undo", .tooltip = Text::TipUndo,
         .toolRule = A::CanUndo},
        {.id = cmdRedo, .handler = redoCommand, .shortcut = "F3", .stock = "gtk-redo", .tooltip = Text::TipRedo,
         .toolRule = A::CanRedo},
        {.id = cmdPreviousPage, .handler = previousPage, .shortcut = "Left", .picture = "seite_minus",
         .tooltip = Text::TipPreviousPage,
         .toolRule = A::NotFirstPage},
        {.id = cmdNextPage, .handler = nextPage, .shortcut = "Right", .picture = "seite_plus",
         .tooltip = Text::TipNextPage, .toolRule = A::NotLastPage},
        {.id = cmdLeaveTool, .handler = leaveTool, .shortcut = "Escape"},
        // Dialog keys
        {.id = cmdNewProjectOk, .handler = newProjectDialogReturnKey},
        {.id = cmdNewProjectCancel, .handler = newProjectDialogEscapeKey},
        {.id = cmdNewProjectHelp, .helpTopic = dialogHelp(DialogId::NewProject)},
        {.id = cmdSymbolWindowOk, .handler = symbolWindowOk},
        {.id = cmdSymbolWindowCancel, .handler = symbolWindowCancel},
        {.id = cmdSymbolWindowHelp, .helpTopic = dialogHelp(DialogId::Symbol)},
        {.id = cmdNewPageOk, .handler = newPageOk},
        {.id = cmdNewPageCancel, .handler = newPageClose},
        {.id = cmdNewPageHelp, .helpTopic = dialogHelp(DialogId::NewPage)},
        {.id = cmdGoToPageOk, .handler = goToPageOk},
        {.id = cmdGoToPageCancel, .handler = goToPageCancel},
        {.id = cmdGoToPageUp, .handler = goToPageUp},
        {.id = cmdGoToPageDown, .handler = goToPageDown},
        {.id = cmdGoToPageHelp, .helpTopic = dialogHelp(DialogId::GoToPage)},
        {.id = cmdSettingsCancel, .handler = settingsEscape},
        {.id = cmdSettingsOk, .handler = settingsOk},
        {.id = cmdSettingsHelp, .helpTopic = dialogHelp(DialogId::Settings)},
        {.id = cmdLineWindowOk, .handler = lineReturnKey},
        {.id = cmdLineWindowCancel, .handler = lineWindowCancel},
        {.id = cmdLineWindowHelp, .helpTopic = dialogHelp(DialogId::Line)},
        {.id = cmdRectangleWindowOk, .handler = rectangleReturnKey},
        {.id = cmdRectangleWindowCancel, .handler = rectangleWindowCancel},
        {.id = cmdRectangleWindowHelp, .helpTopic = dialogHelp(DialogId::Rectangle)},
        {.id = cmdTextWindowOk, .handler = textReturnKey},
        {.id = cmdTextWindowCancel, .handler = textWindowCancel},
        {.id = cmdTextWindowHelp, .helpTopic = dialogHelp(DialogId::Text)},
        {.id = cmdPropertiesOk, .handler = propertiesWindowOk},
        {.id = cmdPropertiesCancel, .handler = propertiesWindowCancel},
        {.id = cmdPropertiesHelp, .helpTopic = dialogHelp(DialogId::Properties)},
        {.id = cmdNotesHelp, .helpTopic = dialogHelp(DialogId::Notes)},
    };
}

// Bound of commandRow's index: a row whose id is 300 or more is never found, so it is neither
// dispatched nor given a help topic.
constexpr int maxCommandId = 300;

}  // namespace

// No range check: which must be a real DialogId below DialogId::Count.
const DialogRow& dialogRow(DialogId which) { return dialogRows[size_t(which)]; }

const std::vector<CommandRow>& commandTable() {
    // A function-local static is built once, on the first call, and never changed afterwards, so
    // pointers to its rows stay valid for the program's life.
    static const std::vector<CommandRow> rows = buildTable();
    return rows;
}

const CommandRow* commandRow(int id) {
    // Filled on the first lookup; for a duplicated id the first row keeps the slot, and ids of 0
    // or below or at the bound stay unindexed.
    static const std::array<const CommandRow*, maxCommandId> byId = [] {
        std::array<const CommandRow*, maxCommandId> index{};
        for (const CommandRow& r : commandTable())
            if (r.id > 0 && r.id < maxCommandId && !index[size_t(r.id)]) index[size_t(r.id)] = &r;
        return index;
    }();
    // Example: commandRow(0) and commandRow(300) both return null without reading the index.
    return id > 0 && id < maxCommandId ? byId[size_t(id)] : nullptr;
}

const std::vector<MenuLayout>& menuBarLayout() {
    // A menu has either a Text caption or, with Text{}, its literal title; the last menu uses the
    // literal "?". The same id may appear here and on the toolbar, and both places then follow one
    // row.
    static const std::vector<MenuLayout> menus = {
        {Text::MenuFile, "", {cmdNewProject, cmdOpenProject, cmdSave, cmdSaveAs, cmdCloseProject, cmdNone,
                              cmdProperties, cmdExport, cmdNotes, cmdExportPdf, cmdPrint, cmdNone, cmdRecent1,
                              cmdNone, cmdExit}},
        {Text::MenuEdit, "", {cmdCut, cmdCopy, cmdPaste, cmdDelete, cmdNone, cmdFrameSelect, cmdPointer}},
        {Text::MenuPage, "", {cmdGoToPage, cmdNewPage, cmdCopyPage, cmdDeletePage}},
        {Text::MenuDraw, "", {cmdSymbolTool, cmdPointTool, cmdStraightLineTool, cmdLineTool, cmdRectangleTool,
                              cmdTextTool, cmdNone, cmdSymbolEditor}},
        {Text{}, "?", {cmdHelp, cmdSettings, cmdAbout}},
    };
    return menus;
}

const std::vector<std::vector<CommandId>>& popupLayouts() {
    // The four lists must follow PopupMenu's order; reordering them without that enum gives a menu
    // another's items.
    static const std::vector<std::vector<CommandId>> popups = {
        {cmdPlaceAgain, cmdDeleteElement, cmdChangeText},
        {cmdRemoveFavourite},
        {cmdMarkForMove, cmdMoveHere, cmdNone, cmdNewSubfolder, cmdDeleteFolder, cmdNone, cmdNewTopFolder},
        {cmdAddText, cmdRemoveText},
    };
    return popups;
}

const std::vector<CommandId>& toolbarLayout() {
    static const std::vector<CommandId> buttons = {
        cmdCut, cmdCopy, cmdPaste, cmdDelete, cmdFrameSelect, cmdNone, cmdPointer, cmdNone, cmdUndo, cmdRedo, cmdNone,
        cmdPreviousPage, cmdGoToPage, cmdNextPage, cmdNone, cmdPointTool, cmdStraightLineTool, cmdLineTool,
        cmdRectangleTool, cmdNone, cmdTextTool, cmdSymbolTool, cmdNone, cmdSettings,
    };
    return buttons;
}

std::string captionSuffix(const CommandRow& row) {
    // Reads the first character to test for a shortcut, so shortcut must never be null; the
    // default "" gives no suffix.
    return *row.shortcut ? "\t" + std::string(row.shortcut) : std::string();
}

std::string acceleratorOf(const CommandRow& row) {
    // Example: "Ctrl+N" loses its prefix to <Control>, leaves "N" and becomes "<Control>n"; "F5"
    // has no prefix and comes back unchanged.
    std::string key = row.shortcut;
    if (key.empty() || row.windowManagerKey) return "";
    // Only a bare "Del" is renamed; this check runs before any modifier is stripped.
    if (key == "Del") return "Delete";
    std::string mods;
    // Prefixes come off one at a time in any order, so "Ctrl+Alt+X" gives "<Control><Alt>x".
    for (;;) {
        if (key.rfind("Ctrl+", 0) == 0) {
            mods += "<Control>";
            key.erase(0, 5);
        } else if (key.rfind("Alt+", 0) == 0) {
            mods += "<Alt>";
            key.erase(0, 4);
        } else {
            break;
        }
    }
    // A letter with a modifier is the lower-case key name.
    if (!mods.empty() && key.size() == 1) key[0] = char(g_ascii_tolower(key[0]));
    // Keys longer than one character keep their case, as "Left" or "Escape" do.
    return mods + key;
}

namespace {

bool ruleHolds(Availability rule) {
    // SlotFree is the only rule decided without an active project, so it is tested before the open
    // check; slotCount bounds how many projects may be open.
    if (rule == A::SlotFree) return openProjectCount < slotCount;
    // With no project open or no active slot every other rule is false, and activeRecord and
    // modifiedFlags are then not read at all.
    if (openProjectCount <= 0 || activeSlot == 0) return false;
    const ProjectRecord& r = activeRecord();
    // P and C are the active project's page count and current page as numbers. Example: P = 3, C =
    // 3 makes SeveralPages, BelowMaxPages and NotFirstPage true and NotLastPage false.
    const int P = pageNumberValue(r.pageCount), C = pageNumberValue(r.currentPage);
    switch (rule) {
    case A::None: case A::SlotFree: return false;
    case A::Open: return true;
    case A::Modified: return modifiedFlags[size_t(activeSlot)] == 1;
    case A::Selection: return canvas.selectionActive == 1;
    case A::Clipboard: return canvas.clipboardFull == 1;
    case A::SeveralPages: return P > 1;
    // True up to 98 pages; at 99 the item turns off.
    case A::BelowMaxPages: return P < 99;
    case A::CanUndo: return undoState.undoPosition > 0;
    case A::CanRedo: return undoState.undoPosition < undoState.undoCount;
    case A::NotFirstPage: return C > 1;
    case A::NotLastPage: return C < P;
    }
    // Reached only for a value outside the enum.
    return false;
}

// Whatever changed, the items follow: every rule with a project open, and
// with none open every project command off.
void followCommandState() {
    // The condition matches ruleHolds' open check, so from here refreshCommandAvailability never
    // takes its own early return.
    if (openProjectCount > 0 && activeSlot != 0) refreshCommandAvailability();
    else disableProjectCommands();
}

}  // namespace

// None and SlotFree items are left as they are: None items are never managed, and SlotFree items
// are not switched off here.
void disableProjectCommands() {
    for (const CommandRow& r : commandTable()) {
        if (r.menuRule != A::None && r.menuRule != A::SlotFree) uiSetMenuItemEnabled(r.id, false);
        if (r.toolRule != A::None && r.toolRule != A::SlotFree) uiSetToolButtonEnabled(r.id, false);
    }
}

void refreshCommandAvailability() {
    // Each managed item is set from its rule on every call, changed or not; a row with both rules
    // sets its menu item and its toolbar button separately.
    if (openProjectCount <= 0 || activeSlot == 0) return;
    for (const CommandRow& r : commandTable()) {
        if (r.menuRule != A::None) uiSetMenuItemEnabled(r.id, ruleHolds(r.menuRule));
        if (r.toolRule != A::None) uiSetToolButtonEnabled(r.id, ruleHolds(r.toolRule));
    }
}

// The recent entries as the menu shows them: an empty one is off.
static void showRecentList() {
    // Entries are read from index 1 to recentEntryCount, so index 0 of recentList.entries is never
    // shown; the item ids assume cmdRecent1 onwards are consecutive.
    for (int k = 1; k <= recentEntryCount; ++k) {
        const CommandId item = CommandId(cmdRecent1 + k - 1);
        const std::string& path = recentList.entries[size_t(k)];
        // An empty entry keeps its menu place with a placeholder caption and is disabled so it
        // cannot be chosen.
        uiSetMenuItemCaption(item, path.empty() ? "<leer>" : recentDisplayText(path));
        uiSetMenuItemEnabled(item, !path.empty());
    }
}

void installCommandHooks() {
    // Both core events re-evaluate the whole table rather than only the items they concern.
    listen(CoreEvent::CommandStateChanged, followCommandState);
    listen(CoreEvent::ProjectModified, followCommandState);
    listen(CoreEvent::RecentListChanged, showRecentList);
}

namespace {
void startSymbolEditor() {
    // programFolder is joined without a separator, so it must already end in one.
    std::string path = shell.programFolder + "Objekteditor";
    // Something at the path that will not start (no execute right, a folder)
    // gets the same message as nothing at all: either way there is no editor.
    if (!pathExists(path) || !startDetached({path}, false))
        showMessage(lang(Text::SymbolEditorMissingTitle),
                    lang(Text::SymbolEditorMissingBefore) + "\"" + lang(Text::SymbolEditorMissingName) + "\"" +
                        lang(Text::SymbolEditorMissingAfter),
                    MessageKind::Error);
}
}  // namespace

const char* helpTopicOfCommand(int id) {
    // Null both for an unknown id and for a row that has a handler but no topic.
    const CommandRow* row = commandRow(id);
    return row ? row->helpTopic : nullptr;
}

std::string aboutText() {
    // A fixed literal; aboutCommand shows it as the body of the About window.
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

void favouritesListClicked(int row) {
    // Row numbers start at 1, so 0 and negatives are ignored, as is any click while no project is
    // open.
    if (openProjectCount <= 0 || row < 1) return;
    // The selection is cleared before a symbol is armed from the chosen favourite.
    clearSelection();
    armSymbolFromFavourites(row);
}

void dispatchCommand(int id) {
    // Unknown ids and ids at or past the index bound give null and are ignored.
    const CommandRow* row = commandRow(id);
    if (!row) return;
    // A handler takes precedence over a help topic; a row with neither does nothing.
    if (row->handler) row->handler();
    else if (row->helpTopic) runHelpViewer(row->helpTopic);  // F1 of the main window and of every dialog
}
