// PNG (8-bit or 16-bit RGB, not interlaced) encoded in bands that compress in parallel into one
// zlib stream.
//
// Each band of rows is filtered (per row the cheapest of Sub, Up and Paeth by the sum of absolute
// values; the row above the band serves as "up") and compressed on its own by libdeflate; every
// band but the last is then made joinable (see deflate_join.h), so the pieces in order form one
// deflate stream. PngStreamWriter wraps them into IDAT chunks with the zlib header in front and
// the Adler-32 of the whole data, combined from the bands' own, at the end. A decoder sees one
// ordinary image; the bytes do not depend on how many threads compressed the bands.
#pragma once

#include "imagefile/band_pipeline.h"
#include "imagefile/output_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvanta::imagefile {

// What a band's rows hold, which decides how each row is filtered:
//  Gradation: 8-bit RGB (3 bytes a pixel), by whichever of Sub, Up and Paeth is cheapest (see the
//    top of png_encoder.cpp);
//  Dithered: 8-bit RGB with ordered dithering, always by Sub: the dither's pattern repeats every 8
//    pixels along a row while neighbouring rows differ, so Sub's rows compress smaller and faster
//    than any choice;
//  Rgb16: 16-bit RGB (6 bytes a pixel, each sample big-endian), always by Up: the low bytes look
//    like noise to the choice's measure, which then mostly lands on Sub, while Up keeps what rows
//    share (SineXY and Radial gradations smaller by a quarter to a third, every mode faster; a
//    few percent larger in some).
enum class BandRows { Gradation, Dithered, Rgb16 };

// One per worker thread, compressing rows at a libdeflate level (0 stores, 1 is fastest, 9
// smallest); throws FileError when the compressor cannot be set up.
class PngBandCompressor
{
public:
    explicit PngBandCompressor(int level, BandRows kind = BandRows::Gradation);
    ~PngBandCompressor();
    PngBandCompressor(const PngBandCompressor&) = delete;
    PngBandCompressor& operator=(const PngBandCompressor&) = delete;

    // `rows` holds `rowCount` rows of `rowBytes` RGB bytes; `above` is the row before them, or
    // nullptr at the top of the image. `last` ends the stream. Fills all of `into`.
    void compress(const unsigned char* above, const unsigned char* rows, std::size_t rowBytes,
        int rowCount, bool last, EncodedBand& into);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes the signature and header, then the bands in order, then the end; false when the
// output refused a write.
class PngStreamWriter
{
public:
    PngStreamWriter(OutputFile& out, int level);
    bool head(int width, int height, int bitDepth = 8);
    bool band(const EncodedBand& piece, bool first, bool last);
    bool tail();

private:
    bool chunk(const char* type, const unsigned char* prefix, std::size_t prefixSize,
        const unsigned char* data, std::size_t size, const unsigned char* suffix,
        std::size_t suffixSize);

    OutputFile& out_;
    int level_;
    std::uint32_t adler_ = 1; // of the data so far
};

} // namespace orvanta::imagefile
