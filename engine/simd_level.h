// The instruction level of every vectorised piece: the render's row kernels, the blends' row
// kernels and stores (blend_kernels_*.cpp) and the PNG filter (imagefile/png_filter_*.cpp). The
// processor is asked once, here; each family keeps one implementation per level, in one file per
// level, and runs the one of ActiveSimdLevel(), so that a test that forces a lower level runs all
// of them at that level.
#pragma once

#if defined(__x86_64__)
// The wider levels exist on x86-64 only; elsewhere every piece runs its plain C++ baseline.
#define ORVANTA_X86_64 1
#endif

namespace orvanta::detail {

enum class SimdLevel { Baseline, Avx2, Avx512 };

// The widest level this processor runs.
SimdLevel SupportedSimdLevel();
// The level every piece runs at from now on: the given one, or the supported one when that is
// lower. A test hook (Avx512 lifts the force): without it the widest supported level runs. Not to
// be called while a render or an encoding runs.
void ForceSimdLevel(SimdLevel level);
// The level in force.
SimdLevel ActiveSimdLevel();

} // namespace orvanta::detail
