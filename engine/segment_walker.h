// Where a position lies among the segments of a color set: the segment and the fraction t within
// it, exactly as GetColorAt finds them. The designed lookup (Palette) and the blends (BlendTable)
// both walk the segments through this one class and keep beside it only what they mix per
// segment.
//
// A segment runs from its lower bound, exclusive, to its upper bound, inclusive: a position on a
// bound belongs to the segment below it, as GetColorAt's scan decides, and the position 0 to the
// first. The bounds are data: the designed set has them at i / n, but Locate takes i / n only as
// its first guess and lets the bounds themselves settle the segment.
#pragma once

#include "engine/engine.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orvanta::detail {

class SegmentWalker
{
public:
    // No segments: black everywhere.
    SegmentWalker();
    // The designed segments of a color set: n = colorCount - 1 of them, bound i at i / n computed
    // in double precision and rounded to single, as GetColorAt rounds it; segment i runs from
    // colors[i] to colors[i + 1]. One color: no segments, that color everywhere. No colors
    // (nullptr or a count below 1): black everywhere.
    SegmentWalker(const TColor* colors, int colorCount);

    // 0 when one color fills everything: Start(0) and End(0) are then that color.
    int Count() const { return count_; }
    // Whether bound i lies at i / n as above, rounded alike: the vector kernels that settle a
    // position in one step from its first guess hold only then.
    bool EvenBounds() const { return even_; }
    // Count() + 1 rising bounds from 0 to 1 (just 0 without segments).
    const float* Bounds() const { return bounds_.data(); }
    // Per segment its upper bound less its lower one; per segment its end colors. Each has at
    // least one entry.
    const float* Widths() const { return widths_.data(); }
    const TColor* Starts() const { return starts_.data(); }
    TColor Start(int segment) const { return starts_[static_cast<std::size_t>(segment)]; }
    TColor End(int segment) const { return ends_[static_cast<std::size_t>(segment)]; }

    // The segment of a position and the fraction t within it, as GetColorAt computes them: the
    // position clamped to [0, 1] (NaN to 0), t = (position - lower) / width. A segment whose
    // bounds round to the same float gives t = 0, its start; no segments give segment 0, t = 0.
    void Locate(float position, int& segment, float& t) const
    {
        const int n = count_;
        if (n == 0) {
            segment = 0;
            t = 0.0f;
            return;
        }
        if (position > 1.0f)
            position = 1.0f;
        else if (!(position >= 0.0f))
            position = 0.0f;
        // For bounds at i / n, position * n lies within one segment of the right one (the
        // rounding of the bounds and of the product moves it by far less than a segment), so at
        // most one step down or up follows; other bounds take as many steps as they need.
        int k = std::min(static_cast<int>(position * static_cast<float>(n)), n - 1);
        const float* bounds = bounds_.data();
        while (k > 0 && position <= bounds[k])
            --k;
        while (k < n - 1 && position > bounds[k + 1])
            ++k;
        segment = k;
        t = bounds[k] == bounds[k + 1]
            ? 0.0f
            : (position - bounds[k]) / widths_[static_cast<std::size_t>(k)];
    }

private:
    int count_ = 0;
    bool even_ = true;
    std::vector<float> bounds_, widths_;
    std::vector<TColor> starts_, ends_;
};

} // namespace orvanta::detail
