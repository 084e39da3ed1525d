// The settings dialog: the preferences, the catalogue tree, the favourites and
// the text history edited in one window with a page per category. The record
// holds what the widgets show; the toolkit side copies a widget's new value
// into it and then calls the procedure for that widget. Nothing reaches the
// preferences file before OK, except clearing the recent projects; catalogue
// and favourites edits go to the working-copy tables at once and become
// permanent on OK.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "base/dialog.h"

// The pages right of the category tree, in the order of their rows.
enum class SettingsPage { Intro, Projects, MainWindow, SymbolWindow, Lines, Rectangles, Text, Count };

// The preference widgets whose changes are compared with the stored keys.
enum class SettingsWidget {
    AskBeforeSave, LoadLastProject, RelativePaths, ProjectsFolder, FinishedFolder, OutputFormat,
    MainPosition, MousePosition, GridRed, GridGreen, GridBlue,
    SymbolPosition,
    LinesPosition, LinesGrid, LinesDotted, LinesDotStyle, Freehand,
    RectanglesPosition, RectanglesGrid, RectanglesDotted, RectanglesDotStyle,
    TextPosition, TextGrid,
    Count
};

// The options of one tool page. grid: 1, 2, 5 or 10, 0 when no option is
// selected; dotStyle: the dot style number (dotStyleNumber), 0 none.
struct SettingsToolPage {
    bool position = false;
    int grid = 0;
    bool dotted = false;
    int dotStyle = 0;
};

enum class OutputFormat { None, Bmp, Jpg, Png };

// The highest value a grid colour slider offers for a colour the user picks.
inline constexpr int colourSliderTop = 220;

struct SettingsDialogState {
    DialogFrame frame;
    SettingsPage page = SettingsPage::Intro;

    // Projects page
    bool askBeforeSave = true, loadLastProject = true, relativePaths = false;
    std::string projectsField, finishedField;
    bool foldersEnabled = true;
    OutputFormat outputFormat = OutputFormat::Bmp;
    // Main window page
    bool mainPosition = true, mousePosition = true;
    int red = 100, green = 100, blue = 100;
    // What the sliders were set from when the dialog opened: a colour is a
    // change only when it differs from these.
    std::array<int, 3> colourShown{{100, 100, 100}};
    // Each slider's highest value: 220, or the stored value where that is
    // higher, so that a slider can show what the file holds.
    std::array<int, 3> sliderTop{{colourSliderTop, colourSliderTop, colourSliderTop}};
    std::array<std::string, 3> colourLabels;  // the texts right of the sliders
    // Symbol window page
    bool symbolPosition = false;
    // Tool pages
    SettingsToolPage lines, rectangles, text;
    bool freehand = false;
    std::string fontName = "Arial";
    int fontSize = 10;

    // The lists: the favourites and catalogue trees show the catalogue lists
    // themselves; the text history rows live only here until OK.
    std::vector<std::string> textRows;
    bool textRowsEdited = false;     // a text added or removed since the dialog opened
    int selectedFavourite = -1;      // rows counted from 0; -1 = none
    int selectedCatalogueRow = -1;   // in the catalogue edit tree
    int selectedTextRow = -1;
    bool dragFromCatalogue = false;
    int dragSource = -1;             // favourite or catalogue entry being dragged
    int moveMark = -1;               // catalogue entry marked for a move; -1 = none
    int treesFilled = 0;             // counts refills, so the view knows to fill its trees again

    std::array<bool, size_t(SettingsWidget::Count)> differs{};  // widget differs from its stored key
    bool listOrFontEdited = false;
    int settingsChanged = 0;
};
extern SettingsDialogState settingsDialog;

// The category rows: their texts, and the page each shows (Count for a row
// without a page).
const std::vector<std::string>& settingsCategoryRows();

// The settings command.
void openSettingsDialog();
// A category row chosen by its text.
void settingsCategoryChosen(const std::string& rowText);
// A widget's new value is in the record.
void settingsWidgetChanged(SettingsWidget widget);
// The two "..." buttons; `finished` for the finished-projects folder.
void settingsChooseFolder(bool finished);
void settingsClearRecent();
void settingsSwatchClicked();
void settingsFontButton();

void settingsCancel();
void settingsEscape();
void settingsOk();
// Writes everything the dialog shows; false when the preferences file could
// not be opened (nothing is written then).
bool applySettings();

// The three lists.
void settingsFavouriteDragStart(int row);
void settingsCatalogueDragStart(int row);
void settingsDropOnFavourites(int row);  // -1: below the last row
void settingsRemoveFavourite();
void settingsMarkForMove();
void settingsMoveHere();
void settingsNewSubfolder();
void settingsDeleteFolder();
void settingsNewTopFolder();
void settingsAddText();
void settingsRemoveText();
// Right clicks on the trees open their pop-up menus.
void settingsFavouritesMenu();
void settingsCatalogueMenu();
void settingsTextMenu();

void resetSettingsDialog();
