/*
 * Describes the main window as data and ties its two buttons to actions. The constructor hands the
 * layout to the base form, then attaches click handlers by control name. One button opens Form101,
 * the other calls end() on Forms.
 */
#include "form1.h"

#include "marqueepanels.h"
#include "platform/forms.h"
#include "quiz/titlestrip.h"

namespace app {

using platform::ControlKind;

platform::FormLayout Form1::layout()
{
    return {
        .caption = QStringLiteral("Form1"),
        .clientWidth = 7380,
        .clientHeight = 6600,
        .frame = platform::FrameStyle::Sizable,
        .start = platform::StartPosition::WindowSystemDefault,
        .controls = {
            {.kind = ControlKind::Marquee, .name = QStringLiteral("Marquee1"),
             .place = {1800, 960, 3615, 3015}, .tabIndex = 0, .marquee = &mainWindowMarquee()},
            quiz::titleStrip(7335, 1),
            {.kind = ControlKind::PushButton, .name = QStringLiteral("Command1"),
             .place = {2880, 4080, 1335, 495}, .text = QStringLiteral("Chapter1"), .tabIndex = 2},
            {.kind = ControlKind::PushButton, .name = QStringLiteral("Command2"),
             .place = {2880, 5760, 1335, 495}, .text = QStringLiteral("Exit"), .tabIndex = 3},
        },
    };
}

Form1::Form1(platform::Forms &forms)
    : Form(forms, QStringLiteral("Form1"), layout())
{
    // Both strings must equal the button names in layout(); a misspelling still compiles.
    onClick(QStringLiteral("Command1"), [this] { Command1_Click(); });
    onClick(QStringLiteral("Command2"), [this] { Command2_Click(); });
}

void Form1::Command1_Click()
{
    // Loaded first, then shown without showModal(); Form1 is neither hidden nor unloaded here.
    forms().load(QStringLiteral("Form101"));
    forms().show(QStringLiteral("Form101"));
}

void Form1::Command2_Click()
{
    // Acts on Forms as a whole, where Form101's End button unloads just its own window.
    forms().end();
}

} // namespace app
