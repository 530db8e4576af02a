// The blends' and stores' row kernels every processor runs: the plain loops of
// blend_kernels_shared.h, compiled for the baseline (which the compiler vectorises with SSE2 on
// x86-64). blend_kernels_avx2.cpp holds their AVX2 twins.
#include "engine/blend_kernels_shared.h"

namespace orvanta::detail {

namespace {

// Gives the shared always-inlined row loops ordinary functions with addresses, which the table at
// the end collects; callers reach them through ActiveBlendKernels(). Nothing is kept between
// calls, so rows can run in any order.
void LocateRowBaseline(const SegmentWalker& walker, const float* positions, int n, int* segments,
    float* ts, std::uint32_t* top)
{
    LocateLoop(walker, positions, n, segments, ts, top);
}

// The unnamed int is the table's entry count: the loop indexes mix by k[i] directly, unchecked,
// but the signature must match mixStraight.
void MixStraightBaseline(const int* __restrict k, const float* __restrict t,
    const std::array<float, 8>* __restrict mix, int, float* __restrict r, float* __restrict g,
    float* __restrict b, int n)
{
    MixStraightLoop(k, t, mix, r, g, b, n);
}

void MixPolarBaseline(const int* __restrict k, const float* __restrict t,
    const std::array<float, 8>* __restrict mix, float* __restrict r, float* __restrict g,
    float* __restrict b, int n)
{
    MixPolarLoop(k, t, mix, r, g, b, n);
}

void OklabToLinearBaseline(float* __restrict r, float* __restrict g, float* __restrict b, int n)
{
    OklabLoop(r, g, b, n);
}

void EncodeSrgbBaseline(float* v, int n)
{
    // Clamping comes before encoding, so the exponent stays within kOctave: 0.5 has e = -1 and
    // takes kOctave[8].
    EncodeLoop(v, n);
}

void StoreNearestBaseline(TColor* __restrict out, const float* __restrict r,
    const float* __restrict g, const float* __restrict b, const std::uint32_t* __restrict top,
    int n)
{
    StoreNearestLoop(out, r, g, b, top, n);
}

void StoreOrderedBaseline(TColor* out, const float* r, const float* g, const float* b,
    const std::uint32_t* top, int n, int y)
{
    float thresholds[8];
    // One row needs only eight thresholds: y = 9 uses matrix row 1, whose first is (48 + 0.5) / 64
    // = 0.7578.
    DitherThresholds(y, thresholds);
    StoreOrderedLoop(out, r, g, b, top, n, thresholds);
}

void StoreOrderedCodesBaseline(TColor* __restrict out, const double* __restrict rgb,
    const std::uint32_t* __restrict top, int n, int y)
{
    // Codes are not clamped here: 256 or more would spill into the next channel's bits.
    StoreOrderedCodesLoop(out, rgb, top, n, y);
}

void Store16Baseline(std::uint16_t* __restrict out, const float* __restrict r,
    const float* __restrict g, const float* __restrict b, int n)
{
    Store16Loop(out, r, g, b, n);
}

void Store16CodesBaseline(std::uint16_t* __restrict out, const double* __restrict rgb, int n)
{
    // Writes 3 * n samples; 255 x 257 gives exactly 65535.
    Store16CodesLoop(out, rgb, n);
}

} // namespace

// The order must follow BlendKernels' fields. The header's extern declaration gives this const
// table external linkage.
constinit const BlendKernels kBlendKernelsBaseline = { LocateRowBaseline, MixStraightBaseline,
    MixPolarBaseline, OklabToLinearBaseline, EncodeSrgbBaseline, StoreNearestBaseline,
    StoreOrderedBaseline, StoreOrderedCodesBaseline, Store16Baseline, Store16CodesBaseline };

} // namespace orvanta::detail
