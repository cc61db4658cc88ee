// The splash, the main window and the chapter window under a real window manager: what it
// draws around them, where they land on the screen, and what its close box does.
#include "windowmanager.h"

#include "support/driver.h"

#include "app/module1.h"
#include "platform/forms.h"
#include "quiz/questionform.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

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

    void splashHasNoTitleBarNoTaskBarEntryAndIsCentred()
    {
        Form &splash = form("frmSplash");
        m_forms->show(splash);
        m_forms->refresh(splash);
        const WindowManager::Window window = windowOf(splash);
        QTRY_VERIFY(isUp(splash));

        // The window manager draws nothing around it: no title bar, no border.
        QCOMPARE(*m_windowManager.frameExtents(window), QMargins());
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
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int leftGap = client.left() - screen.left();
        const int rightGap = screen.right() - client.right();
        const int topGap = client.top() - screen.top();
        const int bottomGap = screen.bottom() - client.bottom();
        QVERIFY2(qAbs(leftGap - rightGap) <= 1 && qAbs(topGap - bottomGap) <= 1,
                 qPrintable(QStringLiteral("gaps left %1 right %2 top %3 bottom %4")
                                .arg(leftGap)
                                .arg(rightGap)
                                .arg(topGap)
                                .arg(bottomGap)));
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
