#pragma once

#include <QLineF>
#include <QRectF>

// Cuts a line down to the part of it that lies inside rect, edges included (Liang–Barsky).
// Returns false, leaving line as it was, when no part of it is inside. The ends may lie
// anywhere in the 32-bit pixel range: doubles hold them and their differences exactly.
bool ClipLine(QLineF &line, const QRectF &rect);
