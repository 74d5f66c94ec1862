#pragma once

// The teaching aids of the plane (drawn by Teaching/): axes and grid, the rolling explained,
// and traces kept side by side. All are off at start; the plane's menu and keys G, M and K and
// the command line turn them on. Here they meet the scene and the plane.

#include "AidView.h"

bool AxesShown();
bool ExplanationShown();
bool KeepingTraces();

// The aids as they would be drawn over the plane's picture shown at `shown` on some device:
// the plane's world mapping, the scene as it stands, and which aids are on.
TAidView AidViewAt(const QRectF &shown);
// The same over the bitmap's own pixels, each pixel's centre at whole coordinates (an SVG of
// the plane).
TAidView AidViewOfPixels();

// After the scene has changed (a frame drawn or erased, a set-up): repaints what the aids
// show of it and tells screen readers the new readout.
void AidsFollowScene();

// While held, the aids follow no frame and paint nothing over the plane: a rendering
// without a window works them out only for the pictures it writes. Let go, they are brought
// up to the scene as it stands.
void HoldAids(bool hold);
