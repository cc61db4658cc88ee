// The splash, the main window, the chapter window and the message box under a real window
// manager: what it draws around them, where they land on the screen, and what its boxes do.
#include "windowmanager.h"

#include "support/driver.h"

#include "app/module1.h"
#include "platform/forms.h"
#include "quiz/questionform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using desktop::WindowManager;
using platform::Form;

class DesktopWindowsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<platform::Forms> m_forms;
    const WindowManager m_windowManager;

    Form &form(const char *name) { return m_forms->form(QString::fromLatin1(name)); }

    static WindowManager::Window windowOf(const Form &form)
    {
        return static_cast<WindowManager::Window>(form.window()->winId());
    }

    // Shown, and framed by the window manager.
    bool isUp(const Form &form) const
    {
        return form.isShown() && m_windowManager.manages(windowOf(form))
               && m_windowManager.frameExtents(windowOf(form));
    }

    static void click(const Form &form, const char *button)
    {
        form.control<QAbstractButton>(QString::fromLatin1(button))->click();
    }

    static QString describe(const QMargins &margins)
    {
        return QStringLiteral("left %1 top %2 right %3 bottom %4")
            .arg(margins.left())
            .arg(margins.top())
            .arg(margins.right())
            .arg(margins.bottom());
    }

    // What is wrong with the message box on screen, empty when nothing is.
    QString boxProblems(WindowManager::Window box, const Form &owner) const
    {
        QStringList problems;
        if (m_windowManager.transientFor(box) != windowOf(owner))
            problems << QStringLiteral("the box does not belong to its question window");
        const QStringList actions = m_windowManager.allowedActions(box);
        for (const char *action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                   "_NET_WM_ACTION_RESIZE"}) {
            if (actions.contains(QLatin1String(action)))
                problems << QStringLiteral("the box allows ") + QLatin1String(action);
        }
        // Room for the caption in the window manager's bold title face beside the window
        // icon and up to three boxes, each about as wide as the title bar is high.
        const QMargins frame = *m_windowManager.frameExtents(box);
        const QRect outer = m_windowManager.clientArea(box).marginsAdded(frame);
        QFont titleFont(QStringLiteral("sans"));
        titleFont.setPointSize(8);
        titleFont.setBold(true);
        const int needed
            = QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("Tavrel")) + 4 * frame.top();
        if (outer.width() < needed)
            problems << QStringLiteral("the box is %1 pixels wide, its title bar needs %2")
                            .arg(outer.width())
                            .arg(needed);
        return problems.join(QStringLiteral("; "));
    }

private Q_SLOTS:
    void init()
    {
        m_forms = std::make_unique<platform::Forms>(QStringLiteral("Tavrel"));
        app::declareForms(*m_forms);
        quiz::declareForms(*m_forms);
    }
    void cleanup()
    {
        m_forms.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void splashHasAThinBorderNoTitleBarNoTaskBarEntryAndIsCentred()
    {
        Form &splash = form("frmSplash");
        m_forms->show(splash);
        m_forms->refresh(splash);
        const WindowManager::Window window = windowOf(splash);
        QTRY_VERIFY(isUp(splash));

        // The window manager draws a thin border of one width all round: no title bar.
        const QMargins frame = *m_windowManager.frameExtents(window);
        QVERIFY2(frame.left() > 0 && frame.left() <= 3 && frame.top() == frame.left()
                     && frame.right() == frame.left() && frame.bottom() == frame.left(),
                 qPrintable(describe(frame)));
        // The learner can neither resize it nor move it, and it has no window menu to try.
        const QStringList actions = m_windowManager.allowedActions(window);
        for (const char *action :
             {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
              "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_SHADE", "_NET_WM_ACTION_FULLSCREEN"})
            QVERIFY2(!actions.contains(QLatin1String(action)), action);
        // Task bars list no splash window, nor one that asks to be left out; of the types a
        // window gives, the first one that the reader knows counts.
        const QStringList types = m_windowManager.windowTypes(window);
        QVERIFY2(
            m_windowManager.netWmState(window).contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR"))
                || (!types.isEmpty()
                    && types.front() == QLatin1String("_NET_WM_WINDOW_TYPE_SPLASH")),
            qPrintable(types.join(QLatin1Char(' '))));

        const QRect client = m_windowManager.clientArea(window);
        QCOMPARE(client.size(), QSize(497, 314));
        // The border shows on the black desktop round the black window.
        const QImage around
            = QGuiApplication::primaryScreen()
                  ->grabWindow(0, client.x() - frame.left(), client.y() - frame.top(),
                               client.width() + 2 * frame.left(), client.height() + 2 * frame.top())
                  .toImage();
        const QPoint middle(around.width() / 2, around.height() / 2);
        for (const QPoint &edge : {QPoint(0, middle.y()), QPoint(around.width() - 1, middle.y()),
                                   QPoint(middle.x(), 0), QPoint(middle.x(), around.height() - 1)})
            QVERIFY2(around.pixelColor(edge) != QColor(Qt::black),
                     qPrintable(QStringLiteral("border at %1,%2").arg(edge.x()).arg(edge.y())));

        // The whole window, border included, lies in the middle of the screen.
        const QRect outer = client.marginsAdded(frame);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int leftGap = outer.left() - screen.left();
        const int rightGap = screen.right() - outer.right();
        const int topGap = outer.top() - screen.top();
        const int bottomGap = screen.bottom() - outer.bottom();
        QVERIFY2(qAbs(leftGap - rightGap) <= 1 && qAbs(topGap - bottomGap) <= 1,
                 qPrintable(QStringLiteral("gaps left %1 right %2 top %3 bottom %4")
                                .arg(leftGap)
                                .arg(rightGap)
                                .arg(topGap)
                                .arg(bottomGap)));
    }

    // A wrong answer's box on the first question window: a title bar wide enough for its
    // caption, no box to maximise or resize it, and it never goes off on its own: minimised,
    // it takes its question window along, and both come back together. The question window is
    // the program's only one here, so that no other window takes the focus meanwhile.
    void messageBoxStaysWithItsWindow()
    {
        Form &question = form("chapter1a");

        WindowManager::Window box = 0;
        QString problems;
        QString seen;
        testing::Driver driver(20000);
        driver
            .then(
                QStringLiteral("the first question window up and active"),
                [&] { return isUp(question) && QApplication::activeWindow() == question.window(); },
                [&] { testing::realClick(question.control<QWidget>(QStringLiteral("Command2"))); })
            .then(
                QStringLiteral("the box framed and holding the focus"),
                [&] {
                    // The window manager has done taking the box on once it gives it the focus;
                    // a request to minimise it before then may go unheard.
                    QWidget *shown = testing::activeMessageBox();
                    box = shown ? static_cast<WindowManager::Window>(shown->winId()) : 0;
                    return box && m_windowManager.manages(box) && m_windowManager.frameExtents(box)
                           && QGuiApplication::focusWindow() == shown->windowHandle();
                },
                [&] {
                    problems = boxProblems(box, question);
                    m_windowManager.requestMinimised(box);
                })
            .then(
                QStringLiteral("the box and its window minimised together"),
                [&] {
                    seen = QStringLiteral("box minimised %1, question window minimised %2, "
                                          "box state %3")
                               .arg(m_windowManager.isMinimised(box))
                               .arg(m_windowManager.isMinimised(windowOf(question)))
                               .arg(m_windowManager.netWmState(box).join(QLatin1Char(' ')));
                    return m_windowManager.isMinimised(box)
                           && m_windowManager.isMinimised(windowOf(question));
                },
                [&] { m_windowManager.requestActivated(windowOf(question)); })
            .then(
                QStringLiteral("both back on screen, the box still up"),
                [&] {
                    return m_windowManager.manages(box)
                           && m_windowManager.manages(windowOf(question))
                           && testing::activeMessageBox();
                },
                [&] { m_windowManager.requestClose(box); }) // its close box
            .then(
                QStringLiteral("the box closed"), [] { return !testing::activeMessageBox(); },
                [&] { click(question, "Command4"); }); // End
        connect(&driver, &testing::Driver::timedOut, m_forms.get(), [this] {
            if (auto *shown = qobject_cast<QDialog *>(testing::activeMessageBox()))
                shown->done(0);
            m_forms->end();
        });
        // Returns once the question window has gone.
        m_forms->dispatch([&] { m_forms->showModal(question); });
        QVERIFY2(!driver.failed(), qPrintable(driver.failure() + QStringLiteral(": ") + seen));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QVERIFY(!question.isLoaded());
    }

    void chapterClientAreaLiesAtItsPlace_data()
    {
        QTest::addColumn<bool>("movedBefore");
        QTest::newRow("first load") << false;
        QTest::newRow("loaded again after the learner moved it") << true;
    }
    void chapterClientAreaLiesAtItsPlace()
    {
        QFETCH(bool, movedBefore);
        Form &chapter = form("Form101");
        if (movedBefore) {
            m_forms->show(chapter);
            QTRY_VERIFY(isUp(chapter));
            const QMargins extents = *m_windowManager.frameExtents(windowOf(chapter));
            const QRect moved(300, 200, 500, 450);
            m_windowManager.requestOuterFrame(windowOf(chapter), moved, extents);
            QTRY_COMPARE(m_windowManager.outerFrame(windowOf(chapter)), moved);
            click(chapter, "Command1"); // End
            QVERIFY(!chapter.isLoaded());
        }
        m_forms->show(chapter);
        QTRY_VERIFY(isUp(chapter));
        QTRY_COMPARE(m_windowManager.clientArea(windowOf(chapter)), QRect(11, 30, 440, 376));
        QVERIFY(m_windowManager.frameExtents(windowOf(chapter))->top() > 0); // it has a title bar
    }

    void closeBoxOfMainWindowUnloadsIt_data()
    {
        QTest::addColumn<bool>("chapterOpen");
        QTest::newRow("the last window: the program ends") << false;
        QTest::newRow("the chapter window stays: the program goes on") << true;
    }
    void closeBoxOfMainWindowUnloadsIt()
    {
        QFETCH(bool, chapterOpen);
        QSignalSpy finished(m_forms.get(), &platform::Forms::finished);
        Form &main = form("Form1");
        Form &chapter = form("Form101");
        m_forms->show(main);
        if (chapterOpen)
            m_forms->show(chapter);
        QTRY_VERIFY(isUp(main) && (!chapterOpen || isUp(chapter)));

        m_windowManager.requestClose(windowOf(main));
        QTRY_VERIFY(!main.isLoaded());
        if (chapterOpen) {
            // Had the program ended with the main window, this close would do nothing.
            QVERIFY(chapter.isShown());
            m_windowManager.requestClose(windowOf(chapter));
            QTRY_VERIFY(!chapter.isLoaded());
        }
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.front().front().toInt(), 0);
    }

    void closeRequestOnBlockedWindowIsDropped()
    {
        Form &main = form("Form1");
        Form &chapter = form("Form101");
        Form &question = form("chapter1a");
        m_forms->show(main);
        m_forms->show(chapter);
        QTRY_VERIFY(isUp(main) && isUp(chapter));

        testing::Driver driver;
        driver.then(
            QStringLiteral("the first question window up"), [&] { return isUp(question); },
            [&] {
                // The window manager passes the requests on in order: once the modal
                // window has gone, the two before it have been handled.
                m_windowManager.requestClose(windowOf(main));
                m_windowManager.requestClose(windowOf(chapter));
                m_windowManager.requestClose(windowOf(question));
            });
        connect(&driver, &testing::Driver::timedOut, m_forms.get(), &platform::Forms::end);
        click(chapter, "Command5"); // First Question: returns once the question window has gone
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        QVERIFY(!question.isLoaded());
        QVERIFY(main.isShown());
        QVERIFY(chapter.isShown());

        // With no modal window up, the same request closes it.
        m_windowManager.requestClose(windowOf(chapter));
        QTRY_VERIFY(!chapter.isLoaded());
        QVERIFY(main.isShown());
    }
};

QTEST_MAIN(DesktopWindowsTest)
#include "tst_desktop_windows.moc"
