/*
 * Turns the local time of day into seconds, in steps of about 8 ms late in the evening.
 */
#include "clock.h"

#include <QTime>

namespace platform {

float SystemClock::secondsSinceMidnight() const
{
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

} // namespace platform
