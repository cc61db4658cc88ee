#pragma once

#include <QString>

#include <optional>

namespace platform {
class Form;
class SettingsStore;
} // namespace platform

// The window placement that every question window restores when it loads and the first one
// saves when it unloads: left, top, width and height of the outer frame in twips, kept as text
// in section "Settings" of the settings store.
namespace settings {

inline constexpr float defaultLeft = 1000;
inline constexpr float defaultTop = 1000;
inline constexpr float defaultWidth = 6500;
inline constexpr float defaultHeight = 6500;

// Sets the form's left, top, width and height from one reading of the store. A value that is
// not a number, not finite, out of single-precision range, or a size the window cannot take
// gives its field the default. A placement whose outer frame lies on a screen is taken as stored;
// any other is fitted into the free area of the screen that shows its title bar, or of the
// primary screen at the default place when none does.
void restorePlacement(platform::Form &form, const platform::SettingsStore &store);

// Writes the form's left, top, width and height in one save, unless it is minimised.
void savePlacement(const platform::Form &form, const platform::SettingsStore &store);

// The shortest decimal text that reads back as the same single-precision number, with '.' as
// decimal point whatever the locale and no exponent: 6500 is "6500".
QString numberText(float value);
// Reads a text written by numberText (or any plain decimal number); empty when it is not a
// finite single-precision number.
std::optional<float> parseNumber(const QString &text);

} // namespace settings
