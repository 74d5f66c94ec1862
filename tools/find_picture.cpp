// Finds a picture inside a screenshot, pixel for pixel:
//   involute_find_picture SCREENSHOT PICTURE
// Prints where its top left lies and exits 0, or says it is not there and exits 1. The
// Windows build's test uses it to check that the real window shows the Linux build's picture.

#include <QImage>

#include <cstdio>

namespace {

bool ShowsAt(const QImage &shot, const QImage &picture, int left, int top)
{
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(shot.constScanLine(top + y)) + left;
        const QRgb *p = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((s[x] & 0xffffff) != (p[x] & 0xffffff))
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: involute_find_picture SCREENSHOT PICTURE\n", stderr);
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || picture.isNull()) {
        std::fputs("involute_find_picture: cannot read the images\n", stderr);
        return 2;
    }
    for (int top = 0; top + picture.height() <= shot.height(); ++top)
        for (int left = 0; left + picture.width() <= shot.width(); ++left)
            if (ShowsAt(shot, picture, left, top)) {
                std::printf("found at %d,%d\n", left, top);
                return 0;
            }
    std::printf("not found\n");
    return 1;
}
