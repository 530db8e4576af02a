/*
 * Turns pixels into the byte order of the image files, and turns finished files back into bytes or
 * samples, so that tests can compare the two. The decoders check header fields with non-fatal
 * expectations, so a wrong field is reported and decoding goes on. Content that cannot be decoded
 * comes back as a message or an empty vector, which then also fails the caller's comparison. PNG
 * data goes through libpng, while PPM and BMP are taken apart by hand.
 */
#include "tests/support/decoded_images.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvanta::test {

namespace {

// The lowest `count` bytes of every pixel, least significant first.
std::string LowBytes(const std::vector<TColor>& pixels, int count)
{
    // With count 3, 0x563412 gives the bytes 12 34 56, which is red, green, blue; count 4 appends
    // the top byte, 00.
    std::string bytes;
    for (const TColor c : pixels) {
        for (int shift = 0; shift < 8 * count; shift += 8)
            bytes += static_cast<char>(c >> shift & 0xFF);
    }
    return bytes;
}

} // namespace

std::string AsRaw(const std::vector<TColor>& pixels)
{
    return LowBytes(pixels, 4);
}

std::string AsRgb(const std::vector<TColor>& pixels)
{
    return LowBytes(pixels, 3);
}

// The RGB bytes of a PNG, after checking that it is 8-bit RGB of the given size.
std::string DecodePng(const std::string& png, int width, int height)
{
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. The data starts at offset 16 with big-endian width and height.
    EXPECT_GE(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
    EXPECT_EQ(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), width);
    EXPECT_EQ(byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23), height);
    // Depth and color type are checked on the raw bytes because the libpng read below converts to
    // 8-bit RGB, which would hide a file stored in another form.
    EXPECT_EQ(byte(24), 8) << "bit depth";
    EXPECT_EQ(byte(25), 2) << "color type RGB";

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return "unreadable PNG: " + std::string(image.message);
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from the format. The row
    // stride of 0 passed below means rows packed without gaps.
    image.format = PNG_FORMAT_RGB;
    std::string rgb(PNG_IMAGE_SIZE(image), '\0');
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return "unreadable PNG: " + std::string(image.message);
    return rgb;
}

std::string DecodePpm(const std::string& ppm, int width, int height)
{
    const std::string header =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    // The min keeps substr from throwing when the file is shorter than the header; the result is
    // then empty.
    return ppm.substr(std::min(header.size(), ppm.size()));
}

// The RGB bytes of an uncompressed 24-bit BMP, after checking its headers; rows are stored bottom
// first and padded to 4 bytes.
std::string DecodeBmp(const std::string& bmp, int width, int height)
{
    // Reads a little-endian number by starting at its highest byte: 28 00 00 00 gives 40.
    const auto word = [&](std::size_t i, int bytes) {
        std::uint32_t value = 0;
        for (int b = bytes - 1; b >= 0; --b)
            value = value << 8 | static_cast<unsigned char>(bmp[i + static_cast<std::size_t>(b)]);
        return value;
    };
    // Rounds up to a multiple of 4: a width of 3 takes 9 bytes and is stored as 12, while a width
    // of 40 takes exactly 120.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // Returns early because the indexing below relies on this exact size; 54 is the 14-byte file
    // header plus the 40-byte info header.
    if (bmp.size() != 54 + rowBytes * static_cast<std::size_t>(height) || bmp.substr(0, 2) != "BM")
        return "not a BMP of that size";
    EXPECT_EQ(word(2, 4), bmp.size());
    EXPECT_EQ(word(10, 4), 54u) << "pixel offset";
    EXPECT_EQ(word(14, 4), 40u) << "info header size";
    EXPECT_EQ(word(18, 4), static_cast<std::uint32_t>(width));
    EXPECT_EQ(word(22, 4), static_cast<std::uint32_t>(height));
    EXPECT_EQ(word(28, 2), 24u) << "bits per pixel";
    EXPECT_EQ(word(30, 4), 0u) << "compression";
    std::string rgb;
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t row = 54 + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            // Stored as blue, green, red, so the three bytes are taken in reverse.
            rgb += { bmp[at + 2], bmp[at + 1], bmp[at] };
        }
        EXPECT_EQ(bmp.substr(row + static_cast<std::size_t>(width) * 3,
                      rowBytes - static_cast<std::size_t>(width) * 3),
            std::string(rowBytes - static_cast<std::size_t>(width) * 3, '\0'))
            << "row padding";
    }
    return rgb;
}

// Read with libpng's own row reader, which hands 16-bit samples over as stored (big-endian).
std::vector<std::uint16_t> DecodePng16(const std::string& png, int width, int height)
{
    // Read position over the caller's bytes, which are referenced and not copied.
    struct Source
    {
        const std::string& bytes;
        std::size_t at = 0;
    } source { png };
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    std::vector<std::uint16_t> samples;
    std::vector<unsigned char> row;
    // libpng reports an error by jumping back here, so the reader is freed in this branch. Both
    // vectors are constructed before this point, so returning from here still destroys them.
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        ADD_FAILURE() << "unreadable PNG";
        return {};
    }
    png_set_read_fn(reader, &source, [](png_structp p, png_bytep data, png_size_t length) {
        auto& s = *static_cast<Source*>(png_get_io_ptr(p));
        // libpng expects exactly `length` bytes. png_error does not return, so the copy below
        // cannot run past the end.
        if (s.at + length > s.bytes.size())
            png_error(p, "truncated");
        std::memcpy(data, s.bytes.data() + s.at, length);
        s.at += length;
    });
    png_read_info(reader, info);
    EXPECT_EQ(png_get_image_width(reader, info), static_cast<png_uint_32>(width));
    EXPECT_EQ(png_get_image_height(reader, info), static_cast<png_uint_32>(height));
    EXPECT_EQ(png_get_bit_depth(reader, info), 16) << "bit depth";
    EXPECT_EQ(png_get_color_type(reader, info), PNG_COLOR_TYPE_RGB);
    // The row size is known only after png_read_info; 16-bit RGB takes 6 bytes per pixel, so 40
    // pixels need 240.
    row.resize(png_get_rowbytes(reader, info));
    for (int y = 0; y < height; ++y) {
        png_read_row(reader, row.data(), nullptr);
        for (std::size_t i = 0; i + 1 < row.size(); i += 2)
            samples.push_back(static_cast<std::uint16_t>(row[i] << 8 | row[i + 1]));
    }
    // Reads on to the end of the file, so data cut off after the last row is also noticed.
    png_read_end(reader, nullptr);
    png_destroy_read_struct(&reader, &info, nullptr);
    return samples;
}

std::vector<std::uint16_t> DecodePpm16(const std::string& ppm, int width, int height)
{
    const std::string header =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n65535\n";
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    EXPECT_EQ(ppm.size(), header.size() + static_cast<std::size_t>(width) * height * 6);
    std::vector<std::uint16_t> samples;
    // Each pair is big-endian: 12 FF becomes 0x12FF. The casts matter where char is signed, since
    // FF would otherwise widen to -1 and turn the result into 0xFFFF. A single leftover byte is
    // skipped.
    for (std::size_t i = header.size(); i + 1 < ppm.size(); i += 2)
        samples.push_back(static_cast<std::uint16_t>(
            static_cast<unsigned char>(ppm[i]) << 8 | static_cast<unsigned char>(ppm[i + 1])));
    return samples;
}

} // namespace orvanta::test
