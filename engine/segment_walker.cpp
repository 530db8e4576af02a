/*
 * Builds the per-segment tables once, in the constructor; Locate and the accessors only read them
 * afterwards.
 */
#include "engine/segment_walker.h"

namespace orvanta::detail {

SegmentWalker::SegmentWalker()
    : SegmentWalker(nullptr, 0)
{ }

SegmentWalker::SegmentWalker(const TColor* colors, int colorCount)
{
    if (colors == nullptr || colorCount <= 0) {
        static const TColor kBlack = 0;
        colors = &kBlack;
        colorCount = 1;
    }
    const int n = colorCount - 1;
    count_ = n;
    bounds_.resize(static_cast<std::size_t>(n + 1));
    // Three colors give n = 2 and the bounds 0, 0.5 and 1. One color gives n = 0, where the
    // division would yield NaN, so its single bound is set to 0 directly.
    for (int i = 0; i <= n; ++i)
        bounds_[static_cast<std::size_t>(i)] =
            n == 0 ? 0.0f : static_cast<float>(static_cast<double>(i) / n);
    const std::size_t entries = static_cast<std::size_t>(std::max(n, 1));
    widths_.assign(entries, 0.0f);
    starts_.resize(entries);
    ends_.resize(entries);
    for (std::size_t k = 0; k < entries; ++k) {
        if (n > 0)
            widths_[k] = bounds_[k + 1] - bounds_[k];
        starts_[k] = colors[k];
        ends_[k] = n == 0 ? colors[0] : colors[k + 1];
    }
}

} // namespace orvanta::detail
