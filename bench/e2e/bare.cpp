// The baseline the benchmarks hold the program against: a bare Qt Widgets program that does
// the visible work of the quiz's step from a right answer. Its window carries as many controls
// as a question window, two labels and four buttons; pressing the focused button opens a message
// box, and once the box is closed the window goes and a new one like it, in its place, is shown
// modally. Built with TAVREL_STEP_TRACE, it writes the marks that the quiz writes at the same
// moments (a key reaching the box, the box closed, the old window gone, the new one built,
// placed, mapped and first painted), so that both are timed alike, phase by phase.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr bool tracing = TAVREL_STEP_TRACE != 0;

void mark(const char *phase, const QString &window)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "tavrel-trace %lld %s %s\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        phase, qPrintable(window));
}

// Marks what the quiz's step trace marks from the window system's events: a key reaching the
// message box, the box closed, a window mapped.
class EventMarker : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            if (widget && qobject_cast<QMessageBox *>(widget->window()))
                mark("box-key", QStringLiteral("-"));
            break;
        case QEvent::Hide:
            if (qobject_cast<QMessageBox *>(widget))
                mark("box-closed", QStringLiteral("-"));
            break;
        case QEvent::Expose:
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed()) {
                for (QWidget *topLevel : QApplication::topLevelWidgets()) {
                    if (topLevel->windowHandle() == window)
                        mark("exposed", topLevel->objectName());
                }
            }
            break;
        default:
            break;
        }
        return false;
    }
};

class BareWindow : public QWidget
{
public:
    explicit BareWindow(int number)
    {
        setObjectName(QStringLiteral("Bare%1").arg(number));
        setWindowTitle(QStringLiteral("Bare"));
        resize(448, 405);
        new QLabel(QStringLiteral("Title"), this);
        (new QLabel(QStringLiteral("Question %1").arg(number), this))
            ->setGeometry(152, 96, 129, 49);
        for (int row = 0; row < 3; ++row) {
            auto *answer = new QPushButton(QStringLiteral("Answer %1").arg(row + 1), this);
            answer->setGeometry(136, 144 + 40 * row, 161, 41);
            if (row == 0)
                m_next = answer;
        }
        (new QPushButton(QStringLiteral("End"), this))->setGeometry(136, 264, 161, 25);
        m_next->setFocus();
    }

    QPushButton *nextButton() const { return m_next; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (tracing && !m_painted) {
            m_painted = true;
            // The window's own paint comes first; its controls follow, and then the whole is
            // flushed to the screen before the event loop turns again.
            QTimer::singleShot(0, this, [name = objectName()] { mark("painted", name); });
        }
    }

private:
    QPushButton *m_next = nullptr;
    bool m_painted = false;
};

class Bare
{
public:
    void showFirst()
    {
        m_window = create();
        m_window->show();
    }

private:
    std::unique_ptr<BareWindow> create()
    {
        auto window = std::make_unique<BareWindow>(++m_count);
        QObject::connect(window->nextButton(), &QPushButton::clicked, window.get(),
                         [this] { answer(); });
        return window;
    }

    void answer()
    {
        {
            // As QMessageBox::information() does it: the box goes once it is closed.
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tavrel"),
                            QStringLiteral("Good Job"), QMessageBox::Ok, m_window.get());
            box.setWindowModality(Qt::ApplicationModal);
            box.exec();
        }
        if constexpr (tracing)
            mark("box-returned", QStringLiteral("-"));

        // The old window's button is still inside its click handler: hide the window now and
        // hand it to the event loop to delete.
        const QRect place = m_window->geometry();
        m_window->hide();
        m_window.release()->deleteLater();
        if (m_modalShow)
            m_modalShow->exit();
        if constexpr (tracing)
            mark("unloaded", QStringLiteral("-"));

        m_window = create();
        if constexpr (tracing)
            mark("built", m_window->objectName());
        m_window->setGeometry(place);
        if constexpr (tracing)
            mark("restored", m_window->objectName());
        m_window->setWindowModality(Qt::ApplicationModal);
        m_window->show();
        QEventLoop loop;
        QEventLoop *const outer = m_modalShow;
        m_modalShow = &loop;
        loop.exec();
        m_modalShow = outer;
    }

    std::unique_ptr<BareWindow> m_window;
    QEventLoop *m_modalShow = nullptr;
    int m_count = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    EventMarker events;
    if constexpr (tracing)
        application.installEventFilter(&events);
    Bare bare;
    bare.showFirst();
    return application.exec();
}
