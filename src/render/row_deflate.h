// A deflate compressor for pictures stored as rows without filters, as the
// PNG export writes them. The general compressors search their window for
// earlier copies of the bytes ahead through chains of equal hashes; on a
// sheet those chains are flooded by the white paper, so the copy one row up
// (the same pixels of the line above, which is what makes a drawing compress
// at all) lies beyond any search a fast level allows. This compressor asks
// for that copy first, then the pixel to the left, then a short hash chain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to `out` one zlib stream (header naming the maximum compression,
// dynamic-Huffman deflate blocks, Adler-32) of the `size` bytes at `in`,
// which are rows of `stride` bytes each, and returns true. With
// `giveUpPerMille` above 0 it gives up once the stream is larger than that
// many thousandths of the bytes it has taken in, returning false with `out`
// as it was: a picture that full is the general compressors' case.
bool rowDeflate(const uint8_t* in, size_t size, size_t stride, std::vector<uint8_t>& out,
                size_t giveUpPerMille = 0);
