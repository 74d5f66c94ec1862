#pragma once

#include "GifLzw.h"

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// An animated GIF made one picture at a time and handed on as it is made, so that a long
// animation never holds more than a picture's palette indices. The pictures all have one
// size and use the colours of a fixed palette (a colour outside it is drawn as the palette's
// nearest). Each picture after the first is stored as the rectangle of the pixels whose
// colour in the GIF changed since the one before, the others in it transparent or, where
// that codes shorter, in the colour they keep: one image block a picture, so that viewers
// keep each picture's delay. The animation loops for ever.
class TGifWriter
{
public:
    // The file's bytes go to write as they are made; it returns false when it cannot take
    // them, which ends the file.
    using TSink = std::function<bool(QByteArrayView bytes)>;
    TGifWriter(QSize size, const QList<QRgb> &palette, TSink write);
    TGifWriter(const TGifWriter &) = delete;
    TGifWriter &operator=(const TGifWriter &) = delete;

    // Adds a picture of the writer's size, shown for delay hundredths of a second, comparing
    // all of it with the picture before.
    void AddFrame(const QImage &picture, int delay);
    // The same, told where the picture may differ from the one before: no pixel outside these
    // areas has changed. Only they are read and compared, and the file is the same.
    void AddFrame(const QImage &picture, int delay, const std::vector<QRect> &mayHaveChanged);
    int Frames() const { return frameCount; }

    // Ends the file; false when the bytes could not be handed on, or a picture was of the
    // wrong size, and Error() then says why.
    bool Finish();
    QString Error() const { return error; }

    // What the pictures after the first cost, for measuring: the pixels whose colour
    // changed, those inside the rectangles stored, and those the coder looked up one by one.
    struct TCounts
    {
        std::uint64_t changed = 0, stored = 0, lookedUp = 0;
    };
    TCounts Counts() const { return counts; }

private:
    // A row's run of pixels that holds every change in it, and where its indices are kept.
    struct TSpan
    {
        int y, left, right;
        std::size_t at;
    };

    std::uint8_t IndexOf(QRgb colour);
    std::uint8_t NearestIndex(QRgb colour) const;
    void ReadSpans(const QImage &picture, QRect area);
    void MergeSpans();
    void PutFrame(QRect rect, bool transparent, int delay);
    // What an unchanged pixel is coded as: transparent; its colour where it goes on a run of
    // its colour that a changed pixel begins or ends; the background's colour where it is
    // the background (a moving line leaves the background behind it, the two then one).
    enum class TUnchanged { Transparent, Runs, Background };
    void Symbols(TUnchanged unchanged);
    // The rectangle's pixels in the file's order handed to coder (Put, PutRun): the runs'
    // symbols, and between them transparent or the background.
    template <class TCoder>
    void Traverse(QRect rect, const std::uint8_t *coded, bool opaqueBackground, TCoder &coder) const;
    // How many runs of one symbol that order holds.
    std::size_t Runs(QRect rect, const std::uint8_t *coded, bool opaqueBackground) const;
    // The image block's data for the rectangle, from the runs' symbols, appended to to.
    void Code(QRect rect, const std::uint8_t *coded, bool opaqueBackground, std::vector<std::uint8_t> &to);
    bool Send();

    QSize size;
    QList<QRgb> palette;                 // index i + 1 holds palette[i]; 0 is transparent
    int bits = 2;                        // the palette's width in bits
    std::uint8_t background = 1;         // the index most of the first picture has
    // Colours met, by a hash of the colour: most pictures hold a handful, in long runs.
    struct TCached { QRgb colour = 0; std::uint8_t index = 0; };
    TCached cache[256];
    TSink write;
    // The picture before, as palette indices; 0 before the first, matching no colour.
    std::vector<std::uint8_t> previous;
    std::vector<TSpan> spans, merged;
    std::vector<std::uint8_t> indices, mergedIndices, row, symbols;
    std::vector<std::uint8_t> bytes;     // made and not yet handed on
    std::vector<std::uint8_t> spare;     // the symbols of another way of coding
    TGifLzw lzw;
    int frameCount = 0;
    TCounts counts;
    QString error;
};
