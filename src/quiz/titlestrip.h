#pragma once

#include "platform/layout.h"

namespace quiz {

// The strip that tops every window but the splash: "Tavrel Quiz" in red on dark grey,
// centred on the strip's own width and set at its top edge.
platform::ControlSpec titleStrip(int widthTwips, int tabIndex);

inline const QColor quizRed{255, 0, 0};

} // namespace quiz
