// The row compressor of the PNG export: every stream it writes must unpack,
// through zlib itself, to the bytes it was given, whatever their shape.
#include <gtest/gtest.h>

#include "render/encoders.h"
#include "render/raster.h"
#include "render/row_deflate.h"

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Unpacks a complete zlib stream with zlib's uncompress into a buffer one byte larger than
// expected. A stream that unpacks to more bytes returns Z_BUF_ERROR and yields an empty vector, so
// it cannot compare equal to a non-empty input.
std::vector<uint8_t> inflated(const std::vector<uint8_t>& stream, size_t expected) {
    std::vector<uint8_t> back(expected + 1);
    // In: the buffer's capacity. Out: the number of bytes uncompress wrote.
    uLongf size = uLongf(back.size());
    if (uncompress(back.data(), &size, stream.data(), uLong(stream.size())) != Z_OK) return {};
    // Cut to the real length, so a shorter output also fails the comparison.
    back.resize(size);
    return back;
}

// A sheet-like picture: white rows of `stride` bytes with a few dark lines
// and a repeated pattern, as an exported page looks to the compressor.
std::vector<uint8_t> sheetLike(size_t stride, size_t rows) {
    // Starts all white at 0xFF. With stride 2731, each line of 40 rows (y = 10, 50, ...) blackens
    // 1365 bytes from byte 30, and every row gets dark pairs at bytes 90, 690, 1290, 1890 and
    // 2490.
    std::vector<uint8_t> b(stride * rows, 0xFF);
    for (size_t y = 0; y < rows; ++y) {
        b[y * stride] = 0;  // the filter byte
        if (y % 40 == 10) std::memset(&b[y * stride + 30], 0, stride / 2);
        // The x + 3 < stride bound keeps both bytes of a pair inside the row. With stride 2731, x
        // = 3090 fails it, so the loop ends after 2490.
        for (size_t x = 90; x + 3 < stride; x += 600) b[y * stride + x] = b[y * stride + x + 1] = 0;
    }
    return b;
}

}  // namespace

TEST(RowDeflate, EveryStreamUnpacksToItsInput) {
    // A fixed seed makes every failure reproduce with the same bytes.
    std::mt19937 random(7);
    // Gives n bytes drawn from 0 to values - 1. With 2 only 0 and 1 occur, which fills each hash
    // bucket with many earlier positions.
    auto noise = [&](size_t n, unsigned values) {
        std::vector<uint8_t> b(n);
        for (uint8_t& v : b) v = uint8_t(random() % values);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        size_t stride;
    };
    // Each stride is handed to rowDeflate with its data. A stride of 40000 with 200000 bytes gives
    // five rows, each longer than the 32 KiB deflate window.
    const std::vector<Case> cases = {
        {"nothing", {}, 10},
        {"one byte", {42}, 10},
        {"three bytes, the shortest copy", {1, 1, 1}, 1},
        {"one copy of the longest length and one more byte", std::vector<uint8_t>(259, 0), 3},
        {"noise", noise(100000, 256), 31},
        {"two values: long hash chains", noise(300000, 2), 97},
        {"rows wider than the window", noise(200000, 3), 40000},
        {"a sheet", sheetLike(2731, 641), 2731},
        {"white paper", std::vector<uint8_t>(2731 * 641, 0xFF), 2731},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = {0xAB};  // what was there stays in front
        // Checks that rowDeflate appends after what the vector held instead of replacing it.
        ASSERT_TRUE(rowDeflate(c.data.data(), c.data.size(), c.stride, stream)) << c.what;
        ASSERT_EQ(stream[0], 0xAB) << c.what;
        // With the marker gone, only the zlib stream remains for the header checks and for
        // uncompress.
        stream.erase(stream.begin());
        // 0x78 is zlib's first header byte for deflate with a 32 KiB window.
        EXPECT_EQ(stream[0], 0x78) << c.what;
        // The top two bits of the second header byte are zlib's FLEVEL field.
        EXPECT_EQ(stream[1] >> 6, 3) << c.what << ": the header names the maximum compression";
        EXPECT_EQ(inflated(stream, c.data.size()), c.data) << c.what;
    }
}

TEST(RowDeflate, ASheetCompressesAndAFullPictureIsGivenUp) {
    const std::vector<uint8_t> sheet = sheetLike(2731, 641);
    std::vector<uint8_t> stream;
    // 2731 * 641 = 1,750,571 bytes, so the stream must stay under 17,506 bytes to pass the next
    // check.
    ASSERT_TRUE(rowDeflate(sheet.data(), sheet.size(), 2731, stream, 30));
    EXPECT_LT(stream.size() * 100, sheet.size()) << "a sheet of lines is well under one percent";

    std::mt19937 random(3);
    std::vector<uint8_t> noise(2731 * 641);
    for (uint8_t& v : noise) v = uint8_t(random());
    // Filled beforehand to show that a refused picture leaves the output exactly as it was.
    stream.assign({1, 2, 3});
    // The same extra argument as the sheet's, but random bytes do not compress, so rowDeflate
    // returns false.
    EXPECT_FALSE(rowDeflate(noise.data(), noise.size(), 2731, stream, 30));
    EXPECT_EQ(stream, (std::vector<uint8_t>{1, 2, 3}));
}

// Either compressor's stream, a sparse page's or a full one's, gives the
// picture back exactly.
TEST(RowDeflate, ThePngOfASparseAndOfAFullPictureHoldsItsPixels) {
    std::mt19937 random(11);
    // Both rasters are 300 x 200 and start white. The sparse one gets a single black row of 280
    // pixels at y = 50; the full one is overwritten with random bytes.
    Raster sparse = makeRaster(300, 200, colourWhite), full = makeRaster(300, 200, colourWhite);
    for (int x = 10; x < 290; ++x) setPixel(sparse, x, 50, colourBlack);
    for (uint8_t& v : full.pixels) v = uint8_t(random());
    for (const Raster* r : {&sparse, &full}) {
        std::string png;
        ASSERT_TRUE(encodePng(*r, png));
        // The image data of the chunks, in order.
        std::vector<uint8_t> data;
        // Walks the chunks after PNG's 8-byte signature. Each chunk holds a 4-byte big-endian
        // length, a 4-byte type, its data and a 4-byte CRC, hence the step of 12 + length. The
        // walk stops once fewer than 12 bytes remain.
        for (size_t at = 8; at + 12 <= png.size();) {
            const uint32_t length = uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                                    uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
            // IDAT data is joined in file order, because PNG may split one zlib stream across
            // several chunks.
            if (png.compare(at + 4, 4, "IDAT") == 0)
                data.insert(data.end(), png.begin() + long(at) + 8, png.begin() + long(at) + 8 + long(length));
            at += 12 + length;
        }
        // Three bytes per pixel plus one filter byte: 300 * 3 + 1 = 901 bytes per row, 180,200 for
        // the 200 rows.
        const size_t rowBytes = size_t(r->width) * 3 + 1;
        const std::vector<uint8_t> rows = inflated(data, rowBytes * size_t(r->height));
        ASSERT_EQ(rows.size(), rowBytes * size_t(r->height));
        for (int y = 0; y < r->height; ++y) {
            // Every row's filter byte must be 0, the filter that leaves bytes unchanged, so the
            // rest compares directly with the raster's row.
            EXPECT_EQ(rows[rowBytes * size_t(y)], 0);
            ASSERT_EQ(std::memcmp(&rows[rowBytes * size_t(y) + 1], r->at(0, y), rowBytes - 1), 0) << "row " << y;
        }
    }
}
