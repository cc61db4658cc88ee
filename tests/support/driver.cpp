#include "driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

namespace testing {

Driver::Driver(int timeoutMs, int pollMs)
    : m_timeoutMs(timeoutMs)
    , m_pollMs(pollMs)
{
    m_timer.setInterval(pollMs);
    connect(&m_timer, &QTimer::timeout, this, &Driver::poll);
    m_timer.start();
}

Driver &Driver::then(QString description, std::function<bool()> ready, std::function<void()> action)
{
    m_steps.push_back({std::move(description), std::move(ready), std::move(action)});
    return *this;
}

Driver &Driver::then(QString description, std::function<void()> action)
{
    return then(
        std::move(description), [] { return true; }, std::move(action));
}

Driver &Driver::acceptMessageBox(QString *text, QString *caption)
{
    return then(
        QStringLiteral("a message box"), [] { return activeMessageBox() != nullptr; },
        [text, caption] {
            auto *box = qobject_cast<QMessageBox *>(activeMessageBox());
            if (text)
                *text = box->text();
            if (caption)
                *caption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
}

void Driver::poll()
{
    if (m_steps.empty() || !m_failure.isEmpty())
        return;
    if (m_steps.front().ready()) {
        // The action may start a nested event loop (a modal show, a message box). Run it from
        // a timer of its own: Qt does not fire a timer again while its handler is still running,
        // and the polling timer must go on firing inside that loop.
        ++m_actionsPending;
        QTimer::singleShot(0, this, [this, action = std::move(m_steps.front().action)] {
            action();
            --m_actionsPending;
        });
        m_steps.pop_front();
        m_waitedMs = 0;
        return;
    }
    m_waitedMs += m_pollMs;
    if (m_waitedMs > m_timeoutMs) {
        m_failure = QStringLiteral("timed out waiting for: ") + m_steps.front().description;
        m_steps.clear();
        Q_EMIT timedOut();
    }
}

QWidget *activeMessageBox()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

void realClick(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace testing
