#pragma once

#include <cmath>
#include <stdexcept>

// A floating-point fault: raised at the operation that divides by zero, has no valid result
// (0 / 0, a pixel beyond 32 bits) or overflows. Nothing is ever computed on with a NaN or an
// infinity; the handler that was running is abandoned and the fault is reported.
class TFloatFault : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseInvalidOperation();
[[noreturn]] void RaiseOverflow();

// All inputs are finite, so a non-finite result can only mean overflow (infinity) or an
// invalid operation (NaN).
inline double Checked(double v)
{
    if (std::isfinite(v)) [[likely]]
        return v;
    if (std::isnan(v))
        RaiseInvalidOperation();
    RaiseOverflow();
}

inline double FAdd(double a, double b) { return Checked(a + b); }
inline double FSub(double a, double b) { return Checked(a - b); }
inline double FMul(double a, double b) { return Checked(a * b); }

inline double FDiv(double a, double b)
{
    if (b == 0) {
        if (a == 0)
            RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    return Checked(a / b);
}
