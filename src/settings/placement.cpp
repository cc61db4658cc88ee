#include "placement.h"

#include "platform/form.h"
#include "platform/settingsstore.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QRegion>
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

// A placement is used as stored when the window lies wholly in the free area of the screens,
// all but the borders of its frame, which a maximised window on Windows puts beyond the
// screen's edges. Otherwise the window goes to the screen that shows most of its title bar, or,
// when none shows any of it, to the default place on the primary screen; there it is made no
// larger than the free area and moved just far enough to lie inside it. So the title bar and
// the close box can be reached, and the window system is never asked for a window far larger
// than any screen.
void fitOnScreen(std::array<float, 4> &placement, const QMargins &frameMargins)
{
    using platform::toPixels;
    const QRect stored(toPixels(placement[0]), toPixels(placement[1]), toPixels(placement[2]),
                       toPixels(placement[3]));
    const auto screens = QGuiApplication::screens();
    QRegion freeArea;
    for (const QScreen *screen : screens)
        freeArea += screen->availableGeometry();
    // The border above the title bar is as thick as the one below the window.
    const QRect withoutBorders = stored.marginsRemoved(QMargins(
        frameMargins.left(), frameMargins.bottom(), frameMargins.right(), frameMargins.bottom()));
    if (!withoutBorders.isEmpty() && QRegion(withoutBorders).subtracted(freeArea).isEmpty())
        return;

    const QRect titleBar(stored.topLeft(), QSize(stored.width(), std::max(1, frameMargins.top())));
    const QScreen *target = nullptr;
    qint64 mostShown = 0;
    for (const QScreen *screen : screens) {
        const QRect shown = screen->availableGeometry().intersected(titleBar);
        const qint64 shownArea = qint64(shown.width()) * shown.height();
        if (shownArea > mostShown) {
            mostShown = shownArea;
            target = screen;
        }
    }
    QRect fitted = stored;
    if (!target) {
        target = QGuiApplication::primaryScreen();
        if (!target) {
            // Nothing to fit to: the defaults are small enough for any screen that comes.
            placement = {defaultLeft, defaultTop, defaultWidth, defaultHeight};
            return;
        }
        fitted.moveTopLeft(target->availableGeometry().topLeft()
                           + QPoint(toPixels(defaultLeft), toPixels(defaultTop)));
    }
    const QRect area = target->availableGeometry();
    fitted.setSize(fitted.size().boundedTo(area.size()));
    fitted.moveLeft(
        std::clamp(fitted.left(), area.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(
        std::clamp(fitted.top(), area.top(), area.top() + area.height() - fitted.height()));

    // A field that the fitting left alone keeps its stored value exactly.
    const std::array<int, 4> before{stored.x(), stored.y(), stored.width(), stored.height()};
    const std::array<int, 4> after{fitted.x(), fitted.y(), fitted.width(), fitted.height()};
    for (std::size_t i = 0; i < placement.size(); ++i) {
        if (after[i] != before[i])
            placement[i] = static_cast<float>(platform::toTwips(after[i]));
    }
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
    QList<platform::SettingsStore::Setting> keysWithDefaults;
    for (const Field &field : fields)
        keysWithDefaults << platform::SettingsStore::Setting{QString::fromLatin1(field.key),
                                                             numberText(field.defaultValue)};
    const QStringList texts = store.readAll(section, keysWithDefaults);

    const QMargins margins = form.frameMarginsHint();
    const std::array<float, 4> minimum{-std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(),
                                       minimumOuterTwips(margins.left() + margins.right()),
                                       minimumOuterTwips(margins.top() + margins.bottom())};
    std::array<float, 4> placement{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<float> value = parseNumber(texts.at(static_cast<qsizetype>(i)));
        placement[i] = value && *value >= minimum[i] ? *value : fields[i].defaultValue;
    }
    fitOnScreen(placement, margins);

    form.setLeft(placement[0]);
    form.setTop(placement[1]);
    form.setWidth(placement[2]);
    form.setHeight(placement[3]);
}

void savePlacement(const platform::Form &form, const platform::SettingsStore &store)
{
    if (form.windowState() == platform::WindowState::Minimised)
        return;
    QList<platform::SettingsStore::Setting> values;
    for (const Field &field : fields)
        values << platform::SettingsStore::Setting{QString::fromLatin1(field.key),
                                                   numberText((form.*field.read)())};
    store.saveAll(section, values);
}

} // namespace settings
