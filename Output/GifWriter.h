#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct GifFileType;

// An animated GIF made one picture at a time and handed on as it is made, so that a long
// animation never holds more than two pictures. The pictures all have one size and use the
// colours of a fixed palette (a colour outside it is drawn as the palette's nearest). Each
// picture after the first is stored as the rectangle that changed since the one before, with
// the pixels that did not change left transparent. The animation loops for ever.
class TGifWriter
{
public:
    // The file's bytes go to write as they are made; it returns false when it cannot take
    // them, which ends the file.
    using TSink = std::function<bool(QByteArrayView bytes)>;
    TGifWriter(QSize size, const QList<QRgb> &palette, TSink write);
    ~TGifWriter();
    TGifWriter(const TGifWriter &) = delete;
    TGifWriter &operator=(const TGifWriter &) = delete;

    // Adds a picture of the writer's size, shown for delay hundredths of a second, comparing
    // all of it with the picture before.
    void AddFrame(const QImage &picture, int delay);
    // The same, told where the picture may differ from the one before: no pixel outside these
    // areas has changed. Only they are read and compared, and the file is the same.
    void AddFrame(const QImage &picture, int delay, const std::vector<QRect> &mayHaveChanged);
    int Frames() const { return frameCount; }

    // Ends the file; false when giflib failed or the bytes could not be handed on, and
    // Error() then says why.
    bool Finish();
    QString Error() const { return error; }

private:
    bool Check(int result);
    // Pictures hold few colours in long runs: the last one looked up is the likeliest.
    std::uint8_t IndexOf(QRgb colour)
    {
        colour |= 0xff000000;
        return colour == lastColour && lastIndex != 0 ? lastIndex : NearestIndex(colour);
    }
    std::uint8_t NearestIndex(QRgb colour);
    // Rows of the two pictures, reached without a call into the image each time.
    QRgb *CurrentRow(int y) { return reinterpret_cast<QRgb *>(currentBits + y * stride); }
    QRgb *PreviousRow(int y) { return reinterpret_cast<QRgb *>(previousBits + y * stride); }
    void ReadRow(const QImage &picture, int y, int left, int right);
    void PutRect(QRect rect, bool transparentUnchanged, int delay);

    QSize size;
    QList<QRgb> palette;                 // index i + 1 holds palette[i]; 0 is transparent
    QRgb lastColour = 0;                 // the colour looked up last, and its index
    std::uint8_t lastIndex = 0;
    TSink write;
    GifFileType *gif = nullptr;
    // The picture being added and the one before, as RGB32. Outside the areas a picture may
    // have changed in, the two are always the same.
    QImage current, previous;
    uchar *currentBits = nullptr, *previousBits = nullptr;
    qsizetype stride = 0;
    std::vector<std::uint8_t> line;
    int frameCount = 0;
    QString error;
};
