// Writes the starting inputs of fuzz_image: one tiny picture of every kind
// the picture loader reads, so that the search begins inside each decoder
// instead of guessing its signature. PNG (colour, alpha, 1-bit grey, a
// palette with transparency, 16-bit grey and alpha interlaced), JPEG
// (baseline colour, grey, progressive), BMP of every depth and compression,
// and GIF. Made here from the encoders' own libraries and from the formats'
// layouts, so that no picture is kept in the repository.
//
//   fuzz_image_seeds FOLDER
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int side = 4;  // every picture is side x side pixels

using Bytes = std::string;

void put16(Bytes& b, unsigned v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool save(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A colour per pixel: red and green ramps, blue on the diagonal.
void rgbAt(int x, int y, uint8_t out[3]) {
    out[0] = uint8_t(x * 80);
    out[1] = uint8_t(y * 80);
    out[2] = x == y ? 255 : 0;
}

// ---- PNG ----

void pngWrite(png_structp png, png_bytep data, png_size_t size) {
    static_cast<Bytes*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void pngFlush(png_structp) {}

// `row` fills one row of `bytesPerRow` bytes.
template <typename Row>
Bytes png(int colourType, int bitDepth, bool interlaced, size_t bytesPerRow, Row row, bool palette = false) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, side, side, bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_color colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_byte alpha[2] = {0, 128};
        png_set_PLTE(png, info, colours, 4);
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    std::vector<std::vector<png_byte>> rows(side, std::vector<png_byte>(bytesPerRow));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < side; ++y) {
        row(y, rows[size_t(y)].data());
        pointers.push_back(rows[size_t(y)].data());
    }
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- JPEG ----

Bytes jpeg(bool grey, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = side;
    c.image_height = side;
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < side; ++y) {
        uint8_t row[side * 3];
        for (int x = 0; x < side; ++x) {
            rgbAt(x, y, row + 3 * x);
            if (grey) row[x] = row[3 * x];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// ---- BMP ----

// A file header and a 40-byte information header (or one with the three
// masks of BI_BITFIELDS), the palette, then `pixels` as given.
Bytes bmp(int bits, uint32_t compression, const std::vector<uint32_t>& palette, const Bytes& pixels,
          bool topDown = false, const std::vector<uint32_t>& masks = {}) {
    const uint32_t headers = 14 + 40 + 4 * uint32_t(masks.size()) + 4 * uint32_t(palette.size());
    Bytes b = "BM";
    put32(b, headers + uint32_t(pixels.size()));
    put32(b, 0);
    put32(b, headers);
    put32(b, 40);
    put32(b, side);
    put32(b, topDown ? uint32_t(-side) : uint32_t(side));
    put16(b, 1);
    put16(b, unsigned(bits));
    put32(b, compression);
    put32(b, uint32_t(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, uint32_t(palette.size()));
    put32(b, 0);
    for (uint32_t m : masks) put32(b, m);
    for (uint32_t c : palette) put32(b, c);
    return b + pixels;
}

// The pixels of a depth, rows from the bottom (or the top), each padded to
// four bytes: palette indices below 16 bits, else the colours of rgbAt.
Bytes bmpRows(int bits, bool topDown = false) {
    Bytes out;
    for (int r = 0; r < side; ++r) {
        const int y = topDown ? r : side - 1 - r;
        Bytes row;
        uint8_t rgb[3];
        if (bits < 8) {
            unsigned acc = 0;
            int filled = 0;
            for (int x = 0; x < side; ++x) {
                acc = (acc << bits) | unsigned((x + y) % (1 << bits));
                filled += bits;
                if (filled == 8) {
                    row += char(acc);
                    acc = 0;
                    filled = 0;
                }
            }
            if (filled) row += char(acc << (8 - filled));
        } else {
            for (int x = 0; x < side; ++x) {
                rgbAt(x, y, rgb);
                if (bits == 8) row += char((x + y) % 4);
                if (bits == 16) put16(row, unsigned((rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3));
                if (bits >= 24) row += Bytes{char(rgb[2]), char(rgb[1]), char(rgb[0])};
                if (bits == 32) row += char(0);
            }
        }
        while (row.size() % 4) row += char(0);
        out += row;
    }
    return out;
}

const std::vector<uint32_t> fourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Run-length coded rows: per row a run of one pixel and an absolute group
// of three (at least three, or it would be an escape), each ended by an end
// of line, and the end of the picture last.
Bytes rle(bool fourBits) {
    Bytes out;
    for (int y = 0; y < side; ++y) {
        out += Bytes{char(1), char(fourBits ? 0x10 * (y % 4) : y % 4)};
        out += Bytes{char(0), char(3)};
        // Three indices, padded to a whole number of 16-bit words.
        out += fourBits ? Bytes{char(0x12), char(0x30)} : Bytes{char(1), char(2), char(3), char(0)};
        out += Bytes{char(0), char(0)};
    }
    out += Bytes{char(0), char(1)};
    return out;
}

// ---- GIF ----

// LSB-first codes of a fixed width.
struct BitWriter {
    Bytes bytes;
    unsigned acc = 0;
    int filled = 0;
    void put(unsigned code, int width) {
        acc |= code << filled;
        filled += width;
        while (filled >= 8) {
            bytes += char(acc & 0xFF);
            acc >>= 8;
            filled -= 8;
        }
    }
    Bytes done() {
        if (filled) bytes += char(acc & 0xFF);
        return bytes;
    }
};

// A four-colour picture, each pixel coded as a literal behind a clear code,
// so that the code width never grows; and the transparency extension.
Bytes gif() {
    Bytes b = "GIF89a";
    put16(b, side);
    put16(b, side);
    b += char(0xF1);  // global table of 2^(1+1) colours
    b += char(0);
    b += char(0);
    for (uint32_t c : fourColours) b += Bytes{char(c >> 16), char((c >> 8) & 0xFF), char(c & 0xFF)};
    b += Bytes{char(0x21), char(0xF9), char(4), char(1), char(0), char(0), char(0), char(0)};
    b += char(0x2C);
    put16(b, 0);
    put16(b, 0);
    put16(b, side);
    put16(b, side);
    b += char(0);
    const int minimum = 2, clear = 1 << minimum, end = clear + 1, width = minimum + 1;
    BitWriter codes;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            codes.put(unsigned(clear), width);
            codes.put(unsigned((x + y) % 4), width);
        }
    codes.put(unsigned(end), width);
    const Bytes data = codes.done();
    b += char(minimum);
    for (size_t at = 0; at < data.size(); at += 255) {
        const Bytes block = data.substr(at, 255);
        b += char(block.size());
        b += block;
    }
    b += char(0);
    b += char(0x3B);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_image_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"rgb.png", png(PNG_COLOR_TYPE_RGB, 8, false, side * 3,
                        [](int y, png_bytep row) {
                            for (int x = 0; x < side; ++x) rgbAt(x, y, row + 3 * x);
                        })},
        {"rgba.png", png(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, side * 4,
                         [](int y, png_bytep row) {
                             for (int x = 0; x < side; ++x) {
                                 rgbAt(x, y, row + 4 * x);
                                 row[4 * x + 3] = png_byte(x * 60);
                             }
                         })},
        {"grey1.png", png(PNG_COLOR_TYPE_GRAY, 1, false, 1, [](int y, png_bytep row) { row[0] = png_byte(0xA0 >> y); })},
        {"palette.png", png(PNG_COLOR_TYPE_PALETTE, 2, false, 1,
                            [](int y, png_bytep row) { row[0] = png_byte(0x1B << (y % 2)); }, true)},
        {"grey_alpha16_interlaced.png", png(PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, side * 4,
                                            [](int y, png_bytep row) {
                                                for (int x = 0; x < side * 4; ++x) row[x] = png_byte(x * 16 + y);
                                            })},
        {"rgb.jpg", jpeg(false, false)},
        {"grey.jpg", jpeg(true, false)},
        {"progressive.jpg", jpeg(false, true)},
        {"bits1.bmp", bmp(1, 0, {0x000000, 0xFFFFFF}, bmpRows(1))},
        {"bits4.bmp", bmp(4, 0, fourColours, bmpRows(4))},
        {"bits8.bmp", bmp(8, 0, fourColours, bmpRows(8))},
        {"bits16.bmp", bmp(16, 0, {}, bmpRows(16))},
        {"bits16_masks.bmp", bmp(16, 3, {}, bmpRows(16), false, {0x7C00, 0x03E0, 0x001F})},
        {"bits24.bmp", bmp(24, 0, {}, bmpRows(24))},
        {"bits24_top_down.bmp", bmp(24, 0, {}, bmpRows(24, true), true)},
        {"bits32.bmp", bmp(32, 0, {}, bmpRows(32))},
        {"rle8.bmp", bmp(8, 1, fourColours, rle(false))},
        {"rle4.bmp", bmp(4, 2, fourColours, rle(true))},
        {"four_colours.gif", gif()},
    };
    for (const auto& seed : seeds) {
        if (!save(folder + seed.name, seed.bytes)) {
            std::fprintf(stderr, "fuzz_image_seeds: cannot write %s%s\n", folder.c_str(), seed.name);
            return 1;
        }
    }
    return 0;
}
