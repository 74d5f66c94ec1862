#pragma once

// "Export roll as GIF…" on the plane's menu: the roll the panel would show, recorded as the
// command line's --gif records it, without waiting for the timer.

#include <QString>

class TControl_Panel;
class TTeachingAids;

// Does on the panel, as its fields stand, what "Setting" then "Start" would do, at full speed,
// each frame a picture of the GIF at path, at the plane's picture size and with the aids as
// they are shown; the plane shows the rolled figure afterwards. A fault, a roll that would
// take too long, or a file that cannot be written is reported as the menu's faults are, and
// no file is written (an old one stays as it was). Returns whether the file was written.
bool ExportRollGif(const QString &path, TControl_Panel &panel, TTeachingAids *aids);
// Asks for a file, then writes it.
void ExportRollGifAs(TControl_Panel &panel, TTeachingAids *aids);

// The refusal of a GIF of the panel's scene at this picture side that would take longer than
// MostRenderSeconds: what it would take, the limit, and what would fit; or empty, also when
// a field cannot be read (the roll itself reports that).
QString RefuseSlowGif(const TControl_Panel &panel, int side);
