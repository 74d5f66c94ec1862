#pragma once

#include "Guard.h"

#include <QString>

#include <functional>

// Where reported faults go: by default a modal message box titled with the application's
// name. Tests put a sink of their own here to read the reports without a box.
using TFaultSink = std::function<void(const QString &text)>;
TFaultSink SetFaultSink(TFaultSink sink);

// Reports a fault: its message with a full stop.
void ReportFault(const QString &message);

// How many faults have been reported so far, and the message of the last: a report held back
// for a while can tell whether the same fault has been told meanwhile.
int FaultsReported();
QString LastFaultReported();

// Runs an event handler so that no exception leaves it: a fault abandons the handler where
// it happened and is reported, and the program goes on.
template <typename Handler>
void Guarded(Handler &&handler)
{
    RunGuarded(handler, ReportFault);
}
