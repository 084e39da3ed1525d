#include "render/encoders.h"

#include "base/atomic_file.h"
#include "render/row_deflate.h"

#include <jpeglib.h>
#include <libdeflate.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A PNG is written here rather than through libpng so that its image data can
// go through a faster compressor than zlib at its strongest level. The file is
// what libpng wrote: the signature, IHDR (8-bit RGB, no interlacing), the
// image data as one zlib stream of rows each led by filter byte 0 (none),
// split into IDAT chunks, and IEND.
//
// Rows without filters leave the compressor to find each line's pixels in the
// row above, which the general compressors' fast levels cannot reach through
// the white paper. A sheet of scattered drawing therefore goes through
// rowDeflate (about ten times as fast as zlib's level 9 on such a sheet, the
// file at most a few percent larger); a sheet full of drawing, where rowDeflate
// falls behind, through libdeflate's level 8 (four to six times as fast as
// zlib, about five percent larger); libdeflate's levels 10 to 12 are slower
// than zlib on sheets. Both streams' headers name the maximum compression.
constexpr int pngDeflateLevel = 8;
// rowDeflate gives a sheet up once its stream passes this many thousandths of
// the image data: scattered drawing stays near one percent, a full sheet
// passes five.
constexpr size_t pngRowCopyGiveUp = 30;
// The image data is cut into chunks of at most this many bytes.
constexpr size_t pngChunkData = 1 << 20;

void putBigEndian32(std::string& out, uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void pngChunk(std::string& out, const char type[4], const uint8_t* data, size_t size) {
    putBigEndian32(out, uint32_t(size));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), size);
    putBigEndian32(out, uint32_t(libdeflate_crc32(0, out.data() + typeAt, size + 4)));
}

// One compressor for the run (its tables are reset by each compression), and
// the buffers of the last picture, kept from one page to the next: an export
// writes page after page of the same size.
struct PngWork {
    libdeflate_compressor* compressor = nullptr;
    libdeflate_decompressor* decompressor = nullptr;
    std::unique_ptr<uint8_t[]> rows, data, check;
    size_t rowsSize = 0, dataSize = 0, checkSize = 0;
    std::vector<uint8_t> stream;
    ~PngWork() {
        if (compressor) libdeflate_free_compressor(compressor);
        if (decompressor) libdeflate_free_decompressor(decompressor);
    }
};
PngWork pngWork;

// A buffer of at least `size` bytes whose old content does not matter.
uint8_t* scratch(std::unique_ptr<uint8_t[]>& buffer, size_t& have, size_t size) {
    if (have < size) {
        buffer.reset(new uint8_t[size]);
        have = size;
    }
    return buffer.get();
}

// Whether the stream in w.stream unpacks to the `size` bytes at `rows`: a
// picture is never written from a stream that was not read back whole.
bool readsBack(PngWork& w, const uint8_t* rows, size_t size) {
    if (!w.decompressor) w.decompressor = libdeflate_alloc_decompressor();
    if (!w.decompressor) return false;
    uint8_t* back = scratch(w.check, w.checkSize, size);
    size_t got = 0;
    return libdeflate_zlib_decompress(w.decompressor, w.stream.data(), w.stream.size(), back, size, &got) ==
               LIBDEFLATE_SUCCESS &&
           got == size && std::memcmp(back, rows, size) == 0;
}

// libjpeg reports errors by jumping back out of its calls. Nothing with a
// destructor lives in the frames between setjmp and the jump.

// The compressed bytes grow a string in steps of this size.
constexpr size_t jpegChunk = 64 * 1024;

struct JpegSink {
    jpeg_destination_mgr manager;  // first: the library hands back a pointer to it
    std::string* out;
};

void jpegInit(j_compress_ptr c) {
    JpegSink* s = reinterpret_cast<JpegSink*>(c->dest);
    s->out->resize(jpegChunk);
    s->manager.next_output_byte = reinterpret_cast<JOCTET*>(s->out->data());
    s->manager.free_in_buffer = jpegChunk;
}
boolean jpegGrow(j_compress_ptr c) {
    // Called when the buffer is full, whatever free_in_buffer says.
    JpegSink* s = reinterpret_cast<JpegSink*>(c->dest);
    const size_t used = s->out->size();
    s->out->resize(used + jpegChunk);
    s->manager.next_output_byte = reinterpret_cast<JOCTET*>(s->out->data() + used);
    s->manager.free_in_buffer = jpegChunk;
    return TRUE;
}
void jpegTerm(j_compress_ptr c) {
    JpegSink* s = reinterpret_cast<JpegSink*>(c->dest);
    s->out->resize(s->out->size() - s->manager.free_in_buffer);
}

struct JpegError {
    jpeg_error_mgr manager;  // first, as above
    jmp_buf back;
};
void jpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->back, 1); }
void jpegQuiet(j_common_ptr, int) {}

bool jpegRows(jpeg_compress_struct& c, JpegError& err, JpegSink& sink, const Raster& r, int quality) {
    if (setjmp(err.back)) return false;
    jpeg_create_compress(&c);
    c.dest = &sink.manager;
    c.image_width = JDIMENSION(r.width);
    c.image_height = JDIMENSION(r.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, FALSE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(r.at(0, int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    return true;
}

bool writeWhole(const std::string& path, const std::string& bytes, bool durable) {
    return writeFileAtomically(path, [&](const ByteSink& sink) { return sink(bytes.data(), bytes.size()); },
                               durable);
}

}  // namespace

bool encodePng(const Raster& r, std::string& out) {
    if (r.empty()) return false;
    out.clear();
    PngWork& w = pngWork;
    if (!w.compressor) w.compressor = libdeflate_alloc_compressor(pngDeflateLevel);
    if (!w.compressor) return false;
    const size_t rowBytes = size_t(r.width) * 3, rowsSize = (rowBytes + 1) * size_t(r.height);
    uint8_t* rows = scratch(w.rows, w.rowsSize, rowsSize);
    for (int y = 0; y < r.height; ++y) {
        uint8_t* row = rows + (rowBytes + 1) * size_t(y);
        row[0] = 0;  // filter: none
        std::memcpy(row + 1, r.at(0, y), rowBytes);
    }
    const uint8_t* data = nullptr;
    size_t size = 0;
    w.stream.clear();
    if (rowDeflate(rows, rowsSize, rowBytes + 1, w.stream, pngRowCopyGiveUp) && readsBack(w, rows, rowsSize)) {
        data = w.stream.data();
        size = w.stream.size();
    } else {
        const size_t bound = libdeflate_zlib_compress_bound(w.compressor, rowsSize);
        uint8_t* compressed = scratch(w.data, w.dataSize, bound);
        size = libdeflate_zlib_compress(w.compressor, rows, rowsSize, compressed, bound);
        if (size == 0) return false;
        data = compressed;
    }

    static const char signature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', char(0x1A), '\n'};
    out.reserve(size + size / pngChunkData * 12 + 64);
    out.append(signature, 8);
    uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(r.width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(r.height) >> (24 - 8 * i));
    }
    header[8] = 8;   // bits per sample
    header[9] = 2;   // colour type: RGB
    // compression method 0 (deflate), filter method 0, no interlacing
    pngChunk(out, "IHDR", header, sizeof header);
    for (size_t at = 0; at < size; at += pngChunkData) pngChunk(out, "IDAT", data + at, std::min(pngChunkData, size - at));
    pngChunk(out, "IEND", nullptr, 0);
    return true;
}

bool encodeJpeg(const Raster& r, int quality, std::string& out) {
    if (r.empty()) return false;
    out.clear();
    jpeg_compress_struct c{};
    JpegError err{};
    c.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegFail;
    err.manager.emit_message = jpegQuiet;
    JpegSink sink{};
    sink.out = &out;
    sink.manager.init_destination = jpegInit;
    sink.manager.empty_output_buffer = jpegGrow;
    sink.manager.term_destination = jpegTerm;
    const bool ok = jpegRows(c, err, sink, r, quality);
    jpeg_destroy_compress(&c);
    return ok;
}

bool savePng(const std::string& path, const Raster& r, bool durable) {
    std::string bytes;
    return encodePng(r, bytes) && writeWhole(path, bytes, durable);
}

bool saveJpeg(const std::string& path, const Raster& r, int quality, bool durable) {
    std::string bytes;
    return encodeJpeg(r, quality, bytes) && writeWhole(path, bytes, durable);
}
