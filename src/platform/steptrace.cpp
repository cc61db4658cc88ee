/*
 * Turns window events into timing marks on standard error. An event filter on the application
 * object sees events before their receivers do, picks out the few that matter and returns false,
 * so that delivery goes on unchanged. Two sets of window addresses hold back repeats of the first
 * paint and framing until the window is hidden.
 */
#include "steptrace.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace platform {
namespace {

// Expose events arrive at the QWindow, so its widget is found by comparing handles; null when no
// top-level widget owns it.
QWidget *topLevelWidgetOf(const QWindow *window)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

} // namespace

void writeStepTrace(const char *phase, const QString &window)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    std::fprintf(stderr, "tavrel-trace %lld %s %s\n", nanoseconds, phase,
                 window.isEmpty() ? "-" : qPrintable(window));
}

StepTraceWatcher::StepTraceWatcher()
{
    if constexpr (stepTraceEnabled)
        QCoreApplication::instance()->installEventFilter(this);
}

StepTraceWatcher::~StepTraceWatcher()
{
    // The application object may already be gone by now.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool StepTraceWatcher::markOnce(QSet<const QObject *> &marked, const QObject *window)
{
    if (marked.contains(window))
        return false;
    marked.insert(window);
    return true;
}

bool StepTraceWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose) {
        auto *window = qobject_cast<QWindow *>(watched);
        // Expose also comes when a window stops being visible; isExposed() tells the two apart.
        if (QWidget *widget = window && window->isExposed() ? topLevelWidgetOf(window) : nullptr)
            traceStep("exposed", widget->objectName());
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    // A key goes to the focused button inside the box, so this looks at the widget's window and
    // must precede the isWindow() check.
    if (event->type() == QEvent::KeyPress && qobject_cast<QMessageBox *>(widget->window())) {
        traceStep("box-key");
        return false;
    }
    if (!widget->isWindow())
        return false;
    const bool isBox = qobject_cast<QMessageBox *>(widget) != nullptr;
    switch (event->type()) {
    case QEvent::Hide:
        if (isBox) {
            traceStep("box-closed");
        } else {
            m_painted.remove(widget);
            m_framed.remove(widget);
        }
        break;
    case QEvent::Show:
        traceStep(isBox ? "box-shown" : "shown", widget->objectName());
        break;
    // The margins stay null until a frame is known, so the mark waits for the first Move that
    // finds them set.
    case QEvent::Move:
        if (!isBox && widget->isVisible() && widget->windowHandle()
            && !widget->windowHandle()->frameMargins().isNull() && markOnce(m_framed, widget))
            traceStep("framed", widget->objectName());
        break;
    case QEvent::Paint:
        // The widget is the timer's context: if it is destroyed first, the mark is dropped.
        if (!isBox && markOnce(m_painted, widget)) {
            // The window's own paint comes first; its controls follow, and then the whole is
            // flushed to the screen before the event loop turns again.
            QTimer::singleShot(0, widget,
                               [name = widget->objectName()] { traceStep("painted", name); });
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace platform
