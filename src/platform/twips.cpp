/*
 * Converts layout measures to pixels and back; font sizes and rectangles go through the same
 * rounding and clamping as single values.
 */
#include "twips.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

int toPixels(double twips)
{
    constexpr double limit = QWIDGETSIZE_MAX;
    const double pixels = std::round(twips / twipsPerPixel);
    // NaN would pass through clamp unchanged, and casting it to int is undefined.
    if (std::isnan(pixels))
        return 0;
    return static_cast<int>(std::clamp(pixels, -limit, limit));
}

double toTwips(int pixels)
{
    return static_cast<double>(pixels) * twipsPerPixel;
}

QRect toPixels(const TwipsRect &rect)
{
    return {toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height)};
}

int fontPixelSize(double points)
{
    // 8.25 points make 165 twips, so 11 pixels; QFont refuses a pixel size of 0.
    return std::max(1, toPixels(points * twipsPerPoint));
}

} // namespace platform
