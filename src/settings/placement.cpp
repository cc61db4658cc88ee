#include "placement.h"

#include "platform/form.h"
#include "platform/settingsstore.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace settings {
namespace {

const QString section = QStringLiteral("Settings");

struct Field
{
    const char *key;
    float defaultValue;
    bool isSize;
};

// In the order in which they are read and written.
constexpr std::array<Field, 4> fields{{
    {"MainLeft", defaultLeft, false},
    {"MainTop", defaultTop, false},
    {"MainWidth", defaultWidth, true},
    {"MainHeight", defaultHeight, true},
}};

// The smallest outer size a window can take: its frame and one pixel of client area.
float minimumOuterTwips(int frameMarginsPixels)
{
    return static_cast<float>(platform::toTwips(frameMarginsPixels + 1));
}

// A window whose title bar lies on no screen cannot be reached by the learner: open it at the
// default place on the primary screen, no larger than that screen's free area.
void bringOntoScreen(std::array<float, 4> &placement, int titleBarPixels)
{
    using platform::toPixels;
    const QRect titleBar(toPixels(placement[0]), toPixels(placement[1]), toPixels(placement[2]),
                         std::max(1, titleBarPixels));
    const auto screens = QGuiApplication::screens();
    const bool reachable = std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        const QRect visible = screen->availableGeometry().intersected(titleBar);
        return visible.width() >= std::min(titleBar.width(), 32) && visible.height() >= 1;
    });
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (reachable || !primary)
        return;
    const QRect area = primary->availableGeometry();
    placement[0] = static_cast<float>(platform::toTwips(area.left())) + defaultLeft;
    placement[1] = static_cast<float>(platform::toTwips(area.top())) + defaultTop;
    placement[2] = std::min(placement[2], static_cast<float>(platform::toTwips(area.width())));
    placement[3] = std::min(placement[3], static_cast<float>(platform::toTwips(area.height())));
}

} // namespace

QString numberText(float value)
{
    std::array<char, 64> text{};
    const auto result
        = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(text.data(), static_cast<int>(result.ptr - text.data()));
}

std::optional<float> parseNumber(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *end = bytes.constData() + bytes.size();
    float value = 0;
    const auto result = std::from_chars(bytes.constData(), end, value);
    if (bytes.isEmpty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void restorePlacement(platform::Form &form, const platform::SettingsStore &store)
{
    const QMargins margins = form.frameMarginsHint();
    const std::array<float, 4> minimum{-std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(),
                                       minimumOuterTwips(margins.left() + margins.right()),
                                       minimumOuterTwips(margins.top() + margins.bottom())};

    std::array<float, 4> placement{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field &field = fields[i];
        const QString text
            = store.read(section, QString::fromLatin1(field.key), numberText(field.defaultValue));
        const std::optional<float> value = parseNumber(text);
        placement[i] = value && *value >= minimum[i] ? *value : field.defaultValue;
    }
    bringOntoScreen(placement, margins.top());

    form.setLeft(placement[0]);
    form.setTop(placement[1]);
    form.setWidth(placement[2]);
    form.setHeight(placement[3]);
}

void savePlacement(const platform::Form &form, const platform::SettingsStore &store)
{
    if (form.windowState() == platform::WindowState::Minimised)
        return;
    const std::array<float, 4> placement{form.left(), form.top(), form.width(), form.height()};
    for (std::size_t i = 0; i < fields.size(); ++i)
        store.save(section, QString::fromLatin1(fields[i].key), numberText(placement[i]));
}

} // namespace settings
