// Which row kernels run: the table of the instruction level in force (simd_level.h; the kernels
// themselves live one file per level: render_kernels_baseline.cpp, render_kernels_avx2.cpp,
// render_kernels_avx512.cpp), and the count of the pixels the certified kernels took from the
// step-by-step arithmetic.
#include "engine/render_kernels_shared.h"

#include <atomic>
#include <cstdint>

namespace orvanta::detail {

namespace {

std::atomic<std::uint64_t> g_exactFallbacks { 0 };

} // namespace

std::uint64_t ExactFallbacks()
{
    return g_exactFallbacks.load(std::memory_order_relaxed);
}

void CountExactFallbacks(std::uint64_t pixels)
{
    if (pixels != 0)
        g_exactFallbacks.fetch_add(pixels, std::memory_order_relaxed);
}

const Kernels& ActiveKernels()
{
#ifdef ORVANTA_X86_64
    switch (ActiveSimdLevel()) {
    case SimdLevel::Avx512:
        return kAvx512Kernels;
    case SimdLevel::Avx2:
        return kAvx2Kernels;
    case SimdLevel::Baseline:
        break;
    }
#endif
    return kBaselineKernels;
}

const ShadeKernels& Kernels::For(const Palette& palette) const
{
    if (!palette.HasTables())
        return scalar;
    // bounds has Segments() + 1 entries.
    const int entries = palette.Segments() + 1;
    return bySize[entries <= 8 ? 0 : entries <= 16 ? 1 : 2];
}

} // namespace orvanta::detail
