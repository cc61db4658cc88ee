#include "marquee.h"

namespace platform {

Marquee::Marquee(const MarqueeSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setFocusPolicy(Qt::NoFocus);
}

} // namespace platform
