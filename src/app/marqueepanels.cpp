#include "marqueepanels.h"

namespace app {

const platform::MarqueeSettings &mainWindowMarquee()
{
    static const platform::MarqueeSettings settings{
        .Caption = QStringLiteral("This Program Was Created By Rowan Pell"),
    };
    return settings;
}

const platform::MarqueeSettings &chapterWindowMarquee()
{
    static const platform::MarqueeSettings settings{
        .Caption = QStringLiteral("Chapter 1"),
    };
    return settings;
}

} // namespace app
