// What the engine's test suites share: the instruction levels to sweep, the checksum that pins a
// whole raster, and the rainbow preset's colors.
#pragma once

#include "engine/engine.h"
#include "engine/simd_level.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvanta::test {

// The rainbow preset's seven colors.
inline const std::vector<TColor> kRainbow7 = { 0x0000FF, 0x4080FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
    0xFF0000, 0xFF0080 };

// Every instruction level this processor runs, the baseline first, with its name.
inline std::vector<std::pair<detail::SimdLevel, const char*>> SimdLevels()
{
    std::vector<std::pair<detail::SimdLevel, const char*>> levels = { { detail::SimdLevel::Baseline,
        "baseline" } };
    if (detail::SupportedSimdLevel() >= detail::SimdLevel::Avx2)
        levels.emplace_back(detail::SimdLevel::Avx2, "AVX2");
    if (detail::SupportedSimdLevel() >= detail::SimdLevel::Avx512)
        levels.emplace_back(detail::SimdLevel::Avx512, "AVX-512");
    return levels;
}

// FNV-1a over the values' bytes, low byte first: a raster's or a sample row's checksum.
template<typename T>
std::uint64_t Fnv1a(const std::vector<T>& values)
{
    std::uint64_t h = 14695981039346656037ull;
    for (T v : values) {
        for (std::size_t shift = 0; shift < 8 * sizeof(T); shift += 8) {
            h ^= (v >> shift) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

} // namespace orvanta::test
