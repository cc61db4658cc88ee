// What the main window's marquee costs: the time of one caption step (the step and the paint of
// what it changed) and the processor time of the shown main window over ten seconds, each beside
// the same figure for a plain window of the same size that repaints the caption's band on the
// same 20 ms timer, the least that the toolkit asks for a step on this display, and for the
// timer alone.
// Usage: bench_marquee (on the display or platform to measure, e.g. under with-desktop.sh)
#include "app/module1.h"
#include "platform/displayplatform.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/marquee.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int repaints = 2000;
constexpr int cpuSeconds = 10;

void waitUntilExposed(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())
           && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Let the first paint and the window manager's framing settle.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
}

struct Timing
{
    double medianMicroseconds = 0;
    double meanMicroseconds = 0;
};

// Runs change() and paints what it made dirty, as the window system's next repaint would.
Timing timeRepaints(const std::function<void()> &change)
{
    std::vector<double> times;
    times.reserve(repaints);
    for (int i = 0; i < repaints; ++i) {
        QElapsedTimer timer;
        timer.start();
        change();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    double sum = 0;
    for (const double time : times)
        sum += time;
    std::nth_element(times.begin(), times.begin() + repaints / 2, times.end());
    return {times[repaints / 2], sum / repaints};
}

// The share of one core that the process uses while its event loop runs for the given time.
double cpuShare()
{
    const std::clock_t cpuStart = std::clock();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(cpuSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return 100.0 * cpu / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    platform::sendPixelsOverTheConnection();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutions();
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    platform::Forms forms(QStringLiteral("Tavrel"));
    app::declareForms(forms);
    platform::Form &main = forms.form(QStringLiteral("Form1"));
    forms.show(main);
    waitUntilExposed(*main.window());
    auto *marquee = main.control<platform::Marquee>(QStringLiteral("Marquee1"));
    if (!marquee) {
        std::printf("no marquee on the main window\n");
        return 0;
    }

    const Timing step = timeRepaints([marquee] { marquee->step(); });
    const double cpuMarquee = cpuShare();
    const QSize size = main.window()->size();
    // The band across the panel in which the caption runs, one caption line high.
    const QRect band(marquee->mapTo(main.window(), QPoint(3, 78)), QSize(235, 45));
    forms.unload(main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QWidget plain;
    plain.resize(size);
    plain.show();
    waitUntilExposed(plain);
    const Timing plainStep = timeRepaints([&plain, band] { plain.repaint(band); });
    QTimer steps;
    steps.setTimerType(Qt::PreciseTimer);
    QObject::connect(&steps, &QTimer::timeout, &plain, [&plain, band] { plain.repaint(band); });
    steps.start(20);
    const double cpuPlain = cpuShare();
    // What the event loop alone costs to wake every 20 ms.
    steps.disconnect();
    QObject::connect(&steps, &QTimer::timeout, &plain, [] {});
    const double cpuTimer = cpuShare();

    std::printf("one caption step (the step and its paint), median / mean:\n"
                "  main window with marquee        %8.1f / %8.1f us\n"
                "  plain window, the whole band    %8.1f / %8.1f us\n",
                step.medianMicroseconds, step.meanMicroseconds, plainStep.medianMicroseconds,
                plainStep.meanMicroseconds);
    std::printf("processor time while shown for %d s, share of one core:\n"
                "  main window with marquee        %6.2f %%\n"
                "  plain window, the band each 20 ms %4.2f %%\n"
                "  the same timer, painting nothing  %4.2f %%\n",
                cpuSeconds, cpuMarquee, cpuPlain, cpuTimer);
    return 0;
}
