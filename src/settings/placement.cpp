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
#include <string>
#include <string_view>

namespace settings {
namespace {

const QString section = QStringLiteral("Settings");

struct Field
{
    const char *key = "";
    float defaultValue = 0;
    float (platform::Form::*read)() const = nullptr;
};

// In the order in which they are read and written.
constexpr std::array<Field, 4> fields{{
    {"MainLeft", defaultLeft, &platform::Form::left},
    {"MainTop", defaultTop, &platform::Form::top},
    {"MainWidth", defaultWidth, &platform::Form::width},
    {"MainHeight", defaultHeight, &platform::Form::height},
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
    // to_chars gives the fewest significant digits that read back as the same number; its
    // fixed format would print large numbers' integer part exactly instead, so the digits are
    // taken in scientific form and written out here without the exponent.
    std::array<char, 32> buffer{};
    const char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific)
                          .ptr;
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const auto exponentAt = scientific.find('e');
    if (exponentAt == std::string_view::npos) // not finite
        return QString::fromStdString(std::string(scientific));

    int exponent = 0;
    std::from_chars(scientific.data() + exponentAt + 1 + (scientific[exponentAt + 1] == '+'), end,
                    exponent);
    std::string digits;
    for (const char character : scientific.substr(0, exponentAt)) {
        if (character >= '0' && character <= '9')
            digits += character;
    }
    // The mantissa is d.ddd: the decimal point falls after exponent + 1 digits.
    const auto point = static_cast<std::ptrdiff_t>(exponent) + 1;
    const auto length = static_cast<std::ptrdiff_t>(digits.size());
    std::string text = std::signbit(value) ? "-" : "";
    if (point <= 0)
        text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (point >= length)
        text += digits + std::string(static_cast<std::size_t>(point - length), '0');
    else
        text += digits.substr(0, static_cast<std::size_t>(point)) + '.'
                + digits.substr(static_cast<std::size_t>(point));
    return QString::fromStdString(text);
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
    for (const Field &field : fields)
        store.save(section, QString::fromLatin1(field.key), numberText((form.*field.read)()));
}

} // namespace settings
