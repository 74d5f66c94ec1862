#pragma once

#include <QByteArray>
#include <QList>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

struct GifFileType;

// An animated GIF built in memory, one picture at a time, so that a long animation never
// holds more than two pictures. The pictures all have one size and use the colours of a
// fixed palette (a colour outside it is drawn as the palette's nearest). Each picture after
// the first is stored as the rectangle that changed since the one before, with the pixels
// that did not change left transparent. The animation loops for ever.
class TGifWriter
{
public:
    TGifWriter(QSize size, const QList<QRgb> &palette);
    ~TGifWriter();
    TGifWriter(const TGifWriter &) = delete;
    TGifWriter &operator=(const TGifWriter &) = delete;

    // Adds a picture of the writer's size, shown for delay hundredths of a second.
    void AddFrame(const QImage &picture, int delay);
    int Frames() const { return frameCount; }

    // The finished file, or an empty array when giflib failed; Error() then says why.
    QByteArray Finish();
    QString Error() const { return error; }

private:
    bool Check(int result);
    std::uint8_t IndexOf(QRgb colour);
    void PutRect(const QImage &picture, QRect rect, bool transparentUnchanged, int delay);

    QSize size;
    QList<QRgb> palette;                 // index i + 1 holds palette[i]; 0 is transparent
    QRgb lastColour = 0;                 // the colour looked up last, and its index
    std::uint8_t lastIndex = 0;
    GifFileType *gif = nullptr;
    QByteArray out;
    QImage previous;                     // the picture before, as RGB32
    std::vector<std::uint8_t> line;
    int frameCount = 0;
    QString error;
};
