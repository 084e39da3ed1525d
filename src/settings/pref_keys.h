// Every preference the program keeps, one row each: the group and key it
// lives under, its type, what a first run writes and what a reader takes when
// the file lacks it. Readers and writers go through these rows, never through
// group or key names of their own.
//
// A few readers have always taken another value for a missing key than the
// rest (the settings dialog compares a missing flag as set, start-up reads a
// missing main-window "Position" as off). Those defaults are rows of their
// own, beside the key they read, so that each reader's default stays written
// down here and a missing key behaves as it always did.
#pragma once
#include "model/element_kind.h"
#include "settings/preferences.h"

#include <string>
#include <vector>

enum class PrefType { Integer, Text };

// Where a first run takes a key's value from.
enum class FirstRunSource {
    None,            // a first run does not write the key
    Value,           // the row's `firstRun`
    ProjectsFolder,  // the folders start-up settled
    FinishedFolder,
    FontName,        // the font the first-run question settled
    FontSize,
};

struct PrefKey {
    const char* group;
    const char* key;         // for numbered keys the stem: stem + 1, stem + 2, ...
    PrefType type;
    const char* fallback;    // what a reader takes for a missing key
    FirstRunSource source = FirstRunSource::None;
    const char* firstRun = nullptr;  // with FirstRunSource::Value
    int count = 0;                   // numbered keys: how many a first run writes; 0 for a plain key
    // Comment lines a first run writes before and after the key, lines split
    // at '\n'; null for none ("" is one empty comment line).
    const char* commentsBefore = nullptr;
    const char* commentsAfter = nullptr;
};

namespace pref {

constexpr const char* rule = "########################################";
constexpr const char* blankThenRule = "\n########################################";
constexpr const char* dotted = lineStyleKeyword(LineStyle::Dotted).data();

using T = PrefType;
using S = FirstRunSource;

// ---- the main window ----
inline constexpr PrefKey mainX{"Fenster Main", "Anfang_x", T::Integer, "0", S::Value, "0", 0, "Position Hauptfenster"};
inline constexpr PrefKey mainY{"Fenster Main", "Anfang_y", T::Integer, "0", S::Value, "0"};
inline constexpr PrefKey mainRemembered{"Fenster Main", "Position", T::Integer, "1", S::Value, "1"};
inline constexpr PrefKey mainRememberedAtStart{"Fenster Main", "Position", T::Integer, "0"};
inline constexpr PrefKey gridRed{"Fenster Main", "Grid_Rot", T::Integer, "100", S::Value, "0", 0, "Farben Grid"};
inline constexpr PrefKey gridGreen{"Fenster Main", "Grid_Gruen", T::Integer, "100", S::Value, "0"};
inline constexpr PrefKey gridBlue{"Fenster Main", "Grid_Blau", T::Integer, "100", S::Value, "255"};
inline constexpr PrefKey mouseInGridUnits{"Fenster Main", "Mausposition", T::Integer, "1", S::Value, "1", 0,
                                          "Mausposition Grid oder absolut", ""};

// ---- the symbol window ----
inline constexpr PrefKey symbolsX{"Fenster Alle Objekte", "Anfang_x", T::Integer, "0", S::Value, "100"};
inline constexpr PrefKey symbolsY{"Fenster Alle Objekte", "Anfang_y", T::Integer, "0", S::Value, "100"};
inline constexpr PrefKey symbolsRemembered{"Fenster Alle Objekte", "Position", T::Integer, "1", S::Value, "1"};
inline constexpr PrefKey symbolsRememberedShown{"Fenster Alle Objekte", "Position", T::Integer, "0"};

// ---- the line window ----
inline constexpr PrefKey linesX{"Fenster Linien", "Anfang_x", T::Integer, "100", S::Value, "100"};
inline constexpr PrefKey linesY{"Fenster Linien", "Anfang_y", T::Integer, "100", S::Value, "100"};
inline constexpr PrefKey linesRemembered{"Fenster Linien", "Position", T::Integer, "1", S::Value, "1"};
inline constexpr PrefKey linesRememberedShown{"Fenster Linien", "Position", T::Integer, "0"};
inline constexpr PrefKey linesGrid{"Fenster Linien", "Grid", T::Integer, "10", S::Value, "10"};
inline constexpr PrefKey linesFreehand{"Fenster Linien", "Freihand", T::Integer, "0", S::Value, "0"};
inline constexpr PrefKey linesFreehandCompared{"Fenster Linien", "Freihand", T::Integer, "1"};
inline constexpr PrefKey linesDotted{"Fenster Linien", "Punktierung", T::Integer, "0", S::Value, "0"};
inline constexpr PrefKey linesDottedCompared{"Fenster Linien", "Punktierung", T::Integer, "1"};
inline constexpr PrefKey linesDotStyle{"Fenster Linien", "Punktart", T::Text, dotted, S::Value, dotted};

// ---- the rectangle window ----
inline constexpr PrefKey rectanglesX{"Fenster Rechteck", "Anfang_x", T::Integer, "100", S::Value, "100"};
inline constexpr PrefKey rectanglesY{"Fenster Rechteck", "Anfang_y", T::Integer, "100", S::Value, "100"};
inline constexpr PrefKey rectanglesRemembered{"Fenster Rechteck", "Position", T::Integer, "1", S::Value, "1"};
inline constexpr PrefKey rectanglesRememberedShown{"Fenster Rechteck", "Position", T::Integer, "0"};
inline constexpr PrefKey rectanglesGrid{"Fenster Rechteck", "Grid", T::Integer, "10", S::Value, "10"};
inline constexpr PrefKey rectanglesDotted{"Fenster Rechteck", "Punktierung", T::Integer, "0", S::Value, "0"};
inline constexpr PrefKey rectanglesDottedCompared{"Fenster Rechteck", "Punktierung", T::Integer, "1"};
inline constexpr PrefKey rectanglesDotStyle{"Fenster Rechteck", "Punktart", T::Text, dotted, S::Value, dotted};

// ---- the text window ----
inline constexpr PrefKey textX{"Fenster Text", "Anfang_x", T::Integer, "100", S::Value, "100"};
inline constexpr PrefKey textY{"Fenster Text", "Anfang_y", T::Integer, "100", S::Value, "100"};
inline constexpr PrefKey textRemembered{"Fenster Text", "Position", T::Integer, "1", S::Value, "1"};
inline constexpr PrefKey textRememberedShown{"Fenster Text", "Position", T::Integer, "0"};
inline constexpr PrefKey textGrid{"Fenster Text", "Grid", T::Integer, "5", S::Value, "5"};
inline constexpr PrefKey textDirection{"Fenster Text", "Richtung", T::Text, "horizontal", S::Value, "horizontal"};
inline constexpr PrefKey textFontSize{"Fenster Text", "Schriftgroesse", T::Integer, "10", S::FontSize};
inline constexpr PrefKey textFontName{"Fenster Text", "Schriftart", T::Text, "Arial", S::FontName, nullptr, 0,
                                      nullptr, blankThenRule};
// The settings page of the text window shares the style page of the other
// two; the text window itself never reads these.
inline constexpr PrefKey textDotted{"Fenster Text", "Punktierung", T::Integer, "0"};
inline constexpr PrefKey textDotStyle{"Fenster Text", "Punktart", T::Text, dotted};

// ---- projects ----
inline constexpr PrefKey loadLastProject{"Projekt", "Letztes Projekt laden", T::Integer, "1", S::Value, "1"};
inline constexpr PrefKey loadLastProjectAtStart{"Projekt", "Letztes Projekt laden", T::Integer, "0"};
inline constexpr PrefKey askBeforeSave{"Projekt", "Speichern fragen", T::Integer, "1", S::Value, "1", 0,
                                       nullptr, ""};
inline constexpr PrefKey recent{"Projekt", "Rescent", T::Text, "", S::Value, "", 5};
inline constexpr PrefKey recentLast{"Projekt", "Rescent_sist", T::Text, "", S::Value, "", 0, nullptr, ""};
inline constexpr PrefKey projectsFolder{"Projekt", "Pfad_Projekt", T::Text, "", S::ProjectsFolder};
inline constexpr PrefKey projectsFolderAtStart{"Projekt", "Pfad_Projekt", T::Text, "Projects/"};
inline constexpr PrefKey projectsFolderToBrowse{"Projekt", "Pfad_Projekt", T::Text, "C:\\"};
inline constexpr PrefKey finishedFolder{"Projekt", "Pfad_Projekt_fertig", T::Text, "", S::FinishedFolder};
inline constexpr PrefKey finishedFolderAtStart{"Projekt", "Pfad_Projekt_fertig", T::Text, "Finished_Projects/"};
inline constexpr PrefKey relativePaths{"Projekt", "Pfad_relativ", T::Integer, "0", S::Value, "1", 0, nullptr, ""};
inline constexpr PrefKey relativePathsCompared{"Projekt", "Pfad_relativ", T::Integer, "1"};
inline constexpr PrefKey outputFormat{"Projekt", "Ausgabeformat", T::Text, "bmp", S::Value, "bmp", 0, nullptr,
                                      blankThenRule};

// ---- drafters ----
// Numbered from 1; the first missing one ends the list.
inline constexpr PrefKey drafter{"Zeichner", "Zeichner", T::Text, "Kein Eintrag", S::Value, "Kein Eintrag", 1};

}  // namespace pref

// Every key once, in the order a first run writes them.
const std::vector<const PrefKey*>& prefKeyTable();
// The rows of readers whose default for a missing key differs from the key's
// own row; each names a key of `prefKeyTable`.
const std::vector<const PrefKey*>& prefReaderDefaults();

// The key's name; `n` numbers a numbered key (1 for the first).
std::string prefKeyName(const PrefKey& row, int n = 0);

// Each selects the row's group first. Reading an integer of a text row or the
// other way round reads the stored line as that type.
long long readPref(PreferencesFile& file, const PrefKey& row, int n = 0);
std::string readPrefText(PreferencesFile& file, const PrefKey& row, int n = 0);
// For a default only known at run time, or one a reader uses to tell a
// missing key from an empty one.
std::string readPrefTextOr(PreferencesFile& file, const PrefKey& row, const std::string& fallback, int n = 0);
void writePref(PreferencesFile& file, const PrefKey& row, long long value, int n = 0);
void writePrefText(PreferencesFile& file, const PrefKey& row, const std::string& value, int n = 0);

// ---- window places ----

// The windows that may open where they were left.
enum class WindowPlace { Main, Symbols, Lines, Rectangles, Text, Count };

struct WindowPlaceRow {
    WindowPlace id;
    const PrefKey& x;
    const PrefKey& y;
    const PrefKey& remembered;       // stored as 1 when the window opens where it was left
    int unrememberedX, unrememberedY;  // where it opens otherwise
};
const WindowPlaceRow& windowPlaceRow(WindowPlace which);

struct StoredPlace {
    long long remembered;  // the key as read, for the frame that keeps it
    long long x, y;        // where the window opens
};
StoredPlace loadWindowPlace(PreferencesFile& file, WindowPlace which);
void storeWindowPlace(PreferencesFile& file, WindowPlace which, long long x, long long y);
