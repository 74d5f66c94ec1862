#pragma once

// The readout of the rolling explained, for screen readers: a widget that paints nothing, lies
// over the readout's box and carries the accessible name "Rolling readout" and, as its value
// (and description), the readout in words. A screen reader is told of a new value at most
// once a second, so that a running roll does not drown it in numbers; the last value always
// follows.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

class TReadoutAccess : public QWidget
{
    Q_OBJECT

public:
    explicit TReadoutAccess(QWidget *parent = nullptr);

    // The readout now; told to a screen reader now or as soon as a second has passed since
    // the last telling.
    void SetValue(const QString &value);
    // What screen readers have been told.
    QString Value() const { return Told; }

signals:
    // A new value has been told (whether or not a screen reader is listening).
    void ValueTold(const QString &value);

private:
    void TellWhenDue();
    void Tell();

    QString Pending;
    QString Told;
    QElapsedTimer SinceTold;
    QTimer Later;
};
