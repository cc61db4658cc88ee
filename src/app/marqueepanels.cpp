/*
 * Supplies the fixed settings of the two marquee panels. One helper fills in the whole settings
 * record and takes the caption as its only parameter, so a change made there reaches both panels.
 * Each accessor keeps its own record in a function-local static, built on the first call and
 * handed out by const reference from then on.
 */
#include "marqueepanels.h"

namespace app {
namespace {

using platform::Colour;
using platform::SystemColour;

// Both panels carry the same settings but for their captions.
platform::MarqueeSettings panel(const QString &caption)
{
    // Designated initialisers have to follow the declaration order of MarqueeSettings, so
    // reordering its fields means reordering these lines too.
    return {
        .Caption = caption,
        .Font = {.name = QStringLiteral("Old English"),
                 .points = 24,
                 .weight = 400,
                 .italic = false,
                 .underline = false,
                 .strikethrough = false,
                 .charset = 0},
        .FontStyle = platform::FontStyleConstants::LoweredStrong,
        .TextColor = Colour::fixed(255, 0, 0),
        .FontTransparent = true,
        .TextFillColor = Colour::fixed(255, 0, 0),
        .Style = platform::StyleConstants::MovingCaptionStillPicture,
        .Direction = platform::DirectionConstants::Forwards,
        .Interval = 20,
        .Picture1 = QStringLiteral(":/tavrel/marquee.gif"),
        .Picture2 = {},
        .Picture3 = {},
        .Autosize = true,
        .PictureTop = 105,
        .PictureLeft = 315,
        .PictureRight = 315,
        .PictureBottom = 450,
        .CaptionTop = 1,
        .CaptionLeft = 1,
        .CaptionRight = 1,
        .CaptionBottom = 1,
        .OuterFillColor = Colour::system(SystemColour::ButtonFace),
        .BorderColor = Colour::system(SystemColour::WindowFrame),
        .LightColor = Colour::system(SystemColour::ButtonHighlight),
        .ShadowColor = Colour::system(SystemColour::ButtonShadow),
        .ForeColor = Colour::system(SystemColour::ButtonText),
        .BackColor = Colour::fixed(0, 0, 0),
        .Enabled = true,
        .MousePointer = platform::MousePointerConstants::Default,
        .MouseIcon = {},
    };
}

} // namespace

const platform::MarqueeSettings &mainWindowMarquee()
{
    // The record lives until static destruction, so a ControlSpec can keep its address in the
    // non-owning marquee pointer for as long as the program runs.
    static const platform::MarqueeSettings settings
        = panel(QStringLiteral("This Program Was Created By Rowan Pell"));
    return settings;
}

const platform::MarqueeSettings &chapterWindowMarquee()
{
    static const platform::MarqueeSettings settings = panel(QStringLiteral("Chapter 1"));
    return settings;
}

} // namespace app
