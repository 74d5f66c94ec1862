/*
 * Lays out and paints the value cells and an optional note, and turns presses and wheel turns on a
 * cell into signals. New texts, a new note or a new place all pass through Relayout, which chooses
 * row or column, the text size and the cell edges. Painting and hit-testing both read that layout
 * through CellRect, so the cell seen is the cell hit. No value is changed here: the signals carry
 * a cell's index and the owner answers with new texts.
 */
#include "ValuesStrip.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Dark text on a pale box the figure shows faintly through, and the selected value the other
// way round, so that it stands out on a projector.
const QColor Box(255, 255, 255, 225);
const QColor Ink(20, 20, 20);
const QColor ChosenBox(0, 70, 0);
const QColor ChosenInk(255, 255, 255);
const QColor NoteInk(150, 0, 0);

} // namespace

TValuesStrip::TValuesStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ValuesStrip"));
    setAccessibleName(QStringLiteral("Scene values"));
    // A click on the strip leaves the keyboard focus where it was, so the keys go on working as
    // before.
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < Count; ++i)
        Cells << QString();
}

void TValuesStrip::SetTexts(const QStringList &texts)
{
    if (texts == Cells)
        return;
    Cells = texts;
    // Row layout makes one edge per cell plus a last one, and CellRect finds no place for a cell
    // without its edges, so a short list is filled up with empty texts.
    while (Cells.size() < Count)
        Cells << QString();
    setAccessibleDescription(Cells.join(QStringLiteral(", ")));
    Relayout();
    update();
}

void TValuesStrip::Select(int value)
{
    // An index outside the cells is dropped, so Chosen stays a real cell whatever the caller
    // passes.
    if (value < 0 || value >= Count || value == Chosen)
        return;
    Chosen = value;
    update();
}

void TValuesStrip::SetNote(const QString &note)
{
    if (note == Told)
        return;
    Told = note;
    // A note adds height in either shape, so a repaint alone would leave it no room.
    Relayout();
    update();
}

void TValuesStrip::PlaceOver(const QRect &picture, const QRect &window)
{
    Picture = picture;
    Window = window;
    Relayout();
}

void TValuesStrip::Relayout()
{
    // Texts and notes may arrive before PlaceOver has given a picture; they are kept and laid out
    // once it does.
    if (Picture.isEmpty())
        return;
    // As large as five values side by side allow, and about a twentieth of the picture's
    // height: 27 pixels at 550, 54 at 1080.
    QFont font = this->font();
    // Worked out afresh from the picture each time, because the loops below only shrink it;
    // otherwise the text could not grow back after a long value.
    TextPixels = std::max(12, Picture.height() / 20);
    // Beside the picture when the widest value fits there, at full size or not much less.
    const int room = Window.right() - Picture.right();
    int columnWidth = 0;
    Column = false;
    // For a picture 1080 high this tries 54 pixels down to 33 and stops at the first size that
    // fits. With a picture under 260 high only 12 is tried.
    for (int pixels = TextPixels; pixels >= std::max(12, Picture.height() / 32) && !Column; --pixels) {
        font.setPixelSize(pixels);
        int widest = 0;
        for (const QString &cell : Cells)
            widest = std::max(widest, QFontMetrics(font).horizontalAdvance(cell));
        columnWidth = widest + 2 * pixels;
        // The extra text height is the gap around the column: half of it lies between picture and
        // column, the rest stays free at the window's edge.
        if (room >= columnWidth + pixels) {
            Column = true;
            TextPixels = pixels;
        }
    }
    if (Column) {
        setFont(font);
        const int row = TextPixels * 3 / 2;
        const int noteRows = Told.isEmpty() ? 0 : 4;
        // The extra row is split into half a row above the cells and half below, as CellRect and
        // NoteRect assume. With text of 40 pixels a row is 60 and the column 360 high; a note adds
        // 4 * 60 * 2 / 3 = 160.
        const int h = row * (Count + 1) + noteRows * row * 2 / 3;
        setGeometry(Picture.right() + 1 + TextPixels / 2, Picture.top() + (Picture.height() - h) / 2, columnWidth, h);
        return;
    }
    // Shrinks a pixel at a time until the values fit the picture's width, but not below 12, where
    // they may still be too wide.
    for (;; --TextPixels) {
        font.setPixelSize(TextPixels);
        const QFontMetrics m(font);
        int total = 0;
        for (const QString &cell : Cells)
            total += m.horizontalAdvance(cell) + TextPixels;
        if (total <= Picture.width() || TextPixels <= 12)
            break;
    }
    font.setPixelSize(TextPixels);
    setFont(font);
    // Each value as wide as its text, and what is left shared out evenly between them.
    const QFontMetrics m(font);
    QList<int> widths;
    int total = 0;
    for (const QString &cell : Cells) {
        widths << m.horizontalAdvance(cell) + TextPixels;
        total += widths.last();
    }
    const int spare = std::max(0, Picture.width() - total) / Count;
    Lefts.clear();
    int left = 0;
    for (int w : widths) {
        Lefts << left;
        left += w + spare;
    }
    // The closing edge is the strip's own, so the last cell takes what the division dropped: 103
    // spare pixels give each cell 20, and the last one 3 more.
    Lefts << Picture.width();
    const int row = TextPixels * 3 / 2;
    const int rows = Told.isEmpty() ? 1 : 2;
    // The quarter of a text height is split into an eighth above and an eighth below. Text of 27
    // pixels gives rows of 40 and a strip 46 high, or 86 with a note.
    const int h = row * rows + TextPixels / 4;
    setGeometry(Picture.left(), Picture.bottom() + 1 - h, Picture.width(), h);
}

QRect TValuesStrip::CellRect(int value) const
{
    const int row = TextPixels * 3 / 2;
    if (Column)
        return value < 0 || value >= Count ? QRect() : QRect(0, row / 2 + value * row, width(), row);
    if (value + 1 >= Lefts.size())
        return QRect();
    return QRect(Lefts[value], height() - row - TextPixels / 8, Lefts[value + 1] - Lefts[value], row);
}

QRect TValuesStrip::NoteRect() const
{
    const int row = TextPixels * 3 / 2;
    if (Column)
        return QRect(TextPixels / 2, row / 2 + Count * row + row / 2, width() - TextPixels, height() - Count * row - row);
    return QRect(TextPixels / 2, TextPixels / 8, width() - TextPixels, row);
}

int TValuesStrip::ValueAt(QPoint point) const
{
    for (int i = 0; i < Count; ++i)
        if (CellRect(i).contains(point))
            return i;
    return -1;
}

void TValuesStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Box);
    painter.setPen(QPen(Ink, 1));
    painter.drawLine(0, 0, width(), 0);
    for (int i = 0; i < Count; ++i) {
        // Only the painted box is narrowed, to part neighbours; a press in the gap still counts
        // for the cell.
        const QRect cell = CellRect(i).adjusted(TextPixels / 8, 0, -TextPixels / 8, 0);
        if (i == Chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ChosenBox);
            painter.drawRoundedRect(cell, TextPixels / 4, TextPixels / 4);
        }
        painter.setPen(i == Chosen ? ChosenInk : Ink);
        painter.drawText(cell, Qt::AlignCenter, Cells.value(i));
    }
    if (!Told.isEmpty()) {
        painter.setPen(NoteInk);
        if (Column) {
            QFont smaller = font();
            // The note wraps in the narrow column, so it is set smaller than the values: 24 pixels
            // beside values of 40.
            smaller.setPixelSize(std::max(12, TextPixels * 3 / 5));
            painter.setFont(smaller);
            painter.drawText(NoteRect(), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, Told);
        } else {
            painter.drawText(NoteRect(), Qt::AlignVCenter | Qt::AlignLeft, Told);
        }
    }
}

void TValuesStrip::mousePressEvent(QMouseEvent *event)
{
    const int value = ValueAt(event->position().toPoint());
    if (value >= 0 && event->button() == Qt::LeftButton) {
        emit ValueClicked(value);
        event->accept();
        return;
    }
    // The base class ignores the press, so one beside the cells or with another button goes on to
    // the parent.
    QWidget::mousePressEvent(event);
}

void TValuesStrip::wheelEvent(QWheelEvent *event)
{
    const int value = ValueAt(event->position().toPoint());
    if (value < 0) {
        event->ignore();
        return;
    }
    // A notch is 120 eighths of a degree; a touchpad sends them a few at a time.
    WheelRest += event->angleDelta().y();
    // Division rounds towards zero, so both directions behave alike: three turns of 50 make 150,
    // which gives one notch and leaves 30, and -150 gives -1 and leaves -30. The rest is shared by
    // the cells, so it carries over when the pointer moves to another.
    const int notches = WheelRest / 120;
    WheelRest -= notches * 120;
    if (notches != 0)
        emit ValueTurned(value, notches, event->modifiers() & Qt::ShiftModifier);
    event->accept();
}
