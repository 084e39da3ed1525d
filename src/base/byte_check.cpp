#include "base/byte_check.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

inline uint64_t wordAt(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

}  // namespace

void ByteChecker::add(const char* bytes, size_t size) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    length += size;
    if (partialCount > 0) {
        const size_t take = std::min(size, 8 - partialCount);
        std::memcpy(partial + partialCount, p, take);
        partialCount += take;
        p += take;
        size -= take;
        if (partialCount < 8) return;
        sum += wordAt(partial);
        runningSum += sum;
        partialCount = 0;
    }
    // Locals, so that the two sums stay in registers. Four words at a time,
    // with the running sums they add written out (s + w0, s + w0 + w1, ...),
    // so that each sum waits for one addition per four words, not per word.
    uint64_t s = sum, r = runningSum;
    for (; size >= 32; p += 32, size -= 32) {
        const uint64_t w0 = wordAt(p), w1 = wordAt(p + 8), w2 = wordAt(p + 16), w3 = wordAt(p + 24);
        r += 4 * s + 4 * w0 + 3 * w1 + 2 * w2 + w3;
        s += (w0 + w1) + (w2 + w3);
    }
    for (; size >= 8; p += 8, size -= 8) {
        s += wordAt(p);
        r += s;
    }
    sum = s;
    runningSum = r;
    std::memcpy(partial, p, size);
    partialCount = size;
}

ByteCheck ByteChecker::result() const {
    ByteCheck c;
    c.length = (long long)length;
    c.sum = sum;
    c.runningSum = runningSum;
    if (partialCount > 0) {
        unsigned char last[8] = {};
        std::memcpy(last, partial, partialCount);
        c.sum += wordAt(last);
        c.runningSum += c.sum;
    }
    return c;
}

ByteCheck byteCheckOf(std::string_view bytes) {
    ByteChecker checker;
    checker.add(bytes.data(), bytes.size());
    return checker.result();
}

std::string byteCheckDigits(const ByteCheck& check) {
    static const char hex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        out[size_t(15 - i)] = hex[(check.sum >> (4 * i)) & 15];
        out[size_t(31 - i)] = hex[(check.runningSum >> (4 * i)) & 15];
    }
    return out;
}

bool readByteCheckDigits(std::string_view digits, ByteCheck& check) {
    if (digits.size() != 32) return false;
    uint64_t halves[2] = {0, 0};
    for (size_t i = 0; i < 32; ++i) {
        const char c = digits[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else return false;
        halves[i / 16] = (halves[i / 16] << 4) | uint64_t(v);
    }
    check.sum = halves[0];
    check.runningSum = halves[1];
    return true;
}
