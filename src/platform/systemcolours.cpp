#include "systemcolours.h"

#include <QPalette>

namespace platform {

QColor systemColour(SystemColour index, const QPalette &palette)
{
    // Each entry of the system table maps onto the palette role that the styles draw the same
    // part of a control with, so that the colours change with the learner's scheme.
    switch (index) {
    case SystemColour::WindowFrame:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case SystemColour::ButtonShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case SystemColour::ButtonText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case SystemColour::ButtonHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    }
    Q_UNREACHABLE();
}

QColor Colour::resolve(const QPalette &palette) const
{
    return m_system ? systemColour(*m_system, palette) : QColor(m_rgb);
}

} // namespace platform
