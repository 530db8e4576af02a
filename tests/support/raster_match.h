// Comparing pictures pixel by pixel, with a failure that says what broke: how many pixels
// differ, and the first of them (where it is, what it holds, what was expected), not "false" or a
// million values. Use as EXPECT_TRUE(SameRaster(actual, expected, width)) << what was compared.
#pragma once

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string_view>
#include <vector>

namespace orvanta::test {

namespace detail {

// `size` pixels, of which `pixel(i, false)` gives the i-th as a number and `pixel(i, true)` the
// one expected there.
template<class Pixel>
::testing::AssertionResult SamePixels(
    std::size_t size, std::size_t expectedSize, int width, const Pixel& pixel)
{
    if (size != expectedSize) {
        return ::testing::AssertionFailure()
            << size << " pixels where " << expectedSize << " were expected";
    }
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (pixel(i, false) != pixel(i, true) && differing++ == 0)
            first = i;
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : size;
    return ::testing::AssertionFailure()
        << differing << " of " << size << " pixels differ; the first, at (" << first % w << ", "
        << first / w << "), is " << std::hex << pixel(first, false) << ", expected "
        << pixel(first, true);
}

} // namespace detail

// Rasters of TColor values, `width` pixels a row.
inline ::testing::AssertionResult SameRaster(
    const std::vector<TColor>& actual, const std::vector<TColor>& expected, int width)
{
    return detail::SamePixels(actual.size(), expected.size(), width,
        [&](std::size_t i, bool wanted) { return wanted ? expected[i] : actual[i]; });
}

// Pixels as files hold them, `bytesPerPixel` bytes each (3 for RGB, 4 for raw TColor values),
// `width` pixels a row; a pixel is shown as its bytes, first byte first.
inline ::testing::AssertionResult SameRaster(
    std::string_view actual, std::string_view expected, int width, int bytesPerPixel)
{
    const std::size_t n = static_cast<std::size_t>(bytesPerPixel);
    if (actual.size() % n != 0 || expected.size() % n != 0) {
        return ::testing::AssertionFailure()
            << actual.size() << " bytes where " << expected.size() << " were expected";
    }
    const auto pixel = [&](std::size_t i, bool wanted) {
        const std::string_view bytes = wanted ? expected : actual;
        std::uint64_t value = 0;
        for (std::size_t b = 0; b < n; ++b)
            value = value << 8 | static_cast<unsigned char>(bytes[i * n + b]);
        return value;
    };
    return detail::SamePixels(actual.size() / n, expected.size() / n, width, pixel);
}

} // namespace orvanta::test
