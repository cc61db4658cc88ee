#include "marquee.h"

#include "twips.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int outlineWidth = 1;
constexpr int bevelWidth = 2;
constexpr int edgeWidth = outlineWidth + bevelWidth;
constexpr int stepPixels = 1;
// The deepest shading lies this far beside the letters; the caption's image has this margin
// all round.
constexpr int shadingMargin = 2;

Qt::CursorShape cursorShape(MousePointerConstants pointer)
{
    switch (pointer) {
    case MousePointerConstants::Default:
    case MousePointerConstants::Custom:
    case MousePointerConstants::Arrow:
    // Qt has no pointer of its own for the icon pointer; the arrow is the nearest.
    case MousePointerConstants::Icon:
        return Qt::ArrowCursor;
    case MousePointerConstants::Cross:
        return Qt::CrossCursor;
    case MousePointerConstants::IBeam:
        return Qt::IBeamCursor;
    case MousePointerConstants::Size:
    case MousePointerConstants::SizeAll:
        return Qt::SizeAllCursor;
    case MousePointerConstants::SizeNESW:
        return Qt::SizeBDiagCursor;
    case MousePointerConstants::SizeNS:
        return Qt::SizeVerCursor;
    case MousePointerConstants::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case MousePointerConstants::SizeWE:
        return Qt::SizeHorCursor;
    case MousePointerConstants::UpArrow:
        return Qt::UpArrowCursor;
    case MousePointerConstants::Hourglass:
        return Qt::WaitCursor;
    case MousePointerConstants::NoDrop:
        return Qt::ForbiddenCursor;
    case MousePointerConstants::ArrowHourglass:
        return Qt::BusyCursor;
    case MousePointerConstants::ArrowQuestion:
        return Qt::WhatsThisCursor;
    }
    Q_UNREACHABLE();
}

// The part of an image that is not wholly transparent, in logical pixels.
QRect inkBounds(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    const qreal ratio = pixmap.devicePixelRatio();
    const auto down = [ratio](int pixels) {
        return static_cast<int>(std::floor(pixels / ratio));
    };
    const auto up = [ratio](int pixels) {
        return static_cast<int>(std::ceil(pixels / ratio));
    };
    return QRect(QPoint(down(left), down(top)), QPoint(up(right + 1) - 1, up(bottom + 1) - 1));
}

} // namespace

Marquee::Marquee(const MarqueeSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted here: the window need not paint its background beneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setEnabled(m_settings.Enabled);
    if (m_settings.MousePointer == MousePointerConstants::Custom) {
        if (!m_settings.MouseIcon.isEmpty())
            setCursor(QCursor(QPixmap(m_settings.MouseIcon)));
    } else if (m_settings.MousePointer != MousePointerConstants::Default) {
        setCursor(cursorShape(m_settings.MousePointer));
    }

    // The still styles always show the first picture; the cycling ones every picture given.
    const std::array<const QString *, 3> pictures{&m_settings.Picture1, &m_settings.Picture2,
                                                  &m_settings.Picture3};
    const std::size_t candidates = picturesCycle() ? pictures.size() : 1;
    for (std::size_t i = 0; i < candidates; ++i) {
        if (pictures[i]->isEmpty())
            continue;
        QPixmap picture(*pictures[i]);
        if (!picture.isNull())
            m_pictures[static_cast<std::size_t>(m_pictureCount++)] = std::move(picture);
    }

    setFont(captionFont(m_settings.Font));
    const QFontMetrics metrics(font());
    // Black-letter capitals reach beyond their advance; the image holds the whole ink.
    const QRect ink = metrics.boundingRect(m_settings.Caption);
    m_textLeft = std::max(0, -ink.left());
    const int textWidth
        = m_textLeft + std::max(metrics.horizontalAdvance(m_settings.Caption), ink.right() + 1);
    m_captionWidth = textWidth + 2 * shadingMargin;
    m_captionHeight = metrics.height() + 2 * shadingMargin;
    // Until the caption is first drawn, all of its image counts as ink.
    m_captionInk = QRect(0, 0, m_captionWidth, m_captionHeight);

    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(std::max(0, m_settings.Interval));
    connect(&m_timer, &QTimer::timeout, this, &Marquee::step);
}

QFont Marquee::captionFont(const MarqueeFont &spec)
{
    QFont font(spec.name);
    font.setPixelSize(fontPixelSize(spec.points));
    font.setBold(spec.weight >= 700);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikethrough);
    return font;
}

bool Marquee::captionMoves() const
{
    return m_settings.Style == StyleConstants::MovingCaptionCyclingPictures
           || m_settings.Style == StyleConstants::MovingCaptionStillPicture;
}

bool Marquee::picturesCycle() const
{
    return m_settings.Style == StyleConstants::MovingCaptionCyclingPictures
           || m_settings.Style == StyleConstants::StillCaptionCyclingPictures;
}

QRect Marquee::interior() const
{
    return rect().adjusted(edgeWidth, edgeWidth, -edgeWidth, -edgeWidth);
}

QRect Marquee::band() const
{
    return interior().adjusted(toPixels(m_settings.CaptionLeft), toPixels(m_settings.CaptionTop),
                               -toPixels(m_settings.CaptionRight),
                               -toPixels(m_settings.CaptionBottom));
}

QRect Marquee::captionLine() const
{
    const QRect area = band();
    return {area.left(), area.top() + (area.height() - m_captionHeight) / 2, area.width(),
            m_captionHeight};
}

QRect Marquee::pictureRect() const
{
    const QPixmap &picture = m_pictures[static_cast<std::size_t>(m_picture)];
    const int left = toPixels(m_settings.PictureLeft);
    const int top = toPixels(m_settings.PictureTop);
    if (m_settings.Autosize)
        return {QPoint(left, top), picture.size() / picture.devicePixelRatio()};
    return rect().adjusted(left, top, -toPixels(m_settings.PictureRight),
                           -toPixels(m_settings.PictureBottom));
}

int Marquee::captionOffset() const
{
    const int width = band().width();
    if (!captionMoves())
        return (width - m_captionWidth) / 2;
    if (m_settings.Direction == DirectionConstants::Forwards)
        return width - m_travelled;
    return m_travelled - m_captionWidth;
}

QRect Marquee::captionArea() const
{
    const QRect line = captionLine();
    return m_captionInk.translated(line.left() + captionOffset(), line.top());
}

void Marquee::step()
{
    QRegion changed;
    if (captionMoves()) {
        const QRect before = captionArea();
        m_travelled += stepPixels;
        // Once the caption has passed out in full it comes in again at the other edge.
        if (m_travelled >= captionLine().width() + m_captionWidth)
            m_travelled = 0;
        // Only the pixels the caption left and the ones it now covers change; the two places
        // lie apart when it comes in again.
        changed = QRegion(before).united(captionArea()).intersected(band());
    }
    if (picturesCycle() && m_pictureCount > 1) {
        m_picture = (m_picture + 1) % m_pictureCount;
        changed = interior();
    }
    // Painted at once, from the timer: a repaint posted for later would cost the event loop a
    // wake-up and another pass, fifty times a second.
    repaint(changed);
}

void Marquee::paintFace(QPainter &painter) const
{
    const QPalette &colours = palette();
    const QRect whole = rect();
    painter.fillRect(whole, m_settings.BorderColor.resolve(colours));
    painter.fillRect(whole.adjusted(outlineWidth, outlineWidth, -outlineWidth, -outlineWidth),
                     m_settings.OuterFillColor.resolve(colours));
    // The edge is drawn from filled rectangles, not lines, so that it keeps its width in
    // logical pixels at any pixel ratio. The shaded sides are drawn last and own the corners
    // at the top right and bottom left.
    const QColor light = m_settings.LightColor.resolve(colours);
    const QColor shadow = m_settings.ShadowColor.resolve(colours);
    for (int ring = 0; ring < bevelWidth; ++ring) {
        const int inset = outlineWidth + ring;
        const QRect edge = whole.adjusted(inset, inset, -inset, -inset);
        painter.fillRect(edge.left(), edge.top(), edge.width(), 1, light);
        painter.fillRect(edge.left(), edge.top(), 1, edge.height(), light);
        painter.fillRect(edge.left() + 1, edge.bottom(), edge.width() - 1, 1, shadow);
        painter.fillRect(edge.right(), edge.top() + 1, 1, edge.height() - 1, shadow);
    }
}

void Marquee::renderCaption(qreal pixelRatio)
{
    m_caption = QPixmap(QSize(m_captionWidth, m_captionHeight) * pixelRatio);
    m_caption.setDevicePixelRatio(pixelRatio);
    const QPalette &colours = palette();
    m_caption.fill(m_settings.FontTransparent ? QColor(Qt::transparent)
                                              : m_settings.TextFillColor.resolve(colours));
    QPainter painter(&m_caption);
    painter.setFont(font());
    const QPoint pen(shadingMargin + m_textLeft, shadingMargin + QFontMetrics(font()).ascent());
    const auto draw = [&](int dx, int dy, const QColor &colour) {
        painter.setPen(colour);
        painter.drawText(pen + QPoint(dx, dy), m_settings.Caption);
    };
    // Light falls from the top left: raised letters catch it there and throw their shadow to
    // the bottom right, lowered ones lie in the shadow of the top-left rim and catch the light
    // at the bottom right. The stronger grade casts its shadow twice as deep.
    const QColor light = m_settings.LightColor.resolve(colours);
    const QColor shadow = m_settings.ShadowColor.resolve(colours);
    switch (m_settings.FontStyle) {
    case FontStyleConstants::Flat:
        break;
    case FontStyleConstants::RaisedStrong:
        draw(2, 2, shadow);
        [[fallthrough]];
    case FontStyleConstants::Raised:
        draw(1, 1, shadow);
        draw(-1, -1, light);
        break;
    case FontStyleConstants::LoweredStrong:
        draw(-2, -2, shadow);
        [[fallthrough]];
    case FontStyleConstants::Lowered:
        draw(-1, -1, shadow);
        draw(1, 1, light);
        break;
    }
    draw(0, 0, m_settings.TextColor.resolve(colours));
    painter.end();
    m_captionInk = inkBounds(m_caption);
}

void Marquee::paintEvent(QPaintEvent *)
{
    // The caption's image is drawn at the pixel ratio of the screen the panel is on, and again
    // when the panel moves to a screen with another ratio.
    const qreal pixelRatio = devicePixelRatioF();
    if (m_caption.isNull() || m_caption.devicePixelRatio() != pixelRatio)
        renderCaption(pixelRatio);

    // Qt clips the painter to the region being repainted: on a step, where the caption was and
    // is. The face and the edge are a few filled rectangles, cheaper to fill again than to
    // keep as an image of the whole panel.
    QPainter painter(this);
    paintFace(painter);
    const QRect inside = interior();
    painter.setClipRect(inside);
    const QRect line = captionLine();
    if (m_pictureCount > 0) {
        const QPixmap &picture = m_pictures[static_cast<std::size_t>(m_picture)];
        painter.drawPixmap(pictureRect(), picture);
    } else {
        painter.fillRect(line, m_settings.TextFillColor.resolve(palette()));
    }
    painter.setClipRect(band());
    painter.drawPixmap(line.left() + captionOffset(), line.top(), m_caption);
}

void Marquee::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window need not show its children again: watch its state.
    if (!m_watchingWindow) {
        window()->installEventFilter(this);
        m_watchingWindow = true;
    }
    m_shown = true;
    updateTimer();
}

// Also sent, spontaneously, when the window is minimised; the show event follows on restore.
void Marquee::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    updateTimer();
}

bool Marquee::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        updateTimer();
    return QWidget::eventFilter(watched, event);
}

void Marquee::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // System colours follow the learner's scheme.
    if (event->type() == QEvent::PaletteChange) {
        m_caption = QPixmap();
        update();
    }
}

void Marquee::updateTimer()
{
    const bool steps = captionMoves() || (picturesCycle() && m_pictureCount > 1);
    // Some platforms show the children of a minimised window again when it is exposed.
    if (m_shown && !window()->isMinimized() && steps && m_settings.Interval > 0)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace platform
