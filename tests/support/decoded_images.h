// Pixels as Orvanta's image files hold them, and the pixels read back from those files: the
// encoders' tests and orvanta-render's compare what was written with the engine's raster.
#pragma once

#include "engine/engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvanta::test {

// Pixels as the files hold them: raw is little-endian TColor, PPM, PNG and BMP red, green, blue.
std::string AsRaw(const std::vector<TColor>& pixels);
std::string AsRgb(const std::vector<TColor>& pixels);
// The RGB bytes of a PNG, after checking that it is 8-bit RGB of the given size.
std::string DecodePng(const std::string& png, int width, int height);
// The RGB bytes of a binary PPM, after checking that its header gives the size and 255.
std::string DecodePpm(const std::string& ppm, int width, int height);
// The RGB bytes of an uncompressed 24-bit BMP, top row first, after checking its headers.
std::string DecodeBmp(const std::string& bmp, int width, int height);
// The samples of a 16-bit RGB PNG or of a PPM with max value 65535 (red, green, blue per pixel, as
// numbers), after checking that it is such a file of the given size.
std::vector<std::uint16_t> DecodePng16(const std::string& png, int width, int height);
std::vector<std::uint16_t> DecodePpm16(const std::string& ppm, int width, int height);

} // namespace orvanta::test
