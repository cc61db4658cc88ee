// The forms runtime on small test forms: load and show rules, nested modal shows, release by a
// show without blocking, self-unload, modal blocking of real input, End and the program's end.
#include "support/driver.h"

#include "platform/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using platform::Form;
using platform::Forms;

namespace {

// A form whose handlers the test sets.
class ScriptedForm : public Form
{
public:
    // The buttons are bound to lambdas that look at click1 and click2 only when pressed, so a test
    // can set or replace the handlers after the form exists.
    ScriptedForm(Forms &forms, const QString &name)
        : Form(forms, name, layout(name))
    {
        onClick(QStringLiteral("Command1"), [this] { run(click1); });
        onClick(QStringLiteral("Command2"), [this] { run(click2); });
    }

    // Each may stay empty, in which case the event does nothing beyond being counted.
    std::function<void()> load, unloadHandler, click1, click2;
    int loads = 0;
    int unloads = 0;

    QAbstractButton *button(const char *name) const
    {
        return control<QAbstractButton>(QString::fromLatin1(name));
    }

private:
    // Calling an empty std::function throws, hence the check.
    static void run(const std::function<void()> &handler)
    {
        if (handler)
            handler();
    }

    void Form_Load() override
    {
        // Counted before the handler runs, so a handler already sees its own load included.
        ++loads;
        run(load);
    }
    void Form_Unload() override
    {
        ++unloads;
        run(unloadHandler);
    }

    static platform::FormLayout layout(const QString &name)
    {
        using platform::ControlKind;
        return {.caption = name,
                .clientWidth = 3000,
                .clientHeight = 2000,
                .controls = {
                    {.kind = ControlKind::PushButton,
                     .name = QStringLiteral("Command1"),
                     .place = {150, 150, 1500, 450},
                     .text = QStringLiteral("One")},
                    {.kind = ControlKind::PushButton,
                     .name = QStringLiteral("Command2"),
                     .place = {150, 900, 1500, 450},
                     .text = QStringLiteral("Two"),
                     .tabIndex = 1},
                }};
    }
};

// A close request on the window, as the close box and the window menu make it. (That the
// window manager's request is dropped while a modal window is up is tested on a real desktop.)
void requestClose(QWidget *window)
{
    // The request enters at the QWindow, below the widget. That window exists only once the widget
    // has been shown, so the form must be shown first.
    window->windowHandle()->close();
}

} // namespace

// Each test gets a fresh runtime from init() and declares its forms by asking for them through
// form(). Since showModal() holds its caller until the show is released, the modal tests first
// queue their steps on a Driver, then enter through dispatch(), and check the outcome after it
// returns.
class FormsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Forms> m_forms;

    // Declares the form on first use and afterwards hands back the same object, so a test can keep
    // the reference. The cast holds because the factory given here creates nothing but
    // ScriptedForm.
    ScriptedForm &form(const char *name)
    {
        const QString formName = QString::fromLatin1(name);
        if (!m_forms->isDeclared(formName))
            m_forms->declare(formName, [formName](Forms &forms) {
                return std::make_unique<ScriptedForm>(forms, formName);
            });
        return static_cast<ScriptedForm &>(m_forms->form(formName));
    }

    // The condition keeps a reference to the form, so the form has to outlive the driver that
    // polls it.
    static std::function<bool()> shown(const ScriptedForm &form)
    {
        return [&form] {
            return form.isShown();
        };
    }

private Q_SLOTS:
    void init() { m_forms = std::make_unique<Forms>(QStringLiteral("Test")); }
    void cleanup()
    {
        // The runtime goes first; the flush that follows then also takes the windows its end
        // leaves for deletion.
        m_forms.reset();
        // Windows unloaded by the test are deleted once control is back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void loadShowUnloadRules()
    {
        ScriptedForm &a = form("A");
        QVERIFY(!a.isLoaded());
        m_forms->load(a);
        m_forms->load(a);
        QCOMPARE(a.loads, 1);
        QVERIFY(a.isLoaded() && !a.isShown());
        // Kept as a plain pointer to compare windows and to look at the old one after the unload,
        // while its deletion is still pending.
        QWidget *window = a.window();
        m_forms->show(a);
        m_forms->show(a);
        QCOMPARE(a.window(), window);
        QVERIFY(a.isShown());
        m_forms->unload(a);
        m_forms->unload(a);
        QCOMPARE(a.unloads, 1);
        QVERIFY(!a.isLoaded());
        QVERIFY(!window->isVisible());
        // The next load builds the window afresh.
        m_forms->show(a);
        QCOMPARE(a.loads, 2);
        QVERIFY(a.isShown());
        QCOMPARE(&form("A"), &a);
    }

    // Each handler unloads its own form and shows the next one modally, so three shows are
    // stacked. Unloading A releases the first show, but that can return only when A's handler,
    // waiting in the show of B, has finished. The log therefore fills from C outwards.
    void nestedModalShowsUnwindInnermostFirst()
    {
        ScriptedForm &a = form("A");
        ScriptedForm &b = form("B");
        ScriptedForm &c = form("C");
        QStringList log;
        a.click1 = [&] {
            m_forms->unload(a);
            m_forms->showModal(b);
            log << QStringLiteral("A's handler returned");
        };
        b.click1 = [&] {
            m_forms->unload(b);
            m_forms->showModal(c);
            log << QStringLiteral("B's handler returned");
        };
        c.click1 = [&] {
            m_forms->unload(c);
            log << QStringLiteral("C's handler ended");
        };
        testing::Driver driver;
        // This click returns only after B and C are done with. The steps for B and C run in the
        // event loops nested inside it.
        driver.then(QStringLiteral("A shown"), shown(a), [&] { a.button("Command1")->click(); })
            .then(QStringLiteral("B shown"), shown(b), [&] { b.button("Command1")->click(); })
            .then(QStringLiteral("C shown"), shown(c), [&] {
                QVERIFY(!a.isLoaded() && !b.isLoaded());
                QCOMPARE(c.window()->windowModality(), Qt::ApplicationModal);
                c.button("Command1")->click();
            });
        // If a step's condition does not come true in time, ending the runtime releases the
        // waiting shows, so the dispatch returns and the failure can be reported.
        connect(&driver, &testing::Driver::timedOut, m_forms.get(), &Forms::end);
        m_forms->dispatch([&] {
            m_forms->showModal(a);
            log << QStringLiteral("the first show returned");
        });
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        QCOMPARE(log, QStringList({QStringLiteral("C's handler ended"),
                                   QStringLiteral("B's handler returned"),
                                   QStringLiteral("A's handler returned"),
                                   QStringLiteral("the first show returned")}));
    }

    // B's handler opens D without blocking while the shows of A and B are still waiting further up
    // the stack. Both must return, leaving D as an ordinary window with no modal one above it.
    void showWithoutBlockingReleasesWaitingShows()
    {
        ScriptedForm &a = form("A");
        ScriptedForm &b = form("B");
        ScriptedForm &d = form("D");
        bool firstShowReturned = false;
        a.click1 = [&] {
            m_forms->unload(a);
            m_forms->showModal(b);
        };
        b.click1 = [&] {
            m_forms->unload(b);
            m_forms->show(d);
        };
        testing::Driver driver;
        driver.then(QStringLiteral("A shown"), shown(a), [&] { a.button("Command1")->click(); })
            .then(QStringLiteral("B shown"), shown(b), [&] { b.button("Command1")->click(); });
        connect(&driver, &testing::Driver::timedOut, m_forms.get(), &Forms::end);
        m_forms->dispatch([&] {
            m_forms->showModal(a);
            firstShowReturned = true;
        });
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        QVERIFY(firstShowReturned);
        QVERIFY(d.isShown());
        QCOMPARE(d.window()->windowModality(), Qt::NonModal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void formUnloadsItselfAndGoesOnInItsHandler()
    {
        ScriptedForm &a = form("A");
        ScriptedForm &b = form("B");
        m_forms->show(a);
        // A QPointer turns null when the window is deleted, which lets the test tell hidden from
        // gone.
        QPointer<QWidget> oldWindow = a.window();
        a.click1 = [&] {
            m_forms->unload(a);
            // The button being clicked belongs to this window, so it must survive until its
            // handler has returned: hidden at once, deleted later.
            QVERIFY(oldWindow && !oldWindow->isVisible());
            m_forms->load(b);
            m_forms->show(b);
        };
        a.button("Command1")->click();
        QVERIFY(b.isShown());
        QVERIFY(!a.isLoaded());
        // QTRY_VERIFY runs the event loop between tries, and that is where the pending deletion
        // takes place.
        QTRY_VERIFY(oldWindow.isNull());
        // The old window's buttons reach no handler any more.
        QCOMPARE(a.loads, 1);
    }

    // The click on the background has to travel as real input, because calling click() on the
    // button would run its handler directly and get round the modal block.
    void blockedWindowsTakeNoInputWhileModalIsUp()
    {
        ScriptedForm &background = form("Background");
        ScriptedForm &modal = form("Modal");
        int backgroundClicks = 0;
        background.click1 = [&] {
            ++backgroundClicks;
        };
        m_forms->show(background);
        QVERIFY(QTest::qWaitForWindowExposed(background.window()));

        testing::Driver driver;
        driver
            .then(QStringLiteral("modal shown"), shown(modal),
                  [&] { testing::realClick(background.button("Command1")); })
            .then(QStringLiteral("close the modal one"), [&] { m_forms->unload(modal); });
        connect(&driver, &testing::Driver::timedOut, m_forms.get(), &Forms::end);
        m_forms->dispatch([&] { m_forms->showModal(modal); });
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        QCOMPARE(backgroundClicks, 0);
        QVERIFY(background.isShown());
        QCOMPARE(background.unloads, 0);

        // Once the modal window is gone, the same input reaches the window.
        testing::realClick(background.button("Command1"));
        // Shows that the zero before came from the block and not from a click that missed the
        // button.
        QCOMPARE(backgroundClicks, 1);
    }

    void closeBoxUnloadsLikeCode()
    {
        ScriptedForm &a = form("A");
        m_forms->show(a);
        requestClose(a.window());
        QVERIFY(!a.isLoaded());
        QCOMPARE(a.unloads, 1);
    }

    void endRunsNoUnloadHandler()
    {
        ScriptedForm &a = form("A");
        ScriptedForm &b = form("B");
        QSignalSpy finished(m_forms.get(), &Forms::finished);
        m_forms->show(a);
        m_forms->show(b);
        QWidget *windowA = a.window();
        // End is called from inside a click handler, the case in which code of a form is still
        // running while its window is taken away.
        b.click1 = [&] {
            m_forms->end();
        };
        b.button("Command1")->click();
        QCOMPARE(finished.count(), 1);
        // The signal's first argument is the exit code.
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QCOMPARE(a.unloads + b.unloads, 0);
        QVERIFY(!windowA->isVisible());
        QVERIFY(!a.isLoaded() && !b.isLoaded());
        // What a suspended handler does after End reaches nothing.
        m_forms->show(a);
        QVERIFY(!a.isLoaded());
    }

    void programEndsWhenLastFormGoesAndNoHandlerRuns()
    {
        ScriptedForm &a = form("A");
        ScriptedForm &b = form("B");
        QSignalSpy finished(m_forms.get(), &Forms::finished);
        m_forms->show(a);
        // A handler that unloads the last window and then opens another keeps the program.
        a.click1 = [&] {
            m_forms->unload(a);
            // Lets the event loop run while no form is loaded. A runtime that looked only at the
            // number of forms would finish here; the running handler has to hold it back.
            QTest::qWait(20);
            m_forms->show(b);
        };
        a.button("Command1")->click();
        QTest::qWait(20);
        QCOMPARE(finished.count(), 0);
        // Hiding the last window does not end the program; unloading it does.
        b.window()->hide();
        QTest::qWait(20);
        QCOMPARE(finished.count(), 0);
        m_forms->unload(b);
        // Polled rather than compared at once, because the signal may come from the event loop
        // after the unload.
        QTRY_COMPARE(finished.count(), 1);
    }
};

QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
