#pragma once

#include "systemcolours.h"

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>

class QPainter;

namespace platform {

// The caption's face, as the panel's settings store it.
struct MarqueeFont
{
    QString name = QStringLiteral("MS Sans Serif");
    double points = 8.25;
    int weight = 400; // 400 regular, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = 0; // kept with the face; Qt picks glyphs by the text itself
};

enum class FontStyleConstants {
    Flat = 0,
    Raised = 1,
    RaisedStrong = 2, // raised, with more shading
    Lowered = 3,
    LoweredStrong = 4, // lowered, with more shading
};

enum class StyleConstants {
    MovingCaptionCyclingPictures = 0,
    MovingCaptionStillPicture = 1,
    StillCaptionCyclingPictures = 2,
    StillCaptionStillPicture = 3,
};

enum class DirectionConstants {
    Forwards = 0,  // right to left
    Backwards = 1, // left to right
};

enum class MousePointerConstants {
    Default = 0,
    Arrow = 1,
    Cross = 2,
    IBeam = 3,
    Icon = 4,
    Size = 5,
    SizeNESW = 6,
    SizeNS = 7,
    SizeNWSE = 8,
    SizeWE = 9,
    UpArrow = 10,
    Hourglass = 11,
    NoDrop = 12,
    ArrowHourglass = 13,
    ArrowQuestion = 14,
    SizeAll = 15,
    Custom = 99, // the picture in MouseIcon
};

// The settings of one marquee panel, as its window layout stores them. Places and margins are
// in twips; pictures are resource paths, empty for none.
struct MarqueeSettings
{
    QString Caption{};
    MarqueeFont Font{};
    FontStyleConstants FontStyle = FontStyleConstants::Flat;
    Colour TextColor = Colour::system(SystemColour::ButtonText);
    bool FontTransparent = true;
    Colour TextFillColor = Colour::system(SystemColour::ButtonFace);
    StyleConstants Style = StyleConstants::MovingCaptionStillPicture;
    DirectionConstants Direction = DirectionConstants::Forwards;
    std::int32_t Interval = 100; // milliseconds between steps; 0 or less: no steps
    QString Picture1{};
    QString Picture2{};
    QString Picture3{};
    bool Autosize = true;
    std::int16_t PictureTop = 0;
    std::int16_t PictureLeft = 0;
    std::int16_t PictureRight = 0;
    std::int16_t PictureBottom = 0;
    std::int16_t CaptionTop = 0;
    std::int16_t CaptionLeft = 0;
    std::int16_t CaptionRight = 0;
    std::int16_t CaptionBottom = 0;
    Colour OuterFillColor = Colour::system(SystemColour::ButtonFace);
    Colour BorderColor = Colour::system(SystemColour::WindowFrame);
    Colour LightColor = Colour::system(SystemColour::ButtonHighlight);
    Colour ShadowColor = Colour::system(SystemColour::ButtonShadow);
    Colour ForeColor = Colour::system(SystemColour::ButtonText);
    Colour BackColor = Colour::fixed(0, 0, 0);
    bool Enabled = true;
    MousePointerConstants MousePointer = MousePointerConstants::Default;
    QString MouseIcon{};
};

// A panel with a face, an outline and a three-dimensional edge, showing a picture across which
// a one-line caption moves. Each step of its own timer moves the caption (moving styles) and
// shows the next picture (cycling styles); the timer stands still while the panel cannot be
// seen. Clicks and keys do nothing; the panel takes no focus.
class Marquee : public QWidget
{
    Q_OBJECT

public:
    explicit Marquee(const MarqueeSettings &settings, QWidget *parent = nullptr);

    // The face the caption is drawn in.
    static QFont captionFont(const MarqueeFont &spec);

    // Where the caption's image (its shading included) starts, from the left edge of the band
    // in which it runs.
    int captionOffset() const;

public Q_SLOTS:
    void step();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool captionMoves() const;
    bool picturesCycle() const;
    QRect interior() const;
    QRect band() const;
    QRect captionLine() const;
    // Where the caption's ink (its shading included) lies on the panel, uncut by the band.
    QRect captionArea() const;
    QRect pictureRect() const;
    void renderCaption(qreal pixelRatio);
    void paintFace(QPainter &painter) const;
    void updateTimer();

    const MarqueeSettings m_settings;
    std::array<QPixmap, 3> m_pictures{};
    int m_pictureCount = 0;
    int m_picture = 0;
    // How far the caption has travelled since it last came in.
    int m_travelled = 0;
    int m_captionWidth = 0;
    int m_captionHeight = 0;
    int m_textLeft = 0; // where the first glyph's pen starts in the caption's image
    // The part of the caption's image that the letters and their shading cover.
    QRect m_captionInk{};
    // Drawn once, at the screen's pixel ratio: a step only blits it.
    QPixmap m_caption{};
    bool m_shown = false;
    bool m_watchingWindow = false;
    QTimer m_timer{this};
};

} // namespace platform
