/*
 * Asks the processor for its widest level once and keeps the level in force in one atomic, which
 * starts at that level and is never set above it.
 */
#include "engine/simd_level.h"

#include <algorithm>
#include <atomic>

namespace orvanta::detail {

namespace {

// Set before renders start; the workers only read it.
std::atomic<SimdLevel>& Active()
{
    static std::atomic<SimdLevel> level { SupportedSimdLevel() };
    return level;
}

} // namespace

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

void ForceSimdLevel(SimdLevel level)
{
    // The minimum relies on the enumerators rising from Baseline to Avx512: asking for Avx512 on
    // an Avx2 processor stores Avx2.
    Active().store(std::min(level, SupportedSimdLevel()), std::memory_order_relaxed);
}

SimdLevel ActiveSimdLevel()
{
    return Active().load(std::memory_order_relaxed);
}

} // namespace orvanta::detail
