#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QEvent;

namespace platform {

// Timestamps of what happens when one window replaces another (a message box closes, a window
// is unloaded, the next one is loaded, built, shown, mapped and painted), for the benchmark to
// break a step into its phases. Only a benchmark build writes them (the CMake option
// TAVREL_STEP_TRACE); in any other build a mark is no code at all.
inline constexpr bool stepTraceEnabled = TAVREL_STEP_TRACE != 0;

// Writes "tavrel-trace NANOSECONDS PHASE WINDOW" to standard error, the time on the monotonic
// clock.
void writeStepTrace(const char *phase, const QString &window);

inline void traceStep(const char *phase, const QString &window = {})
{
    if constexpr (stepTraceEnabled)
        writeStepTrace(phase, window);
}

// Marks what only the window system's events tell: a message box closed, a top-level window
// mapped, framed and first painted. Watches the whole application while it lives, and only in
// a benchmark build.
class StepTraceWatcher : public QObject
{
    Q_OBJECT

public:
    StepTraceWatcher();
    ~StepTraceWatcher() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool markOnce(QSet<const QObject *> &marked, const QObject *window);

    // The windows whose first paint and first framing since they were shown are marked.
    QSet<const QObject *> m_painted;
    QSet<const QObject *> m_framed;
};

} // namespace platform
