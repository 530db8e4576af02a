#include "imagefile/image_writer.h"

#include "common/text.h"

#include "imagefile/band_pipeline.h"
#include "imagefile/png_encoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::imagefile {

namespace {

void ToRgb(unsigned char* row, const TColor* pixels, int width)
{
    for (int x = 0; x < width; ++x) {
        const TColor c = pixels[x];
        *row++ = static_cast<unsigned char>(c & 0xFF);
        *row++ = static_cast<unsigned char>(c >> 8 & 0xFF);
        *row++ = static_cast<unsigned char>(c >> 16 & 0xFF);
    }
}

void ToLittleEndian(unsigned char* row, const TColor* pixels, int width)
{
    for (int x = 0; x < width; ++x) {
        const TColor c = pixels[x];
        for (int shift = 0; shift < 32; shift += 8)
            *row++ = static_cast<unsigned char>(c >> shift & 0xFF);
    }
}

std::string PpmHeader(int width, int height, int bitDepth)
{
    return "P6\n" + std::to_string(width) + " " + std::to_string(height)
        + (bitDepth == 16 ? "\n65535\n" : "\n255\n");
}

// 16-bit samples, red, green, blue per pixel, each most significant byte first, as both PNG and
// PPM store them.
void ToBigEndian(unsigned char* out, const std::uint16_t* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = static_cast<unsigned char>(samples[i] >> 8);
        out[2 * i + 1] = static_cast<unsigned char>(samples[i] & 0xFF);
    }
}

// Blue, green, red: the byte order of a 24-bit bitmap row.
void ToBgr(unsigned char* row, const TColor* pixels, int width)
{
    for (int x = 0; x < width; ++x) {
        const TColor c = pixels[x];
        *row++ = static_cast<unsigned char>(c >> 16 & 0xFF);
        *row++ = static_cast<unsigned char>(c >> 8 & 0xFF);
        *row++ = static_cast<unsigned char>(c & 0xFF);
    }
}

void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i) & 0xFF);
}

// A bitmap row: blue, green, red per pixel, padded to whole 4-byte words.
std::size_t BmpRowBytes(int width)
{
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t { 3 };
}

// The file header and a BITMAPINFOHEADER for an uncompressed 24-bit bitmap whose rows are padded
// to whole 4-byte words. 16384 x 16384 pixels take 805,306,368 bytes, well inside 32 bits.
std::array<unsigned char, 54> BmpHeader(int width, int height, std::uint32_t rowBytes)
{
    constexpr std::uint32_t kHeaderBytes = 14 + 40;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::array<unsigned char, 54> h {};
    h[0] = 'B';
    h[1] = 'M';
    PutLittleEndian(&h[2], kHeaderBytes + imageBytes, 4);
    PutLittleEndian(&h[10], kHeaderBytes, 4);
    PutLittleEndian(&h[14], 40, 4);
    PutLittleEndian(&h[18], static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(&h[22], static_cast<std::uint32_t>(height), 4); // positive: bottom row first
    PutLittleEndian(&h[26], 1, 2); // planes
    PutLittleEndian(&h[28], 24, 2); // bits per pixel
    PutLittleEndian(&h[34], imageBytes, 4);
    PutLittleEndian(&h[38], 2835, 4); // 72 dots per inch, as pixels per metre
    PutLittleEndian(&h[42], 2835, 4);
    return h;
}

// Bands of about this many bytes of pixels, so a band fits the caches and a few of them in
// flight stay small next to the image.
constexpr std::size_t kBandBytes = std::size_t { 1 } << 20;

// What one worker keeps from band to band.
struct Scratch
{
    std::vector<TColor> pixels;
    std::vector<std::uint16_t> samples;
    std::vector<unsigned char> rgb;
    std::unique_ptr<PngBandCompressor> png;
};

// Encodes one band of a PNG: its rows and the row above them, which the filters see as "up".
void EncodePngBand(Scratch& s, const RowSource& rows, int width, int y0, int y1, int level,
    BandRows kind, bool last, EncodedBand& into)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const int first = y0 > 0 ? y0 - 1 : y0;
    const std::size_t count = static_cast<std::size_t>(y1 - first);
    s.pixels.resize(count * w);
    rows(s.pixels.data(), first, y1);
    s.rgb.resize(count * w * 3);
    for (std::size_t r = 0; r < count; ++r)
        ToRgb(s.rgb.data() + r * w * 3, s.pixels.data() + r * w, width);
    if (!s.png)
        s.png = std::make_unique<PngBandCompressor>(level, kind);
    const unsigned char* above = first < y0 ? s.rgb.data() : nullptr;
    s.png->compress(above, s.rgb.data() + static_cast<std::size_t>(y0 - first) * w * 3, w * 3,
        y1 - y0, last, into);
}

// Encodes one band of the uncompressed formats; a bitmap's band is stored bottom row first.
void EncodePlainBand(Scratch& s, const RowSource& rows, ImageFormat format, int width, int y0,
    int y1, EncodedBand& into)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t count = static_cast<std::size_t>(y1 - y0);
    s.pixels.resize(count * w);
    rows(s.pixels.data(), y0, y1);
    const auto rowOf = [&](std::size_t r) { return s.pixels.data() + r * w; };
    switch (format) {
    case ImageFormat::Raw:
        into.bytes.resize(count * w * 4);
        for (std::size_t r = 0; r < count; ++r)
            ToLittleEndian(into.bytes.data() + r * w * 4, rowOf(r), width);
        return;
    case ImageFormat::Ppm:
        into.bytes.resize(count * w * 3);
        for (std::size_t r = 0; r < count; ++r)
            ToRgb(into.bytes.data() + r * w * 3, rowOf(r), width);
        return;
    case ImageFormat::Bmp: {
        const std::size_t rowBytes = BmpRowBytes(width);
        into.bytes.assign(count * rowBytes, 0);
        for (std::size_t r = 0; r < count; ++r)
            ToBgr(into.bytes.data() + r * rowBytes, rowOf(count - 1 - r), width);
        return;
    }
    case ImageFormat::Png:
        break;
    }
}

// Encodes one band of a 16-bit PNG, as EncodePngBand.
void EncodePngBand16(Scratch& s, const RowSource16& rows, int width, int y0, int y1, int level,
    bool last, EncodedBand& into)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const int first = y0 > 0 ? y0 - 1 : y0;
    const std::size_t count = static_cast<std::size_t>(y1 - first);
    s.samples.resize(count * w * 3);
    rows(s.samples.data(), first, y1);
    s.rgb.resize(count * w * 6);
    ToBigEndian(s.rgb.data(), s.samples.data(), s.samples.size());
    if (!s.png)
        s.png = std::make_unique<PngBandCompressor>(level, BandRows::Rgb16);
    const unsigned char* above = first < y0 ? s.rgb.data() : nullptr;
    s.png->compress(above, s.rgb.data() + static_cast<std::size_t>(y0 - first) * w * 6, w * 6,
        y1 - y0, last, into);
}

void EncodePpmBand16(
    Scratch& s, const RowSource16& rows, int width, int y0, int y1, EncodedBand& into)
{
    const std::size_t count = static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(width);
    s.samples.resize(count * 3);
    rows(s.samples.data(), y0, y1);
    into.bytes.resize(count * 6);
    ToBigEndian(into.bytes.data(), s.samples.data(), s.samples.size());
}

bool WriteHead(
    OutputFile& out, PngStreamWriter& png, ImageFormat format, int width, int height, int bitDepth)
{
    switch (format) {
    case ImageFormat::Raw:
        return true;
    case ImageFormat::Ppm: {
        const std::string header = PpmHeader(width, height, bitDepth);
        return out.write(header.data(), header.size());
    }
    case ImageFormat::Bmp: {
        const auto header =
            BmpHeader(width, height, static_cast<std::uint32_t>(BmpRowBytes(width)));
        return out.write(header.data(), header.size());
    }
    case ImageFormat::Png:
        return png.head(width, height, bitDepth);
    }
    return false;
}

// The PNG level of rows of `bitDepth` bits written with `settings`.
int PngLevel(const EncodeSettings& settings, int bitDepth)
{
    return settings.pngLevel.value_or(
        bitDepth == 16 || settings.dithered ? kNoisyPngLevel : kDefaultPngLevel);
}

// What WriteImageRows and WriteImageRows16 share: bands of rows encoded on worker threads
// (encodeRange(scratch, y0, y1, last, into)), written in order.
template<typename EncodeRange>
bool WriteBands(OutputFile& out, ImageFormat format, int width, int height, int bitDepth,
    std::size_t pixelBytes, const EncodeSettings& settings, const EncodeRange& encodeRange)
{
    if (width < 1 || height < 1)
        throw FileError("an image needs at least one pixel each way, not " + std::to_string(width)
            + " x " + std::to_string(height));
    const int bandRows = settings.bandRows > 0
        ? std::min(settings.bandRows, height)
        : static_cast<int>(
            std::clamp<std::size_t>(kBandBytes / (static_cast<std::size_t>(width) * pixelBytes), 1,
                static_cast<std::size_t>(height)));
    const int bands = (height - 1) / bandRows + 1;
    const bool png = format == ImageFormat::Png;
    const bool bottomUp = format == ImageFormat::Bmp;
    const auto rangeOf = [&](int band) {
        const int y0 = bottomUp ? std::max(0, height - (band + 1) * bandRows) : band * bandRows;
        const int y1 = bottomUp ? height - band * bandRows : std::min(height, y0 + bandRows);
        return std::pair { y0, y1 };
    };

    PngStreamWriter pngWriter(out, PngLevel(settings, bitDepth));
    if (!WriteHead(out, pngWriter, format, width, height, bitDepth))
        return false;
    const int workers = BandWorkers(bands);
    std::vector<Scratch> scratch(static_cast<std::size_t>(workers));
    const auto encodeWith = [&](Scratch& s, int band, EncodedBand& into) {
        const auto [y0, y1] = rangeOf(band);
        encodeRange(s, y0, y1, band == bands - 1, into);
    };
    // With repeated rows, a band's bytes depend only on its height and, in a PNG, on whether a row
    // lies above it (the first band filters against nothing) and whether it ends the stream. So
    // every full band after the first (a PNG's: also before the last) is the model band over
    // again: the model is encoded once, before the others, and handed to them.
    const int model = png ? 1 : 0;
    const auto likeModel = [&](int band) {
        const auto [y0, y1] = rangeOf(band);
        return settings.repeatedRows && band >= model && !(png && band == bands - 1)
            && y1 - y0 == bandRows;
    };
    EncodedBand modelBand;
    const bool shareModel = likeModel(model) && model + 1 < bands && likeModel(model + 1);
    const auto encode = [&](int worker, int band, EncodedBand& into) {
        if (shareModel && likeModel(band))
            into = modelBand;
        else
            encodeWith(scratch[static_cast<std::size_t>(worker)], band, into);
    };
    int rowsWritten = 0;
    const auto write = [&](int band, const EncodedBand& encoded) {
        const bool written = png ? pngWriter.band(encoded, band == 0, band == bands - 1)
                                 : out.write(encoded.bytes.data(), encoded.bytes.size());
        if (!written || !settings.progress)
            return written;
        const auto [y0, y1] = rangeOf(band);
        rowsWritten += y1 - y0;
        return settings.progress(rowsWritten);
    };
    try {
        if (shareModel)
            encodeWith(scratch[0], model, modelBand);
        if (!RunBands(bands, workers, encode, write))
            return false;
    } catch (const std::bad_alloc&) {
        throw FileError("not enough memory to encode a " + std::to_string(width) + " x "
                + std::to_string(height) + " image",
            { {}, ENOMEM });
    }
    return !png || pngWriter.tail();
}

} // namespace

std::optional<ImageFormat> FormatNamed(std::string_view name)
{
    for (const auto& [named, format] :
        { std::pair { "png", ImageFormat::Png }, std::pair { "ppm", ImageFormat::Ppm },
            std::pair { "bmp", ImageFormat::Bmp }, std::pair { "raw", ImageFormat::Raw } }) {
        if (SameIgnoringCase(name, named))
            return format;
    }
    return std::nullopt;
}

std::optional<ImageFormat> FormatOfFileName(const std::string& fileName)
{
    const std::string extension = std::filesystem::path(fileName).extension().string();
    if (extension.empty())
        return std::nullopt;
    return FormatNamed(std::string_view(extension).substr(1));
}

bool WriteImageRows(OutputFile& out, ImageFormat format, int width, int height,
    const RowSource& rows, const EncodeSettings& settings)
{
    return WriteBands(out, format, width, height, 8, sizeof(TColor), settings,
        [&](Scratch& s, int y0, int y1, bool last, EncodedBand& into) {
            if (format == ImageFormat::Png)
                EncodePngBand(s, rows, width, y0, y1, PngLevel(settings, 8),
                    settings.dithered ? BandRows::Dithered : BandRows::Gradation, last, into);
            else
                EncodePlainBand(s, rows, format, width, y0, y1, into);
        });
}

bool TakesDepth16(ImageFormat format)
{
    return format == ImageFormat::Png || format == ImageFormat::Ppm;
}

bool WriteImageRows16(OutputFile& out, ImageFormat format, int width, int height,
    const RowSource16& rows, const EncodeSettings& settings)
{
    if (!TakesDepth16(format))
        throw FileError("16 bits per channel are written as PNG or PPM only");
    // Bands of about as many bytes as 8-bit ones: 8 bytes a pixel counted (6 of samples, 6 more
    // of bytes, less the TColor's 4).
    return WriteBands(out, format, width, height, 16, 8, settings,
        [&](Scratch& s, int y0, int y1, bool last, EncodedBand& into) {
            if (format == ImageFormat::Png)
                EncodePngBand16(s, rows, width, y0, y1, PngLevel(settings, 16), last, into);
            else
                EncodePpmBand16(s, rows, width, y0, y1, into);
        });
}

bool WriteImage(OutputFile& out, ImageFormat format, const TColor* pixels, int width, int height,
    const EncodeSettings& settings)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const auto rows = [&](TColor* into, int y0, int y1) {
        std::copy(pixels + static_cast<std::size_t>(y0) * w,
            pixels + static_cast<std::size_t>(y1) * w, into);
    };
    return WriteImageRows(out, format, width, height, rows, settings);
}

void WriteImageFile(const std::string& path, ImageFormat format, const TColor* pixels, int width,
    int height, const filereplace::ReplaceOptions& options, const EncodeSettings& settings)
{
    OutputFile out(path, options);
    WriteImage(out, format, pixels, width, height, settings);
    out.commit();
}

} // namespace orvanta::imagefile
