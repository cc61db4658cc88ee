#include "module1.h"

#include "form1.h"
#include "form101.h"
#include "frmsplash.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/steptrace.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdint>
#include <memory>

namespace app {
namespace {

constexpr float secondsPerDay = 24 * 60 * 60;

template<typename FormType>
void declare(platform::Forms &forms, const char *name)
{
    forms.declare(QString::fromLatin1(name),
                  [](platform::Forms &runtime) { return std::make_unique<FormType>(runtime); });
}

} // namespace

void declareForms(platform::Forms &forms)
{
    declare<frmSplash>(forms, "frmSplash");
    declare<Form1>(forms, "Form1");
    declare<Form101>(forms, "Form101");
}

Module1::Module1(platform::Forms &forms, const platform::Clock &clock)
    : m_forms(forms)
    , m_clock(clock)
{}

void Module1::Main()
{
    platform::Form &splash = m_forms.form(QStringLiteral("frmSplash"));
    m_forms.show(splash);
    m_forms.refresh(splash);

    m_mainWindow = &m_forms.form(QStringLiteral("Form1"));

    const std::int16_t pauseLength = 5;
    const float start = m_clock.secondsSinceMidnight();
    platform::traceStep("pause-start");
    // The pause polls the clock and dispatches window events on every turn, so that the
    // splash keeps repainting; it sets no timer and does not sleep.
    for (;;) {
        float now = m_clock.secondsSinceMidnight();
        // Past midnight the clock starts again from zero, far below the start. A reading a
        // little below the start is the clock stepping back (adjusted, or coarse), and comes
        // before the end of the pause like any other.
        if (now < start - secondsPerDay / 2)
            now += secondsPerDay;
        if (!(now < start + pauseLength))
            break;
        m_forms.doEvents();
    }
    platform::traceStep("pause-end");

    m_forms.load(*m_mainWindow);
    m_forms.unload(splash);
    m_forms.show(*m_mainWindow);
}

} // namespace app
