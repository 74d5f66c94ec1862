#pragma once

#include "HomTypes.h"

// The colours of the rolling scene on the plane, named once: whoever draws or describes the
// figure (the panel, the files, the GIF's palette) takes them from here.
inline constexpr TRGB PlaneBackground{255, 255, 255};   // the plane, cleared by "Setting"
inline constexpr TRGB CircleColour{255, 0, 0};          // the circle, red
inline constexpr TRGB FrameColour{0, 200, 0};           // the segment and the pen arm, green
inline constexpr TRGB TraceColour{0, 100, 0};           // the pen's trace, dark green
