// The three image files of orvanta-render, written from a raster of TColor values (0x00BBGGRR,
// pixels[y * width + x], top row first), one row at a time so that encoding needs only a row's
// worth of memory beside the raster.
//
//   raw  width x height little-endian 32-bit TColor values, nothing else (top byte included)
//   ppm  binary P6: "P6\n<width> <height>\n255\n", then red, green, blue bytes
//   png  8-bit RGB, not interlaced
#pragma once

#include "cli/output_file.h"
#include "cli/render_options.h"
#include "engine/engine.h"

namespace orvanta::cli {

// Returns false when the output refused a write (commit() then says why); throws CliError when
// the encoder itself fails.
bool WriteImage(OutputFile& out, ImageFormat format, const TColor* pixels, int width, int height);

} // namespace orvanta::cli
