/*
 * Runs the settings window. `settingsDialog` holds working copies of the preferences, of the
 * catalogue and favourites lists and of the text history; every handler edits those copies and
 * calls `sync` to redraw the window. Opening presets the copies from the preferences file, and
 * each widget change compares the widget with the file, keeping one `differs` flag per widget from
 * which `settingsChanged` is derived. Catalogue and favourites edits are written to and reloaded
 * from the "_Cache" tables, so the trees show them while the main tables stay untouched until Ok.
 * Ok runs applySettings, which writes the tables, the preference keys, the text history and the
 * grid colour, and stops at the first failure; Cancel and Escape reload the main tables and drop
 * the edits.
 */
#include "app/settings_dialog.h"

#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/resets.h"
#include "base/shell.h"
#include "base/ui.h"
#include "canvas/canvas.h"
#include "canvas/symbols.h"
#include "library/catalogue.h"
#include "library/catalogue_edit.h"
#include "model/model.h"
#include "render/page_redraw.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"
#include "settings/text_history.h"

#include <algorithm>

SettingsDialogState settingsDialog;

namespace {

using W = SettingsWidget;
// Every function of this file reads and writes the one dialog state through this alias.
SettingsDialogState& d = settingsDialog;

// The folders used when paths are relative: fixed subfolders of the program folder.
std::string relativeProjects() { return shell.programFolder + "Projects/"; }
std::string relativeFinished() { return shell.programFolder + "Finished_Projects/"; }

// 0 (none chosen) for the solid style's keyword and any unknown one.
int dotStyleOf(const std::string& name) {
    return dotStyleNumber(lineStyleFromKeyword(name).value_or(LineStyle::Solid));
}
// Only 1, 2, 5 and 10 are grid options; anything else, 3 or a missing key alike, reads as 0, no
// option chosen.
int gridOptionOf(long long value) { return value == 1 || value == 2 || value == 5 || value == 10 ? int(value) : 0; }

// The preferences file, or a notice naming it: the dialog is the user's own
// action, and ending the program would lose the unsaved projects.
bool openOrTell(PreferencesFile& pf) {
    if (openPreferences(pf)) return true;
    noticeReport(FatalReport::FileRead, shell.preferencesFile);
    return false;
}

// Where a widget's key lives, with the default a missing key compares as;
// null for the widgets that are not compared with the file.
const PrefKey* storedKeyOf(W w) {
    // The option widgets, the colour sliders and the dot styles have no entry and reach the null
    // return; settingsWidgetChanged handles those before calling this.
    switch (w) {
    case W::AskBeforeSave: return &pref::askBeforeSave;
    case W::LoadLastProject: return &pref::loadLastProject;
    case W::RelativePaths: return &pref::relativePathsCompared;
    case W::ProjectsFolder: return &pref::projectsFolder;
    case W::FinishedFolder: return &pref::finishedFolder;
    case W::OutputFormat: return &pref::outputFormat;
    case W::MainPosition: return &pref::mainRemembered;
    case W::MousePosition: return &pref::mouseInGridUnits;
    case W::SymbolPosition: return &pref::symbolsRemembered;
    case W::LinesPosition: return &pref::linesRemembered;
    case W::LinesDotted: return &pref::linesDottedCompared;
    case W::Freehand: return &pref::linesFreehandCompared;
    case W::RectanglesPosition: return &pref::rectanglesRemembered;
    case W::RectanglesDotted: return &pref::rectanglesDottedCompared;
    case W::TextPosition: return &pref::textRemembered;
    default: return nullptr;
    }
}

// The keys of the three tool pages, each in its window's group.
struct ToolPageKeys {
    // A pointer to member, so one loop reads and writes `d.lines`, `d.rectangles` or `d.text`
    // through the same row.
    SettingsToolPage SettingsDialogState::*page;
    WindowPlace place;
    const PrefKey& rememberedShown;  // the key of `place` with the page's default
    const PrefKey& grid;
    const PrefKey& dotted;
    const PrefKey& dotStyle;
};
// The order matters: applySettings writes rows 0 and 1 with their dot keys, and row 2, the text
// page, without.
const ToolPageKeys toolPages[] = {
    {&SettingsDialogState::lines, WindowPlace::Lines, pref::linesRememberedShown, pref::linesGrid, pref::linesDotted,
     pref::linesDotStyle},
    {&SettingsDialogState::rectangles, WindowPlace::Rectangles, pref::rectanglesRememberedShown,
     pref::rectanglesGrid, pref::rectanglesDotted, pref::rectanglesDotStyle},
    {&SettingsDialogState::text, WindowPlace::Text, pref::textRememberedShown, pref::textGrid, pref::textDotted,
     pref::textDotStyle},
};

const char* outputFormatName(OutputFormat f) {
    // Any other value, None included, is written as "png".
    return f == OutputFormat::Bmp ? "bmp" : f == OutputFormat::Jpg ? "jpg" : "png";
}

// The widget's value as its key would hold it.
std::string widgetValue(W w) {
    // Flags are "1" or "0" so that they compare equal to std::to_string of a numeric key. A stored
    // 1 with the box ticked gives "1" against "1"; a stored 2 differs from either.
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    switch (w) {
    case W::AskBeforeSave: return flag(d.askBeforeSave);
    case W::LoadLastProject: return flag(d.loadLastProject);
    case W::RelativePaths: return flag(d.relativePaths);
    case W::ProjectsFolder: return d.projectsField;
    case W::FinishedFolder: return d.finishedField;
    case W::OutputFormat: return outputFormatName(d.outputFormat);
    case W::MainPosition: return flag(d.mainPosition);
    case W::MousePosition: return flag(d.mousePosition);
    case W::SymbolPosition: return flag(d.symbolPosition);
    case W::LinesPosition: return flag(d.lines.position);
    case W::LinesDotted: return flag(d.lines.dotted);
    case W::Freehand: return flag(d.freehand);
    case W::RectanglesPosition: return flag(d.rectangles.position);
    case W::RectanglesDotted: return flag(d.rectangles.dotted);
    case W::TextPosition: return flag(d.text.position);
    default: return "";
    }
}

void updateChanged() {
    const bool anyDiffers = std::any_of(d.differs.begin(), d.differs.end(), [](bool b) { return b; });
    // The list and font flag is never cleared within one opening, so after such an edit the dialog
    // counts as changed even if the edit was undone.
    d.settingsChanged = anyDiffers || d.listOrFontEdited ? 1 : 0;
}

void listEdited() {
    d.listOrFontEdited = true;
    updateChanged();
}

void sync() {
    if (d.frame.exists) uiDialogSync(DialogId::Settings);
}

// The work folders change at once, not only on Ok; the fields show them and cannot be edited while
// paths are relative.
void setFoldersRelative() {
    setWorkFolders(relativeProjects(), relativeFinished());
    d.projectsField = shell.projectsFolder;
    d.finishedField = shell.finishedFolder;
    d.foldersEnabled = false;
}

void setFoldersStored() {
    PreferencesFile pf;
    // The relative folders stand in when the file cannot be read or lacks a key.
    std::string projects = relativeProjects(), finished = relativeFinished();
    if (openOrTell(pf)) {
        projects = readPrefTextOr(pf, pref::projectsFolder, projects);
        finished = readPrefTextOr(pf, pref::finishedFolder, finished);
        closePreferences(pf);
    }
    setWorkFolders(projects, finished);
    d.projectsField = projects;
    d.finishedField = finished;
    d.foldersEnabled = true;
}

// The projects page as it shows whenever it is chosen.
void refreshProjectsPage() {
    if (d.relativePaths) setFoldersRelative();
    else setFoldersStored();
    PreferencesFile pf;
    // An unreadable file leaves the key's fallback. A stored word other than the three gives None,
    // which applySettings writes back as "png".
    std::string format = pref::outputFormat.fallback;
    if (openOrTell(pf)) {
        format = readPrefText(pf, pref::outputFormat);
        closePreferences(pf);
    }
    d.outputFormat = format == "bmp" ? OutputFormat::Bmp : format == "jpg" ? OutputFormat::Jpg
                   : format == "png" ? OutputFormat::Png : OutputFormat::None;
}

void presetFromPreferences() {
    PreferencesFile pf;
    openOrTell(pf);  // a file that cannot be read reads every key as missing
    d.askBeforeSave = readPref(pf, pref::askBeforeSave) == 1;
    d.loadLastProject = readPref(pf, pref::loadLastProject) == 1;
    d.projectsField = readPrefText(pf, pref::projectsFolder);
    d.finishedField = readPrefText(pf, pref::finishedFolder);
    d.relativePaths = readPref(pf, pref::relativePaths) == 1;
    d.foldersEnabled = !d.relativePaths;
    d.mainPosition = readPref(pf, pref::mainRemembered) == 1;
    d.mousePosition = readPref(pf, pref::mouseInGridUnits) == 1;
    // A colour component outside 0..255 shows as the nearest one; the slider
    // reaches the stored value when it is above the usual top.
    const PrefKey* colourKeys[3] = {&pref::gridRed, &pref::gridGreen, &pref::gridBlue};
    for (size_t k = 0; k < 3; ++k) {
        // Example: a stored red of 300 shows as 255 and a stored -4 as 0; colourShown is what
        // later edits are compared with.
        d.colourShown[k] = int(std::clamp<long long>(readPref(pf, *colourKeys[k]), 0, 255));
        d.sliderTop[k] = std::max(colourSliderTop, d.colourShown[k]);
    }
    d.red = d.colourShown[0];
    d.green = d.colourShown[1];
    d.blue = d.colourShown[2];
    // The labels use the "on opening" text until a slider moves, when settingsWidgetChanged puts
    // the "while moving" text in.
    d.colourLabels = {lang(Text::SettingsRedOnOpening) + std::to_string(d.red),
                      lang(Text::SettingsGreenOnOpening) + std::to_string(d.green),
                      lang(Text::SettingsBlueOnOpening) + std::to_string(d.blue)};
    d.symbolPosition = readPref(pf, pref::symbolsRememberedShown) == 1;
    for (const ToolPageKeys& t : toolPages) {
        // Each tool page is filled through its member pointer from its own group of keys.
        SettingsToolPage& page = d.*t.page;
        page.position = readPref(pf, t.rememberedShown) == 1;
        page.grid = gridOptionOf(readPref(pf, t.grid));
        page.dotted = readPref(pf, t.dotted) == 1;
        page.dotStyle = dotStyleOf(readPrefText(pf, t.dotStyle));
    }
    d.freehand = readPref(pf, pref::linesFreehand) == 1;
    d.fontName = readPrefText(pf, pref::textFontName);
    d.fontSize = int(readPref(pf, pref::textFontSize));
    closePreferences(pf);
}

void closeDialog() {
    if (d.frame.exists) dialogDestroy(DialogId::Settings, d.frame);
    // -1 means no marked entry and no drag, so no drag or mark outlives the window.
    d.moveMark = -1;
    d.dragFromCatalogue = false;
    d.dragSource = -1;
}

// A message or input dialog over the settings window: the window stops
// staying above the others while it is open.
Answer askOver(const std::string& title, const std::string& text, MessageKind kind) {
    // A window kept above would cover the message, so it is put back on top only once the answer
    // is in.
    uiDialogKeepAbove(DialogId::Settings, false);
    const Answer answer = showMessage(title, text, kind);
    uiDialogKeepAbove(DialogId::Settings, true);
    return answer;
}
std::string inputOver(Text title, Text prompt) {
    uiDialogKeepAbove(DialogId::Settings, false);
    // An empty text, whether the input was cancelled or left empty, is what callers take as
    // nothing to do.
    const std::string text = uiInputText(lang(title), lang(prompt));
    uiDialogKeepAbove(DialogId::Settings, true);
    return text;
}

// The working copies take the edited lists; the trees show them again.
void mirrorCatalogue() {
    FileFailure failed;
    // The load runs only after a good write; either failure is reported. The trees are refilled
    // and the selection dropped all the same, as the old row may now name another entry.
    if (!writeCatalogue("Treealle_Cache", failed) || !loadCatalogue("Treealle_Cache", failed)) noticeReport(failed);
    ++d.treesFilled;
    d.selectedCatalogueRow = -1;
}
void mirrorFavourites() {
    FileFailure failed;
    if (!writeFavourites("Treeoft_Cache", failed) || !loadFavourites("Treeoft_Cache", failed)) noticeReport(failed);
    ++d.treesFilled;
    d.selectedFavourite = -1;
}

// Every catalogue edit but a move drops the mark: after it, the marked
// position may name another entry.
void catalogueEdited() {
    d.moveMark = -1;
    mirrorCatalogue();
    listEdited();
    sync();
}

}  // namespace

const std::vector<std::string>& settingsCategoryRows() {
    // Static, so the reference stays valid after return. Each call rebuilds it in the current
    // language from the Text values SettingsRowGeneral through SettingsRowText, which must stand
    // next to each other.
    static std::vector<std::string> rows;
    rows.clear();
    for (int n = int(Text::SettingsRowGeneral); n <= int(Text::SettingsRowText); ++n) rows.push_back(lang(n));
    return rows;
}

void openSettingsDialog() {
    // A second opening brings the window forward with its edits kept; only a fresh opening resets
    // the whole state.
    if (d.frame.exists) {
        dialogShowAgain(DialogId::Settings, d.frame);
        uiDialogFocus(DialogId::Settings);
        return;
    }
    d = SettingsDialogState{};
    d.frame.x = d.frame.y = 100;
    // The working copy starts from the catalogue as it is now, with the
    // symbols another program (the symbol editor) added since it was read.
    FileFailure unreadable;
    // An unreadable catalogue is told, and the dialog still opens.
    if (!loadCatalogue("Treealle", unreadable)) noticeReport(unreadable);
    // A missing or empty history file leaves the text list empty without a read.
    if (fileSize(textHistoryFile()) > 0) {
        std::vector<std::string> rows;
        FileFailure failure;
        // A file that is there cannot fail to be created: only a read is told.
        if (!readTextHistory(rows, failure) && failure.report == FatalReport::FileRead) noticeReport(failure);
        else d.textRows = rows;
    }
    // The copies are filled before the window is created, so its widgets show the file's values;
    // all differs flags start false from the reset above.
    presetFromPreferences();
    d.page = SettingsPage::Intro;
    d.settingsChanged = 0;
    dialogCreate(DialogId::Settings, d.frame);
}

void settingsCategoryChosen(const std::string& rowText) {
    // The page names follow each other in the order of SettingsPage.
    for (int k = 0; k < int(SettingsPage::Count); ++k) {
        // The chosen row is matched by its shown text; a text that names no page changes nothing.
        if (rowText != lang(int(Text::SettingsPageGeneral) + k)) continue;
        d.page = SettingsPage(k);
        // The projects page is read from the file again on each choice, which also moves the work
        // folders to what it shows.
        if (d.page == SettingsPage::Projects) refreshProjectsPage();
        sync();
        return;
    }
}

void settingsWidgetChanged(W w) {
    const size_t i = size_t(w);
    if (w == W::LinesGrid || w == W::LinesDotStyle || w == W::RectanglesGrid || w == W::RectanglesDotStyle ||
        w == W::TextGrid) {
        // Once clicked, such a widget keeps counting as changed for the rest of the opening, even
        // if the old option is clicked again.
        d.differs[i] = true;  // an option click always counts
    } else if (w == W::GridRed || w == W::GridGreen || w == W::GridBlue) {
        // Against what the slider showed at first: a colour the user did not
        // touch is no change, whatever the file holds or lacks.
        const size_t k = size_t(w) - size_t(W::GridRed);
        const int value = w == W::GridRed ? d.red : w == W::GridGreen ? d.green : d.blue;
        d.differs[i] = value != d.colourShown[k];
    } else {
        const PrefKey* k = storedKeyOf(w);
        // A widget without a stored key changes no flag and is not redrawn.
        if (!k) return;
        PreferencesFile pf;
        openOrTell(pf);
        const std::string stored =
            k->type == PrefType::Text ? readPrefText(pf, *k) : std::to_string(readPref(pf, *k));
        closePreferences(pf);
        // Example: askBeforeSave is stored as 1 and the box is unticked, which gives "0" against
        // "1", a change; ticking it again clears the flag.
        d.differs[i] = stored != widgetValue(w);
    }
    if (w == W::RelativePaths) {
        // Toggling relative paths moves the work folders at once and fills the folder fields to
        // match.
        if (d.relativePaths) setFoldersRelative();
        else setFoldersStored();
    }
    if (w == W::GridRed) d.colourLabels[0] = lang(Text::SettingsRedWhileMoving) + std::to_string(d.red);
    if (w == W::GridGreen) d.colourLabels[1] = lang(Text::SettingsGreenWhileMoving) + std::to_string(d.green);
    if (w == W::GridBlue) d.colourLabels[2] = lang(Text::SettingsBlueWhileMoving) + std::to_string(d.blue);
    updateChanged();
    sync();
}

void settingsChooseFolder(bool finished) {
    uiDialogKeepAbove(DialogId::Settings, false);
    const std::string chosen =
        uiChooseFolder(lang(finished ? Text::ChooseFinishedFolder : Text::ChooseProjectsFolder),
                       finished ? shell.finishedFolder : shell.projectsFolder);
    uiDialogKeepAbove(DialogId::Settings, true);
    // A cancelled chooser, or a path that is no existing folder, leaves the field as it was.
    if (chosen.empty() || !isFolder(chosen)) return;
    (finished ? d.finishedField : d.projectsField) = chosen;
    // Counted like a typed folder: it differs only if it is not the path the file holds.
    settingsWidgetChanged(finished ? W::FinishedFolder : W::ProjectsFolder);
}

void settingsClearRecent() {
    PreferencesFile pf;
    if (!openOrTell(pf)) return;
    // Every recent key is emptied in the file first; the menu follows only once the file has been
    // written.
    for (int k = 1; k <= pref::recent.count; ++k) writePrefText(pf, pref::recent, "", k);
    if (!closePreferences(pf)) {
        noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        return;
    }
    for (int k = 0; k < 5; ++k) {
        // The five menu commands are taken as consecutive values from cmdRecent1.
        uiSetMenuItemCaption(CommandId(cmdRecent1 + k), lang(Text::RecentEmpty));
        uiSetMenuItemEnabled(CommandId(cmdRecent1 + k), false);
    }
    askOver(lang(Text::RecentClearedTitle), lang(Text::RecentClearedText), MessageKind::Notice);
}

void settingsSwatchClicked() {
    int r = d.red, g = d.green, b = d.blue;
    uiDialogKeepAbove(DialogId::Settings, false);
    const bool chosen = uiChooseColour(r, g, b);
    uiDialogKeepAbove(DialogId::Settings, true);
    if (!chosen) return;
    // The chooser starts from the current colour. Each picked component is capped at its slider's
    // top, and all three are then compared with the opening colour.
    d.red = std::min(r, d.sliderTop[0]);
    d.green = std::min(g, d.sliderTop[1]);
    d.blue = std::min(b, d.sliderTop[2]);
    settingsWidgetChanged(W::GridRed);
    settingsWidgetChanged(W::GridGreen);
    settingsWidgetChanged(W::GridBlue);
}

void settingsFontButton() {
    std::string name;
    int size = 10;
    uiDialogKeepAbove(DialogId::Settings, false);
    // The chooser starts from "Arial" at size 10. The picked name goes to the dialog and to the
    // text font at once, and counts as a list or font edit.
    chooseFontUntilPicked("Arial", name, size);
    uiDialogKeepAbove(DialogId::Settings, true);
    d.fontName = name;
    setTextFont(name);
    listEdited();
    sync();
}

void settingsCancel() {
    if (!d.frame.exists) return;
    // With changes present, any answer but Yes keeps the window open with them.
    if (d.settingsChanged == 1 &&
        askOver(lang(Text::SettingsCancelTitle),
                lang(Text::SettingsCancelChanged) + "\n" + lang(Text::SettingsCancelQuestion), MessageKind::Question) != Answer::Yes)
        return;
    FileFailure failed;
    // Reloading the main tables throws away the edits the "_Cache" copies hold; without changes
    // the tables are left as loaded.
    if (d.settingsChanged == 1 && (!loadCatalogue("Treealle", failed) || !loadFavourites("Treeoft", failed)))
        noticeReport(failed);
    closeDialog();
}

void settingsEscape() {
    if (!d.frame.exists) return;
    // The same steps as Cancel, with the Escape texts.
    if (d.settingsChanged == 1 &&
        askOver(lang(Text::SettingsEscapeTitle),
                lang(Text::SettingsEscapeChanged) + "\n" + lang(Text::SettingsEscapeQuestion), MessageKind::Question) != Answer::Yes)
        return;
    FileFailure failed;
    if (d.settingsChanged == 1 && (!loadCatalogue("Treealle", failed) || !loadFavourites("Treeoft", failed)))
        noticeReport(failed);
    closeDialog();
}

void settingsOk() {
    if (!d.frame.exists) return;
    // Unchanged, Ok just closes; an apply that fails keeps the window open with the user's
    // choices.
    if (d.settingsChanged == 1 && !applySettings()) return;
    closeDialog();
}

namespace {

void writeToolPage(PreferencesFile& pf, const ToolPageKeys& keys, bool withDots) {
    const SettingsToolPage& t = d.*keys.page;
    // The position flag goes to the remembered key of the window's place row, not to the "shown"
    // key it was read from.
    writePref(pf, windowPlaceRow(keys.place).remembered, t.position ? 1 : 0);
    if (withDots) writePref(pf, keys.dotted, t.dotted ? 1 : 0);
    // A grid of 0 or a dot style of 0 means none chosen and leaves the stored key as it is.
    if (t.grid != 0) writePref(pf, keys.grid, t.grid);
    if (withDots && t.dotStyle != 0)
        writePrefText(pf, keys.dotStyle, std::string(lineStyleKeyword(lineStyleOfDotStyle(t.dotStyle))));
}

// The grid dots of the blank page in the new colour, the page shown again on
// it, and the dots inside every symbol picture. A picture that cannot be read
// or written is told by name and left as it was.
void regenerateGrid(int r, int g, int b) {
    const std::string blank = blankPagePath();
    FileFailure failed;
    switch (repaintGridInColour(rgbColour(r, g, b), failed)) {
    // Without a good blank page nothing else is done. A failed symbol picture is told, and the
    // blank page is still shown again.
    case StoredGridRepaint::BlankLoadFailed:
    case StoredGridRepaint::BlankSaveFailed: noticeReport(failed); return;
    case StoredGridRepaint::PictureFailed: noticeReport(failed); break;
    default: break;
    }
    // Both the display image and the page image are reloaded from the repainted blank file.
    if (!loadImageFile(blank, displayImage) || !loadImageFile(blank, pageImage)) {
        noticeReport(FatalReport::ImageLoad, blank);
        return;
    }
    // Only with a project open is there a page to redraw.
    if (openProjectCount > 0) redrawPage();
}

// Applying stops at the first write that fails, tells it, and keeps the
// dialog open with everything the user chose, to be tried again or
// cancelled. Nothing after that write is attempted; what went before it
// (the tables, when a file fails after them) the next try writes again.
bool applyFailed() {
    // The busy box set at the start of applySettings goes back before false is returned.
    busyBox("normal");
    return false;
}

}  // namespace

bool applySettings() {
    PreferencesFile pf;
    if (!openOrTell(pf)) return false;
    // The busy box stays on "uhr" until applyFailed or the last step sets it back to "normal".
    busyBox("uhr");

    // The edited lists first, in one transaction: a full disk leaves both
    // tables, and everything below, as they were.
    FileFailure failed;
    // Favourites and catalogue are read back from the files just written, so the in-memory lists
    // match them before the menu list is filled.
    if (!writeCatalogueAndFavourites("Treealle", "Treeoft", failed) || !loadFavourites("Treeoft", failed) ||
        !loadCatalogue("Treealle", failed)) {
        noticeReport(failed);
        return applyFailed();
    }
    std::vector<std::string> names;
    for (const FavouriteEntry& f : favouriteEntries) names.push_back(f.Bezeichnung);
    uiFillFavouritesList(names);

    writePref(pf, pref::askBeforeSave, d.askBeforeSave ? 1 : 0);
    writePref(pf, pref::loadLastProject, d.loadLastProject ? 1 : 0);
    writePref(pf, pref::relativePaths, d.relativePaths ? 1 : 0);
    std::string projectsFolder = relativeProjects(), finishedFolder = relativeFinished();
    // A field that is no existing folder is not written, and the relative folder is used for this
    // run instead: an empty projects field gives relativeProjects().
    if (isFolder(d.projectsField)) {
        writePrefText(pf, pref::projectsFolder, d.projectsField);
        projectsFolder = d.projectsField;
    }
    if (isFolder(d.finishedField)) {
        writePrefText(pf, pref::finishedFolder, d.finishedField);
        finishedFolder = d.finishedField;
    }
    writePrefText(pf, pref::outputFormat, d.outputFormat == OutputFormat::Bmp ? "bmp"
                                   : d.outputFormat == OutputFormat::Jpg ? "jpg" : "png");

    writePref(pf, pref::mainRemembered, d.mainPosition ? 1 : 0);
    writePref(pf, pref::mouseInGridUnits, d.mousePosition ? 1 : 0);
    // The colour keys are written only when a component differs from what the sliders showed at
    // opening.
    const bool newColour = d.red != d.colourShown[0] || d.green != d.colourShown[1] || d.blue != d.colourShown[2];
    if (newColour) {
        writePref(pf, pref::gridRed, d.red);
        writePref(pf, pref::gridGreen, d.green);
        writePref(pf, pref::gridBlue, d.blue);
    }

    writePref(pf, pref::symbolsRemembered, d.symbolPosition ? 1 : 0);
    if (symbolWindow.frame.exists) {
        // The window keeps its place in the file this pass rewrites when it
        // closes, which would undo what the window stored.
        int x = 0, y = 0;
        // The position is read before the window closes and is stored in this pass's file.
        uiDialogPosition(DialogId::Symbol, x, y);
        symbolWindowClose();
        storeWindowPlace(pf, WindowPlace::Symbols, x, y);
    }

    // The lines and rectangles pages write their dotted keys; the text page has none.
    writeToolPage(pf, toolPages[0], true);
    writePref(pf, pref::linesFreehand, d.freehand ? 1 : 0);
    writeToolPage(pf, toolPages[1], true);
    writeToolPage(pf, toolPages[2], false);
    writePref(pf, pref::textFontSize, d.fontSize);
    writePrefText(pf, pref::textFontName, d.fontName);

    // An emptied list is written too: the user removed those texts.
    if (!d.textRows.empty() || d.textRowsEdited) {
        std::vector<std::string> sorted = d.textRows;
        sortTextHistory(sorted);
        if (!writeTextHistory(sorted)) {
            noticeReport(FatalReport::FileWrite, textHistoryFile());
            return applyFailed();
        }
    }

    // The marker stands before the preferences name the new colour, so that
    // a kill anywhere from here to the last picture is finished by the next
    // start, in the colour the preferences then hold.
    if (newColour && !markGridRepaint()) {
        noticeReport(FatalReport::FileWrite, gridRepaintMarkerPath());
        return applyFailed();
    }
    if (!closePreferences(pf)) {
        // The marker is removed again, since the file still names the old colour.
        if (newColour) unmarkGridRepaint();
        noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        return applyFailed();
    }
    // The in-memory values and the work folders follow only after the file is written.
    preferenceValues.askBeforeSave = d.askBeforeSave ? 1 : 0;
    preferenceValues.mouseInGridUnits = d.mousePosition ? 1 : 0;
    setWorkFolders(projectsFolder, finishedFolder);
    if (newColour) {
        regenerateGrid(d.red, d.green, d.blue);
        // The marker goes once regenerateGrid returns, including after a failure it has told.
        unmarkGridRepaint();
    }
    busyBox("normal");
    return true;
}

// ---- the three lists ----

void settingsFavouriteDragStart(int row) {
    d.dragFromCatalogue = false;
    // A row outside the list leaves no source, so the drop only clears the drag.
    d.dragSource = row >= 0 && size_t(row) < favouriteEntries.size() ? row : -1;
}

void settingsCatalogueDragStart(int row) {
    const int entry = catalogueEntryOfRow(catalogueEntries, row);
    // Folders stay where they are; a drag left over from before must not
    // stand in for this one.
    d.dragFromCatalogue = false;
    d.dragSource = -1;
    if (entry < 0 || catalogueEntries[size_t(entry)].Ordner != 0) return;
    d.dragSource = entry;
    d.dragFromCatalogue = true;
}

void settingsDropOnFavourites(int row) {
    if (!d.frame.exists) return;
    // A drop outside the rows gives -1 as the target.
    const int target = row >= 0 && size_t(row) < favouriteEntries.size() ? row : -1;
    if (d.dragFromCatalogue) {
        if (d.dragSource >= 0 && size_t(d.dragSource) < catalogueEntries.size()) {
            busyBox("uhr");
            const FavouriteDrop r = dropSymbolOnFavourites(favouriteEntries, catalogueEntries[size_t(d.dragSource)], target);
            if (r == FavouriteDrop::Added) mirrorFavourites();
            busyBox("normal");
            // The duplicate notice comes after the busy box is back to normal.
            if (r == FavouriteDrop::Duplicate)
                askOver(lang(Text::FavouriteExistsTitle), lang(Text::FavouriteExistsText), MessageKind::Notice);
        }
    } else if (d.dragSource >= 0) {
        busyBox("uhr");
        if (reorderFavourite(favouriteEntries, size_t(d.dragSource), target) == FavouriteDrop::Moved) mirrorFavourites();
        busyBox("normal");
    }
    d.dragFromCatalogue = false;
    d.dragSource = -1;
    // The drop counts as a list edit even when nothing was added or moved.
    listEdited();
    sync();
}

void settingsRemoveFavourite() {
    // A selection inside the list is needed; the row is used as an index into favouriteEntries.
    if (!d.frame.exists || d.selectedFavourite < 0 || size_t(d.selectedFavourite) >= favouriteEntries.size()) return;
    busyBox("uhr");
    favouriteEntries.erase(favouriteEntries.begin() + d.selectedFavourite);
    mirrorFavourites();
    busyBox("normal");
    listEdited();
    sync();
}

void settingsMarkForMove() {
    if (!d.frame.exists) return;
    const int entry = catalogueEntryOfRow(catalogueEntries, d.selectedCatalogueRow);
    // The mark holds the catalogue entry's index, not the row, and is kept until a move succeeds
    // or another catalogue edit drops it.
    if (entry >= 0) d.moveMark = entry;
}

void settingsMoveHere() {
    if (!d.frame.exists || d.moveMark < 0) return;
    const int target = catalogueEntryOfRow(catalogueEntries, d.selectedCatalogueRow);
    if (target < 0) return;
    busyBox("uhr");
    const CatalogueEdit r = moveCatalogueEntry(catalogueEntries, size_t(d.moveMark), size_t(target));
    // When the move does not succeed the mark stays, so another target can be chosen.
    if (r == CatalogueEdit::Done) {
        d.moveMark = -1;
        mirrorCatalogue();
        listEdited();
    }
    busyBox("normal");
    if (r == CatalogueEdit::TargetInBlock)
        askOver(lang(Text::CatalogueMenuMoveHere), lang(Text::MoveIntoItself), MessageKind::Notice);
    sync();
}

void settingsNewSubfolder() {
    if (!d.frame.exists) return;
    const int entry = catalogueEntryOfRow(catalogueEntries, d.selectedCatalogueRow);
    if (entry < 0) return;
    // Only an entry with Ordner 1 takes a subfolder; any other entry gets a notice.
    if (catalogueEntries[size_t(entry)].Ordner != 1) {
        askOver(lang(Text::NoFolderChosenTitle), lang(Text::NoFolderChosenText), MessageKind::Notice);
        return;
    }
    const std::string name = inputOver(Text::NewSubfolderTitle, Text::NewSubfolderPrompt);
    if (name.empty()) return;
    busyBox("uhr");
    insertCatalogueSubfolder(catalogueEntries, size_t(entry), name);
    catalogueEdited();
    busyBox("normal");
}

void settingsDeleteFolder() {
    if (!d.frame.exists) return;
    const int entry = catalogueEntryOfRow(catalogueEntries, d.selectedCatalogueRow);
    if (entry < 0) return;
    busyBox("uhr");
    const CatalogueEdit r = deleteCatalogueFolder(catalogueEntries, size_t(entry));
    if (r == CatalogueEdit::Done) catalogueEdited();
    busyBox("normal");
    // Each refusal has its own notice, shown after the busy box is back; only Done mirrors the
    // catalogue and counts as an edit.
    if (r == CatalogueEdit::SymbolLastRow)
        askOver(lang(Text::CannotDeleteLastRowTitle),
                lang(Text::CannotDeleteLastRowSymbols) + "\n" + lang(Text::CannotDeleteLastRowFolders), MessageKind::Notice);
    if (r == CatalogueEdit::FolderNotEmpty)
        askOver(lang(Text::FolderNotEmptyTitle), lang(Text::FolderNotEmptyText), MessageKind::Notice);
    if (r == CatalogueEdit::SymbolNotLast)
        askOver(lang(Text::CannotDeleteSymbolTitle),
                lang(Text::CannotDeleteSymbolText) + "\n" + lang(Text::CannotDeleteSymbolFolders), MessageKind::Notice);
}

void settingsNewTopFolder() {
    if (!d.frame.exists) return;
    const std::string name = inputOver(Text::NewFolderTitle, Text::NewFolderPrompt);
    if (name.empty()) return;
    busyBox("uhr");
    insertCatalogueTopFolder(catalogueEntries, name);
    catalogueEdited();
    busyBox("normal");
}

void settingsAddText() {
    if (!d.frame.exists) return;
    const std::string text = inputOver(Text::AddTextTitle, Text::AddTextPrompt);
    // Empty texts and texts already in the list are ignored.
    if (text.empty() || std::find(d.textRows.begin(), d.textRows.end(), text) != d.textRows.end()) return;
    d.textRows.push_back(text);
    sortTextHistory(d.textRows);
    d.textRowsEdited = true;
    // The list is sorted again, so the old selected row may name another text and is dropped.
    d.selectedTextRow = -1;
    listEdited();
    sync();
}

void settingsRemoveText() {
    if (!d.frame.exists || d.selectedTextRow < 0 || size_t(d.selectedTextRow) >= d.textRows.size()) return;
    d.textRows.erase(d.textRows.begin() + d.selectedTextRow);
    d.textRowsEdited = true;
    d.selectedTextRow = -1;
    listEdited();
    sync();
}

void settingsFavouritesMenu() {
    if (d.frame.exists) uiShowPopupMenu(PopupMenu::Favourites);
}

void settingsCatalogueMenu() {
    if (!d.frame.exists) return;
    // Move Here is offered only with an entry marked.
    uiSetMenuItemEnabled(cmdMoveHere, d.moveMark >= 0);
    uiShowPopupMenu(PopupMenu::Catalogue);
}

void settingsTextMenu() {
    if (d.frame.exists) uiShowPopupMenu(PopupMenu::TextHistory);
}

// Called through the reset registry as "settings dialog", returning the state to its defaults.
void resetSettingsDialog() { d = SettingsDialogState{}; }

namespace {
[[maybe_unused]] const bool settingsDialogResetRegistered = registerReset("settings dialog", resetSettingsDialog);
}
