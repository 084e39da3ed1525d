// gen_data <data source folder> <program folder>
// gen_data --help-page <data source folder> <program folder> <help stage folder>
// gen_data --symbol <data source folder> <program folder> <symbol>
//
// Writes the fixed images into Data/Bilder, the symbol library "original"
// into Objects/original and the catalogue database Objects/main.obj. With
// --help-page it fills the symbol overview of the staged help sources from
// the catalogue and the symbols of a program folder made before. With
// --symbol it builds that one symbol of the library alone, which is all a
// check of the symbol rules on one description needs. Any fault
// in a source ends the run with a message and a non-zero exit status.
#include "gen_data.h"
#include "base/shell.h"

#include <cstdio>
#include <exception>

static std::string asFolder(const std::string& path) { return path.empty() ? "./" : withTrailingSlash(path); }

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--help-page") {
        try {
            makeSymbolHelpPage(asFolder(argv[2]), asFolder(argv[3]), asFolder(argv[4]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gen_data: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc == 5 && std::string(argv[1]) == "--symbol") {
        try {
            const std::string dataDir = asFolder(argv[2]);
            makeSymbolLibrary(dataDir, asFolder(argv[3]), readCatalogueSymbols(dataDir), argv[4]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gen_data: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_data <data source folder> <program folder>\n"
                             "       gen_data --help-page <data source folder> <program folder> <help stage folder>\n"
                             "       gen_data --symbol <data source folder> <program folder> <symbol>\n");
        return 2;
    }
    std::string dataDir = asFolder(argv[1]);
    std::string programDir = asFolder(argv[2]);
    try {
        // The catalogue names the symbols to build.
        std::vector<std::string> symbols = readCatalogueSymbols(dataDir);
        makeFixedImages(dataDir, programDir);
        makeSymbolLibrary(dataDir, programDir, symbols);
        makeCatalogueDatabase(dataDir, programDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
