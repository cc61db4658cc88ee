#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

namespace testing {

// Drives a flow that runs inside nested event loops (modal shows, message boxes): steps run
// in order, each once its condition holds, polled every few milliseconds from whatever loop
// is running. A step that does not become ready within the timeout fails the flow.
class Driver : public QObject
{
    Q_OBJECT

public:
    explicit Driver(int timeoutMs = 10000, int pollMs = 5);

    // Runs action once ready() holds.
    Driver &then(QString description, std::function<bool()> ready, std::function<void()> action);
    // Runs action at the next poll.
    Driver &then(QString description, std::function<void()> action);
    // Waits for the program's message box, records its caption and text, and presses OK.
    Driver &acceptMessageBox(QString *text = nullptr, QString *caption = nullptr);

    // Every step has been taken and its action has run.
    bool finished() const { return m_steps.empty() && m_actionsPending == 0; }
    bool failed() const { return !m_failure.isEmpty(); }
    const QString &failure() const { return m_failure; }

Q_SIGNALS:
    // A step timed out; the test should end whatever is still waiting.
    void timedOut();

private:
    void poll();

    struct Step
    {
        QString description;
        std::function<bool()> ready;
        std::function<void()> action;
    };
    std::deque<Step> m_steps;
    QTimer m_timer;
    int m_timeoutMs;
    int m_pollMs;
    qint64 m_waitedMs = 0;
    int m_actionsPending = 0;
    QString m_failure;
};

// The message box now up, if there is one.
QWidget *activeMessageBox();

// A real click on the widget's window, at the widget's centre: Qt's modal blocking applies to
// it as to a learner's click.
void realClick(QWidget *widget);

} // namespace testing
