// Installation-data generator: turns the readable sources under data/ into
// the fixed images, the starter symbol library and the catalogue database of
// a program folder. Every output is a pure function of the sources, so two
// builds give the same bytes.
#pragma once
#include "model/model.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A fault in a source file or in writing an output; main() reports it and
// exits non-zero.
struct GenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One meaningful line of a source file, split into words. A word in double
// quotes may hold blanks. Outside quotes, a "#" that starts the line or
// stands alone as a word starts a comment.
struct SourceLine {
    std::string file;
    int number = 0;
    int indent = 0;                  // leading blanks
    std::string text;                // the line without indentation and comment
    std::vector<std::string> words;
};

// Reads a UTF-8 text file into its non-blank, non-comment lines. Tabs in the
// indentation are refused, since the catalogue nests by indentation.
std::vector<SourceLine> readSourceLines(const std::string& path);
[[noreturn]] void failAt(const SourceLine& line, const std::string& message);

// Word conversions that refuse anything but a plain number.
int wordToInt(const SourceLine& line, size_t index);
double wordToReal(const SourceLine& line, size_t index);
void expectWords(const SourceLine& line, size_t minimum, size_t maximum);

// Files and folders.
void makeFolders(const std::string& path);                      // like mkdir -p
void writeOutputFile(const std::string& path, const std::string& bytes);
std::vector<std::string> listFiles(const std::string& folder, const std::string& ending);  // sorted names

// The three parts of the generator. `dataDir` is the repository's data folder,
// `programDir` the program folder; both end in "/".
void makeFixedImages(const std::string& dataDir, const std::string& programDir);

// Builds every symbol named in `folderNames` (or only the one named `only`)
// and fails when a description is missing or when data/symbols holds a
// description nobody lists.
void makeSymbolLibrary(const std::string& dataDir, const std::string& programDir,
                       const std::vector<std::string>& folderNames, const std::string& only = {});

// Reads data/catalogue/ and returns the symbol folder names it lists, in order.
std::vector<std::string> readCatalogueSymbols(const std::string& dataDir);
void makeCatalogueDatabase(const std::string& dataDir, const std::string& programDir);

// A symbol as the catalogue lists it: its folder name, the name shown and
// the catalogue folders it stands in, outermost first, joined by " / ".
struct CatalogueSymbol {
    std::string folderName;
    std::string shownName;
    std::string folderPath;
};
std::vector<CatalogueSymbol> readCatalogueListing(const std::string& dataDir);

// The help's symbol overview: fills the page "Symbole.html" of the staged
// help sources in `stageDir` with every catalogue symbol, its picture made
// from variant 1 of the symbol installed in `programDir`, its name and its
// catalogue folder, and writes the pictures beside the page.
void makeSymbolHelpPage(const std::string& dataDir, const std::string& programDir, const std::string& stageDir);

// The grid of the page the data belongs to; the page's size is the model's.
inline constexpr int gridStep = 10;
inline constexpr int lastGridX = 870;  // the grid dots of the page run from 10 to these
inline constexpr int lastGridY = 570;
