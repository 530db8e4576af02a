// The styled renderer's whole rasters, pinned by checksum per direction mode: 16-bit samples of two
// blends and 8-bit pixels of three styles (nearest, and dithered through both stores). A change in
// any mode's positions, in a blend or in a store moves a checksum; the 8-bit rasters also hold
// when the render is split across threads.
#include "engine/blend.h"
#include "engine/engine.h"
#include "engine/render_kernels.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace orvanta {
namespace {

using orvanta::test::Fnv1a;
using orvanta::test::kRainbow7;
using orvanta::test::SimdLevels;

// Renders the same small raster for every parameter row and compares a hash of the result with the
// number stored in that row. A row joins the gradation's direction, cycle, reverse and offset with
// five checksums, two for 16-bit samples and three for 8-bit pixels. The test body passes the
// parameters to both renderers and repeats the 8-bit renders under another forced thread count,
// which the fixture resets afterwards.
struct StyledCase
{
    GradationDirection direction;
    float cycle;
    bool reverse;
    float offset;
    std::uint64_t srgb16, oklch16; // RenderStyledRows16
    std::uint64_t linear8, srgbDithered8, oklabDithered8; // RenderStyledGradation
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StyledCase. Without it a failing case would be shown as raw bytes; the checksums are left out
// because the failed comparison prints them.
void PrintTo(const StyledCase& row, std::ostream* os)
{
    *os << "direction " << row.direction << ", cycle " << row.cycle << ", reverse " << row.reverse
        << ", offset " << row.offset;
}

class PinnedStyledRaster : public testing::TestWithParam<StyledCase>
{
protected:
    // The test body leaves the count forced to 3, and the setting outlives the test object, so it
    // is put back to 0 here, where a failed check cannot skip it.
    void TearDown() override { detail::ForceThreadCount(0); }
};

// 97 x 61: a diagonal slope that is no whole number and odd centre rows and columns.
constexpr int kWidth = 97;
constexpr int kHeight = 61;

TEST_P(PinnedStyledRaster, HasItsChecksums)
{
    const StyledCase& c = GetParam();
    const auto render16 = [&](Blend blend) {
        // Three samples per pixel: 97 * 61 * 3 = 17751 values. The cast comes first so that the
        // product is computed in std::size_t.
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(kWidth) * kHeight * 3);
        RenderStyledRows16(samples.data(), kWidth, kHeight, 0, kHeight, kRainbow7.data(), 7,
            c.direction, c.cycle, c.reverse, c.offset, blend);
        return Fnv1a(samples);
    };
    EXPECT_EQ(render16(Blend::Srgb), c.srgb16) << "16-bit srgb";
    EXPECT_EQ(render16(Blend::Oklch), c.oklch16) << "16-bit oklch";
    const struct
    {
        RenderStyle style;
        std::uint64_t checksum;
        const char* name;
    } styles[] = { { { Blend::Linear, 8, Dither::None }, c.linear8, "linear" },
        { { Blend::Srgb, 8, Dither::Ordered }, c.srgbDithered8, "srgb dithered" },
        { { Blend::Oklab, 8, Dither::Ordered }, c.oklabDithered8, "oklab dithered" } };
    for (const auto& s : styles) {
        // Both counts are held to the same checksum, so a pixel that depended on how the work is
        // divided would fail with 3 and pass with 0.
        for (int threads : { 0, 3 }) {
            detail::ForceThreadCount(threads);
            std::vector<TColor> pixels(static_cast<std::size_t>(kWidth) * kHeight);
            RenderStyledGradation(pixels.data(), kWidth, kHeight, kRainbow7.data(), 7, c.direction,
                c.cycle, c.reverse, c.offset, s.style);
            EXPECT_EQ(Fnv1a(pixels), s.checksum) << s.name << ", threads forced: " << threads;
        }
    }
}

// One row for each of the eight directions. The values are positional: after the offset come
// srgb16, oklch16, linear8, srgbDithered8 and oklabDithered8, so two swapped checksums still
// compile and show only as failures.
INSTANTIATE_TEST_SUITE_P(Rainbow97x61, PinnedStyledRaster,
    testing::Values(
        StyledCase { Vertical, 2.5f, true, -0.25f, 0xb151ef536c37c078ull, 0xce449ad6434eb301ull,
            0x841bbe56b0c512d1ull, 0xb84cbbc824fcd60bull, 0xa5414888807fabb6ull },
        StyledCase { Horizontal, 1.0f, false, 0.0f, 0x0725f043c70850afull, 0xf9b8fb4a63b30e86ull,
            0x7cd5943328789021ull, 0x94734e2283738c39ull, 0x4da41f8ff18c797bull },
        StyledCase { DiagonalDownRight, 3.7f, false, 0.3f, 0x91aacbf6bbff711eull,
            0x4b68a99f142691b6ull, 0x5494010f998d91c9ull, 0x56528a9e7062f049ull,
            0xb7d7646ecba692f1ull },
        StyledCase { DiagonalDownLeft, 1.0f, true, 0.0f, 0xb3d507837b62b0aeull,
            0x2a1a620d498b0fbbull, 0xe9601f0ce4e4d3c7ull, 0x12af0c5ab2587b85ull,
            0xb38cb87b43349448ull },
        StyledCase { Radial, 1.5f, false, -0.6f, 0x4a7255e04c5e1c21ull, 0x2295ef71a74de432ull,
            0xb052cb80049c8c67ull, 0x24691b3c69723353ull, 0xc256a6bfaae656c0ull },
        StyledCase { SineX, 0.7f, true, 0.25f, 0xc8d07b390da00b2eull, 0xf04ba9a247258ecfull,
            0x84aaf8efbb618683ull, 0xa6a8e5ac088bd1f0ull, 0xbcd62b733fe6c26bull },
        StyledCase { SineY, 2.0f, false, 0.0f, 0x045130f06ad149b7ull, 0xc39dc282ab953803ull,
            0xd01d13684c5ebe02ull, 0x60912989d812cfc3ull, 0xa2bf4acf8a205ebaull },
        StyledCase { SineXY, 1.3f, true, -0.1f, 0x9842c88de6e4b57dull, 0x63583dd44b254e35ull,
            0x340b5fa07ff265d8ull, 0x3c0464f7eb222c28ull, 0x02ea36e5796a1dc5ull }));

} // namespace
} // namespace orvanta
