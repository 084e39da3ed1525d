#include "render/renderer.h"

#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/resets.h"
#include "base/shell.h"
#include "base/ui.h"
#include "render/linestyle.h"
#include "render/symbol_files.h"
#include "render/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

Raster pageImage;
Raster displayImage;

namespace {

// ---- Fixed images --------------------------------------------------------------
// The blank page and the text base are read from their files on every redraw
// that needs them. The decoded picture is kept together with the file's
// identity (device, inode, size, modification time), and the file is decoded
// again whenever any of them differs, so a repainted or replaced file is seen
// at once, and so is a missing one.
struct CachedImage {
    std::string path;
    FileStamp stamp;
    bool loaded = false;
    Raster image;
};

CachedImage blankPageCache;
CachedImage blankExportCache;
CachedImage textBaseCache;

// The picture of the file, or nullptr when it cannot be loaded.
const Raster* tryFixedImage(CachedImage& cache, const std::string& path) {
    const FileStamp now = fileStampOf(path);
    const bool known = now.size >= 0;
    if (known && cache.loaded && cache.path == path && cache.stamp == now) return &cache.image;
    cache.loaded = false;
    Raster r;
    if (!known || !loadImageFile(path, r)) return nullptr;
    cache.path = path;
    cache.stamp = now;
    cache.image = std::move(r);
    cache.loaded = true;
    return &cache.image;
}

const Raster& loadFixedImage(CachedImage& cache, const std::string& path) {
    const Raster* image = tryFixedImage(cache, path);
    if (!image) fatalImageLoad(path);
    return *image;
}

// ---- Lines, points, rectangles -----------------------------------------------------
void drawLineElement(const DrawingElement& e, Raster& target, bool hitsOn) {
    if (isKeyword(e.formOrText, "gerade")) {
        if (isKeyword(e.styleOrFont, lineStyleKeyword(LineStyle::Solid))) drawSolidLine(target, e.x1, e.y1, e.x2, e.y2, colourBlack);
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
    drawRectangleSides(target, x1, y1, x2, y2, e.styleOrFont, colourBlack);
    if (hitsOn) {
        hitMapSetBox(x1, y1, x2, y1, e.number);
        hitMapSetBox(x1, y2, x2, y2, e.number);
        hitMapSetBox(x1, y1, x1, y2, e.number);
        hitMapSetBox(x2, y1, x2, y2, e.number);
    }
}

// ---- Text --------------------------------------------------------------------
}  // namespace

TextFont textFontOrStandIn(const std::string& family, long long points, const FallbackFont& fallback) {
    TextFont font = loadTextFont(family, points);
    if (font.valid()) return font;
    font = loadTextFont(fallback.name, fallback.size);
    if (!font.valid()) font = loadTextFont("sans-serif", 10);
    return font;
}

namespace {

TextFont elementFont(const DrawingElement& e, const FallbackFont& fallback) {
    return textFontOrStandIn(e.styleOrFont, pageNumberValue(e.sizeOrLibrary), fallback);
}

// The three bytes of a packed colour, in the raster's order.
struct Ink {
    uint8_t r, g, b;
    explicit Ink(uint32_t c) : r(uint8_t(c)), g(uint8_t(c >> 8)), b(uint8_t(c >> 16)) {}
    void put(uint8_t* p) const { p[0] = r; p[1] = g; p[2] = b; }
};

// Returns the rows of `target` it may have changed.
RowSpan drawTextElement(const DrawingElement& e, Raster& target, bool hitsOn, uint32_t colour,
                        const FallbackFont& fallback) {
    const TextFont font = elementFont(e, fallback);
    const long long x1 = e.x1, y1 = e.y1;
    int w = 0, h = 0;
    if (e.variant == 1) {
        measureText(font, e.formOrText, w, h);
        const RowSpan rows = drawText(target, font, e.formOrText, x1, y1, colour);
        if (hitsOn) hitMapSetBox(x1, y1, x1 + w, y1 + h, e.number);
        return rows;
    }

    // Turned a quarter counter-clockwise, reading from bottom to top. The
    // glyphs become a two-valued mask first (no intermediate shades); the
    // turned box is painted opaque, white behind the text.
    const std::string textBase = shell.imagesFolder + "karte.bmp";
    if (!tryFixedImage(textBaseCache, textBase)) throw FileFailure{FatalReport::ImageLoad, textBase};
    measureText(font, e.formOrText, w, h);
    // Text column x lands on target row y1 + w - 1 - x, text row y on target
    // column x1 + y. Only the window of the text that lands on the target is
    // turned, so a text larger than the scratch mask still shows the part
    // the target can hold (and what does not fit the mask stays white).
    const long long colFirst = std::max(0LL, y1 + w - target.height), rowFirst = std::max(0LL, -x1);
    const long long colEnd = std::min<long long>({w, y1 + w, colFirst + textMaskWidth});
    const long long rowEnd = std::min<long long>({h, (long long)target.width - x1, rowFirst + textMaskHeight});
    fillBox(target, e.x1, e.y1, h, w, colourWhite);
    if (colFirst < colEnd && rowFirst < rowEnd) {
        const int mw = int(colEnd - colFirst), mh = int(rowEnd - rowFirst);
        static std::vector<uint8_t> coverage;
        renderTextCoverage(font, e.formOrText, colFirst, rowFirst, mw, mh, coverage);
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) textMask[y][x] = coverage[size_t(y) * size_t(mw) + size_t(x)] > 100 ? 1 : 0;
        // Both windows lie on the target by their making. One text column
        // is one target row: walking the columns keeps the writes in a row.
        const long long bottom = y1 + w - 1 - colFirst;
        const Ink ink(colour);
        for (int x = 0; x < mw; ++x) {
            uint8_t* row = target.at(int(x1 + rowFirst), int(bottom - x));
            for (int y = 0; y < mh; ++y)
                if (textMask[y][x] == 1) ink.put(row + size_t(y) * 3);
        }
    }
    if (hitsOn) hitMapSetBox(x1, y1, x1 + h, y1 + w, e.number);
    return rowsOn(target, y1, y1 + w - 1);  // the white box, the glyphs within it
}

// ---- Symbols -------------------------------------------------------------------
// A symbol's mask file is read for the values that land on the target only:
// width and height first, then the values of the box row by row up to the end
// of the file. A value cut short by the end of the file is completed with zero
// bytes; pixels past the last value repeat it. Whatever box the file claims,
// no more is read or kept than the target can show.
struct MaskFile {
    int fd = -1;
    ~MaskFile() { if (fd >= 0) ::close(fd); }
};

int32_t le32s(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Bytes [offset, offset + count) of the file, as many as there are; -1 on a read error.
long long readAt(int fd, void* out, long long count, long long offset) {
    long long done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd, static_cast<uint8_t*>(out) + done, size_t(count - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

// The first read takes this much of a mask file, which holds every real
// symbol whole: open, one read and close are then all the file costs.
constexpr long long maskFirstRead = 64 * 1024;
// Up to this many values the part of the file up to the last visible value is
// read at once; beyond it (a damaged file), each visible row on its own.
constexpr long long maskValuesReadAtOnce = 1LL << 20;

// A mask file that cannot be read leaves the symbol through a thrown
// FileFailure, which drawElement and drawHighlighted hand to their caller.
[[noreturn]] void maskUnreadable(const std::string& path) { throw FileFailure{FatalReport::FileRead, path}; }

// One visible row of a mask, from `p` on: the `held` values the file has for
// it at `v` (1 sets a pixel), then the file's last value repeated to the
// row's visible end.
void paintMaskRow(uint8_t* p, const int32_t* v, long long held, long long visible, bool lastSet, const Ink& ink,
                  uint32_t colour) {
    for (long long x = 0; x < held; ++x, p += 3)
        if (v[x] == 1) ink.put(p);
    if (!lastSet || held >= visible) return;
    if (colour == colourBlack) std::memset(p, 0, size_t(visible - held) * 3);
    else for (long long x = held; x < visible; ++x, p += 3) ink.put(p);
}

// A mask file too large to keep: read as it is drawn. Returns the rows of
// `target` it may have changed.
RowSpan drawSymbolFromFile(const DrawingElement& e, const std::string& path, Raster& target, bool hitsOn,
                           uint32_t colour) {
    MaskFile file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) maskUnreadable(path);
    static std::vector<uint8_t> start(maskFirstRead);
    const long long got = readAt(file.fd, start.data(), maskFirstRead, 0);
    if (got < 0) maskUnreadable(path);  // a folder, for example
    long long fileBytes = got;
    if (got == maskFirstRead) {
        struct stat st;
        if (::fstat(file.fd, &st) != 0) maskUnreadable(path);
        fileBytes = std::max<long long>(st.st_size, got);
    }

    uint8_t header[8] = {};  // a file too short for the header reads the missing bytes as zero
    std::memcpy(header, start.data(), size_t(std::min<long long>(got, 8)));
    const long long w = le32s(header), h = le32s(header + 4);
    if (w <= 0 || h <= 0) return {};  // an empty box: nothing drawn, no cell
    const long long valueCount = fileBytes > 8 ? (fileBytes - 8 + 3) / 4 : 0;

    const long long x1 = e.x1, y1 = e.y1;
    const long long xs = std::max(0LL, -x1), xe = std::min(w, (long long)target.width - x1);
    const long long ys = std::max(0LL, -y1), ye = std::min(h, (long long)target.height - y1);
    if (valueCount > 0 && xs < xe && ys < ye) {
        // Values are wanted up to the last visible one; a shorter file ends earlier.
        const long long wanted = std::min((ye - 1) * w + xe, valueCount);
        const bool atOnce = wanted <= maskValuesReadAtOnce;
        static std::vector<int32_t> values;  // reused: symbols are drawn by the hundred
        values.resize(size_t(atOnce ? wanted : xe - xs));  // every value is written by fetch
        auto fetch = [&](long long first, long long count, int32_t* out) {
            // `count` values from value `first` on; zero bytes past the end of the file.
            std::memset(out, 0, size_t(count) * 4);
            const long long from = 8 + first * 4, bytes = count * 4;
            if (from + bytes <= got || fileBytes == got) {
                if (got > from) std::memcpy(out, start.data() + from, size_t(std::min(got - from, bytes)));
            } else if (readAt(file.fd, out, bytes, from) < 0) {
                maskUnreadable(path);
            }
            for (long long i = 0; i < count; ++i) out[i] = le32s(reinterpret_cast<const uint8_t*>(out + i));
        };
        int32_t lastValue = 0;
        if (atOnce) {
            fetch(0, wanted, values.data());
            lastValue = values[size_t(wanted - 1)];
        } else {
            fetch(valueCount - 1, 1, &lastValue);
        }
        const bool lastSet = lastValue == 1;
        const Ink ink(colour);
        for (long long y = ys; y < ye; ++y) {
            const long long rowFirst = y * w + xs;
            const long long held = std::clamp(valueCount - rowFirst, 0LL, xe - xs);
            const int32_t* v = values.data();
            if (atOnce) v += std::min(rowFirst, wanted);
            else if (held > 0) fetch(rowFirst, held, values.data());
            paintMaskRow(target.at(int(x1 + xs), int(y1 + y)), v, held, xe - xs, lastSet, ink, colour);
        }
    }
    if (hitsOn) hitMapSetBox(x1, y1, x1 + w - 1, y1 + h - 1, e.number);
    return rowsOn(target, y1, y1 + h - 1);
}

// Draws a kept mask: the same box, values and repetition of the last value
// as the file gives, clipped to the target.
RowSpan drawKeptMask(const SymbolMaskFile& m, const DrawingElement& e, Raster& target, bool hitsOn, uint32_t colour) {
    const long long w = m.width, h = m.height;
    if (w <= 0 || h <= 0) return {};  // an empty box: nothing drawn, no cell
    const long long valueCount = (long long)m.values.size();
    const long long x1 = e.x1, y1 = e.y1;
    const long long xs = std::max(0LL, -x1), xe = std::min(w, (long long)target.width - x1);
    const long long ys = std::max(0LL, -y1), ye = std::min(h, (long long)target.height - y1);
    if (valueCount > 0 && xs < xe && ys < ye) {
        const bool lastSet = m.values.back() == 1;
        const Ink ink(colour);
        for (long long y = ys; y < ye; ++y) {
            const long long rowFirst = y * w + xs;
            const long long held = std::clamp(valueCount - rowFirst, 0LL, xe - xs);
            paintMaskRow(target.at(int(x1 + xs), int(y1 + y)), m.values.data() + std::min(rowFirst, valueCount), held,
                         xe - xs, lastSet, ink, colour);
        }
    }
    if (hitsOn) hitMapSetBox(x1, y1, x1 + w - 1, y1 + h - 1, e.number);
    return rowsOn(target, y1, y1 + h - 1);
}

RowSpan drawSymbolElement(const DrawingElement& e, Raster& target, bool hitsOn, uint32_t colour) {
    const std::string library = e.sizeOrLibrary.empty() ? std::string("original") : e.sizeOrLibrary;
    const std::string path = symbolMaskPath(library, e.kind, e.variant);
    // Told like a missing mask, but never opened: the path would lead out of the library.
    if (!isPlainName(library) || !isPlainName(e.kind)) maskUnreadable(path);
    const SymbolMaskFile* mask = nullptr;
    switch (keptSymbolMask(path, mask)) {
    case KeptFile::Kept: return drawKeptMask(*mask, e, target, hitsOn, colour);
    case KeptFile::TooLarge: return drawSymbolFromFile(e, path, target, hitsOn, colour);
    case KeptFile::Unreadable: break;
    }
    maskUnreadable(path);
}

}  // namespace

std::string symbolMaskPath(const std::string& library, const std::string& kind, int32_t variant) {
    return shell.symbolFolder + library + "/" + kind + "/" + std::to_string(variant) + ".lst";
}

bool drawElement(const DrawingElement& element, Raster& target, bool hitsOn, const FallbackFont& fallback,
                 FileFailure& failure) {
    try {
        switch (kindOf(element)) {
        case ElementKind::Line: drawLineElement(element, target, hitsOn); break;
        case ElementKind::Point: drawPointElement(element, target, hitsOn); break;
        case ElementKind::Rectangle: drawRectangleElement(element, target, hitsOn); break;
        case ElementKind::Text: drawTextElement(element, target, hitsOn, colourBlack, fallback); break;
        case ElementKind::Symbol: drawSymbolElement(element, target, hitsOn, colourBlack); break;
        }
    } catch (const FileFailure& f) {
        failure = f;
        return false;
    }
    return true;
}

bool loadBlankExportPage(Raster& target) {
    const Raster* blank = tryFixedImage(blankExportCache, blankExportPagePath());
    if (!blank) return false;
    copyRaster(target, *blank);
    return true;
}

std::string blankExportPagePath() { return shell.imagesFolder + "projekt_ausgabe.bmp"; }

bool drawHighlighted(const DrawingElement& e, Raster& target, uint32_t colour, const FallbackFont& fallback,
                     FileFailure& failure, RowSpan* changedRows) {
    RowSpan rows;
    const long long yTop = std::min(e.y1, e.y2), yBottom = std::max(e.y1, e.y2);
    try {
        switch (kindOf(e)) {
        case ElementKind::Line:
            drawSolidLine(target, e.x1, e.y1, e.x2, e.y2, colour);
            rows = rowsOn(target, yTop, yBottom);
            break;
        case ElementKind::Point:
            fillBox(target, e.x1, e.y1, 3, 3, colour);
            rows = rowsOn(target, e.y1, (long long)e.y1 + 2);
            break;
        case ElementKind::Rectangle:
            drawRectangleSides(target, e.x1, e.y1, e.x2, e.y2, lineStyleKeyword(LineStyle::Solid), colour);
            rows = rowsOn(target, yTop, yBottom);
            break;
        case ElementKind::Text: rows = drawTextElement(e, target, false, colour, fallback); break;
        case ElementKind::Symbol: rows = drawSymbolElement(e, target, false, colour); break;
        }
    } catch (const FileFailure& f) {
        failure = f;
        return false;
    }
    if (changedRows) *changedRows = rows;
    return true;
}

const Raster& blankPageImage() { return loadFixedImage(blankPageCache, shell.imagesFolder + "projekt.bmp"); }

static FallbackFont pageFallback;
// Position in the active list of the element numbered i + 1 by the latest redraw.
static std::vector<size_t> shownPositions;

const FallbackFont& pageFallbackFont() { return pageFallback; }

size_t shownElementPosition(int32_t number) {
    return number >= 1 && size_t(number) <= shownPositions.size() ? shownPositions[size_t(number) - 1] : noElement;
}

namespace {
// The page pictures are loaded by every start before they are used, and a
// cached file is checked against the file on each use, so the fallback font
// and the numbering of the last redraw are the only state of the renderer a
// new run must lose.
void resetPageFallback() {
    pageFallback = FallbackFont{};
    shownPositions.clear();
}
[[maybe_unused]] const bool rendererResetRegistered = registerReset("renderer", resetPageFallback);
}  // namespace

void renderPage(const FallbackFont& fallback) {
    if (openProjectCount <= 0 || activeSlot < 1 || activeSlot > slotCount) return;
    busyBox("uhr");
    // The display image becomes the finished page at the end; nothing shows
    // it in between, so it is not filled with the blank page first.
    copyRaster(pageImage, blankPageImage());
    clearHitMap();
    pageFallback = fallback;
    const SymbolFilePass pass;

    const PageKey currentPage = pageKeyOf(activeRecord().currentPage);
    int32_t counter = 0;
    shownPositions.clear();
    // An element whose file is missing is left out and the rest of the page
    // drawn: the user hears of the first such file once, after the redraw,
    // not once per element while the page is half drawn.
    FileFailure first, failure;
    ElementList& list = activeList();
    for (size_t i = 0; i < list.size(); ++i) {
        DrawingElement& e = list[i];
        if (!pageMatches(e.page, currentPage)) continue;
        e.number = ++counter;
        shownPositions.push_back(i);
        if (e.sizeOrLibrary.empty() && !isBuiltInKind(e.kind)) e.sizeOrLibrary = "original";
        if (!drawElement(e, pageImage, true, fallback, failure) && !first.failed()) first = failure;
    }

    copyRaster(displayImage, pageImage);
    uiShowCanvas(CanvasPicture::Display);
    busyBox("normal");
    if (first.failed()) noticeReport(first);
}
