#include "canvas/symbols.h"
#include "canvas/canvas.h"
#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "library/catalogue.h"
#include "project/projectfile.h"
#include "render/renderer.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

SymbolState symbols;
SymbolWindowState symbolWindow;

void resetSymbols() {
    symbols = SymbolState{};
    symbolWindow = SymbolWindowState{};
}

std::string symbolFolderOf(const std::string& library, const std::string& name) {
    return shell.symbolFolder + library + "/" + name + "/";
}

namespace {

// A mask file larger than this is not a symbol but a damaged file: reading it
// whole would only exhaust the memory.
constexpr long long maxMaskBytes = 64LL << 20;

// The base reader, for regular files no larger than `limit`.
bool readSmallFile(const std::string& path, std::string& bytes, long long limit) {
    const long long size = fileSize(path);
    if (size < 0 || size > limit || isFolder(path)) return false;
    return readWholeFile(path, bytes);
}

int32_t le32s(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// An element with no library is drawn from "original"; its files are read from there too.
std::string libraryFolderName(const std::string& library) { return library.empty() ? "original" : library; }

struct LoadedVariant {
    int32_t count = 0;
    Raster picture;
    SymbolMaskFile mask;
};

// Reads what one variant needs into `out` (the count only when asked); on a
// file that cannot be read the user is told which, and false comes back.
bool loadVariantFiles(const std::string& name, const std::string& library, int32_t variant, bool withCount,
                      LoadedVariant& out) {
    const std::string folder = symbolFolderOf(libraryFolderName(library), name);
    // Told as a file that cannot be read, and never opened: the path would
    // lead out of the library.
    if (!isPlainName(libraryFolderName(library)) || !isPlainName(name)) {
        noticeReport(FatalReport::FileRead, folder + name + ".txt");
        return false;
    }
    FileFailure failed;
    if (withCount && !readVariantCount(folder + name + ".txt", out.count, failed)) {
        noticeReport(failed);
        return false;
    }
    const std::string picture = symbolPictureFile(library, name, variant);
    if (!loadImageFile(picture, out.picture)) {
        noticeReport(FatalReport::ImageLoad, picture);
        return false;
    }
    if (!readSymbolMask(folder + std::to_string(variant) + ".lst", out.mask, failed)) {
        noticeReport(failed);
        return false;
    }
    return true;
}

void makeCurrent(const std::string& name, const std::string& library, int32_t variant, LoadedVariant& v,
                 const std::string& catalogName) {
    symbols.currentSymbolName = name;
    symbols.currentSymbolLibrary = library;
    symbols.variantCount = v.count;
    symbols.currentVariant = variant;
    symbols.currentCatalogName = catalogName;
    symbols.symbolPreviewImage = std::move(v.picture);
    symbols.symbolMask = std::move(v.mask);
}

// Nothing to arm (a folder row, a position without an entry): no tool and
// no hint, rather than a hint taken back from a tool that still places.
void armNothing() {
    canvas.toolMode = toolIdle;
    setToolHint("");
}

void armPlaceSymbol(const std::string& hint) {
    setToolHint(hint);
    canvas.secondX = canvas.secondY = 0;
    canvas.toolMode = toolPlaceSymbol;
}

}  // namespace

bool readVariantCount(const std::string& path, int32_t& count, FileFailure& failure) {
    std::string bytes;
    if (!readSmallFile(path, bytes, maxMaskBytes)) {
        failure = {FatalReport::FileRead, path};
        return false;
    }
    const size_t end = bytes.find_first_of("\r\n");
    count = numberFromLine(std::string_view(bytes).substr(0, end));
    return true;
}

bool readSymbolMask(const std::string& path, SymbolMaskFile& mask, FileFailure& failure) {
    std::string bytes;
    if (!readSmallFile(path, bytes, maxMaskBytes)) {
        failure = {FatalReport::FileRead, path};
        return false;
    }
    // A file cut short anywhere reads its missing bytes as zero.
    bytes.resize(std::max<size_t>(8, (bytes.size() + 3) / 4 * 4), '\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    mask.width = le32s(p);
    mask.height = le32s(p + 4);
    mask.values.resize((bytes.size() - 8) / 4);
    for (size_t i = 0; i < mask.values.size(); ++i) mask.values[i] = le32s(p + 8 + 4 * i);
    return true;
}

bool armSymbolFromCatalogue(int position) {
    const CatalogueEntry* entry = nullptr;
    for (const CatalogueEntry& e : catalogueEntries) {
        if (e.Platzierung == position && e.Ordner == 0) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        armNothing();
        return false;
    }
    const CatalogueEntry chosen = *entry;  // the message below may run events
    LoadedVariant v;
    if (!loadVariantFiles(chosen.Datei, chosen.Library, 1, true, v)) return false;
    makeCurrent(chosen.Datei, chosen.Library, 1, v, chosen.Bezeichnung);
    armPlaceSymbol(" Objekt:  " + chosen.Bezeichnung);
    return true;
}

bool armSymbolFromFavourites(int position) {
    const FavouriteEntry* found = nullptr;
    for (const FavouriteEntry& f : favouriteEntries) {
        if (f.Platzierung == position) {
            found = &f;
            break;
        }
    }
    if (!found) {
        armNothing();
        return false;
    }
    const FavouriteEntry favourite = *found;
    // The placed copy is named after the symbol's catalogue entry; without
    // one the last entry stands in, and with no catalogue at all the
    // favourite's own name.
    std::string catalogName = favourite.Bezeichnung;
    if (!catalogueEntries.empty()) catalogName = catalogueEntries.back().Bezeichnung;
    for (const CatalogueEntry& e : catalogueEntries) {
        if (e.Datei == favourite.Datei && e.Library == favourite.Library) {
            catalogName = e.Bezeichnung;
            break;
        }
    }
    LoadedVariant v;
    if (!loadVariantFiles(favourite.Datei, favourite.Library, 1, true, v)) return false;
    makeCurrent(favourite.Datei, favourite.Library, 1, v, catalogName);
    armPlaceSymbol(" Objekt:  " + favourite.Bezeichnung);
    return true;
}

bool loadElementSymbol(const std::string& catalogName, const std::string& name, const std::string& library,
                       int32_t variant) {
    LoadedVariant v;
    if (!loadVariantFiles(name, library, variant, true, v)) return false;
    // A symbol the catalogue no longer knows keeps the element's own name.
    std::string entryName = findCatalogEntry(name, library);
    if (entryName.empty()) entryName = catalogName;
    makeCurrent(name, library, variant, v, entryName);
    armPlaceSymbol(" Objekt: " + catalogName);
    return true;
}

bool loadSymbolVariant(int32_t variant) {
    LoadedVariant v;
    if (!loadVariantFiles(symbols.currentSymbolName, symbols.currentSymbolLibrary, variant, false, v)) return false;
    symbols.currentVariant = variant;
    symbols.symbolPreviewImage = std::move(v.picture);
    symbols.symbolMask = std::move(v.mask);
    return true;
}

void placeSymbolPreview() {
    canvas.previewShown = 1;
    snapDown10(canvas.firstX, canvas.firstY);
    blitRaster(displayImage, symbols.symbolPreviewImage, canvas.firstX, canvas.firstY);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

void stampCurrentSymbol() {
    snapDown10(canvas.firstX, canvas.firstY);
    const SymbolMaskFile& m = symbols.symbolMask;
    const long long left = canvas.firstX, top = canvas.firstY;
    // Only the mask's set pixels go onto the page; the values run on past the
    // box when the file holds more than width x height of them.
    if (m.width > 0) {
        const long long w = m.width;
        for (size_t i = 0; i < m.values.size(); ++i) {
            if (m.values[i] != 1) continue;
            const long long x = left + (long long)i % w, y = top + (long long)i / w;
            if (x >= 0 && y >= 0 && x < pageImage.width && y < pageImage.height) setPixel(pageImage, int(x), int(y), colourBlack);
        }
    }

    PendingElement& p = canvas.pendingElement;
    p.kind = symbols.currentSymbolName;
    p.variant = symbols.currentVariant;
    p.snapStep.clear();
    p.formOrText.clear();
    p.styleOrFont.clear();
    p.sizeOrLibrary = symbols.currentSymbolLibrary;
    canvas.secondX = canvas.secondY = 0;
    insertPending(symbols.currentCatalogName);

    // The whole box belongs to the symbol, transparent pixels included.
    const long long x0 = std::max(left, 0LL), y0 = std::max(top, 0LL);
    const long long x1 = std::min(left + (long long)m.width, (long long)hitMapWidth);
    const long long y1 = std::min(top + (long long)m.height, (long long)hitMapHeight);
    for (long long y = y0; y < y1; ++y)
        for (long long x = x0; x < x1; ++x) hitMapCells[y][x] = canvas.lastAddedNumber;
}

void placeSymbolClick() {
    stampCurrentSymbol();
    commitView();
    finishEdit();
}

void placeSymbolRightClick() {
    const int32_t next = symbols.currentVariant >= symbols.variantCount ? 1 : symbols.currentVariant + 1;
    loadSymbolVariant(next);
}

bool recolourSymbolGrid(uint32_t colour, FileFailure& failure) {
    bool allDone = true;
    auto failed = [&](const std::string& path) {
        if (allDone) failure = {FatalReport::ImageCreate, path};
        allDone = false;
    };
    const std::vector<CatalogueEntry> entries = catalogueEntries;
    for (const CatalogueEntry& e : entries) {
        if (isBuiltInKind(e.Datei) || e.Ordner == 1) continue;
        // A name that is no folder of the library has no pictures there to
        // repaint, and a path built from it would lead out of the library.
        if (!isPlainName(e.Library) || !isPlainName(e.Datei)) continue;
        const std::string folder = symbolFolderOf(e.Library, e.Datei);
        int32_t count = 0;
        FileFailure unreadable;
        if (!readVariantCount(folder + e.Datei + ".txt", count, unreadable)) {
            failed(unreadable.file);
            continue;
        }
        // A count larger than the pictures there are ends at the first missing
        // one; the count may be the largest number there is.
        bool missing = false;
        for (int64_t v = 1; v <= count && !missing; ++v) {
            for (int channel = 0; channel < 2 && !missing; ++channel) {
                // "000" pictures test the red of a pixel, "001" pictures the green.
                const std::string path = folder + std::to_string(v) + (channel == 0 ? "000.bmp" : "001.bmp");
                Raster picture;
                if (!loadImageFile(path, picture)) {
                    failed(path);
                    missing = true;
                    break;
                }
                for (int y = 0; y < picture.height; y += 10)
                    for (int x = 0; x < picture.width; x += 10)
                        if (picture.at(x, y)[channel] < 235) setPixel(picture, x, y, colour);
                if (!saveBmp(path, picture)) failed(path);
            }
        }
    }
    return allDone;
}

// ---- the symbol window ----

namespace {

void backToPage() { commitView(); }

}  // namespace

void openSymbolWindow() {
    takeBackPreview();
    canvas.toolMode = toolIdle;
    setToolHint("");
    const std::vector<CatalogueEntry> before = catalogueEntries;
    FileFailure unreadable;
    // The list shown stays as it was; the window is still of use.
    if (!loadCatalogue("Treealle", unreadable)) noticeReport(unreadable);
    if (catalogueEntries != before) {
        ++symbolWindow.catalogueChanges;
        symbolWindow.selectedPosition = 0;
    }
    if (symbolWindow.frame.exists) {
        dialogShowAgain(DialogId::Symbol, symbolWindow.frame);
        return;
    }
    DialogFrame& frame = symbolWindow.frame;
    PreferencesFile pf;
    if (openPreferences(pf)) {
        const StoredPlace place = loadWindowPlace(pf, WindowPlace::Symbols);
        frame.positionPreference = int(place.remembered);
        frame.x = int(place.x);
        frame.y = int(place.y);
        closePreferences(pf);
    } else {
        // The window can open where it opens by default; ending the program
        // here would lose the unsaved projects.
        noticeReport(FatalReport::FileRead, shell.preferencesFile);
        frame.positionPreference = 1;
        frame.x = frame.y = 0;
    }
    symbolWindow.selectedPosition = 0;
    dialogCreate(DialogId::Symbol, frame);
}

void symbolWindowOk() {
    if (!symbolWindow.frame.shown) return;
    if (symbolWindow.selectedPosition > 0) armSymbolFromCatalogue(symbolWindow.selectedPosition);
    dialogHide(DialogId::Symbol, symbolWindow.frame);
    backToPage();
}

void symbolWindowCancel() {
    if (!symbolWindow.frame.shown) return;
    dialogHide(DialogId::Symbol, symbolWindow.frame);
    canvas.toolMode = toolIdle;
    backToPage();
}

void symbolWindowClose() {
    if (!symbolWindow.frame.exists) return;
    int x = 0, y = 0;
    uiDialogPosition(DialogId::Symbol, x, y);
    PreferencesFile pf;
    bool written = openPreferences(pf);
    if (written) {
        storeWindowPlace(pf, WindowPlace::Symbols, x, y);
        written = closePreferences(pf);
    }
    // The position is a convenience: not keeping it is no reason to lose work.
    if (!written) noticeReport(FatalReport::FileWrite, shell.preferencesFile);
    dialogDestroy(DialogId::Symbol, symbolWindow.frame);
    canvas.toolMode = toolIdle;
    setToolHint("");
    backToPage();
}

void symbolWindowRowActivated() {
    if (!symbolWindow.frame.shown || symbolWindow.selectedPosition <= 0) return;
    armSymbolFromCatalogue(symbolWindow.selectedPosition);
    if (canvas.toolMode == toolPlaceSymbol) dialogHide(DialogId::Symbol, symbolWindow.frame);
}

std::string symbolPictureFile(const std::string& library, const std::string& name, int variant) {
    return symbolFolderOf(libraryFolderName(library), name) + std::to_string(variant) + "000.bmp";
}

std::string blankPagePath() { return shell.imagesFolder + "projekt.bmp"; }

BlankPageGrid paintBlankPageGrid(uint32_t colour, uint32_t& gridColour) {
    const std::string blank = blankPagePath();
    Raster page;
    if (!loadImageFile(blank, page)) return BlankPageGrid::LoadFailed;
    for (int y = 10; y <= 570 && y < page.height; y += 10)
        for (int x = 10; x <= 870 && x < page.width; x += 10) setPixel(page, x, y, colour);
    if (!saveBmp(blank, page)) return BlankPageGrid::SaveFailed;
    // A 24-bit BMP keeps every colour, so the picture in memory is the saved one.
    gridColour = page.width > 10 && page.height > 10 ? getPixel(page, 10, 10) : colour;
    return BlankPageGrid::Done;
}

std::string gridRepaintMarkerPath() { return shell.dataFolder + "Gitter_wird_gemalt"; }

bool markGridRepaint() { return writeFileAtomically(gridRepaintMarkerPath(), std::string("Gitterfarbe\n")); }

void unmarkGridRepaint() { ::unlink(gridRepaintMarkerPath().c_str()); }

StoredGridRepaint readStoredGridColour(uint32_t& colour, FileFailure& failure) {
    if (fileSize(shell.preferencesFile) <= 0) return StoredGridRepaint::NoColour;
    PreferencesFile pf;
    if (!openPreferences(pf)) {
        failure = {FatalReport::FileRead, shell.preferencesFile};
        return StoredGridRepaint::PreferencesUnreadable;
    }
    const PrefKey* keys[3] = {&pref::gridRed, &pref::gridGreen, &pref::gridBlue};
    int rgb[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        // Only a colour the file names is painted; a missing or blank one
        // leaves the pictures as they are.
        if (readPrefTextOr(pf, *keys[k], "").empty()) return StoredGridRepaint::NoColour;
        rgb[k] = int(std::clamp<long long>(readPref(pf, *keys[k]), 0, 255));
    }
    closePreferences(pf);
    colour = rgbColour(rgb[0], rgb[1], rgb[2]);
    return StoredGridRepaint::Done;
}

StoredGridRepaint repaintGridInColour(uint32_t colour, FileFailure& failure) {
    uint32_t gridColour = 0;
    switch (paintBlankPageGrid(colour, gridColour)) {
    case BlankPageGrid::LoadFailed:
        failure = {FatalReport::ImageLoad, blankPagePath()};
        return StoredGridRepaint::BlankLoadFailed;
    case BlankPageGrid::SaveFailed:
        failure = {FatalReport::ImageCreate, blankPagePath()};
        return StoredGridRepaint::BlankSaveFailed;
    case BlankPageGrid::Done: break;
    }
    return recolourSymbolGrid(gridColour, failure) ? StoredGridRepaint::Done : StoredGridRepaint::PictureFailed;
}

StoredGridRepaint repaintGridInStoredColour(FileFailure& failure) {
    uint32_t colour = 0;
    const StoredGridRepaint stored = readStoredGridColour(colour, failure);
    return stored == StoredGridRepaint::Done ? repaintGridInColour(colour, failure) : stored;
}
