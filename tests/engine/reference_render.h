// The renderer's arithmetic written out once per pixel, with no precomputation and no shortcut:
// base position, then repeat, reverse and offset, then sine bending, each step a double operation
// in that order, narrowed to float only for GetColorAt. The order and the exact form matter
// because every step rounds: an algebraically equal form (the diagonal position as
// (X * W + Y * H) / (W^2 + H^2), a product regrouped) lands on the other side of a wrap or a
// segment bound for some pixels. Tests compare the production renderer with it bit for bit; the
// benchmark uses it as the straightforward implementation to beat.
#pragma once

#include "engine/engine.h"

namespace orvanta::reference {

// Repeat, reverse and offset applied to a base position.
double Shape(double p, float cycle, bool reverse, float offset);

// The position of pixel (x, y) of a W x H raster before it is narrowed for GetColorAt: base
// position, shaping, sine bending.
double Position(int x, int y, int W, int H, GradationDirection direction, float cycle, bool reverse,
    float offset);

// Every pixel: GetColorAt(colors, colorCount - 1, float(Position(...))).
void Render(TColor* pixels, int width, int height, const TColor* colors, int colorCount,
    GradationDirection direction, float cycle, bool reverse, float offset);

} // namespace orvanta::reference
