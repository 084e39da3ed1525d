/*
 * Holds the preference rows in two tables and reads and writes a row's key through it. Each read
 * or write selects the row's group before touching the key, since key names such as "Position"
 * repeat across groups. Window places are a fixed table per window: loading reads the row's
 * remembered flag and takes the stored x and y only when it is 1.
 */
#include "settings/pref_keys.h"

#include <cstdlib>

const std::vector<const PrefKey*>& prefKeyTable() {
    using namespace pref;
    // Built once on first call; the order here is the order a first run writes.
    static const std::vector<const PrefKey*> rows = {
        &mainX, &mainY, &mainRemembered, &gridRed, &gridGreen, &gridBlue, &mouseInGridUnits,
        &symbolsX, &symbolsY, &symbolsRemembered,
        &linesX, &linesY, &linesRemembered, &linesGrid, &linesFreehand, &linesDotted, &linesDotStyle,
        &rectanglesX, &rectanglesY, &rectanglesRemembered, &rectanglesGrid, &rectanglesDotted, &rectanglesDotStyle,
        &textX, &textY, &textRemembered, &textGrid, &textDirection, &textFontSize, &textFontName,
        &textDotted, &textDotStyle,
        &loadLastProject, &askBeforeSave, &recent, &recentLast, &projectsFolder, &finishedFolder, &relativePaths,
        &outputFormat,
        &drafter,
    };
    return rows;
}

const std::vector<const PrefKey*>& prefReaderDefaults() {
    using namespace pref;
    static const std::vector<const PrefKey*> rows = {
        &mainRememberedAtStart, &symbolsRememberedShown, &linesRememberedShown, &linesFreehandCompared,
        &linesDottedCompared, &rectanglesRememberedShown, &rectanglesDottedCompared, &textRememberedShown,
        &loadLastProjectAtStart, &projectsFolderAtStart, &projectsFolderToBrowse, &finishedFolderAtStart,
        &relativePathsCompared,
    };
    return rows;
}

std::string prefKeyName(const PrefKey& row, int n) {
    // A numbered row appends n, so drafter with n = 2 gives "Zeichner2"; a plain row ignores n, so
    // mainX gives "Anfang_x".
    return row.count > 0 ? row.key + std::to_string(n) : std::string(row.key);
}

long long readPref(PreferencesFile& file, const PrefKey& row, int n) {
    selectGroup(file, row.group);
    // The row's fallback string is parsed base 10, so linesGrid's "10" becomes 10 when the key is
    // missing.
    return readInteger(file, prefKeyName(row, n), std::strtoll(row.fallback, nullptr, 10));
}

std::string readPrefText(PreferencesFile& file, const PrefKey& row, int n) {
    return readPrefTextOr(file, row, row.fallback, n);
}

std::string readPrefTextOr(PreferencesFile& file, const PrefKey& row, const std::string& fallback, int n) {
    selectGroup(file, row.group);
    return readText(file, prefKeyName(row, n), fallback);
}

void writePref(PreferencesFile& file, const PrefKey& row, long long value, int n) {
    selectGroup(file, row.group);
    writeInteger(file, prefKeyName(row, n), value);
}

void writePrefText(PreferencesFile& file, const PrefKey& row, const std::string& value, int n) {
    selectGroup(file, row.group);
    writeText(file, prefKeyName(row, n), value);
}

const WindowPlaceRow& windowPlaceRow(WindowPlace which) {
    using namespace pref;
    // Start-up reads a missing "Position" of the main window as off, and the
    // main window then opens at the screen's corner; the others open at
    // 100,100 when they do not return to where they were left.
    static const WindowPlaceRow rows[] = {
        {WindowPlace::Main, mainX, mainY, mainRememberedAtStart, 0, 0},
        {WindowPlace::Symbols, symbolsX, symbolsY, symbolsRemembered, 100, 100},
        {WindowPlace::Lines, linesX, linesY, linesRemembered, 100, 100},
        {WindowPlace::Rectangles, rectanglesX, rectanglesY, rectanglesRemembered, 100, 100},
        {WindowPlace::Text, textX, textY, textRemembered, 100, 100},
    };
    static_assert(sizeof rows / sizeof rows[0] == size_t(WindowPlace::Count), "one row per window");
    // Rows are listed in enum order so the enum value indexes its row; the static_assert fails the
    // build if a window is added without a row.
    return rows[size_t(which)];
}

StoredPlace loadWindowPlace(PreferencesFile& file, WindowPlace which) {
    const WindowPlaceRow& row = windowPlaceRow(which);
    // The remembered flag decides the place. Main reads mainRememberedAtStart, whose fallback is
    // "0", so a missing "Position" leaves it at 0,0. Symbols reads symbolsRemembered, whose
    // fallback is "1", so it takes symbolsX and symbolsY.
    StoredPlace place{readPref(file, row.remembered), row.unrememberedX, row.unrememberedY};
    // Any value other than 1, such as 0 or 2, keeps the unremembered place.
    if (place.remembered == 1) {
        place.x = readPref(file, row.x);
        place.y = readPref(file, row.y);
    }
    return place;
}

// Writes only the coordinates; the remembered flag stays as stored.
void storeWindowPlace(PreferencesFile& file, WindowPlace which, long long x, long long y) {
    const WindowPlaceRow& row = windowPlaceRow(which);
    writePref(file, row.x, x);
    writePref(file, row.y, y);
}
