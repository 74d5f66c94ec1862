#pragma once

// A scene in a web page's address, as a teacher sends it to a class:
// involute.html?R=2&L=6&P=0.5&axes&explain&roll. The names are the command line's options,
// without their dashes, and fill the panel as those do.

#include "CommandLine.h"

#include <QString>
#include <QStringList>

struct TAddressScene
{
    TCommandLine line;   // what the command line's options would make of it
    QStringList notes;   // each part ignored, and why
    bool roll = false;   // "Setting" and "Start" pressed once the page has loaded
};

// Reads the address's query, with or without its '?'. A name it does not know, or a value
// the option would refuse, is left out with a note; the rest still counts.
TAddressScene SceneFromAddress(const QString &query);
