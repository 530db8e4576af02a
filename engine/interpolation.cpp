/*
 * Maps a position on an evenly divided gradation to a color: GetColorAt finds the segment that
 * holds it, and BlendColor mixes that segment's end colors channel by channel.
 */
#include "engine/engine.h"

#include <cstdlib>

namespace orvanta {

TColor GetColorAt(const TColor* colors, std::int32_t segmentCount, float position)
{
    // No color list, or a set without colors: black.
    if (colors == nullptr || segmentCount < 0)
        return 0;
    if (segmentCount == 0)
        return colors[0];
    // The negated comparison below also sends NaN to 0.
    if (position > 1.0f)
        position = 1.0f;
    else if (!(position >= 0.0f))
        position = 0.0f;
    for (std::int32_t i = 0; i < segmentCount; ++i) {
        const float upper = static_cast<float>(static_cast<double>(i + 1) / segmentCount);
        // A position on a bound belongs to the lower segment: of two segments, 0.5 takes segment 0
        // at t = 1.
        if (position > upper)
            continue;
        const float lower = static_cast<float>(static_cast<double>(i) / segmentCount);
        // Bounds that round to the same float would make BlendColor divide by zero.
        if (lower == upper)
            return colors[i];
        return BlendColor(colors[i], colors[i + 1], position, lower, upper);
    }
    return colors[segmentCount];
}

TColor BlendColor(
    TColor startColor, TColor endColor, float position, float lowerBound, float upperBound)
{
    const float t = (position - lowerBound) / (upperBound - lowerBound);
    TColor result = startColor;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int32_t s = static_cast<std::int32_t>((startColor >> shift) & 0xFF);
        const std::int32_t e = static_cast<std::int32_t>((endColor >> shift) & 0xFF);
        const float d = static_cast<float>(std::abs(e - s));
        // Truncates the distance moved, not the channel: from 200 to 100 at t = 0.625, 62.5
        // becomes 62, giving 138.
        const TColor step = static_cast<TColor>(static_cast<std::int32_t>(d * t));
        if (e < s)
            result -= step << shift;
        else
            result += step << shift;
    }
    return result;
}

} // namespace orvanta
