// vorquill-grid: paints the grid dots of the blank page and of every symbol
// picture of the catalogue in the grid colour the program folder's
// preferences hold, as the settings dialog does when the colour is changed.
// The installer runs it after an update has put the shipped pictures back,
// so that they match the colour the user chose again.
#include "base/atomic_file.h"
#include "base/language.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "canvas/symbols.h"
#include "library/catalogue.h"
#include "project/core_reset.h"
#include "render/raster.h"

#include <sqlite3.h>
#include <unistd.h>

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
    resetCoreState();
    installCanvasListeners();
    installProjectListeners();
    setProgramFolder(executableFolder());
    // The stored colour as the settings dialog shows it; the file is only read.
    uint32_t colour = 0;
    FileFailure failed;
    switch (readStoredGridColour(colour, failed)) {
    case StoredGridRepaint::NoColour: return 0;  // never started, or no colour of the user's: the shipped one stands
    case StoredGridRepaint::Done: break;
    default: return failure("cannot read the preferences \"" + failed.file + "\"");
    }

    sqlite3_initialize();
    FileFailure unreadable;
    if (!loadCatalogue("Treealle", unreadable))
        return failure("the symbol catalogue cannot be read: " + unreadable.file);
    const StoredGridRepaint painted = repaintGridInColour(colour, failed);
    // Every picture that can be painted is in the stored colour now, which
    // is what the next start would finish after a repaint a kill cut short.
    if (painted == StoredGridRepaint::Done || painted == StoredGridRepaint::PictureFailed) unmarkGridRepaint();
    switch (painted) {
    case StoredGridRepaint::BlankLoadFailed: return failure("cannot read \"" + failed.file + "\"");
    case StoredGridRepaint::BlankSaveFailed: return failure("cannot write \"" + failed.file + "\"");
    case StoredGridRepaint::PictureFailed: return failure("cannot repaint \"" + failed.file + "\"");
    default: return 0;
    }
}
