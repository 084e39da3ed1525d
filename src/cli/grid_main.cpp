// vorquill-grid: paints the grid dots of the blank page and of every symbol
// picture of the catalogue in the grid colour the program folder's
// preferences hold, as the settings dialog does when the colour is changed.
// The installer runs it after an update has put the shipped pictures back,
// so that they match the colour the user chose again.
#include "app/startup.h"
#include "base/atomic_file.h"
#include "base/language.h"
#include "base/shell.h"
#include "canvas/symbols.h"
#include "library/catalogue.h"
#include "render/raster.h"
#include "settings/preferences.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace {

const char* const usageText =
    "Usage: vorquill-grid\n"
    "Paints the grid dots of the blank page (Data/Bilder/projekt.bmp) and of every\n"
    "symbol picture the catalogue lists in the grid colour of the preferences\n"
    "(Grid_Rot, Grid_Gruen, Grid_Blau) of the program folder it lies in.\n"
    "Without preferences or without a stored colour nothing is changed.\n"
    "The exit status is 0 when every picture was painted or nothing was to do,\n"
    "1 when a picture or the catalogue could not be read or written.\n";

int failure(const std::string& text) {
    std::fprintf(stderr, "vorquill-grid: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string arg = argv[1];
        const bool help = arg == "-h" || arg == "--help";
        std::fputs(usageText, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    resetSessionState();
    setProgramFolder(executableFolder());
    if (fileSize(shell.preferencesFile) <= 0) return 0;  // never started: the shipped colour stands

    // The stored colour as the settings dialog shows it; the file is only read.
    PreferencesFile pf;
    if (!openPreferences(pf)) return failure("cannot read the preferences \"" + shell.preferencesFile + "\"");
    selectGroup(pf, "Fenster Main");
    const char* keys[3] = {"Grid_Rot", "Grid_Gruen", "Grid_Blau"};
    int rgb[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (readText(pf, keys[k], "").empty()) return 0;  // no colour of the user's
        rgb[k] = int(std::clamp<long long>(readInteger(pf, keys[k], 0), 0, 255));
    }
    closePreferences(pf);

    sqlite3_initialize();
    if (!loadCatalogue("Treealle")) return failure("the symbol catalogue cannot be read: " + lastCatalogueError());
    uint32_t gridColour = 0;
    switch (paintBlankPageGrid(rgbColour(rgb[0], rgb[1], rgb[2]), gridColour)) {
    case BlankPageGrid::LoadFailed: return failure("cannot read \"" + blankPagePath() + "\"");
    case BlankPageGrid::SaveFailed: return failure("cannot write \"" + blankPagePath() + "\"");
    case BlankPageGrid::Done: break;
    }
    std::string failed;
    if (!recolourSymbolGrid(gridColour, failed)) return failure("cannot repaint \"" + failed + "\"");
    return 0;
}
