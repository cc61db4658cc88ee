/*
 * Describes the title label for the top of a window; callers choose only its width and tab index,
 * so name, height and colours stay the same everywhere.
 */
#include "titlestrip.h"

namespace quiz {

platform::ControlSpec titleStrip(int widthTwips, int tabIndex)
{
    return {
        .kind = platform::ControlKind::Label,
        .name = QStringLiteral("Label2"),
        .place = {0, 0, widthTwips, 855},
        .text = QStringLiteral("Tavrel Quiz"),
        .tabIndex = tabIndex,
        .font = platform::FontSpec{QStringLiteral("Old English"), 24, 700},
        .foreground = quizRed,
        .background = QColor(64, 64, 64),
        .align = platform::TextAlign::Centre,
    };
}

} // namespace quiz
