/*
 * Describes a splash window without a title bar, centred on the screen: a black frame holding a
 * picture, a product name and a warning. The class is layout alone; it attaches no click handlers
 * and has no code that closes it.
 */
#include "frmsplash.h"

#include "quiz/titlestrip.h"

namespace app {

using platform::ControlKind;
using platform::FontSpec;

platform::FormLayout frmSplash::layout()
{
    // The picture and both labels name their container through this variable, so they stay tied to
    // the frame if its name changes. The frame itself starts at -120 and is 7380 wide, so it ends
    // at 7260 of the 7455 client width.
    const QString frame = QStringLiteral("fraMainFrame");
    return {
        .caption = QString(),
        .clientWidth = 7455,
        .clientHeight = 4710,
        .frame = platform::FrameStyle::NoTitleDialog,
        .start = platform::StartPosition::CentreScreen,
        .controls = {
            {.kind = ControlKind::Frame, .name = frame, .place = {-120, 0, 7380, 4590},
             .tabIndex = 0, .background = Qt::black},
            {.kind = ControlKind::Image, .name = QStringLiteral("imgLogo"),
             .place = {240, 720, 2295, 2385}, .container = frame,
             .picture = QStringLiteral(":/tavrel/splash-logo.jpg")},
            {.kind = ControlKind::Label, .name = QStringLiteral("lblProductName"),
             .place = {2790, 1200, 3555, 810}, .text = QStringLiteral("Tavrel Quiz"),
             .tabIndex = 2, .font = FontSpec{QStringLiteral("Old English"), 32.25, 700},
             .foreground = quiz::quizRed, .background = Qt::black, .container = frame,
             .autoSize = true},
            {.kind = ControlKind::Label, .name = QStringLiteral("lblWarning"),
             .place = {300, 3720, 6855, 195},
             .text = QStringLiteral("Warning!!! This product is only Beta there may be some bugs!!!"),
             .tabIndex = 1, .font = FontSpec{QStringLiteral("Arial"), 8.25, 700},
             .foreground = quiz::quizRed, .background = Qt::black, .container = frame},
        },
    };
}

frmSplash::frmSplash(platform::Forms &forms)
    : Form(forms, QStringLiteral("frmSplash"), layout())
{}

} // namespace app
