#pragma once

// The scene's values along the foot of the plane's picture, large enough to read from the
// back of a room: R, L, P, the turns the roll will make, and the speed. One of them is
// selected; the strip only shows and asks, and whoever owns it changes the values.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class TValuesStrip : public QWidget
{
    Q_OBJECT

public:
    enum TValue { R, L, P, Turns, Speed, Count };

    explicit TValuesStrip(QWidget *parent = nullptr);

    // What each value shows ("R = 3"), in the order of TValue.
    void SetTexts(const QStringList &texts);
    QStringList Texts() const { return Cells; }
    void Select(int value);
    int Selected() const { return Chosen; }
    // A short line above the values: why a key did nothing, what waits. Empty hides it.
    void SetNote(const QString &note);
    QString Note() const { return Told; }
    // Lies along the foot of the picture, which has that place in the parent; or, where the
    // window leaves room enough beside the picture (full screen on a wide screen), as a column
    // there, covering nothing of it.
    void PlaceOver(const QRect &picture, const QRect &window);
    bool Beside() const { return Column; }
    // The value whose cell holds a point of the strip, or -1.
    int ValueAt(QPoint point) const;

signals:
    void ValueClicked(int value);
    // The wheel turned over a value: notches up (positive) or down, fine with Shift held.
    void ValueTurned(int value, int notches, bool fine);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRect CellRect(int value) const;
    QRect NoteRect() const;
    void Relayout();

    QStringList Cells;
    int Chosen = R;
    QString Told;
    QRect Picture;
    QRect Window;
    bool Column = false;   // a column beside the picture rather than a row over its foot
    int TextPixels = 20;   // the values' height, from the picture's
    int WheelRest = 0;     // eighths of a degree not yet a whole notch
    QList<int> Lefts;      // each value's left edge, and the strip's right edge last
};
