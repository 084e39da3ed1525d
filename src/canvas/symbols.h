// Library symbols on the canvas: the current symbol (its files, its variant,
// the catalogue entry it came from), the ways of arming the symbol tool with
// it, the tool's preview and clicks, the symbol window, and the repainting of
// the grid dots inside the symbol pictures.
//
// A symbol S of library L lives in the folder symbolFolder + L + "/" + S + "/":
// S + ".txt" (first line: the number of variants), and per variant v the
// picture v + "000.bmp" shown while placing, a second picture v + "001.bmp"
// and the pixel mask v + ".lst" that is stamped onto the page.
#pragma once
#include <cstdint>
#include <string>

#include "base/dialog.h"
#include "base/file_failure.h"
#include "model/model.h"
#include "render/raster.h"

struct SymbolState {
    std::string currentSymbolName;     // the symbol's folder; an element's kind
    std::string currentSymbolLibrary;  // an element's sizeOrLibrary
    int32_t variantCount = 0;
    int32_t currentVariant = 1;
    // The catalogue name a placed copy takes: the Bezeichnung of the
    // catalogue entry the arming left current.
    std::string currentCatalogName;
    Raster symbolPreviewImage;
    SymbolMaskFile symbolMask;
};
extern SymbolState symbols;

// The folder of a symbol, ending in "/".
std::string symbolFolderOf(const std::string& library, const std::string& name);
// The picture of one variant of a symbol, as placing it reads it (no library: "original").
std::string symbolPictureFile(const std::string& library, const std::string& name, int variant);

// The files of one variant, read without touching the current symbol.
// Each answers false with the file it could not read in `failure` (FileRead).
bool readVariantCount(const std::string& path, int32_t& count, FileFailure& failure);
// Width, height and every value up to the end of the file: a value cut short
// is completed with zero bytes, values beyond width x height are kept.
bool readSymbolMask(const std::string& path, SymbolMaskFile& mask, FileFailure& failure);

// The arming operations. On success the symbol becomes current, its hint
// goes into status field 1, the second point is reset and the tool is
// PlaceSymbol. A file that cannot be read is told in a message naming it,
// and nothing changes (the tool stays as it was).
// `position` counts catalogue rows from 1; a folder row or a position without
// an entry arms nothing and leaves no tool and no hint.
bool armSymbolFromCatalogue(int position);
// `position` counts favourites rows from 1.
bool armSymbolFromFavourites(int position);
// A symbol on the page, to be moved or placed again: `catalogName` is the
// element's own, shown in the hint and kept when the catalogue no longer
// knows the symbol.
bool loadElementSymbol(const std::string& catalogName, const std::string& name, const std::string& library,
                       int32_t variant);
// Picture and mask of variant `variant` of the current symbol.
bool loadSymbolVariant(int32_t variant);

// The symbol tool on the canvas.
void placeSymbolPreview();
void placeSymbolClick();
// The next variant; after the last (or with no usable count) variant 1.
void placeSymbolRightClick();
// Stamps the current symbol at the snapped pointer into the page image and
// the hit map and adds its element; the placing click and the drop of a
// moved symbol share it.
void stampCurrentSymbol();

// Repaints the grid dots of every catalogue symbol's pictures in `colour`:
// in the "000" pictures every grid-position pixel whose red is below 235, in
// the "001" pictures those whose green is below 235. A file that cannot be
// read or written is left as it is and the pass goes on, so that every other
// picture takes the colour; false when there was one, the first in `failure`
// (ImageCreate: a picture that could not be repainted).
bool recolourSymbolGrid(uint32_t colour, FileFailure& failure);

// Paints the grid dots of the blank page "projekt.bmp" (every tenth pixel,
// x = 10 .. 870, y = 10 .. 570) in `colour` and saves it. `gridColour` is the
// colour of the dot at (10, 10) as the saved picture holds it, the colour the
// symbol pictures take.
enum class BlankPageGrid { Done, LoadFailed, SaveFailed };
BlankPageGrid paintBlankPageGrid(uint32_t colour, uint32_t& gridColour);
std::string blankPagePath();

// A repaint of the grid dots rewrites the blank page and every symbol
// picture one after the other; a kill in its middle would leave them part in
// the old colour, part in the new. While one runs, a marker file stands in
// the data folder (written atomically before the first picture, removed after
// the last), and the next start repaints everything in the colour of the
// preferences before any picture is used.
std::string gridRepaintMarkerPath();
bool markGridRepaint();  // false when the marker cannot be written
void unmarkGridRepaint();

// The blank page and every symbol picture of `catalogueEntries` painted in
// the grid colour the preferences hold (Grid_Rot, Grid_Gruen, Grid_Blau, each
// held to 0..255). Nothing is painted without preferences or without a
// stored colour (the shipped colour stands). `failure` holds the file of a
// failure and its report: the preferences unreadable (FileRead), the blank
// page not loaded (ImageLoad) or not saved, a picture not repainted
// (ImageCreate); after PictureFailed every other picture has been painted.
enum class StoredGridRepaint { Done, NoColour, PreferencesUnreadable, BlankLoadFailed, BlankSaveFailed, PictureFailed };
StoredGridRepaint repaintGridInStoredColour(FileFailure& failure);
// Its two halves: the stored colour (Done when there is one) and the
// painting in a given colour.
StoredGridRepaint readStoredGridColour(uint32_t& colour, FileFailure& failure);
StoredGridRepaint repaintGridInColour(uint32_t colour, FileFailure& failure);

// ---- the symbol window ----
struct SymbolWindowState {
    DialogFrame frame;
    int selectedPosition = 0;   // the selected tree row counted from 1 over all rows; 0 = none
    // Counts the times the catalogue came back changed from the database, so
    // the view knows to fill its tree again.
    int catalogueChanges = 0;
};
extern SymbolWindowState symbolWindow;

// The symbol command (the caller has cleared the selection and shown the page).
// The catalogue is read again from the database first, so that a symbol
// another program (the symbol editor) added since is offered.
void openSymbolWindow();
void symbolWindowOk();
void symbolWindowCancel();
void symbolWindowClose();
// A double click on a row (its position in selectedPosition).
void symbolWindowRowActivated();

void resetSymbols();
