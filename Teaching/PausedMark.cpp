#include "PausedMark.h"
#include "ControlPanel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString Text = QStringLiteral("Paused");

// The letters' size as a share of the picture's side: at 1080, a projector's height, capitals
// some 30 pixels tall, a thirty-sixth of the screen; at 550 the mark keeps clear of the
// readout in the top left corner.
constexpr double TextShare = 1.0 / 26;

} // namespace

TPausedMark::TPausedMark(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PausedMark"));
    setAccessibleName(QStringLiteral("Roll paused"));
    // Clicks, the plane's menu among them, go to the plane beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    Font.setBold(true);
    hide();
}

void TPausedMark::PlaceOver(const QRect &picture)
{
    const int side = std::min(picture.width(), picture.height());
    Font.setPixelSize(std::max(12, int(std::lround(side * TextShare))));
    const QFontMetricsF metrics(Font);
    Pad = metrics.height() * 0.4;
    Sign = metrics.capHeight() * 0.8;
    const QSize size(int(std::ceil(Pad + Sign + Pad + metrics.horizontalAdvance(Text) + Pad)),
                     int(std::ceil(metrics.height() + Pad)));
    const int top = picture.top() + int(std::lround(side / 60.0));
    setGeometry(QRect(QPoint(picture.center().x() - size.width() / 2, top), size));
    raise();
    update();
}

void TPausedMark::paintEvent(QPaintEvent *)
{
    const double cap = QFontMetricsF(Font).capHeight();
    const double baseline = (height() + cap) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dark behind white: read over the white plane and over the figure alike.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRoundedRect(QRectF(rect()), Pad, Pad);
    painter.setBrush(Qt::white);
    const double bar = Sign * 0.35;
    painter.drawRect(QRectF(Pad, baseline - cap, bar, cap));
    painter.drawRect(QRectF(Pad + Sign - bar, baseline - cap, bar, cap));
    painter.setPen(Qt::white);
    painter.setFont(Font);
    painter.drawText(QPointF(Pad + Sign + Pad, baseline), Text);
}

TPausedMark *AttachPausedMark(TControl_Panel &panel)
{
    auto *mark = new TPausedMark(Draw2D);
    mark->PlaceOver(Draw2D->PictureRect());
    QObject::connect(Draw2D, &TDraw2D::PictureMoved, mark, [mark] { mark->PlaceOver(Draw2D->PictureRect()); });
    QObject::connect(&panel, &TControl_Panel::RollsChanged, mark, [&panel, mark] { mark->setVisible(panel.Paused); });
    return mark;
}
