#pragma once

#include <QColor>

#include <optional>

class QPalette;

namespace platform {

// The entries of the platform's table of system colours that layouts name, by their index
// in that table.
enum class SystemColour {
    WindowFrame = 6,
    ButtonFace = 15,
    ButtonShadow = 16,
    ButtonText = 18,
    ButtonHighlight = 20,
};

// A colour as a layout stores it: either fixed red, green and blue, or a system colour, which
// follows the learner's colour scheme and so is only turned into red, green and blue against
// the palette of the widget that draws it.
class Colour
{
public:
    static constexpr Colour fixed(int red, int green, int blue)
    {
        return Colour(qRgb(red, green, blue), std::nullopt);
    }
    static constexpr Colour system(SystemColour index) { return Colour(0, index); }

    QColor resolve(const QPalette &palette) const;

private:
    constexpr Colour(QRgb rgb, std::optional<SystemColour> system)
        : m_rgb(rgb)
        , m_system(system)
    {}

    QRgb m_rgb = qRgb(0, 0, 0);
    std::optional<SystemColour> m_system{};
};

// The colour a system colour has in the running style's palette.
QColor systemColour(SystemColour index, const QPalette &palette);

} // namespace platform
