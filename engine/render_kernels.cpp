// Which row kernels run: the widest instruction level the processor has, bound once into a table
// (the kernels themselves live one file per level: render_kernels_baseline.cpp,
// render_kernels_avx2.cpp, render_kernels_avx512.cpp), and the count of the pixels the certified
// kernels took from the step-by-step arithmetic.
#include "engine/render_kernels_shared.h"

#include <algorithm>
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

SimdLevel SupportedSimdLevel()
{
#ifdef ORVANTA_X86_64
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") ? SimdLevel::Avx512
            : __builtin_cpu_supports("avx2")     ? SimdLevel::Avx2
                                                 : SimdLevel::Baseline;
    }();
    return level;
#else
    return SimdLevel::Baseline;
#endif
}

namespace {

const Kernels* KernelsOf(SimdLevel level)
{
    [[maybe_unused]] const SimdLevel bound = std::min(level, SupportedSimdLevel());
#ifdef ORVANTA_X86_64
    if (bound == SimdLevel::Avx512)
        return &kAvx512Kernels;
    if (bound == SimdLevel::Avx2)
        return &kAvx2Kernels;
#endif
    return &kBaselineKernels;
}

// Bound at the first use; renders on worker threads only read it.
std::atomic<const Kernels*>& Bound()
{
    static std::atomic<const Kernels*> bound { KernelsOf(SupportedSimdLevel()) };
    return bound;
}

} // namespace

void ForceSimdLevel(SimdLevel level)
{
    Bound().store(KernelsOf(level), std::memory_order_relaxed);
}

const Kernels& ActiveKernels()
{
    return *Bound().load(std::memory_order_relaxed);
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
