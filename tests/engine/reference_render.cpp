/*
 * Render asks Position for a value per pixel and looks up its color. Position derives a base value
 * from the direction, then passes it through Shape and, in the sine modes, Bend. Nothing carries
 * over between pixels, so each can be computed alone.
 */
#include "reference_render.h"

#include <cmath>
#include <cstddef>

namespace orvanta::reference {

namespace {

constexpr double kPi = 3.141592653589793;

// Starts at 0.5, falls to 0 at p = 0.25 and peaks at 1 at p = 0.75.
double Bend(double p)
{
    return 1.0 - (std::sin(p * 2.0 * kPi) * 0.5 + 0.5);
}

} // namespace

double Shape(double p, float cycle, bool reverse, float offset)
{
    if (cycle != 1.0f) {
        p = cycle * p;
        // Strictly greater, so exactly 1.0 stays at the end of the gradient, while 2.0 wraps to 0.
        if (p > 1.0)
            p = std::fmod(p, 1.0);
    }
    if (reverse)
        p = 1.0 - p;
    if (offset != 0.0f) {
        p = offset + p;
        // Adds one turn only: -0.25 becomes 0.75, but -6.75 becomes -5.75 and stays negative.
        if (p < 0.0)
            p = 1.0 + p;
        else if (p > 1.0)
            p = std::fmod(p, 1.0);
    }
    return p;
}

double Position(int x, int y, int W, int H, GradationDirection direction, float cycle, bool reverse,
    float offset)
{
    const int cx = W / 2;
    const int cy = H / 2;
    const double diag = std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H);
    double p = 0.0;
    double q = 0.0;
    // An unlisted direction leaves p at 0, which is still shaped.
    switch (direction) {
    case Vertical:
    case SineY:
        p = static_cast<double>(y) / H;
        break;
    case Horizontal:
    case SineX:
        p = static_cast<double>(x) / W;
        break;
    case DiagonalDownRight:
    case DiagonalDownLeft: {
        const double X = direction == DiagonalDownRight ? x : W - x;
        const double Y = y;
        // Drops a perpendicular from the pixel onto the diagonal; (Xc, Yc) is its foot. For 200 x
        // 100 and X = 199, Y = 0, the foot is (159.2, 79.6), giving about 0.796.
        const double m1 = static_cast<double>(H) / W;
        const double m2 = -(1.0 / m1);
        const double n2 = Y - m2 * X;
        const double Xc = -n2 / (m2 - m1);
        const double Yc = m1 * Xc;
        p = std::sqrt(Xc * Xc + Yc * Yc) / diag;
        break;
    }
    case Radial: {
        const double dx = x - cx;
        const double dy = y - cy;
        p = std::sqrt(dx * dx + dy * dy) / (diag * 0.5);
        break;
    }
    case SineXY:
        p = static_cast<double>(y) / H;
        q = static_cast<double>(x) / W;
        break;
    }
    p = Shape(p, cycle, reverse, offset);
    if (direction == SineX || direction == SineY) {
        p = Bend(p);
    } else if (direction == SineXY) {
        const double a = Bend(p);
        // Each axis is shaped and bent before averaging.
        const double b = Bend(Shape(q, cycle, reverse, offset));
        p = (a + b) * 0.5;
    }
    return p;
}

void Render(TColor* pixels, int width, int height, const TColor* colors, int colorCount,
    GradationDirection direction, float cycle, bool reverse, float offset)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double p = Position(x, y, width, height, direction, cycle, reverse, offset);
            // Widening y first keeps the index from overflowing int.
            pixels[static_cast<std::size_t>(y) * width + x] =
                GetColorAt(colors, colorCount - 1, static_cast<float>(p));
        }
    }
}

} // namespace orvanta::reference
