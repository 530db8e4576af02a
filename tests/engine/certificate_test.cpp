// The bounds the certified kernels rest on, measured: the fast diagonal position and the fast sine
// stay within the distances their analyses prove, over arguments chosen to be hard for them. The
// kernels' reaches are many times these distances, so a bound that failed here would be a fault of
// the analysis long before a pixel moved; the rasters themselves are compared in renderer_test.
#include "engine/render_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace orvanta {
namespace {

constexpr double kUnit = 0x1p-53; // the relative rounding error of one double operation

// |m / (W^2 + H^2) - the step-by-step steps| <= 17 units over whole rasters of every shape: square
// and nearly so, very wide and very tall, sides with common factors and without.
TEST(DiagonalPosition, StaysWithinItsProvenDistanceOfTheStepByStepSteps)
{
    std::mt19937 rng(11);
    std::vector<std::pair<int, int>> sizes = { { 1000, 999 }, { 999, 1000 }, { 2, 3 }, { 3, 2 },
        { 765, 510 }, { 300, 400 }, { 400, 300 }, { 16384, 3 }, { 3, 16384 }, { 16384, 16383 },
        { 12345, 17 }, { 1, 7 }, { 7, 1 } };
    for (int i = 0; i < 40; ++i)
        sizes.emplace_back(1 + static_cast<int>(rng() % 5000), 1 + static_cast<int>(rng() % 5000));
    double worst = 0.0;
    for (const auto& [w, h] : sizes) {
        const detail::DiagonalFrame frame(w, h);
        // Every row of small rasters, a spread of rows of large ones; both directions.
        const int rowStep = std::max(1, h / 64);
        for (const bool downLeft : { false, true }) {
            for (int y = 0; y < h; y += rowStep) {
                const detail::DiagonalRow row(frame, w, h, y, downLeft);
                for (int x = 0; x < w; ++x) {
                    const double stepByStep =
                        frame.Position(row.Y - frame.m2 * (row.X0 + x * row.dX));
                    const double fast = (row.m0 + x * row.dm) * row.invD;
                    worst = std::max(worst, std::fabs(fast - stepByStep));
                }
            }
        }
    }
    EXPECT_LE(worst, 17 * kUnit) << "largest distance " << worst / kUnit << " units";
}

// |FastSine(v) - sin(v)| <= 33 units: at most 17 of its own and 16 allowed for the library's sine,
// for the arguments the sine modes make (2 pi p for shaped p = i / n), random arguments up to
// 2^20, and arguments next to the quadrant changes at multiples of pi / 4.
TEST(FastSine, StaysWithinItsProvenDistanceOfTheLibrarySine)
{
    std::vector<double> arguments;
    for (const int n : { 7, 297, 999, 1000, 16384 })
        for (const double cycle : { 1.0, 3.7, -2.5, 100.0, 12345.6 })
            for (int i = 0; i <= n; ++i) {
                const double p = cycle * (static_cast<double>(i) / n);
                arguments.push_back(p * 2.0 * detail::kPi);
                arguments.push_back((p - std::trunc(p)) * 2.0 * detail::kPi);
            }
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> anywhere(-0x1p20, 0x1p20);
    for (int i = 0; i < 200000; ++i)
        arguments.push_back(anywhere(rng));
    for (int k = -4000; k <= 4000; ++k) {
        double v = k * (detail::kPi / 4);
        for (int step = 0; step < 4; ++step) {
            arguments.push_back(v);
            arguments.push_back(-v);
            v = std::nextafter(v, 1e300);
        }
    }
    for (const double tiny : { 0.0, -0.0, 1e-300, 1e-20, 1e-8, -1e-5 })
        arguments.push_back(tiny);
    double worst = 0.0;
    for (const double v : arguments)
        worst = std::max(worst, std::fabs(detail::FastSine(v) - std::sin(v)));
    EXPECT_LE(worst, 33 * kUnit) << "largest distance " << worst / kUnit << " units";

    // Beyond its range it gives NaN, which no certificate accepts.
    for (const double v : { 0x1p20 * 1.0000001, -0x1p21, 1e300,
             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
        EXPECT_TRUE(std::isnan(detail::FastSine(v))) << v;
}

} // namespace
} // namespace orvanta
