// Image files written from TColor values (0x00BBGGRR, pixels[y * width + x], top row first), from
// a raster in memory or band by band from a source of rows, shared by the window's "save" and
// orvanta-render. No window toolkit.
//
//   png  8-bit RGB, not interlaced
//   ppm  binary P6: "P6\n<width> <height>\n255\n", then red, green, blue bytes
//   bmp  24-bit uncompressed Windows bitmap, bottom row first as the format stores it
//   raw  width x height little-endian 32-bit TColor values, nothing else (top byte included)
//
// Only the red, green and blue bytes reach png, ppm and bmp; raw keeps the top byte too.
//
// 16 bits per channel (WriteImageRows16), from red, green, blue samples:
//   png  16-bit RGB, each sample most significant byte first
//   ppm  binary P6 with max value 65535: "P6\n<width> <height>\n65535\n", then the samples
//        most significant byte first
#pragma once

#include "engine/engine.h"
#include "imagefile/output_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::imagefile {

enum class ImageFormat { Png, Ppm, Bmp, Raw };

// The format of a name, any case: "png", "ppm", "bmp" or "raw"; nothing for any other name.
std::optional<ImageFormat> FormatNamed(std::string_view name);
// The format a file name's extension names (".png", ".PPM", ...), or nothing.
std::optional<ImageFormat> FormatOfFileName(const std::string& fileName);

// PNG compression levels are libdeflate's: 0 stores, 1 is fastest, 9 smallest. The default for
// 8-bit rows is the lowest level whose files stay about the size libpng's defaults give, in every
// direction mode. Rows that carry noise, ordered dithering or the low bytes of 16-bit samples,
// compress slowly at that level for little gain: they get the fastest level by default, which
// keeps a dithered picture within about twice the time of the designed one and a 16-bit one
// within three times (at about 1.5 times the size level 6 gives them).
constexpr int kMinPngLevel = 0;
constexpr int kMaxPngLevel = 9;
constexpr int kDefaultPngLevel = 6;
constexpr int kNoisyPngLevel = 1;

struct EncodeSettings
{
    // 0 (stored) to 9 (smallest); only PNG uses it. None: kDefaultPngLevel, or kNoisyPngLevel for
    // dithered rows and 16 bits per channel.
    std::optional<int> pngLevel = std::nullopt;
    // The rows carry ordered dithering (png_encoder.h's BandRows::Dithered).
    bool dithered = false;
    int bandRows = 0; // rows per band; 0 chooses bands of about 1 MB of pixels
    // Every row equals the one above it (RowsRepeat): bands of the same height then encode to the
    // same bytes (in a PNG, every band but the first and the last), so one is encoded for all.
    // The file is byte for byte the one written without it.
    bool repeatedRows = false;
    // When set, called on the writing thread after each band is written with the number of rows
    // written so far; returning false stops the writing (WriteImageRows then returns false).
    std::function<bool(int rowsWritten)> progress = {};
};

// Fills rows y0 <= y < y1 of the image into pixels[(y - y0) * width + x]. Called from several
// threads at once, for different rows.
using RowSource = std::function<void(TColor* pixels, int y0, int y1)>;

// Writes the image band by band as it asks `rows` for them: worker threads (one per core, 2 to
// 8) fill and encode bands, this thread writes them in order, so memory stays a few bands
// of rows whatever the height. Returns false when the output refused a write (commit() then says
// why) or settings.progress stopped it; throws FileError when the encoder itself fails, and
// whatever `rows` throws.
bool WriteImageRows(OutputFile& out, ImageFormat format, int width, int height,
    const RowSource& rows, const EncodeSettings& settings = {});

// Fills rows y0 <= y < y1 of a 16-bit image into samples[((y - y0) * width + x) * 3 + c], red,
// green, blue. Called from several threads at once, for different rows.
using RowSource16 = std::function<void(std::uint16_t* samples, int y0, int y1)>;

// Whether a format stores 16 bits per channel: png and ppm.
bool TakesDepth16(ImageFormat format);

// WriteImageRows for 16 bits per channel; throws FileError for a format that does not take them
// (bmp, raw), before it writes anything.
bool WriteImageRows16(OutputFile& out, ImageFormat format, int width, int height,
    const RowSource16& rows, const EncodeSettings& settings = {});

// The same for a raster that is already in memory.
bool WriteImage(OutputFile& out, ImageFormat format, const TColor* pixels, int width, int height,
    const EncodeSettings& settings = {});

// Writes the whole file at `path` atomically (see OutputFile) with the file replacement's
// `options`; throws FileError on any failure, and then nothing new is left at `path` or beside
// it (unless the failure came after the move: see OutputFile::commit).
void WriteImageFile(const std::string& path, ImageFormat format, const TColor* pixels, int width,
    int height, const filereplace::ReplaceOptions& options = {},
    const EncodeSettings& settings = {});

} // namespace orvanta::imagefile
