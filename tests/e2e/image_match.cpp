// orvanta_image_match: compares a PNG (the clipboard's picture) with a raw TColor raster as
// orvanta-render writes it (W x H little-endian 32-bit 0x00BBGGRR values, top row first).
//
//   orvanta_image_match IMAGE.png EXPECTED.raw WIDTH HEIGHT
//
// Exit status 0 when the PNG is WIDTH x HEIGHT, opaque, and every pixel has the expected red,
// green and blue; 1 with one line per finding when it is not; 2 when a file cannot be read.
#include "tests/e2e/tool_input.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using orvanta::e2e::ReadFile;
using orvanta::e2e::ReadSide;

std::string Hex(unsigned r, unsigned g, unsigned b)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r & 0xFFu, g & 0xFFu, b & 0xFFu);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: orvanta_image_match IMAGE.png EXPECTED.raw WIDTH HEIGHT\n";
        return 2;
    }
    const std::optional<int> width = ReadSide(argv[3]);
    const std::optional<int> height = ReadSide(argv[4]);
    if (!width || !height) {
        std::cerr << "orvanta_image_match: bad size " << argv[3] << " x " << argv[4] << '\n';
        return 2;
    }
    const std::optional<std::string> png = ReadFile(argv[1]);
    const std::optional<std::string> raw = ReadFile(argv[2]);
    if (!png || !raw) {
        std::cerr << "orvanta_image_match: cannot read " << (png ? argv[2] : argv[1]) << '\n';
        return 2;
    }
    const std::size_t count = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
    if (raw->size() != count * 4) {
        std::cerr << "orvanta_image_match: " << argv[2] << " holds " << raw->size()
                  << " bytes, not the " << count * 4 << " of a " << *width << " x " << *height
                  << " raster\n";
        return 2;
    }

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png->data(), png->size())) {
        std::cout << "the image is not a readable PNG: " << image.message << '\n';
        return 1;
    }
    if (image.width != static_cast<png_uint_32>(*width)
        || image.height != static_cast<png_uint_32>(*height)) {
        std::cout << "the image is " << image.width << " x " << image.height << ", expected "
                  << *width << " x " << *height << '\n';
        png_image_free(&image);
        return 1;
    }
    // RGBA whatever the file holds: a file without alpha reads as opaque.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        std::cout << "the image is not a readable PNG: " << image.message << '\n';
        return 1;
    }

    std::size_t differing = 0;
    std::size_t firstDifference = 0;
    std::size_t translucent = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* expected = reinterpret_cast<const unsigned char*>(raw->data()) + 4 * i;
        const unsigned char* actual = rgba.data() + 4 * i;
        // TColor 0x00BBGGRR little-endian: red, green, blue, top byte.
        if (actual[0] != expected[0] || actual[1] != expected[1] || actual[2] != expected[2]) {
            if (differing++ == 0)
                firstDifference = i;
        }
        if (actual[3] != 0xFF)
            ++translucent;
    }
    if (differing != 0) {
        const std::size_t i = firstDifference;
        const unsigned char* expected = reinterpret_cast<const unsigned char*>(raw->data()) + 4 * i;
        const unsigned char* actual = rgba.data() + 4 * i;
        std::cout << differing << " of " << count << " pixels differ; the first at ("
                  << i % static_cast<std::size_t>(*width) << ", "
                  << i / static_cast<std::size_t>(*width) << ") is "
                  << Hex(actual[0], actual[1], actual[2]) << ", expected "
                  << Hex(expected[0], expected[1], expected[2]) << '\n';
    }
    if (translucent != 0)
        std::cout << translucent << " of " << count << " pixels are not opaque\n";
    return differing == 0 && translucent == 0 ? 0 : 1;
}
