/*
 * Formats a double in a stack buffer and copies out only the characters written.
 */
#include "ShortestNumber.h"
#include "FloatWriting.h"

QByteArray ShortestNumber(double v)
{
    char digits[32];
    const auto end = DoubleToChars(digits, digits + sizeof digits, v).ptr;
    return QByteArray(digits, end - digits);
}
