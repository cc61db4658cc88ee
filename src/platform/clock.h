#pragma once

namespace platform {

// The clock the program measures its start-up pause with: seconds since midnight with
// fractions, in single precision. Its readings start again from zero at midnight.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual float secondsSinceMidnight() const = 0;
};

class SystemClock final : public Clock
{
public:
    float secondsSinceMidnight() const override;
};

} // namespace platform
