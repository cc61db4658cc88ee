#pragma once

#include <QRect>

// Layouts and the settings store measure in twips (1/1440 inch). The program maps them to
// Qt's device-independent pixels at a fixed 15 twips per pixel, and font points at the same
// ratio (1 pt = 20 twips), so that text fits its designed box whatever DPI the display reports;
// Qt's own HiDPI scaling then takes care of physical pixels.
namespace platform {

inline constexpr int twipsPerPixel = 15;
inline constexpr int twipsPerPoint = 20;

// Rounds to the nearest pixel and keeps the result inside the range a widget accepts, so that
// any finite value, however large, maps to a usable coordinate.
int toPixels(double twips);
double toTwips(int pixels);

struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

QRect toPixels(const TwipsRect &rect);

// Pixel size of a font given in points.
int fontPixelSize(double points);

} // namespace platform
