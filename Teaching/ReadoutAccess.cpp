/*
 * Passes a changing text on to assistive technology at a limited rate. SetValue keeps only the
 * newest text; TellWhenDue tells it at once or leaves it to the single-shot timer, which calls
 * TellWhenDue again. The accessible interface that the factory makes answers with the text last
 * told, not the pending one.
 */
#include "ReadoutAccess.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

constexpr int Interval = 1000;   // ms between two tellings at the most often

class TReadoutAccessible : public QAccessibleWidget
{
public:
    explicit TReadoutAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *readout = static_cast<const TReadoutAccess *>(widget());
        if (t == QAccessible::Value || t == QAccessible::Description)
            return readout->Value();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *ReadoutFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TReadoutAccess") && object->isWidgetType())
        return new TReadoutAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

TReadoutAccess::TReadoutAccess(QWidget *parent)
    : QWidget(parent)
{
    // A static's initialiser runs once, so the factory is installed once however many readouts are
    // made.
    static const bool installed = (QAccessible::installFactory(ReadoutFactory), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("RollingReadout"));
    setAccessibleName(QStringLiteral("Rolling readout"));
    // It only speaks: the overlay paints the readout, and clicks go to the plane beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Later.setSingleShot(true);
    Later.setTimerType(Qt::PreciseTimer);
    connect(&Later, &QTimer::timeout, this, &TReadoutAccess::TellWhenDue);
}

void TReadoutAccess::SetValue(const QString &value)
{
    Pending = value;
    TellWhenDue();
}

void TReadoutAccess::TellWhenDue()
{
    // A value that changes and returns to the told one within the interval cancels the waiting
    // telling.
    if (Pending == Told) {
        Later.stop();
        return;
    }
    // Told 300 ms ago, a new value waits 700 ms; later ones leave the running timer alone, so
    // steady changes cannot postpone it.
    const qint64 wait = SinceTold.isValid() ? Interval - SinceTold.elapsed() : 0;
    if (wait <= 0)
        Tell();
    else if (!Later.isActive())
        Later.start(int(wait));
}

void TReadoutAccess::Tell()
{
    Later.stop();
    // Set before the events go out, since a client answering them reads Told through Value().
    Told = Pending;
    SinceTold.restart();
    QAccessibleValueChangeEvent value(this, Told);
    QAccessible::updateAccessibility(&value);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
    emit ValueTold(Told);
}
