#include "ControlPanel.h"

#include <QLabel>
#include <QLineEdit>

QString TControl_Panel::FieldLabel(const QLineEdit *field) const
{
    // The two fields of a scale row share the row's label.
    if (field == EditX1 || field == EditX2)
        return QStringLiteral("\"%1\" (%2)").arg(StaticText2->text(), field == EditX1 ? QStringLiteral("from") : QStringLiteral("to"));
    if (field == EditY1 || field == EditY2)
        return QStringLiteral("\"%1\" (%2)").arg(StaticText7->text(), field == EditY1 ? QStringLiteral("from") : QStringLiteral("to"));
    if (field == EditR0)
        return QLatin1Char('"') + StaticText4->text() + QLatin1Char('"');
    if (field == EditDelka)
        return QLatin1Char('"') + StaticText3->text() + QLatin1Char('"');
    return QLatin1Char('"') + StaticText9->text() + QLatin1Char('"');
}

double TControl_Panel::ReadField(const QLineEdit *field) const
{
    // An empty field would read as 0 and fault much later, on "Start", naming nothing.
    if (field->text().trimmed().isEmpty())
        throw TNumberError(QStringLiteral("The field %1 is empty").arg(FieldLabel(field)).toStdString());
    try {
        return ReadNumber(field->text());
    } catch (const TNumberError &e) {
        // A comma for the decimal point is the likeliest slip: say which one the panel reads.
        throw TNumberError(QStringLiteral("In the field %1, %2 (the decimal point is '.')")
                               .arg(FieldLabel(field), QString::fromUtf8(e.what()))
                               .toStdString());
    }
}

double TControl_Panel::UpperY() const
{
    // The field shows two decimals, too few for a small window: read back, they would
    // stretch the scale of y away from that of x, or make the window empty.
    if (!WrittenY2.isEmpty() && EditY2->text() == WrittenY2)
        return ComputedY2;
    return ReadField(EditY2);
}
