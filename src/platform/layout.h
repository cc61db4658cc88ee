#pragma once

#include "twips.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

// A window layout is data: the window's frame and a table of its controls, each with its
// place in twips, text, font and colours, as the form designer would have stored them.
// buildWindow() turns a layout into widgets; nothing else creates controls.
namespace platform {

struct MarqueeSettings;

struct FontSpec
{
    QString face{};
    double points = 0;
    int weight = 400; // 400 regular, 700 bold
};

enum class ControlKind {
    Label,
    PushButton,      // standard style: the platform's button colours
    GraphicalButton, // graphical style: the face takes the control's own colour
    Frame,           // a container without border or caption
    Image,           // a picture stretched to the control's box
    Marquee,
};

enum class TextAlign { Left, Centre };

struct ControlSpec
{
    ControlKind kind = ControlKind::Label;
    QString name{};
    TwipsRect place{};
    QString text{};
    int tabIndex = 0;
    std::optional<FontSpec> font{};     // none: the window's default font
    std::optional<QColor> foreground{}; // none: the platform's colour
    std::optional<QColor> background{}; // opaque background, or a graphical button's face
    QString container{};                // the frame it lies in; empty for the client area
    TextAlign align = TextAlign::Left;
    bool border = false;   // thin single-line border
    bool wordWrap = false; // break at spaces; what does not fit is cut off
    bool autoSize = false; // the control takes the size of its text
    QString picture{};     // resource path of an image's picture
    const MarqueeSettings *marquee = nullptr;
};

enum class FrameStyle {
    Sizable,       // sizable border, title bar, window menu, minimise, maximise and close boxes
    NoTitleDialog, // fixed border, no title bar, no window menu, no task-bar button
};

enum class StartPosition {
    WindowSystemDefault, // wherever the window system puts a new window
    CentreScreen,
    Manual, // the client area's top-left corner at clientLeft, clientTop on the screen
};

struct FormLayout
{
    QString caption{};
    int clientWidth = 0;  // twips
    int clientHeight = 0; // twips
    QColor background = Qt::black;
    FrameStyle frame = FrameStyle::Sizable;
    StartPosition start = StartPosition::WindowSystemDefault;
    int clientLeft = 0; // twips, for StartPosition::Manual
    int clientTop = 0;
    std::vector<ControlSpec> controls{};

    const ControlSpec *control(const QString &name) const;
    ControlSpec *control(const QString &name);
};

} // namespace platform
