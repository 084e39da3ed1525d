#include "render/renderer.h"

#include "app/messages.h"
#include "app/shell.h"
#include "app/ui.h"
#include "render/linestyle.h"
#include "render/text.h"
#include "settings/preferences.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

Raster pageImage;
Raster displayImage;

namespace {

// ---- Fixed images --------------------------------------------------------------
// The blank page and the text base are read from their files on every redraw
// that needs them. The decoded picture is kept together with the file's
// identity (device, inode, size, modification time), and the file is decoded
// again whenever any of them differs, so a repainted or replaced file is seen
// at once and a missing one is still the fatal report.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long mtimeSec = 0;
    long long mtimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

bool stampOf(const std::string& path, FileStamp& s) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    return true;
}

struct CachedImage {
    std::string path;
    FileStamp stamp;
    bool loaded = false;
    Raster image;
};

CachedImage blankPageCache;
CachedImage textBaseCache;

const Raster& loadFixedImage(CachedImage& cache, const std::string& path) {
    FileStamp now;
    bool known = stampOf(path, now);
    if (known && cache.loaded && cache.path == path && cache.stamp == now) return cache.image;
    cache.loaded = false;
    Raster r;
    if (!known || !loadImageFile(path, r)) fatalImageLoad(path);
    cache.path = path;
    cache.stamp = now;
    cache.image = std::move(r);
    cache.loaded = true;
    return cache.image;
}

// ---- Small helpers ------------------------------------------------------------
inline void setPixelChecked(Raster& r, long long x, long long y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < r.width && y < r.height) setPixel(r, int(x), int(y), c);
}

bool isBuiltInKind(const std::string& kind) {
    return isKeyword(kind, "Linie") || isKeyword(kind, "Punkt") || isKeyword(kind, "Rechteck") || isKeyword(kind, "Text");
}

// ---- Lines, points, rectangles -----------------------------------------------------
void drawLineElement(const DrawingElement& e, Raster& target, bool hitsOn) {
    if (isKeyword(e.formOrText, "gerade")) {
        if (isKeyword(e.styleOrFont, "Linie")) drawSolidLine(target, e.x1, e.y1, e.x2, e.y2, colourBlack);
        else drawStyledAxisLine(e.x1, e.y1, e.x2, e.y2, e.styleOrFont, target);
        if (hitsOn) {
            if (e.x1 != e.x2) hitMapSetBox(e.x1, e.y1, e.x2, e.y1, e.number);
            else hitMapSetBox(e.x1, e.y1, e.x1, e.y2, e.number);
        }
        return;
    }
    CellSink sink;
    if (hitsOn) sink = hitMapSink(&e.number);
    drawAnyAngleLine(e.x1, e.y1, e.x2, e.y2, e.styleOrFont, target, sink);
}

void drawPointElement(const DrawingElement& e, Raster& target, bool hitsOn) {
    fillBox(target, e.x1, e.y1, 3, 3, colourBlack);
    if (hitsOn) hitMapSetBox(e.x1, e.y1, (long long)e.x1 + 2, (long long)e.y1 + 2, e.number);
}

void drawRectangleElement(const DrawingElement& e, Raster& target, bool hitsOn) {
    const int32_t x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
    if (isKeyword(e.styleOrFont, "Linie")) {
        drawSolidLine(target, x1, y1, x2, y1, colourBlack);
        drawSolidLine(target, x1, y2, x2, y2, colourBlack);
        drawSolidLine(target, x1, y1, x1, y2, colourBlack);
        drawSolidLine(target, x2, y1, x2, y2, colourBlack);
    } else {
        drawStyledAxisLine(x1, y1, x2, y1, e.styleOrFont, target);
        drawStyledAxisLine(x1, y2, x2, y2, e.styleOrFont, target);
        drawStyledAxisLine(x1, y1, x1, y2, e.styleOrFont, target);
        drawStyledAxisLine(x2, y1, x2, y2, e.styleOrFont, target);
    }
    if (hitsOn) {
        hitMapSetBox(x1, y1, x2, y1, e.number);
        hitMapSetBox(x1, y2, x2, y2, e.number);
        hitMapSetBox(x1, y1, x1, y2, e.number);
        hitMapSetBox(x2, y1, x2, y2, e.number);
    }
}

// ---- Text --------------------------------------------------------------------
TextFont elementFont(const DrawingElement& e) {
    TextFont font = loadTextFont(e.styleOrFont, pageNumberValue(e.sizeOrLibrary));
    if (font.valid()) return font;
    // The text tool's default font from the preferences stands in.
    if (!openPreferences()) fatalFileRead(shell.preferencesFile);
    selectGroup("Fenster Text");
    long long size = readInteger("Schriftgroesse", 10);
    std::string name = readText("Schriftart", "Arial");
    closePreferences();
    font = loadTextFont(name, size);
    if (!font.valid()) font = loadTextFont("sans-serif", 10);
    return font;
}

void drawTextElement(const DrawingElement& e, Raster& target, bool hitsOn) {
    const TextFont font = elementFont(e);
    const long long x1 = e.x1, y1 = e.y1;
    int w = 0, h = 0;
    if (e.variant == 1) {
        measureText(font, e.formOrText, w, h);
        drawText(target, font, e.formOrText, x1, y1, colourBlack);
        if (hitsOn) hitMapSetBox(x1, y1, x1 + w, y1 + h, e.number);
        return;
    }

    // Turned a quarter counter-clockwise, reading from bottom to top. The
    // glyphs become a black-and-white mask first (no intermediate shades);
    // the turned box is painted opaque, white behind the text.
    loadFixedImage(textBaseCache, shell.imagesFolder + "karte.bmp");
    measureText(font, e.formOrText, w, h);
    // A text larger than the scratch mask keeps the part that fits; the rest
    // of its turned box stays white.
    const int mw = std::min(w, textMaskWidth), mh = std::min(h, textMaskHeight);
    static std::vector<uint8_t> coverage;
    renderTextCoverage(font, e.formOrText, mw, mh, coverage);
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) textMask[y][x] = coverage[size_t(y) * size_t(mw) + size_t(x)] > 100 ? 1 : 0;

    fillBox(target, e.x1, e.y1, h, w, colourWhite);
    const long long bottom = y1 + w - 1;
    for (int y = 0; y < mh; ++y) {
        const long long tx = x1 + y;
        if (tx < 0 || tx >= target.width) continue;
        for (int x = 0; x < mw; ++x)
            if (textMask[y][x] == 1) setPixelChecked(target, tx, bottom - x, colourBlack);
    }
    if (hitsOn) hitMapSetBox(x1, y1, x1 + h, y1 + w, e.number);
}

// ---- Symbols -------------------------------------------------------------------
void drawSymbolElement(const DrawingElement& e, Raster& target, bool hitsOn) {
    const std::string path = symbolMaskPath(e.sizeOrLibrary.empty() ? std::string("original") : e.sizeOrLibrary,
                                            e.kind, e.variant);
    static SymbolMask mask;
    if (!readSymbolMask(path, mask, size_t(maxSymbolMaskCells))) fatalFileRead(path);
    const long long w = mask.width, h = mask.height;
    if (w <= 0 || h <= 0 || w * h > maxSymbolMaskCells) return;

    const long long x1 = e.x1, y1 = e.y1;
    const std::vector<int32_t>& v = mask.values;
    if (!v.empty()) {
        // Values past the end of a short file repeat the last one read.
        const long long count = (long long)v.size();
        const bool lastSet = v.back() == 1;
        const long long xs = std::max(0LL, -x1), xe = std::min(w, (long long)target.width - x1);
        const long long ys = std::max(0LL, -y1), ye = std::min(h, (long long)target.height - y1);
        for (long long y = ys; y < ye && xs < xe; ++y) {
            const long long rowStart = y * w;
            uint8_t* row = target.at(int(x1 + xs), int(y1 + y));
            // The part of the row the file holds, then the repeated last value.
            const long long held = std::clamp(count - rowStart, xs, xe);
            uint8_t* p = row;
            for (long long x = xs; x < held; ++x, p += 3)
                if (v[size_t(rowStart + x)] == 1) p[0] = p[1] = p[2] = 0;
            if (lastSet && held < xe) std::memset(p, 0, size_t(xe - held) * 3);
        }
    }
    if (hitsOn) hitMapSetBox(x1, y1, x1 + w - 1, y1 + h - 1, e.number);
}

}  // namespace

std::string symbolMaskPath(const std::string& library, const std::string& kind, int32_t variant) {
    return shell.symbolFolder + library + "/" + kind + "/" + std::to_string(variant) + ".lst";
}

static int32_t le32s(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool readSymbolMask(const std::string& path, SymbolMask& mask, size_t maxValues) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    mask.width = mask.height = 0;
    mask.values.clear();
    uint8_t header[8] = {};
    size_t got = std::fread(header, 1, sizeof header, f);
    bool failed = std::ferror(f) != 0;
    if (got > 0) mask.width = le32s(header);
    if (got > 4) mask.height = le32s(header + 4);
    if (got == sizeof header && !failed) {
        // Only the values a drawing can use are kept; a damaged box reads none.
        long long box = (long long)mask.width * (long long)mask.height;
        size_t wanted = (mask.width > 0 && mask.height > 0 && box <= maxSymbolMaskCells)
                            ? std::min(size_t(box), maxValues) : 0;
        struct stat st;
        if (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode))
            wanted = std::min(wanted, (size_t(std::max<off_t>(st.st_size, 8)) - 8 + 3) / 4);
        // Little-endian values straight into place, then put in host order.
        mask.values.resize(wanted);
        uint8_t* bytes = reinterpret_cast<uint8_t*>(mask.values.data());
        size_t n = std::fread(bytes, 1, wanted * 4, f);
        if (n < wanted * 4) failed = std::ferror(f) != 0;
        size_t whole = n / 4;
        if (n % 4) {
            // A value cut short by the end of the file: the missing bytes are zero.
            std::memset(bytes + n, 0, 4 - n % 4);
            ++whole;
        }
        mask.values.resize(whole);
        for (int32_t& value : mask.values) value = le32s(reinterpret_cast<const uint8_t*>(&value));
    }
    std::fclose(f);
    return !failed;
}

void drawElement(const DrawingElement& element, Raster& target, bool hitsOn) {
    const std::string& kind = element.kind;
    if (isKeyword(kind, "Linie")) drawLineElement(element, target, hitsOn);
    else if (isKeyword(kind, "Punkt")) drawPointElement(element, target, hitsOn);
    else if (isKeyword(kind, "Rechteck")) drawRectangleElement(element, target, hitsOn);
    else if (isKeyword(kind, "Text")) drawTextElement(element, target, hitsOn);
    else drawSymbolElement(element, target, hitsOn);
}

void renderPage() {
    if (activeSlot < 1 || activeSlot > slotCount) return;
    busyBox("uhr");
    const Raster& blank = loadFixedImage(blankPageCache, shell.imagesFolder + "projekt.bmp");
    copyRaster(displayImage, blank);
    copyRaster(pageImage, blank);
    clearHitMap();

    const std::string& currentPage = activeRecord().currentPage;
    int32_t counter = 0;
    for (DrawingElement& e : activeList()) {
        if (!pageMatches(e.page, currentPage)) continue;
        e.number = ++counter;
        if (e.sizeOrLibrary.empty() && !isBuiltInKind(e.kind)) e.sizeOrLibrary = "original";
        drawElement(e, pageImage, true);
    }

    copyRaster(displayImage, pageImage);
    uiShowCanvas(CanvasPicture::Display);
    busyBox("normal");
}
