// The stores of dither.h, each run at the instruction level in force: the row kernels themselves
// live with the blends' (blend_kernels_*.cpp), the threshold matrix in blend_kernels_shared.h.
#include "engine/dither.h"
#include "engine/blend_kernels_shared.h"

namespace orvanta::detail {

int DitherRank(int x, int y)
{
    return kBayer[y & 7][x & 7];
}

void StoreNearest(
    TColor* out, const float* r, const float* g, const float* b, const std::uint32_t* top, int n)
{
    ActiveBlendKernels().storeNearest(out, r, g, b, top, n);
}

void StoreOrdered(TColor* out, const float* r, const float* g, const float* b,
    const std::uint32_t* top, int n, int y)
{
    ActiveBlendKernels().storeOrdered(out, r, g, b, top, n, y);
}

void StoreOrderedCodes(TColor* out, const double* rgb, const std::uint32_t* top, int n, int y)
{
    ActiveBlendKernels().storeOrderedCodes(out, rgb, top, n, y);
}

void Store16(std::uint16_t* out, const float* r, const float* g, const float* b, int n)
{
    ActiveBlendKernels().store16(out, r, g, b, n);
}

void Store16Codes(std::uint16_t* out, const double* rgb, int n)
{
    ActiveBlendKernels().store16Codes(out, rgb, n);
}

} // namespace orvanta::detail
