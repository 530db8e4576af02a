// The image encoders in process: band by band from a row source, with bands small enough that
// their boundaries fall on odd rows, every PNG level, and failures in the middle of an image.
#include "engine/blend.h"
#include "engine/simd_level.h"
#include "imagefile/deflate_join.h"
#include "imagefile/image_writer.h"
#include "imagefile/png_encoder.h"
#include "imagefile/png_filter.h"
#include "tests/support/decoded_images.h"
#include "tests/support/failing_steps.h"
#include "tests/support/raster_match.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <random>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace orvanta;
using namespace orvanta::imagefile;
using namespace orvanta::test;

namespace {

// A folder of its own per test, where the encoded files go.
class ImageEncoder : public ::testing::Test
{
protected:
    const ScratchFolder scratch { "orvanta-image-encoder" };
    const fs::path out = scratch.path();
};

struct Image
{
    int width, height;
    GradationDirection direction;
    std::vector<TColor> colors;

    void rows(TColor* pixels, int y0, int y1) const
    {
        RenderGradationRows(pixels, width, height, y0, y1, colors.data(),
            static_cast<int>(colors.size()), direction, 1.5f, false, 0.25f);
    }
    std::vector<TColor> raster() const
    {
        std::vector<TColor> pixels(static_cast<std::size_t>(width) * height);
        rows(pixels.data(), 0, height);
        return pixels;
    }
};

const std::vector<TColor> kRainbow = { 0x0000FF, 0x00A5FF, 0x00FFFF, 0x008000, 0xFF0000, 0x82004B,
    0xEE82EE };
const std::vector<TColor> kRedBlue = { 0x0000FF, 0xFF0000 };

// Writes the image to a file through the band encoder and returns the file's bytes.
std::string Encode(
    const fs::path& path, ImageFormat format, const Image& image, const EncodeSettings& settings)
{
    {
        OutputFile out(path.string());
        EXPECT_TRUE(WriteImageRows(
            out, format, image.width, image.height,
            [&](TColor* pixels, int y0, int y1) { image.rows(pixels, y0, y1); }, settings));
        out.commit();
    }
    return ReadAll(path);
}

// What libpng writes with its default settings, the size the band encoder is held to.
std::size_t LibpngDefaultSize(const Image& image)
{
    const std::string rgb = AsRgb(image.raster());
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr));
    return size;
}

constexpr GradationDirection kModes[] = { Vertical, Horizontal, DiagonalDownRight, DiagonalDownLeft,
    Radial, SineX, SineY, SineXY };

TEST_F(ImageEncoder, PngDecodesToTheEngineRasterInAnyBands)
{
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 1, 9 }, { 9, 1 }, { 37, 23 }, { 101, 64 } };
    for (const GradationDirection mode : kModes) {
        for (const auto& [width, height] : sizes) {
            const Image image { width, height, mode, kRainbow };
            const std::string expected = AsRgb(image.raster());
            for (const int bandRows : { 0, 1, 3, 7 }) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << width << " x "
                                                << height << ", bands of " << bandRows);
                const std::string png =
                    Encode(out / "a.png", ImageFormat::Png, image, { .bandRows = bandRows });
                EXPECT_TRUE(SameRaster(DecodePng(png, width, height), expected, width, 3));
            }
        }
    }
}

// 16 bits per channel: PNG and PPM hold the engine's samples exactly, whatever the bands, and
// every band size gives the same PPM bytes; BMP and raw refuse before writing anything.
TEST_F(ImageEncoder, SixteenBitPngAndPpmHoldTheSamplesInAnyBands)
{
    for (const GradationDirection mode : { Vertical, Horizontal, Radial, SineXY }) {
        for (const Blend blend : { Blend::Srgb, Blend::Oklab }) {
            const int width = 37, height = 23;
            const auto rows = [&](std::uint16_t* samples, int y0, int y1) {
                RenderStyledRows16(samples, width, height, y0, y1, kRainbow.data(),
                    static_cast<int>(kRainbow.size()), mode, 1.5f, false, 0.25f, blend);
            };
            std::vector<std::uint16_t> expected(static_cast<std::size_t>(width) * height * 3);
            rows(expected.data(), 0, height);
            std::string wholePpm;
            for (const int bandRows : { 0, 1, 3, 7 }) {
                SCOPED_TRACE(testing::Message()
                    << "mode " << mode << ", blend " << static_cast<int>(blend) << ", bands of "
                    << bandRows);
                for (const ImageFormat format : { ImageFormat::Png, ImageFormat::Ppm }) {
                    {
                        OutputFile file((out / "sixteen-bit").string());
                        EXPECT_TRUE(WriteImageRows16(
                            file, format, width, height, rows, { .bandRows = bandRows }));
                        file.commit();
                    }
                    const std::string bytes = ReadAll(out / "sixteen-bit");
                    if (format == ImageFormat::Png) {
                        EXPECT_EQ(DecodePng16(bytes, width, height), expected);
                    } else {
                        EXPECT_EQ(DecodePpm16(bytes, width, height), expected);
                        if (bandRows == 0)
                            wholePpm = bytes;
                        EXPECT_TRUE(bytes == wholePpm);
                    }
                }
            }
        }
    }
    for (const ImageFormat format : { ImageFormat::Bmp, ImageFormat::Raw }) {
        EXPECT_FALSE(TakesDepth16(format));
        OutputFile file((out / "refused").string());
        EXPECT_THROW(
            WriteImageRows16(file, format, 4, 4, [](std::uint16_t*, int, int) {}, {}), FileError);
    }
    EXPECT_FALSE(fs::exists(out / "refused"));
}

TEST_F(ImageEncoder, EveryPngLevelDecodesExactly)
{
    const Image image { 61, 47, SineXY, kRainbow };
    const std::string expected = AsRgb(image.raster());
    std::size_t stored = 0, smallest = 0;
    for (int level = kMinPngLevel; level <= kMaxPngLevel; ++level) {
        SCOPED_TRACE(level);
        const std::string png =
            Encode(out / "a.png", ImageFormat::Png, image, { .pngLevel = level, .bandRows = 5 });
        EXPECT_TRUE(SameRaster(DecodePng(png, 61, 47), expected, 61, 3));
        (level == kMinPngLevel ? stored : smallest) = png.size();
    }
    EXPECT_LT(smallest, stored) << "level 9 compresses";
}

TEST_F(ImageEncoder, DefaultPngIsAboutTheSizeLibpngWrites)
{
    std::vector<Image> images;
    for (const GradationDirection mode : kModes)
        images.push_back({ 640, 480, mode, kRainbow });
    images.push_back({ 1000, 1000, Radial, kRedBlue });
    for (const Image& image : images) {
        SCOPED_TRACE(testing::Message() << "mode " << image.direction << ", " << image.width);
        const std::string png = Encode(out / "a.png", ImageFormat::Png, image, {});
        EXPECT_LE(png.size(), LibpngDefaultSize(image) * 5 / 4);
    }
}

// Raw, PPM and BMP bytes do not depend on the bands; BMP bands run from the bottom up.
TEST_F(ImageEncoder, PlainFormatsAreTheSameInAnyBands)
{
    const Image image { 37, 23, DiagonalDownLeft, kRainbow };
    for (const ImageFormat format : { ImageFormat::Raw, ImageFormat::Ppm, ImageFormat::Bmp }) {
        const std::string whole = Encode(out / "whole", format, image, { .bandRows = 23 });
        for (const int bandRows : { 1, 3, 7 }) {
            SCOPED_TRACE(testing::Message()
                << "format " << static_cast<int>(format) << ", bands of " << bandRows);
            EXPECT_TRUE(Encode(out / "banded", format, image, { .bandRows = bandRows }) == whole);
        }
    }
    EXPECT_TRUE(SameRaster(
        DecodeBmp(Encode(out / "whole", ImageFormat::Bmp, image, { .bandRows = 23 }), 37, 23),
        AsRgb(image.raster()), 37, 3));
}

// Where every row repeats the one above, bands of one height are encoded once and shared: the
// files are byte for byte the ordinary ones, in every format, with bands of any height.
TEST_F(ImageEncoder, RepeatedRowsGiveTheSameBytes)
{
    const Image images[] = { { 37, 23, Horizontal, kRainbow }, { 61, 40, SineX, kRainbow },
        { 20, 30, Radial, { 0x123456 } }, { 5, 2, Horizontal, kRedBlue } };
    for (const Image& image : images) {
        ASSERT_TRUE(RowsRepeat(
            image.direction, image.colors.data(), static_cast<int>(image.colors.size())));
        for (const ImageFormat format :
            { ImageFormat::Png, ImageFormat::Raw, ImageFormat::Ppm, ImageFormat::Bmp }) {
            for (const int bandRows : { 0, 1, 3, 7, 23 }) {
                SCOPED_TRACE(testing::Message()
                    << "mode " << image.direction << ", " << image.width << " x " << image.height
                    << ", format " << static_cast<int>(format) << ", bands of " << bandRows);
                const std::string plain =
                    Encode(out / "plain", format, image, { .bandRows = bandRows });
                EXPECT_TRUE(Encode(out / "shared", format, image,
                                { .bandRows = bandRows, .repeatedRows = true })
                    == plain);
            }
        }
    }
}

// The cheapest filter gives the baseline level's bytes at every instruction level this processor
// runs, forced through the engine's one probe: every row length around the vector width, rows
// that pick each of the three filters.
TEST(PngFilter, EveryInstructionLevelFiltersAsTheBaseline)
{
    using orvanta::detail::SimdLevel;
    std::mt19937 random(11);
    const auto make = [&](std::size_t size, int kind, int seed) {
        std::vector<unsigned char> row(size);
        for (std::size_t i = 0; i < size; ++i) {
            const int ramp = static_cast<int>(i) * 3 + seed;
            row[i] = static_cast<unsigned char>(kind == 0 ? static_cast<int>(random())
                    : kind == 1                           ? ramp
                    : kind == 2                           ? seed * 7
                                                          : ramp + static_cast<int>(random() % 3));
        }
        return row;
    };
    const auto filter = [](SimdLevel level, const std::vector<unsigned char>& row,
                            const std::vector<unsigned char>& above) {
        orvanta::detail::ForceSimdLevel(level);
        std::vector<unsigned char> out(row.size() + 1);
        imagefile::detail::FilterCheapest(row.data(), above.data(), row.size(), out.data());
        orvanta::detail::ForceSimdLevel(SimdLevel::Avx512);
        return out;
    };
    std::set<unsigned char> filters;
    int levelsRun = 0;
    for (const SimdLevel level : { SimdLevel::Avx2, SimdLevel::Avx512 }) {
        if (level > orvanta::detail::SupportedSimdLevel())
            continue;
        ++levelsRun;
        for (const std::size_t size : { 1u, 2u, 3u, 5u, 6u, 7u, 31u, 32u, 35u, 37u, 38u, 39u, 64u,
                 100u, 301u, 1000u, 6000u }) {
            for (int kind = 0; kind < 4; ++kind) {
                for (int other = 0; other < 4; ++other) {
                    SCOPED_TRACE(testing::Message()
                        << "level " << static_cast<int>(level) << ", " << size << " bytes, rows "
                        << kind << " " << other);
                    const std::vector<unsigned char> row = make(size, kind, 1);
                    const std::vector<unsigned char> above = make(size, other, 2);
                    const std::vector<unsigned char> baseline =
                        filter(SimdLevel::Baseline, row, above);
                    ASSERT_EQ(filter(level, row, above), baseline);
                    filters.insert(baseline[0]);
                }
            }
        }
    }
    if (levelsRun == 0)
        GTEST_SKIP() << "this processor runs the baseline level only";
    EXPECT_EQ(filters, (std::set<unsigned char> { 1, 2, 4 })) << "Sub, Up and Paeth";
}

// Dithered rows are all filtered by Sub (each byte less the one a pixel to its left), 16-bit rows
// by Up (each byte less the one above it).
TEST(PngFilter, FixedFiltersFilterEveryRow)
{
    std::mt19937 random(5);
    const struct
    {
        BandRows kind;
        int bitDepth;
        unsigned char type;
    } cases[] = { { BandRows::Dithered, 8, 1 }, { BandRows::Rgb16, 16, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitDepth);
        const std::size_t pixelBytes = c.bitDepth == 16 ? 6 : 3;
        const std::size_t rowBytes = pixelBytes * 41;
        const int rowCount = 9;
        std::vector<unsigned char> above(rowBytes), rows(rowBytes * rowCount);
        for (unsigned char& byte : above)
            byte = static_cast<unsigned char>(random());
        for (unsigned char& byte : rows)
            byte = static_cast<unsigned char>(random());
        PngBandCompressor compressor(kNoisyPngLevel, c.kind);
        EncodedBand band;
        compressor.compress(above.data(), rows.data(), rowBytes, rowCount, true, band);

        std::vector<unsigned char> filtered((rowBytes + 1) * rowCount);
        z_stream z {};
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        z.next_in = band.bytes.data();
        z.avail_in = static_cast<uInt>(band.bytes.size());
        z.next_out = filtered.data();
        z.avail_out = static_cast<uInt>(filtered.size());
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        inflateEnd(&z);
        for (int y = 0; y < rowCount; ++y) {
            const unsigned char* row = rows.data() + y * rowBytes;
            const unsigned char* up = y == 0 ? above.data() : row - rowBytes;
            const unsigned char* out = filtered.data() + y * (rowBytes + 1);
            ASSERT_EQ(out[0], c.type) << "row " << y;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                const int predicted = c.kind == BandRows::Rgb16 ? up[i]
                    : i < pixelBytes                            ? 0
                                                                : row[i - pixelBytes];
                ASSERT_EQ(out[1 + i], static_cast<unsigned char>(row[i] - predicted));
            }
        }
    }
}

// Streams of every block type (stored for noise, fixed and dynamic codes for text and runs, codes
// longer than a table look-up reads), each made joinable and put one after the other, inflate to
// the pieces' data in order.
TEST(DeflateJoin, JoinedStreamsInflateToTheWholeData)
{
    std::mt19937 random(7);
    std::vector<std::string> pieces = { "a", std::string(70000, 'x'), "gradation gradation" };
    std::string noise(40000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    pieces.push_back(noise);
    std::string smooth;
    for (int i = 0; i < 50000; ++i)
        smooth += static_cast<char>(i / 97 + (i % 3) * 40);
    pieces.push_back(smooth);
    // Byte k three quarters as frequent as byte k - 1: codes longer than a look-up reads.
    std::string skewed;
    for (int i = 0; i < 200000; ++i) {
        int k = 0;
        while (k < 255 && random() % 4 != 0)
            ++k;
        skewed += static_cast<char>(k);
    }
    pieces.insert(pieces.begin(), skewed); // the last piece is never made joinable

    for (const int level : { 0, 1, 6, 9 }) {
        SCOPED_TRACE(level);
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
        std::string whole;
        std::vector<unsigned char> joined;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const std::string& data = pieces[p];
            std::vector<unsigned char> stream(
                libdeflate_deflate_compress_bound(compressor, data.size()));
            stream.resize(libdeflate_deflate_compress(
                compressor, data.data(), data.size(), stream.data(), stream.size()));
            if (p + 1 < pieces.size())
                MakeJoinable(stream);
            joined.insert(joined.end(), stream.begin(), stream.end());
            whole += data;
        }
        libdeflate_free_compressor(compressor);

        z_stream z {};
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        std::string inflated(whole.size() + 16, '\0');
        z.next_in = joined.data();
        z.avail_in = static_cast<uInt>(joined.size());
        z.next_out = reinterpret_cast<Bytef*>(inflated.data());
        z.avail_out = static_cast<uInt>(inflated.size());
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        EXPECT_EQ(z.avail_in, 0u) << "the stream ends with the last piece";
        inflated.resize(z.total_out);
        inflateEnd(&z);
        EXPECT_TRUE(inflated == whole);
    }
    std::vector<unsigned char> garbage = { 0xFF, 0xFF, 0xFF };
    EXPECT_THROW(MakeJoinable(garbage), FileError);
}

// A row source that fails, or an output that refuses bytes, stops the workers; the temporary
// file goes with the OutputFile.
TEST_F(ImageEncoder, FailuresStopTheWorkers)
{
    const Image image { 300, 300, Radial, kRainbow };
    for (const ImageFormat format : { ImageFormat::Png, ImageFormat::Raw }) {
        SCOPED_TRACE(static_cast<int>(format));
        {
            OutputFile file((out / "a").string());
            const auto failing = [&](TColor* pixels, int y0, int y1) {
                if (y1 > 150)
                    throw std::runtime_error("source failed");
                image.rows(pixels, y0, y1);
            };
            EXPECT_THROW(WriteImageRows(file, format, 300, 300, failing, { .bandRows = 2 }),
                std::runtime_error);
        }
        EXPECT_EQ(Listing(out), std::vector<std::string> {});

        // A full disk: the first write of the output fails.
        FailingSteps noSpace(Step::Write, 1, ENOSPC);
        {
            OutputFile full((out / "b").string(), { .steps = &noSpace });
            EXPECT_FALSE(WriteImageRows(full, format, 300, 300,
                [&](TColor* pixels, int y0, int y1) { image.rows(pixels, y0, y1); },
                { .pngLevel = 0, .bandRows = 1 }));
            EXPECT_THROW(full.commit(), FileError);
        }
        EXPECT_TRUE(noSpace.struck());
        EXPECT_EQ(Listing(out), std::vector<std::string> {});
    }
}

// The progress hook sees the rows written grow band by band to the height, in every format (a
// BMP's bands from the bottom), repeated rows included, and the file is the one written without it;
// a hook that says stop ends the writing, and the output then leaves nothing.
TEST_F(ImageEncoder, ProgressCountsTheRowsWrittenAndCanStop)
{
    for (const bool repeated : { false, true }) {
        const Image image { 40, 103, repeated ? Vertical : Radial, kRainbow };
        for (const ImageFormat format :
            { ImageFormat::Png, ImageFormat::Ppm, ImageFormat::Bmp, ImageFormat::Raw }) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(format) << " " << repeated);
            const std::string plain =
                Encode(out / "plain", format, image, { .bandRows = 10, .repeatedRows = repeated });
            std::vector<int> seen;
            const std::string watched = Encode(out / "watched", format, image,
                { .bandRows = 10, .repeatedRows = repeated, .progress = [&](int rows) {
                     seen.push_back(rows);
                     return true;
                 } });
            EXPECT_TRUE(watched == plain);
            EXPECT_EQ(seen, (std::vector<int> { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 103 }));
            fs::remove(out / "plain");
            fs::remove(out / "watched");

            int calls = 0;
            {
                OutputFile stopped((out / "stopped").string());
                EXPECT_FALSE(WriteImageRows(stopped, format, image.width, image.height,
                    [&](TColor* pixels, int y0, int y1) { image.rows(pixels, y0, y1); },
                    { .bandRows = 10, .progress = [&](int) { return ++calls < 3; } }));
            }
            EXPECT_EQ(calls, 3);
            EXPECT_EQ(Listing(out), std::vector<std::string> {});
        }
    }
}

} // namespace
