// The renderer's arithmetic written out once per pixel, exactly in the order the design gives
// it, with no precomputation and no shortcut. Tests compare the production renderer with it
// bit for bit; the benchmark uses it as the straightforward implementation to beat.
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
