#include "Graph2d_2006.h"

#include <cmath>

// The products accumulate in a fixed order, each term added to the running sum: that order
// decides the last bits of the results, and those decide pixels at rounding ties.

namespace {

double &At(THomPoint &p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.w; }

} // namespace

THomPoint TDraw2D::TransformPoint(THomPoint P, TMatrix3 M)
{
    THomPoint result{0, 0, 0};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            At(result, k) = FAdd(FMul(At(P, i), M.M[i][k]), At(result, k));
    return result;
}

TMatrix3 TDraw2D::TranslationMatrix(THomPoint V)
{
    return TMatrix3{{{1, 0, 0}, {0, 1, 0}, {V.x, V.y, 1}}};
}

TMatrix3 TDraw2D::RotationMatrix(double A)
{
    const double c = std::cos(A);
    const double s = std::sin(A);
    return TMatrix3{{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

TMatrix3 TDraw2D::MatrixProduct(TMatrix3 A, TMatrix3 B)
{
    TMatrix3 result;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                result.M[r][j] = FAdd(FMul(A.M[r][k], B.M[k][j]), result.M[r][j]);
    return result;
}

TMatrix3 TDraw2D::RotationAbout(THomPoint C, double A)
{
    TMatrix3 m = MatrixProduct(TranslationMatrix(THomPoint{-C.x, -C.y, 0}), RotationMatrix(A));
    return MatrixProduct(m, TranslationMatrix(C));
}

TMatrix3 TDraw2D::RollStepMatrix(THomPoint C, double Rad, double Psi, double Phi, double S)
{
    // Slide the line back along itself by S, then turn it about the centre by the angle the
    // arc S subtends: the line is again tangent, its contact point moved S along the circle.
    constexpr double HalfPi = 1.5707963267948966;
    const double e = FSub(FSub(HalfPi, Phi), Psi);
    const THomPoint v{FMul(S, std::cos(e)), -FMul(S, std::sin(e)), 0};
    return MatrixProduct(TranslationMatrix(v), RotationAbout(C, FDiv(S, Rad)));
}
