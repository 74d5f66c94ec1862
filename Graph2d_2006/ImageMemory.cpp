/*
 * Allocates images, giving a null one for an empty, overflowing or over-limit size before any
 * memory is asked for.
 */
#include "ImageMemory.h"

#include <cstdlib>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

qsizetype MostBytes = 0;   // the limit set for tests; 0: none

} // namespace

void LimitImageBytes(qsizetype bytes)
{
    MostBytes = bytes;
}

QImage NewImage(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return QImage();
    // Bytes per row, rounded up to a multiple of 4: 5 pixels of 24 bits take 15 bytes, padded to
    // 16.
    const qsizetype line = (qsizetype(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() / 8 + 3) / 4 * 4;
    if (line > std::numeric_limits<qsizetype>::max() / size.height())
        return QImage();
    const qsizetype needed = line * size.height();
    if (MostBytes > 0 && needed > MostBytes)
        return QImage();
#ifdef Q_OS_LINUX
    constexpr std::size_t Huge = std::size_t(2) << 20;
    // Rounded up because aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t bytes = (std::size_t(needed) + Huge - 1) / Huge * Huge;
    if (std::size_t(needed) >= Huge) {
        if (void *memory = std::aligned_alloc(Huge, bytes)) {
            madvise(memory, bytes, MADV_HUGEPAGE);
            // The image runs this cleanup when its last copy lets go of the buffer.
            return QImage(static_cast<uchar *>(memory), size.width(), size.height(), line, format,
                          [](void *p) { std::free(p); }, memory);
        }
    }
#endif
    return QImage(size, format);
}
