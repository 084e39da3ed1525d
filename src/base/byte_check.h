// What tells the bytes a file was written with from a shorter or damaged copy
// of them, without keeping the bytes: their length and two sums over them read
// as little-endian 64-bit words (the last word filled up with zeros), the
// plain sum and the sum of the running sums, both modulo 2^64.
//
// It guards against what a power cut leaves behind, not against a forger: a
// change confined to one word always changes the plain sum, a block that was
// never written (zeros, or whatever the disk held) changes it unless the block
// happened to sum to a multiple of 2^64, and the second sum depends on where
// each word stands, so moved blocks are caught as well. Two additions per
// eight bytes keep it at about the speed memory is read: every edit takes it
// of the undo snapshot it writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ByteCheck {
    long long length = -1;  // -1: no check taken
    uint64_t sum = 0;
    uint64_t runningSum = 0;
    bool taken() const { return length >= 0; }
    bool operator==(const ByteCheck&) const = default;
};

// Takes the check of bytes handed over in pieces of any size: the pieces
// give the same check as the whole.
struct ByteChecker {
    unsigned long long length = 0;
    uint64_t sum = 0;
    uint64_t runningSum = 0;
    unsigned char partial[8] = {};  // the bytes of a word not yet complete
    size_t partialCount = 0;

    void add(const char* bytes, size_t size);
    ByteCheck result() const;
};

ByteCheck byteCheckOf(std::string_view bytes);

// The two sums as 32 lower-case hexadecimal digits, and back (false for
// anything else).
std::string byteCheckDigits(const ByteCheck& check);
bool readByteCheckDigits(std::string_view digits, ByteCheck& check);
