#include "render/raster.h"
#include "base/atomic_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

Raster makeRaster(int width, int height, uint32_t colour) {
    Raster r;
    if (width <= 0 || height <= 0) return r;
    r.width = width;
    r.height = height;
    r.pixels.resize(size_t(width) * size_t(height) * 3);
    uint8_t c0 = uint8_t(colour), c1 = uint8_t(colour >> 8), c2 = uint8_t(colour >> 16);
    if (c0 == c1 && c1 == c2) {
        std::memset(r.pixels.data(), c0, r.pixels.size());
    } else {
        for (size_t i = 0; i < r.pixels.size(); i += 3) {
            r.pixels[i] = c0; r.pixels[i + 1] = c1; r.pixels[i + 2] = c2;
        }
    }
    return r;
}

// `count` pixels of one colour from p on, `step` bytes apart.
static void paintRun(uint8_t* p, long long count, ptrdiff_t step, uint32_t colour) {
    const uint8_t c0 = uint8_t(colour), c1 = uint8_t(colour >> 8), c2 = uint8_t(colour >> 16);
    if (step == 3 && c0 == c1 && c1 == c2) {
        std::memset(p, c0, size_t(count) * 3);
        return;
    }
    for (long long i = 0; i < count; ++i, p += step) { p[0] = c0; p[1] = c1; p[2] = c2; }
}

void fillBox(Raster& r, int x, int y, int w, int h, uint32_t colour) {
    long long x0 = std::max(x, 0), y0 = std::max(y, 0);
    long long xe = std::min<long long>((long long)x + w, r.width);
    long long ye = std::min<long long>((long long)y + h, r.height);
    if (x0 >= xe) return;
    for (long long yy = y0; yy < ye; ++yy) paintRun(r.at(int(x0), int(yy)), xe - x0, 3, colour);
}

void drawSolidLine(Raster& r, int x1, int y1, int x2, int y2, uint32_t colour) {
    if (y1 == y2) {
        if (y1 < 0 || y1 >= r.height) return;
        long long a = std::max(std::min(x1, x2), 0), b = std::min<long long>(std::max(x1, x2), r.width - 1);
        if (a <= b) paintRun(r.at(int(a), y1), b - a + 1, 3, colour);
        return;
    }
    if (x1 == x2) {
        if (x1 < 0 || x1 >= r.width) return;
        long long a = std::max(std::min(y1, y2), 0), b = std::min<long long>(std::max(y1, y2), r.height - 1);
        if (a <= b) paintRun(r.at(x1, int(a)), b - a + 1, ptrdiff_t(r.width) * 3, colour);
        return;
    }
    // Bresenham for the general case; both end points are set. The step j of
    // the major axis has its minor offset in closed form,
    // floor((2 * minorDelta * j + majorDelta) / (2 * majorDelta)), the same
    // pixels as the incremental error walk; that lets the walk start and stop
    // at the raster's edges, so far-off end points cost nothing.
    long long dx = std::llabs((long long)x2 - x1), dy = std::llabs((long long)y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    bool xMajor = dx >= dy;
    long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    long long start = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    int dir = xMajor ? sx : sy, minorDir = xMajor ? sy : sx;
    long long extent = xMajor ? r.width : r.height, minorExtent = xMajor ? r.height : r.width;
    long long first = dir > 0 ? -start : start - (extent - 1);
    long long last = dir > 0 ? extent - 1 - start : start;
    first = std::max(first, 0LL);
    last = std::min(last, major);
    for (long long j = first; j <= last; ++j) {
        long long off = (long long)(((__int128)2 * minor * j + major) / ((__int128)2 * major));
        long long a = start + dir * j, b = minorStart + minorDir * off;
        if (b < 0 || b >= minorExtent) continue;
        if (xMajor) setPixel(r, int(a), int(b), colour);
        else setPixel(r, int(b), int(a), colour);
    }
}

void blitRaster(Raster& dst, const Raster& src, int x, int y) {
    int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
    long long sx1 = std::min<long long>(src.width, (long long)dst.width - x);
    long long sy1 = std::min<long long>(src.height, (long long)dst.height - y);
    if (sx1 <= sx0 || sy1 <= sy0) return;
    size_t rowBytes = size_t(sx1 - sx0) * 3;
    for (long long sy = sy0; sy < sy1; ++sy)
        std::memcpy(dst.at(x + sx0, int(y + sy)), src.at(sx0, int(sy)), rowBytes);
}

void copyRaster(Raster& dst, const Raster& src) {
    dst.width = src.width;
    dst.height = src.height;
    dst.pixels.resize(src.pixels.size());
    if (!src.pixels.empty()) std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size());
}

RowSpan rowsOn(const Raster& r, long long top, long long bottom) {
    const long long first = std::max(top, 0LL), end = std::min(bottom + 1, (long long)r.height);
    return first < end ? RowSpan{int(first), int(end)} : RowSpan{};
}

void copyRows(Raster& dst, const Raster& src, RowSpan rows) {
    if (dst.width != src.width || dst.height != src.height || dst.pixels.size() != src.pixels.size()) {
        copyRaster(dst, src);  // not the same page: nothing to copy a part of
        return;
    }
    rows.first = std::max(rows.first, 0);
    rows.end = std::min(rows.end, src.height);
    if (rows.first >= rows.end) return;
    const size_t rowBytes = size_t(src.width) * 3;
    std::memcpy(dst.pixels.data() + size_t(rows.first) * rowBytes, src.pixels.data() + size_t(rows.first) * rowBytes,
                size_t(rows.end - rows.first) * rowBytes);
}

// More pixels than any picture the program installs or writes (the pages
// are 881 x 575) by far: a header claiming more is damaged or hostile.
constexpr uint64_t maxDecodedPixels = uint64_t(1) << 26;

static uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
static uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool loadBmp(const std::string& path, Raster& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Read in one go at the size the file has (a page is 1.5 MB), then on
    // to the end should it have grown meanwhile.
    std::vector<uint8_t> data;
    struct stat st;
    if (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) data.resize(size_t(st.st_size));
    size_t got = std::fread(data.data(), 1, data.size(), f);
    uint8_t buf[65536];
    for (size_t n; got == data.size() && (n = std::fread(buf, 1, sizeof buf, f)) > 0; got = data.size())
        data.insert(data.end(), buf, buf + n);
    data.resize(got);
    std::fclose(f);
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
    uint32_t offset = le32(&data[10]);
    uint32_t headerSize = le32(&data[14]);
    if (headerSize < 40) return false;
    int32_t w = int32_t(le32(&data[18]));
    int32_t h = int32_t(le32(&data[22]));
    uint16_t bpp = le16(&data[28]);
    uint32_t compression = le32(&data[30]);
    if (w <= 0 || h == 0 || w > 30000 || h > 30000 || h < -30000) return false;
    // Only the header sizes, depths and compressions BMP knows, and a header
    // that fits the file: the platform's decoder trusts these fields.
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 && headerSize != 108 &&
        headerSize != 124)
        return false;
    if (uint64_t(14) + headerSize > data.size() || offset < 14 + headerSize || offset > data.size()) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (compression > 6) return false;
    // The colour count sizes the palette the decoder reserves before reading
    // it: no more colours than the depth can address (256 at most) and a
    // palette that fits the file.
    const uint32_t colourCount = le32(&data[46]);
    if (colourCount > (bpp <= 8 ? (1u << bpp) : 256u) || uint64_t(colourCount) * 4 > data.size() - 14 - headerSize)
        return false;
    // A header whose picture cannot fit the file is refused before anything
    // is allocated for it: uncompressed rows need all their bytes, and run
    // lengths store at most 255 pixels in two bytes.
    const uint64_t pixels = uint64_t(w) * uint64_t(h < 0 ? -int64_t(h) : h);
    const uint64_t dataBytes = offset < data.size() ? data.size() - offset : 0;
    if (compression == 0 || compression == 3) {
        const uint64_t rowBytes = (uint64_t(w) * bpp + 31) / 32 * 4;
        if (bpp == 0 || rowBytes * (pixels / uint64_t(w)) > dataBytes) return false;
    } else if (compression == 1 || compression == 2) {
        if (pixels > dataBytes * 128) return false;
    } else if (pixels > maxDecodedPixels) {
        return false;  // an embedded JPEG or PNG of a size no installed picture has
    }
    if (compression != 0 || (bpp != 24 && bpp != 32)) {
        // Anything unusual goes to the platform's decoder.
        GError* err = nullptr;
        GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), &err);
        if (!pb) { if (err) g_error_free(err); return false; }
        Raster r = makeRaster(gdk_pixbuf_get_width(pb), gdk_pixbuf_get_height(pb));
        int ch = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
        const guchar* px = gdk_pixbuf_get_pixels(pb);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const guchar* s = px + size_t(y) * stride + size_t(x) * ch;
                uint8_t* d = r.at(x, y);
                d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
            }
        g_object_unref(pb);
        out = std::move(r);
        return true;
    }
    bool topDown = h < 0;
    int height = topDown ? -h : h;
    size_t bytesPP = bpp / 8;
    size_t stride = (size_t(w) * bytesPP + 3) & ~size_t(3);
    if (offset > data.size() || stride * size_t(height) > data.size() - offset) return false;
    Raster r = makeRaster(w, height);
    for (int row = 0; row < height; ++row) {
        const uint8_t* s = data.data() + offset + stride * size_t(row);
        int y = topDown ? row : height - 1 - row;
        uint8_t* d = r.at(0, y);
        for (int x = 0; x < w; ++x, s += bytesPP, d += 3) { d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; }
    }
    out = std::move(r);
    return true;
}

bool loadImageFile(const std::string& path, Raster& out) {
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && g_ascii_strcasecmp(path.c_str() + dot, ".bmp") == 0) return loadBmp(path, out);
    // The platform's decoder goes by the bytes, not by the name: a BMP under
    // another name takes the BMP reader's checks too, or a header claiming
    // its pixels lie gigabytes into the file has the decoder reserve that.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char signature[2] = {};
        const bool bmp = std::fread(signature, 1, 2, f) == 2 && signature[0] == 'B' && signature[1] == 'M';
        std::fclose(f);
        if (bmp) return loadBmp(path, out);
    }
    // The decoders reserve the whole picture before they read a pixel: a
    // header claiming more than any installed picture has is refused first.
    int width = 0, height = 0;
    if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || width <= 0 || height <= 0 ||
        uint64_t(width) * uint64_t(height) > maxDecodedPixels)
        return false;
    GError* err = nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), &err);
    if (!pb) { if (err) g_error_free(err); return false; }
    Raster r = makeRaster(gdk_pixbuf_get_width(pb), gdk_pixbuf_get_height(pb));
    int ch = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    bool alpha = gdk_pixbuf_get_has_alpha(pb);
    const guchar* px = gdk_pixbuf_get_pixels(pb);
    for (int y = 0; y < r.height; ++y) {
        const guchar* s = px + size_t(y) * stride;
        uint8_t* d = r.at(0, y);
        if (!alpha && ch == 3) {
            std::memcpy(d, s, size_t(r.width) * 3);
            continue;
        }
        for (int x = 0; x < r.width; ++x, s += ch, d += 3) {
            const int a = alpha ? s[3] : 255;
            if (a == 255) {
                d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
            } else {  // flatten onto white
                for (int k = 0; k < 3; ++k) d[k] = uint8_t((s[k] * a + 255 * (255 - a)) / 255);
            }
        }
    }
    g_object_unref(pb);
    out = std::move(r);
    return true;
}

static void put32(uint8_t*& p, uint32_t v) { for (int i = 0; i < 4; ++i) *p++ = uint8_t(v >> (8 * i)); }
static void put16(uint8_t*& p, uint16_t v) { *p++ = uint8_t(v); *p++ = uint8_t(v >> 8); }

void encodeBmp(const Raster& r, std::string& out) {
    const size_t stride = (size_t(r.width) * 3 + 3) & ~size_t(3);
    const size_t imageSize = stride * size_t(r.height);
    // Filled with zeros first: that is the rows' padding.
    out.assign(54 + imageSize, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(out.data());
    *p++ = 'B';
    *p++ = 'M';
    put32(p, uint32_t(54 + imageSize));
    put32(p, 0);
    put32(p, 54);
    put32(p, 40);
    put32(p, uint32_t(r.width));
    put32(p, uint32_t(r.height));  // positive: rows bottom-up
    put16(p, 1);
    put16(p, 24);
    put32(p, 0);
    put32(p, uint32_t(imageSize));
    put32(p, 3780);  // 96 dpi
    put32(p, 3780);
    put32(p, 0);
    put32(p, 0);
    for (int y = r.height - 1; y >= 0; --y, p += stride) {
        const uint8_t* s = r.at(0, y);
        uint8_t* d = p;
        for (int x = 0; x < r.width; ++x, s += 3, d += 3) { d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; }
    }
}

bool saveBmp(const std::string& path, const Raster& r, bool durable) {
    if (r.empty()) return false;
    std::string out;
    encodeBmp(r, out);
    return writeFileAtomically(path, [&](const ByteSink& sink) { return sink(out.data(), out.size()); }, durable);
}
