// Where along the gradation each pixel lies: the position rule of every direction mode, written
// once (geometry.cpp), for every path that renders.
//
// The position of pixel (x, y) of a W x H raster is the step-by-step arithmetic of its mode in
// double precision: a base position from the pixel, shaped by repeat, reverse and offset
// (Shaping), bent in the sine modes (Bend); GetColorAt is then asked at that double narrowed to
// single precision. Every step rounds, so the order and the exact form of each step are the rule:
// an algebraically equal form lands on the other side of a wrap or a segment bound for some
// pixels.
//
// Each mode writes its rule as a row term, which depends on y alone, a column term, which depends
// on x alone, and the position from the two: a row then costs one row term, and the column terms
// are computed once for a raster and kept on the thread for its next band.
//
// Who asks: the styled renderer (blends, 16 bits, dithering) takes every row's positions here;
// the designed renderer takes here the positions of any mode it has no fused scheme for, the terms
// of its SineXY and Radial schemes, and its certified kernels' step-by-step fallback (the diagonal
// rule, DiagonalPosition, and Bend). A new mode, beside its value and name in engine.h, is one
// rule in geometry.cpp and one case in its dispatch (WithRule): every path then renders it, the
// designed one through Raster::ByPosition.
#pragma once

#include "engine/engine.h"
#include "engine/render_kernels.h"

#include <memory>
#include <vector>

namespace orvanta::detail {

// The diagonal modes' position of the point (X, Y), X measured from the left edge for
// DiagonalDownRight and from the right edge for DiagonalDownLeft, shaped: the foot of the
// perpendicular through it on the diagonal (DiagonalFrame), step by step. The certified diagonal
// kernels fall back on it for the pixels their bound leaves open.
double DiagonalPosition(const DiagonalFrame& frame, const Shaping& shaping, double X, double Y);

class Geometry
{
public:
    Geometry(int width, int height, GradationDirection direction, const Shaping& shaping);

    // Whether a mode's positions change from row to row, and from column to column, whatever the
    // raster's size and shaping. A mode outside the list takes no position from the pixel.
    static bool VariesDown(GradationDirection direction);
    static bool VariesAcross(GradationDirection direction);

    // The position of pixel (x, y): Combine(RowTerm(y), the column term of x).
    double Position(int x, int y) const;
    // The positions of row y: out[x] = Position(x, y), narrowed to single precision for the float
    // row, for x = 0 .. width - 1.
    void Row(int y, float* out) const;
    void Row(int y, double* out) const;

    double RowTerm(int y) const;
    // The column terms of x = 0 .. width - 1, computed at the first call, or kept from the last
    // Geometry of the same raster and mode on this thread.
    const double* ColumnTerms() const;
    // Radial: the distance from the centre that maps to position 1, half the raster's diagonal.
    double HalfDiagonal() const { return halfDiag_; }

    const int W;
    const int H;
    const GradationDirection direction;
    const Shaping shaping;
    const DiagonalFrame frame;

private:
    const double halfDiag_;
    mutable std::shared_ptr<const std::vector<double>> columns_;
};

} // namespace orvanta::detail
