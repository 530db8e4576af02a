// orvanta_screen_find: where a picture shows on the X screen, and the screen as a PNG, for the
// checks that drive Orvanta inside a nested Wayland compositor: its windows are the compositor's
// drawing, invisible to X11 tools, so the program is found by its pixels.
//
//   orvanta_screen_find PICTURE.raw WIDTH HEIGHT
//       prints "X Y", the screen position of the top-left pixel of the first place that shows
//       the WIDTH x HEIGHT raster (TColor values as orvanta-render writes them) exactly
//   orvanta_screen_find --save SCREEN.png
//       writes the whole screen as a PNG
//
// The screen is that of $DISPLAY. Exit status 0 when found or written, 1 when the picture is not
// on the screen, 2 when the screen or a file cannot be read or written.
#include "tests/e2e/tool_input.h"

#include <png.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The screen's pixels as 0xRRGGBB, top row first.
struct Screen
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(x)];
    }
};

template<class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A mask's lowest set bit, so that (pixel & mask) >> shift is the channel's value.
int Shift(std::uint32_t mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::optional<Screen> ReadScreen()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::cerr << "orvanta_screen_find: cannot connect to the X server\n";
        xcb_disconnect(connection);
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* root = screens.data;

    const xcb_visualtype_t* visual = nullptr;
    for (auto depths = xcb_screen_allowed_depths_iterator(root); depths.rem && !visual;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == root->root_visual) {
                visual = visuals.data;
                break;
            }
        }
    }
    int bitsPerPixel = 0;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == root->root_depth)
            bitsPerPixel = formats.data->bits_per_pixel;
    }
    Screen screen;
    screen.width = root->width_in_pixels;
    screen.height = root->height_in_pixels;
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, 0, 0,
                static_cast<std::uint16_t>(screen.width), static_cast<std::uint16_t>(screen.height),
                ~0u),
            nullptr),
        &std::free);
    const bool usable = image && visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
        && bitsPerPixel == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST
        && xcb_get_image_data_length(image.get())
            >= 4 * static_cast<int>(screen.width) * static_cast<int>(screen.height);
    if (!usable) {
        std::cerr << "orvanta_screen_find: cannot read the screen as 32-bit true color\n";
        xcb_disconnect(connection);
        return std::nullopt;
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const int red = Shift(visual->red_mask), green = Shift(visual->green_mask),
              blue = Shift(visual->blue_mask);
    screen.pixels.resize(static_cast<std::size_t>(screen.width) * screen.height);
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        std::uint32_t value;
        std::memcpy(&value, data + 4 * i, 4); // little-endian, as the server said
        screen.pixels[i] = ((value & visual->red_mask) >> red & 0xFFu) << 16
            | ((value & visual->green_mask) >> green & 0xFFu) << 8
            | ((value & visual->blue_mask) >> blue & 0xFFu);
    }
    xcb_disconnect(connection);
    return screen;
}

bool SavePng(const Screen& screen, const char* path)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(screen.pixels.size() * 3);
    for (const std::uint32_t p : screen.pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(screen.width);
    image.height = static_cast<png_uint_32>(screen.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
}

// The raster as 0xRRGGBB (TColor 0x00BBGGRR, little-endian, top row first).
std::optional<std::vector<std::uint32_t>> ReadRaster(const char* path, int width, int height)
{
    const std::optional<std::string> bytes = orvanta::e2e::ReadFile(path);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!bytes || bytes->size() != 4 * count)
        return std::nullopt;
    std::vector<std::uint32_t> raster(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* c = reinterpret_cast<const unsigned char*>(bytes->data()) + 4 * i;
        raster[i] = std::uint32_t { c[0] } << 16 | std::uint32_t { c[1] } << 8 | c[2];
    }
    return raster;
}

bool ShowsAt(const Screen& screen, const std::vector<std::uint32_t>& raster, int width, int height,
    int left, int top)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (screen.at(left + x, top + y)
                != raster[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                    + static_cast<std::size_t>(x)])
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0) {
        const std::optional<Screen> screen = ReadScreen();
        if (!screen)
            return 2;
        if (!SavePng(*screen, argv[2])) {
            std::cerr << "orvanta_screen_find: cannot write " << argv[2] << '\n';
            return 2;
        }
        return 0;
    }
    if (argc != 4) {
        std::cerr << "usage: orvanta_screen_find PICTURE.raw WIDTH HEIGHT\n"
                     "       orvanta_screen_find --save SCREEN.png\n";
        return 2;
    }
    const std::optional<int> width = orvanta::e2e::ReadSide(argv[2]);
    const std::optional<int> height = orvanta::e2e::ReadSide(argv[3]);
    const std::optional<std::vector<std::uint32_t>> raster =
        width && height ? ReadRaster(argv[1], *width, *height) : std::nullopt;
    if (!raster) {
        std::cerr << "orvanta_screen_find: cannot read a " << argv[2] << " x " << argv[3]
                  << " raster from " << argv[1] << '\n';
        return 2;
    }
    const std::optional<Screen> screen = ReadScreen();
    if (!screen)
        return 2;
    const int w = *width, h = *height;
    const std::uint32_t first = raster->front(), last = raster->back();
    for (int top = 0; top + h <= screen->height; ++top) {
        for (int left = 0; left + w <= screen->width; ++left) {
            if (screen->at(left, top) == first && screen->at(left + w - 1, top + h - 1) == last
                && ShowsAt(*screen, *raster, w, h, left, top)) {
                std::cout << left << ' ' << top << '\n';
                return 0;
            }
        }
    }
    return 1;
}
