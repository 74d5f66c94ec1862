#pragma once

#include <QByteArray>

// A double as the shortest text that reads back as the same double ("0.1", "1e+22"), the way
// the files this program writes give their numbers.
QByteArray ShortestNumber(double v);
