#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QEvent;

namespace platform {

// Timestamps of what happens when one window replaces another (a message box closes, a window
// is unloaded, the next one is loaded, built, shown, mapped and painted), for the benchmark to
// break a step into its phases. They are written to standard error only when the environment
// variable TAVREL_TRACE_STEPS is set as the program starts; otherwise a mark costs one test of
// a flag that is read once.
bool stepTraceEnabled();

// Writes "tavrel-trace NANOSECONDS PHASE WINDOW", the time on the monotonic clock.
void traceStep(const char *phase, const QString &window = {});

// Marks what only the window system's events tell: a message box closed, a top-level window
// mapped, framed and first painted. Watches the whole application while it lives, and only
// while tracing is on.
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
