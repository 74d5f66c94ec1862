#include "FaultReport.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace {

void ShowBox(const QString &text)
{
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), text);
}

TFaultSink &Sink()
{
    static TFaultSink sink = ShowBox;
    return sink;
}

int Reported = 0;
QString Last;

} // namespace

TFaultSink SetFaultSink(TFaultSink sink)
{
    TFaultSink previous = std::move(Sink());
    Sink() = sink ? std::move(sink) : TFaultSink(ShowBox);
    return previous;
}

void ReportFault(const QString &message)
{
    ++Reported;
    Last = message;
    Sink()(message + QLatin1Char('.'));
}

int FaultsReported() { return Reported; }
QString LastFaultReported() { return Last; }
