// The program's own 24-bit RGB raster: pages, previews and exports are drawn
// here without a display; the toolkit layer only converts it for the screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t rgbColour(int r, int g, int b) {   // red + green*256 + blue*65536
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
inline constexpr uint32_t colourBlack = rgbColour(0, 0, 0);
inline constexpr uint32_t colourWhite = rgbColour(255, 255, 255);
inline constexpr uint32_t colourRed = rgbColour(255, 0, 0);
inline constexpr uint32_t colourGreen = rgbColour(0, 255, 0);
inline constexpr uint32_t colourBlue = rgbColour(0, 0, 255);

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, R G B per pixel, no padding

    bool empty() const { return width <= 0 || height <= 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* at(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

// A raster of the given size filled with one colour; an empty raster for non-positive sizes.
Raster makeRaster(int width, int height, uint32_t colour = colourWhite);

// Single pixels; writes outside the raster are dropped, reads outside give 0.
inline void setPixel(Raster& r, int x, int y, uint32_t c) {
    if (!r.inside(x, y)) return;
    uint8_t* p = r.at(x, y);
    p[0] = uint8_t(c); p[1] = uint8_t(c >> 8); p[2] = uint8_t(c >> 16);
}
inline uint32_t getPixel(const Raster& r, int x, int y) {
    if (!r.inside(x, y)) return 0;
    const uint8_t* p = r.at(x, y);
    return rgbColour(p[0], p[1], p[2]);
}

// Solid one-pixel line with both end points set, clipped to the raster.
void drawSolidLine(Raster& r, int x1, int y1, int x2, int y2, uint32_t colour);
// Filled box of w x h pixels with its top-left corner at (x, y), clipped.
void fillBox(Raster& r, int x, int y, int w, int h, uint32_t colour);
// Opaque copy of `src` with its top-left corner at (x, y) of `dst`, clipped.
void blitRaster(Raster& dst, const Raster& src, int x, int y);
// Makes `dst` an exact copy of `src`, reusing its memory.
void copyRaster(Raster& dst, const Raster& src);

// Rows [first, end) of a raster; empty when first >= end.
struct RowSpan {
    int first = 0;
    int end = 0;
};
// Rows top..bottom (both included) as far as they lie on `r`.
RowSpan rowsOn(const Raster& r, long long top, long long bottom);
// Copies the rows of `src` into `dst`, a raster of the same size.
void copyRows(Raster& dst, const Raster& src, RowSpan rows);

// Image files. BMP is read and written by the program itself (24-bit, and
// 24/32-bit uncompressed on reading); other formats go through GdkPixbuf.
// Loaders return false and leave `out` untouched when the file cannot be read.
bool loadImageFile(const std::string& path, Raster& out);
bool loadBmp(const std::string& path, Raster& out);
// The bytes of a 24-bit BMP of `r`: the 14-byte file header, the 40-byte
// information header (one plane, no compression, 96 dpi), then the rows
// bottom-up, blue green red, each padded with zeros to a multiple of 4 bytes.
void encodeBmp(const Raster& r, std::string& out);
// Writes that BMP atomically (temporary file renamed over the target);
// `durable` forces it to disk before the rename. False for an empty raster.
bool saveBmp(const std::string& path, const Raster& r, bool durable = true);
