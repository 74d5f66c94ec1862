#include "FaultReport.h"

#include <QMessageBox>

namespace {

// Titled with the program's name as a reader writes it; the application name is the
// command's, "involute", and a display name would be appended to every window title.
void ShowBox(const QString &text)
{
    QMessageBox::critical(nullptr, QStringLiteral("Involute"), text);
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
