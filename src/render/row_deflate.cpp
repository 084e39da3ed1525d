#include "render/row_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>

namespace {

constexpr size_t windowSize = 32768;
constexpr int minMatch = 3, maxMatch = 258;
constexpr int hashBits = 15;
// Hash candidates tried after the pixel to the left and the row above: on a
// sheet of scattered drawing (the pages people export) deeper searches gain
// a few hundred bytes at several times the cost.
constexpr int chainDepth = 64;
// A match at least this long is taken without looking one byte further.
constexpr int lazyEnough = 32;
// Symbols per block: each block brings its own codes, fitted to the part of
// the sheet it covers.
constexpr size_t blockSymbols = 8192;

constexpr int litLenCodes = 286, distCodes = 30, lengthCodeCodes = 19;

constexpr uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t distBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                   193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t distExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block lists the code lengths of its length codes.
constexpr uint8_t lengthCodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Tables {
    std::array<uint8_t, maxMatch + 1> lengthCode{};  // index into lengthBase
    std::array<uint8_t, windowSize + 1> distCode{};
    Tables() {
        for (int c = 0; c < 29; ++c)
            for (int l = lengthBase[c]; l < lengthBase[c] + (1 << lengthExtra[c]) && l <= maxMatch; ++l)
                lengthCode[size_t(l)] = uint8_t(c);
        lengthCode[maxMatch] = 28;  // 258 has a code of its own, not 227 + 31
        for (int c = 0; c < 30; ++c)
            for (int d = distBase[c]; d < distBase[c] + (1 << distExtra[c]) && d <= int(windowSize); ++d)
                distCode[size_t(d)] = uint8_t(c);
    }
};
const Tables tables;

// A literal (dist 0) or a copy of `length` bytes from `dist` back.
struct Symbol {
    uint16_t length;
    uint16_t dist;
};

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t bits, int count) {
        acc_ |= uint64_t(bits) << n_;
        n_ += count;
        while (n_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            n_ -= 8;
        }
    }
    void flush() {
        if (n_ > 0) out_.push_back(uint8_t(acc_));
        acc_ = 0;
        n_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int n_ = 0;
};

// Code lengths of at most `maxBits` for the `n` frequencies: a Huffman code,
// its longest codes shortened where they exceed the limit and the lengths
// then dealt out anew, most frequent symbols first. At least two symbols get
// a code, so that every code is complete.
void codeLengths(const uint32_t* freq, int n, int maxBits, uint8_t* lengths) {
    std::fill(lengths, lengths + n, uint8_t(0));
    std::vector<int> used;
    for (int i = 0; i < n; ++i)
        if (freq[i] > 0) used.push_back(i);
    for (int i = 0; used.size() < 2; ++i)
        if (freq[i] == 0) used.push_back(i);
    // Huffman's merging, on nodes 0..k-1 (the symbols) and the inner nodes after them.
    const size_t k = used.size();
    std::vector<uint64_t> weight(2 * k);
    std::vector<int> parent(2 * k, -1);
    using Node = std::pair<uint64_t, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
    for (size_t i = 0; i < k; ++i) {
        weight[i] = std::max<uint32_t>(freq[used[i]], 1);
        heap.push({weight[i], int(i)});
    }
    int next = int(k);
    while (heap.size() > 1) {
        const Node a = heap.top();
        heap.pop();
        const Node b = heap.top();
        heap.pop();
        weight[size_t(next)] = a.first + b.first;
        parent[size_t(a.second)] = parent[size_t(b.second)] = next;
        heap.push({weight[size_t(next)], next});
        ++next;
    }
    // Depths, counted per length with the overlong ones at the limit.
    std::vector<int> count(size_t(maxBits) + 1, 0);
    for (size_t i = 0; i < k; ++i) {
        int depth = 0;
        for (int p = parent[i]; p >= 0; p = parent[size_t(p)]) ++depth;
        ++count[size_t(std::min(depth, maxBits))];
    }
    // Clamping made the code too long for its lengths (the Kraft sum above
    // one): move a code from the limit down to a shorter length's place
    // until the sum is one again.
    uint64_t kraft = 0;
    for (int l = 1; l <= maxBits; ++l) kraft += uint64_t(count[size_t(l)]) << (maxBits - l);
    while (kraft > (uint64_t(1) << maxBits)) {
        --count[size_t(maxBits)];
        for (int l = maxBits - 1; l > 0; --l)
            if (count[size_t(l)] > 0) {
                --count[size_t(l)];
                count[size_t(l) + 1] += 2;
                break;
            }
        --kraft;
    }
    // The shortest lengths to the most frequent symbols.
    std::vector<int> order(used);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return freq[a] > freq[b]; });
    size_t at = 0;
    for (int l = 1; l <= maxBits; ++l)
        for (int c = 0; c < count[size_t(l)]; ++c) lengths[order[at++]] = uint8_t(l);
}

// Canonical codes for the lengths, bit-reversed for writing from the low bit.
void canonicalCodes(const uint8_t* lengths, int n, uint16_t* codes) {
    int count[16] = {}, nextCode[16] = {};
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    count[0] = 0;
    for (int l = 1, code = 0; l < 16; ++l) {
        code = (code + count[l - 1]) << 1;
        nextCode[l] = code;
    }
    for (int i = 0; i < n; ++i) {
        const int l = lengths[i];
        if (l == 0) continue;
        int code = nextCode[l]++, reversed = 0;
        for (int b = 0; b < l; ++b) reversed |= ((code >> b) & 1) << (l - 1 - b);
        codes[i] = uint16_t(reversed);
    }
}

// The code lengths of both codes as the run-length symbols of a block header:
// 0-15 a length, 16 the previous one again 3-6 times, 17 and 18 runs of zeros.
struct LengthRun {
    uint8_t symbol, extra;
};
std::vector<LengthRun> runLengths(const uint8_t* lengths, int n) {
    std::vector<LengthRun> runs;
    for (int i = 0; i < n;) {
        const uint8_t l = lengths[i];
        int run = 1;
        while (i + run < n && lengths[i + run] == l) ++run;
        i += run;
        if (l == 0) {
            while (run >= 11) { const int r = std::min(run, 138); runs.push_back({18, uint8_t(r - 11)}); run -= r; }
            if (run >= 3) { runs.push_back({17, uint8_t(run - 3)}); run = 0; }
        } else {
            runs.push_back({l, 0});
            --run;
            while (run >= 3) { const int r = std::min(run, 6); runs.push_back({16, uint8_t(r - 3)}); run -= r; }
        }
        for (; run > 0; --run) runs.push_back({l, 0});
    }
    return runs;
}

void writeBlock(BitWriter& bits, const std::vector<Symbol>& symbols, bool last) {
    uint32_t litFreq[litLenCodes] = {}, distFreq[distCodes] = {};
    for (const Symbol& s : symbols) {
        if (s.dist == 0) {
            ++litFreq[s.length];
        } else {
            ++litFreq[257 + tables.lengthCode[s.length]];
            ++distFreq[tables.distCode[s.dist]];
        }
    }
    litFreq[256] = 1;  // the end of the block
    uint8_t lengths[litLenCodes + distCodes] = {};
    uint8_t* litLengths = lengths;
    uint8_t* distLengths = lengths + litLenCodes;
    codeLengths(litFreq, litLenCodes, 15, litLengths);
    codeLengths(distFreq, distCodes, 15, distLengths);
    int litCount = litLenCodes, distCount = distCodes;
    while (litCount > 257 && litLengths[litCount - 1] == 0) --litCount;
    while (distCount > 1 && distLengths[distCount - 1] == 0) --distCount;
    // Both lists run on in one sequence of lengths, as the header sends them.
    uint8_t sent[litLenCodes + distCodes];
    std::memcpy(sent, litLengths, size_t(litCount));
    std::memcpy(sent + litCount, distLengths, size_t(distCount));
    const std::vector<LengthRun> runs = runLengths(sent, litCount + distCount);
    uint32_t runFreq[lengthCodeCodes] = {};
    for (const LengthRun& r : runs) ++runFreq[r.symbol];
    uint8_t runLengthsOfCodes[lengthCodeCodes];
    codeLengths(runFreq, lengthCodeCodes, 7, runLengthsOfCodes);
    int orderCount = lengthCodeCodes;
    while (orderCount > 4 && runLengthsOfCodes[lengthCodeOrder[orderCount - 1]] == 0) --orderCount;

    uint16_t litCodes[litLenCodes] = {}, distCodesOut[distCodes] = {}, runCodes[lengthCodeCodes] = {};
    canonicalCodes(litLengths, litLenCodes, litCodes);
    canonicalCodes(distLengths, distCodes, distCodesOut);
    canonicalCodes(runLengthsOfCodes, lengthCodeCodes, runCodes);

    bits.put(last ? 1 : 0, 1);
    bits.put(2, 2);  // dynamic Huffman codes
    bits.put(uint32_t(litCount - 257), 5);
    bits.put(uint32_t(distCount - 1), 5);
    bits.put(uint32_t(orderCount - 4), 4);
    for (int i = 0; i < orderCount; ++i) bits.put(runLengthsOfCodes[lengthCodeOrder[i]], 3);
    static constexpr int runExtraBits[3] = {2, 3, 7};
    for (const LengthRun& r : runs) {
        bits.put(runCodes[r.symbol], runLengthsOfCodes[r.symbol]);
        if (r.symbol >= 16) bits.put(r.extra, runExtraBits[r.symbol - 16]);
    }
    for (const Symbol& s : symbols) {
        if (s.dist == 0) {
            bits.put(litCodes[s.length], litLengths[s.length]);
            continue;
        }
        const int lc = tables.lengthCode[s.length], dc = tables.distCode[s.dist];
        bits.put(litCodes[257 + lc], litLengths[257 + lc]);
        if (lengthExtra[lc]) bits.put(uint32_t(s.length - lengthBase[lc]), lengthExtra[lc]);
        bits.put(distCodesOut[dc], distLengths[dc]);
        if (distExtra[dc]) bits.put(uint32_t(s.dist - distBase[dc]), distExtra[dc]);
    }
    bits.put(litCodes[256], litLengths[256]);
}

// How many bytes from `a` and `b` on agree, up to `limit`.
inline int matchLength(const uint8_t* a, const uint8_t* b, int limit) {
    int n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + __builtin_ctzll(x ^ y) / 8;
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Of the three bytes at p (one pixel's worth, the shortest match).
inline uint32_t hashAt(const uint8_t* p) {
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return (v * 2654435761u) >> (32 - hashBits);
}

struct Finder {
    const uint8_t* in;
    size_t size, stride;
    std::vector<int32_t> head, prev;

    Finder(const uint8_t* data, size_t n, size_t rowStride)
        : in(data), size(n), stride(rowStride), head(size_t(1) << hashBits, -1), prev(windowSize, -1) {}

    void insert(size_t i) {
        if (i + minMatch > size) return;
        const uint32_t h = hashAt(in + i);
        prev[i % windowSize] = head[h];
        head[h] = int32_t(i);
    }

    // The longest earlier copy of the bytes at `i`, the nearest of equally
    // long ones (a near distance costs fewer bits): its length (0 if none of
    // at least three bytes) and distance.
    int best(size_t i, int& dist) const {
        const int limit = int(std::min<size_t>(maxMatch, size - i));
        if (limit < minMatch) return 0;
        int bestLength = 0;
        auto tryAt = [&](size_t from) {
            const size_t d = i - from;
            if (from >= i || d > windowSize) return;
            if (bestLength > 0 && in[from + size_t(bestLength) - 1] != in[i + size_t(bestLength) - 1]) return;
            const int l = matchLength(in + from, in + i, limit);
            if (l > bestLength || (l == bestLength && int(d) < dist)) {
                bestLength = l;
                dist = int(d);
            }
        };
        // White paper is copied from the pixel to the left at little cost;
        // the row above carries every line that crosses it.
        if (i >= 3) tryAt(i - 3);
        if (bestLength < limit && i >= stride && stride <= windowSize) tryAt(i - stride);
        if (bestLength < limit && i + minMatch <= size) {
            int32_t p = head[hashAt(in + i)];
            for (int depth = 0; depth < chainDepth && p >= 0 && bestLength < limit; ++depth) {
                if (i - size_t(p) > windowSize) break;
                tryAt(size_t(p));
                const int32_t q = prev[size_t(p) % windowSize];
                if (q >= p) break;  // a slot reused by a later position
                p = q;
            }
        }
        return bestLength >= minMatch ? bestLength : 0;
    }
};

}  // namespace

bool rowDeflate(const uint8_t* in, size_t size, size_t stride, std::vector<uint8_t>& out, size_t giveUpPerMille) {
    const size_t outStart = out.size();
    out.push_back(0x78);  // deflate, 32 KB window
    out.push_back(0xDA);  // maximum compression; header check
    BitWriter bits(out);
    Finder finder(in, size, stride);
    std::vector<Symbol> symbols;
    symbols.reserve(blockSymbols + 2);

    size_t i = 0;
    int length = 0, dist = 0;
    bool known = false;  // `length` and `dist` already hold the match at i
    while (i < size) {
        if (!known) length = finder.best(i, dist);
        known = false;
        if (length > 0 && length < lazyEnough && i + 1 < size) {
            // A literal now may let a longer copy start one byte later.
            finder.insert(i);
            int nextDist = 0;
            const int next = finder.best(i + 1, nextDist);
            if (next > length) {
                symbols.push_back({in[i], 0});
                ++i;
                length = next;
                dist = nextDist;
                known = true;
            } else {
                symbols.push_back({uint16_t(length), uint16_t(dist)});
                for (size_t k = 1; k < size_t(length); ++k) finder.insert(i + k);
                i += size_t(length);
            }
        } else if (length > 0) {
            symbols.push_back({uint16_t(length), uint16_t(dist)});
            for (size_t k = 0; k < size_t(length); ++k) finder.insert(i + k);
            i += size_t(length);
        } else {
            symbols.push_back({in[i], 0});
            finder.insert(i);
            ++i;
        }
        if (symbols.size() >= blockSymbols && !known) {
            writeBlock(bits, symbols, i >= size);
            symbols.clear();
            // Judged once an eighth of the picture is in, so that a stray
            // busy corner does not decide.
            if (giveUpPerMille > 0 && i >= size / 8 && (out.size() - outStart) * 1000 > i * giveUpPerMille) {
                out.resize(outStart);
                return false;
            }
        }
    }
    if (!symbols.empty() || size == 0) writeBlock(bits, symbols, true);
    bits.flush();
    const uint32_t adler = libdeflate_adler32(1, in, size);
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(adler >> s));
    return true;
}
