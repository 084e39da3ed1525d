#include "render/encoders.h"

#include "base/atomic_file.h"

#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Both libraries report errors by jumping back out of their calls. Nothing
// with a destructor lives in the frames between setjmp and the jump.

void pngAppend(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void pngFlush(png_structp) {}
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

bool pngRows(png_structp png, png_infop info, const Raster& r, std::string& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, pngAppend, pngFlush);
    png_set_IHDR(png, info, png_uint_32(r.width), png_uint_32(r.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < r.height; ++y) png_write_row(png, r.at(0, y));
    png_write_end(png, info);
    return true;
}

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
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    const bool ok = info && pngRows(png, info, r, out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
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
