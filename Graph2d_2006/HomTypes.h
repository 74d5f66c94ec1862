#pragma once

#include <cstdint>

// A point of the plane in homogeneous coordinates: w = 1 for points, w = 0 for vectors
// (which matrices rotate but never translate).
struct THomPoint
{
    double x = 0;
    double y = 0;
    double w = 0;
};

// A 3 x 3 matrix stored row by row, M[row][column].
// Points are row vectors multiplied from the left: p' = p · M. Translation therefore sits in
// the third row, every matrix we build has third column (0, 0, 1), and p · (A · B) applies
// A first, then B.
struct TMatrix3
{
    double M[3][3] = {};
};

// A colour as three bytes. Operations take it as (R, G, B); the bitmap stores B, G, R.
struct TRGB
{
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    friend bool operator==(TRGB, TRGB) = default;
};

// A pixel of the plane: column x, row y, row 0 at the top.
struct TPixelPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(TPixelPoint, TPixelPoint) = default;
};
