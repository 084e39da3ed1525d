// PNG and JPEG pictures of a raster, in memory and as files written whole.
// BMP is the program's own (render/raster.h).
#pragma once
#include <string>

#include "render/raster.h"

// 8-bit RGB (colour type 2), no interlacing, no row filter, the image data
// as one zlib stream whose header names the maximum compression. False (and
// `out` undefined) when the compressor fails.
bool encodePng(const Raster& r, std::string& out);
// From RGB input with the library's defaults and the given quality (0..100),
// baseline not forced.
bool encodeJpeg(const Raster& r, int quality, std::string& out);

// The same, written atomically (temporary file renamed over the target);
// `durable` forces the bytes to disk before the rename.
bool savePng(const std::string& path, const Raster& r, bool durable = true);
bool saveJpeg(const std::string& path, const Raster& r, int quality, bool durable = true);
