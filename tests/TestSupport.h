#pragma once

// Small helpers shared by the test suites.

#include "FloatFault.h"
#include "HomTypes.h"

#include <QImage>
#include <QString>

#include <functional>

// The colour of one pixel of the plane's bitmap, read from its bytes.
inline TRGB At(const QImage &image, int x, int y)
{
    const uchar *p = image.constScanLine(y) + 3 * x;
    return TRGB{p[2], p[1], p[0]};
}

// The message of the floating-point fault f raises, or "no fault".
inline QString FaultOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const TFloatFault &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no fault");
}
