#include "ShortestNumber.h"

#include <charconv>

QByteArray ShortestNumber(double v)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    return QByteArray(digits, end - digits);
}
