#include "imagefile/image_writer.h"

#include "common/text.h"

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <png.h>
#include <string>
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

std::string PpmHeader(int width, int height)
{
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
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

// What the PNG callbacks share; libpng reports errors by longjmp, so nothing in here needs a
// destructor.
struct PngJob
{
    OutputFile* out;
    const TColor* pixels;
    int width, height;
    unsigned char* row;
    bool outputRefused;
    char message[160];
};

void PngWrite(png_structp png, png_bytep data, std::size_t size)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (!job->out->write(data, size)) {
        job->outputRefused = true;
        png_error(png, "output refused");
    }
}

// Without a flush callback libpng would treat the output as a C FILE.
void PngFlush(png_structp) { }

void PngError(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, message, sizeof job->message - 1);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) { }

// Only trivially destructible locals from here on: an error jumps back to the setjmp.
bool EncodePng(PngJob& job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.width),
        static_cast<png_uint_32>(job.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < job.height; ++y) {
        ToRgb(job.row, job.pixels + static_cast<std::size_t>(y) * job.width, job.width);
        png_write_row(png, job.row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

ImageFormat FormatOfFileName(const std::string& fileName)
{
    const std::string extension = std::filesystem::path(fileName).extension().string();
    if (SameIgnoringCase(extension, ".ppm"))
        return ImageFormat::Ppm;
    if (SameIgnoringCase(extension, ".bmp"))
        return ImageFormat::Bmp;
    if (SameIgnoringCase(extension, ".raw"))
        return ImageFormat::Raw;
    return ImageFormat::Png;
}

bool WriteImage(OutputFile& out, ImageFormat format, const TColor* pixels, int width, int height)
{
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    const auto rowOf = [&](int y) { return pixels + static_cast<std::size_t>(y) * width; };
    switch (format) {
    case ImageFormat::Raw:
        for (int y = 0; y < height; ++y) {
            ToLittleEndian(row.data(), rowOf(y), width);
            if (!out.write(row.data(), static_cast<std::size_t>(width) * 4))
                return false;
        }
        return true;
    case ImageFormat::Ppm: {
        const std::string header = PpmHeader(width, height);
        if (!out.write(header.data(), header.size()))
            return false;
        for (int y = 0; y < height; ++y) {
            ToRgb(row.data(), rowOf(y), width);
            if (!out.write(row.data(), static_cast<std::size_t>(width) * 3))
                return false;
        }
        return true;
    }
    case ImageFormat::Bmp: {
        const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
        const auto header = BmpHeader(width, height, rowBytes);
        if (!out.write(header.data(), header.size()))
            return false;
        row.assign(rowBytes, 0);
        for (int y = height - 1; y >= 0; --y) {
            ToBgr(row.data(), rowOf(y), width);
            if (!out.write(row.data(), rowBytes))
                return false;
        }
        return true;
    }
    case ImageFormat::Png: {
        PngJob job { &out, pixels, width, height, row.data(), false, {} };
        if (EncodePng(job))
            return true;
        if (job.outputRefused)
            return false;
        throw FileError(
            "the PNG encoder failed: " + std::string(job.message[0] ? job.message : "no memory"));
    }
    }
    return false;
}

void WriteImageFile(
    const std::string& path, ImageFormat format, const TColor* pixels, int width, int height)
{
    OutputFile out(path);
    WriteImage(out, format, pixels, width, height);
    out.commit();
}

} // namespace orvanta::imagefile
