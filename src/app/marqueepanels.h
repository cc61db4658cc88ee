#pragma once

#include "platform/marquee.h"

namespace app {

// The settings of the marquee panels of the main and the chapter window.
const platform::MarqueeSettings &mainWindowMarquee();
const platform::MarqueeSettings &chapterWindowMarquee();

} // namespace app
