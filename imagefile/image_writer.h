// Image files written from a raster of TColor values (0x00BBGGRR, pixels[y * width + x], top row
// first), shared by the window's "save" and orvanta-render. No window toolkit.
//
//   png  8-bit RGB, not interlaced
//   ppm  binary P6: "P6\n<width> <height>\n255\n", then red, green, blue bytes
//   bmp  24-bit uncompressed Windows bitmap, bottom row first as the format stores it
//   raw  width x height little-endian 32-bit TColor values, nothing else (top byte included)
//
// Only the red, green and blue bytes reach png, ppm and bmp; raw keeps the top byte too.
#pragma once

#include "engine/engine.h"
#include "imagefile/output_file.h"

#include <string>

namespace orvanta::imagefile {

enum class ImageFormat { Png, Ppm, Bmp, Raw };

// The format a file name asks for by its extension (any case): .ppm, .bmp, .raw; png otherwise.
ImageFormat FormatOfFileName(const std::string& fileName);

// Returns false when the output refused a write (commit() then says why); throws FileError when
// the encoder itself fails.
bool WriteImage(OutputFile& out, ImageFormat format, const TColor* pixels, int width, int height);

// Writes the whole file at `path` atomically (see OutputFile); throws FileError on any failure,
// and then nothing new is left at `path` or beside it.
void WriteImageFile(
    const std::string& path, ImageFormat format, const TColor* pixels, int width, int height);

} // namespace orvanta::imagefile
