/*
 * Builds the window that leads from the main window to the first question. A static layout goes to
 * the base form, and clicks are joined to handlers by control name. One button opens chapter1a
 * modally, the other unloads this window.
 */
#include "form101.h"

#include "marqueepanels.h"
#include "platform/forms.h"
#include "quiz/titlestrip.h"

namespace app {

using platform::ControlKind;

platform::FormLayout Form101::layout()
{
    // The manual start goes with clientLeft and clientTop; Form1 sets neither, as it leaves its
    // place to the window system.
    return {
        .caption = QStringLiteral("Form1"),
        .clientWidth = 6600,
        .clientHeight = 5640,
        .frame = platform::FrameStyle::Sizable,
        .start = platform::StartPosition::Manual,
        .clientLeft = 165,
        .clientTop = 450,
        .controls = {
            quiz::titleStrip(6735, 0),
            {.kind = ControlKind::PushButton, .name = QStringLiteral("Command5"),
             .place = {2400, 4080, 1215, 375}, .text = QStringLiteral("First Question"),
             .tabIndex = 1},
            {.kind = ControlKind::Marquee, .name = QStringLiteral("Marquee1"),
             .place = {1440, 840, 3615, 3015}, .tabIndex = 2,
             .marquee = &chapterWindowMarquee()},
            {.kind = ControlKind::PushButton, .name = QStringLiteral("Command1"),
             .place = {2280, 4560, 1455, 495}, .text = QStringLiteral("End"), .tabIndex = 3},
        },
    };
}

Form101::Form101(platform::Forms &forms)
    : Form(forms, QStringLiteral("Form101"), layout())
{
    onClick(QStringLiteral("Command5"), [this] { Command5_Click(); });
    onClick(QStringLiteral("Command1"), [this] { Command1_Click(); });
}

void Form101::Command5_Click()
{
    forms().load(QStringLiteral("chapter1a"));
    forms().showModal(QStringLiteral("chapter1a"));
}

void Form101::Command1_Click()
{
    // The form has itself unloaded while its own click handler is still running, so nothing that
    // uses its members should follow this call.
    forms().unload(*this);
}

} // namespace app
