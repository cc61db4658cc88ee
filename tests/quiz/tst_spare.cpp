// The eighty question windows by name, the layout variants, and the 72 spare windows: their
// texts, their answers and "End", and chapter1zzz's "Back" and focus order.
#include "support/driver.h"

#include "app/module1.h"
#include "platform/forms.h"
#include "platform/settingsstore.h"
#include "quiz/questionform.h"
#include "quiz/questiontable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <array>
#include <set>

using platform::Form;

namespace {

// The spare windows: chapter1 and a letter run, i to z once, a to z twice and three times,
// a and b four times.
QStringList spareNames()
{
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QStringList names;
    for (const QChar letter : QStringView(alphabet).mid(8))
        names << QStringLiteral("chapter1") + letter;
    for (const int length : {2, 3}) {
        // QString(length, letter) repeats one letter, so length 3 and "z" give chapter1zzz. Mixed
        // runs such as chapter1ab never arise.
        for (const QChar letter : alphabet)
            names << QStringLiteral("chapter1") + QString(length, letter);
    }
    names << QStringLiteral("chapter1aaaa") << QStringLiteral("chapter1bbbb");
    return names;
}

// The form that init shows and that no test closes. Once a question window has gone, loadedForms()
// must hold this name alone.
const QString mainWindow = QStringLiteral("Form1");

} // namespace

// Every test gets its own set of forms with the main window already shown. Tests that only read
// texts and geometry load a window; those that click or press keys show it and wait for it.
// Message boxes and modal windows are handled by steps queued on a driver beforehand.
class SpareTest : public QObject
{
    Q_OBJECT

private:
    // The driver's timeout handler uses m_forms, so the driver must go first. Declaring it second
    // ensures that on destruction, and cleanup keeps the same order.
    std::unique_ptr<platform::Forms> m_forms;
    std::unique_ptr<testing::Driver> m_driver;

    // Gives null for a form that does not exist. Tests dereference the result directly, so they
    // load or show the window first.
    QWidget *windowOf(const QString &name) const
    {
        const Form *form = m_forms->existing(name);
        return form ? form->window() : nullptr;
    }

    // The default type lets buttons be fetched without a template argument; labels must name
    // QLabel. Null means that the form or the control is absent, and the tests use this to check
    // that a layout has no Command4 or Command5.
    template<typename Control = QAbstractButton>
    Control *control(const QString &window, const char *name) const
    {
        const Form *form = m_forms->existing(window);
        return form ? form->control<Control>(QString::fromLatin1(name)) : nullptr;
    }

    // Visible alone is not enough: a widget counts as visible before the platform has put its
    // window on screen. The handle is tested first because it is null until the native window is
    // created.
    bool isShown(const QString &window) const
    {
        const QWidget *widget = windowOf(window);
        return widget && widget->isVisible() && widget->windowHandle()
               && widget->windowHandle()->isExposed();
    }

    // Maps through all parents to the top-level window, so the result does not depend on how
    // controls are nested. A null widget gives a null rectangle, which fails the comparison
    // instead of crashing.
    static QRect placeOf(const QWidget *widget)
    {
        return widget ? QRect(widget->mapTo(widget->window(), QPoint()), widget->size()) : QRect();
    }

    // Replaces any earlier driver. On a timeout the handler ends the forms and closes a message
    // box still open, so that a call blocked in a modal loop can return and finish can report the
    // failure.
    testing::Driver &newDriver()
    {
        m_driver = std::make_unique<testing::Driver>();
        connect(m_driver.get(), &testing::Driver::timedOut, this, [this] {
            m_forms->end();
            if (auto *box = qobject_cast<QMessageBox *>(testing::activeMessageBox()))
                box->done(0);
        });
        return *m_driver;
    }

    // Keeps the event loop turning for up to 20 seconds until the queued steps are done, then
    // reports the driver's own failure text.
    void finish(testing::Driver &driver)
    {
        QTRY_VERIFY_WITH_TIMEOUT(driver.finished(), 20000);
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
    }

    // Waits for exposure because isShown depends on it and clicks need a window that is really on
    // screen.
    void showAndWait(const QString &window)
    {
        m_forms->show(window);
        QVERIFY(QTest::qWaitForWindowExposed(windowOf(window)));
    }

private Q_SLOTS:
    // Forms are torn down between tests, and closing the last window would otherwise ask the
    // application to quit.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        // Removed before the forms are created, so no saved settings reach a test. The spare
        // window test also relies on this when it checks that no such file exists at its end.
        QFile::remove(platform::SettingsStore(QStringLiteral("Tavrel")).fileName());
        m_forms = std::make_unique<platform::Forms>(QStringLiteral("Tavrel"));
        // Both modules declare into the same object, and this must come before any form is shown
        // or loaded by name.
        app::declareForms(*m_forms);
        quiz::declareForms(*m_forms);
        // The main window stays open, so that the program goes on when a question window goes.
        showAndWait(mainWindow);
    }

    void cleanup()
    {
        m_driver.reset();
        m_forms.reset();
        // Objects released with deleteLater are destroyed here, not in the middle of the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theEightyWindowsByName()
    {
        // The 72 spares and the eight chain windows below make the eighty.
        const QStringList spares = spareNames();
        QCOMPARE(spares.size(), 72);
        for (const QString &name : spares)
            QVERIFY2(m_forms->isDeclared(name), qPrintable(name));
        // Compared as sets, so order does not matter, but a name missing from either side or extra
        // in it fails.
        const std::set<QString> declaredSpares(quiz::spareWindowNames().begin(),
                                               quiz::spareWindowNames().end());
        QCOMPARE(declaredSpares, std::set<QString>(spares.begin(), spares.end()));
        for (const char *chain : {"chapter1a", "chapter1b", "chapter1c", "chapter1d", "chapter1e",
                                  "chapter1f", "chapter1g", "chapter1h"})
            QVERIFY(m_forms->isDeclared(QString::fromLatin1(chain)));
        // Near misses: no letter, two different letters, a run of four beyond "b", a run of five,
        // a capital letter and another chapter number. They show that names match exactly and by
        // case.
        for (const char *none :
             {"chapter1", "chapter1ab", "chapter1cccc", "chapter1aaaaa", "chapter1A", "chapter2a"})
            QVERIFY2(!m_forms->isDeclared(QString::fromLatin1(none)), none);
    }

    void everySpareWindowHoldsTheSecondQuestion_data()
    {
        // One row per window, named after it, so a failure tells which window differs.
        QTest::addColumn<QString>("window");
        for (const QString &name : spareNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everySpareWindowHoldsTheSecondQuestion()
    {
        QFETCH(QString, window);
        // Loading is enough here, since texts and positions can be read without the window being
        // on screen.
        m_forms->load(window);
        QCOMPARE(windowOf(window)->windowTitle(), QStringLiteral("Project1"));
        QCOMPARE(control<QLabel>(window, "Label2")->text(), QStringLiteral("Tavrel Quiz"));
        QCOMPARE(control<QLabel>(window, "Label1")->text(), QStringLiteral("No"));
        QCOMPARE(control(window, "Command1")->text(), QStringLiteral("oui"));
        QCOMPARE(control(window, "Command2")->text(), QStringLiteral("le chat"));
        QCOMPARE(control(window, "Command3")->text(), QStringLiteral("non"));
        QCOMPARE(control(window, "Command5")->text(), QStringLiteral("End"));
        const bool last = window == QLatin1String("chapter1zzz");
        // "End" lies at 2040, 4320 twips under "Back" on chapter1zzz, at 2040, 3960 elsewhere.
        QCOMPARE(placeOf(control(window, "Command5")), QRect(136, last ? 288 : 264, 161, 25));
        // Command4 must exist on chapter1zzz and nowhere else among the spares. There it takes the
        // place at 264 that "End" has on the others.
        QCOMPARE(control(window, "Command4") != nullptr, last);
        if (last) {
            QCOMPARE(control(window, "Command4")->text(), QStringLiteral("Back"));
            QCOMPARE(placeOf(control(window, "Command4")), QRect(136, 264, 161, 25));
        }
        m_forms->unload(window);
    }

    void layoutVariants_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("prompt");
        QTest::addColumn<int>("promptPixels");
        QTest::addColumn<QString>("end");
        // The prompt's lower edge is the same in all rows: 96 + 49, 72 + 73 and 64 + 81 each give
        // 145. The taller prompts of chapter1g and chapter1h therefore grow upwards and leave the
        // answer buttons where they are.
        const QRect usual(152, 96, 129, 49);
        QTest::newRow("chapter1a") << "chapter1a" << usual << 32 << "Command4";
        QTest::newRow("chapter1b") << "chapter1b" << usual << 32 << "Command5";
        QTest::newRow("chapter1c") << "chapter1c" << usual << 24 << "Command5";
        QTest::newRow("chapter1d") << "chapter1d" << usual << 32 << "Command5";
        QTest::newRow("chapter1f") << "chapter1f" << usual << 32 << "Command5";
        QTest::newRow("chapter1g") << "chapter1g" << QRect(152, 72, 129, 73) << 32 << "Command5";
        QTest::newRow("chapter1h") << "chapter1h" << QRect(152, 64, 129, 81) << 32 << "Command5";
        QTest::newRow("chapter1ww") << "chapter1ww" << usual << 32 << "Command5";
        QTest::newRow("chapter1zzz") << "chapter1zzz" << usual << 32 << "Command5";
    }

    void layoutVariants()
    {
        QFETCH(QString, window);
        QFETCH(QRect, prompt);
        QFETCH(int, promptPixels);
        QFETCH(QString, end);
        m_forms->load(window);
        QWidget *widget = windowOf(window);
        // 18 pt is 24 pixels, 24 pt 32 pixels.
        QCOMPARE(control<QLabel>(window, "Label1")->font().pixelSize(), promptPixels);
        QCOMPARE(placeOf(control<QLabel>(window, "Label1")), prompt);
        QCOMPARE(placeOf(control<QLabel>(window, "Label2")), QRect(0, 0, 449, 57));
        // The answer buttons are 41 pixels high but 40 apart, so neighbours share one pixel row:
        // the first covers rows 144 to 184 and the second starts at 184.
        QCOMPARE(placeOf(control(window, "Command1")), QRect(136, 144, 161, 41));
        QCOMPARE(placeOf(control(window, "Command2")), QRect(136, 184, 161, 41));
        QCOMPARE(placeOf(control(window, "Command3")), QRect(136, 224, 161, 41));
        // Searched by object name among the window's children, so this also checks that the widget
        // carries its control's name.
        auto *endButton = widget->findChild<QAbstractButton *>(end);
        QVERIFY(endButton);
        QCOMPARE(endButton->text(), QStringLiteral("End"));
        // chapter1a's "End" is Command4, and it has no Command5.
        if (end == QLatin1String("Command4"))
            QVERIFY(!control(window, "Command5"));
        else if (window != QLatin1String("chapter1zzz"))
            QVERIFY(!control(window, "Command4"));
    }

    // grab() renders a widget into a pixmap even when it is not shown, so the window is only
    // loaded.
    void answerButtonsShowPureRedFaces()
    {
        const QString window = QStringLiteral("chapter1b");
        m_forms->load(window);
        for (const char *name : {"Command1", "Command2", "Command3"}) {
            const QImage face = control(window, name)->grab().toImage();
            // Left of the caption, inside the edge: the face itself.
            QCOMPARE(face.pixelColor(8, face.height() / 2), QColor(255, 0, 0));
        }
        // The "End" button keeps the platform's own colours.
        const QImage end = control(window, "Command5")->grab().toImage();
        // Only a difference from red is asked for, because the actual colour depends on the style
        // in use.
        QVERIFY(end.pixelColor(8, end.height() / 2) != QColor(255, 0, 0));
    }

    void spareWindowAnswersAndEnd()
    {
        const QString window = QStringLiteral("chapter1q");
        showAndWait(window);
        // A QPointer turns null if the window is destroyed. Comparing it in each step proves that
        // the two wrong answers leave the same window open and do not build a new one.
        QPointer<QWidget> shownWindow = windowOf(window);
        // The message box steps write through pointers into these arrays, so they must outlive the
        // driver's run.
        std::array<QString, 3> texts, titles;
        testing::Driver &driver = newDriver();
        for (int i = 0; i < 3; ++i) {
            // Captured by value below, because it dies with the loop pass while its step may run
            // later.
            const QByteArray name = "Command" + QByteArray::number(i + 1);
            driver
                .then(QString::fromLatin1(name),
                      [&, name] {
                          QCOMPARE(windowOf(window), shownWindow.data());
                          QVERIFY(isShown(window));
                          testing::realClick(control(window, name.constData()));
                      })
                .acceptMessageBox(&texts[std::size_t(i)], &titles[std::size_t(i)]);
        }
        // The third answer, "non" for the prompt "No", is the right one. The form object remains
        // after unloading, so its loaded state can still be asked.
        driver.then(
            QStringLiteral("closed after its right answer"),
            [&] { return !m_forms->existing(window)->isLoaded(); },
            [&] { QCOMPARE(m_forms->loadedForms(), std::vector({mainWindow})); });
        finish(driver);
        QCOMPARE(QStringList(texts.begin(), texts.end()),
                 QStringList({QStringLiteral("try again!"), QStringLiteral("Try Again!"),
                              QStringLiteral("Good Job")}));
        const std::vector<QString> tavrel(3, QStringLiteral("Tavrel"));
        QCOMPARE(QStringList(titles.begin(), titles.end()),
                 QStringList(tavrel.begin(), tavrel.end()));

        // The same form can be shown again after it was unloaded by the right answer.
        showAndWait(window);
        // Straight to the button: no modal window is up here, and a click through the window
        // right after the one on the window unloaded at the same place was seen lost now and
        // then on the offscreen platform.
        QTest::mouseClick(control(window, "Command5"), Qt::LeftButton);
        // Checked with no wait, so the click on "End" must unload the window before it returns.
        QVERIFY(!m_forms->existing(window)->isLoaded());
        QCOMPARE(m_forms->loadedForms(), std::vector({mainWindow}));
        // Only the first question window saves its placement.
        QVERIFY(!QFile::exists(platform::SettingsStore(QStringLiteral("Tavrel")).fileName()));
    }

    void backOnChapter1zzzOpensTheFirstQuestion()
    {
        const QString last = QStringLiteral("chapter1zzz");
        const QString first = QStringLiteral("chapter1a");
        showAndWait(last);
        // Tells whether the click on "Back" has returned. The step below expects false, since that
        // click is held up while chapter1a is open as a modal window.
        bool backReturned = false;
        testing::Driver &driver = newDriver();
        // Queued before "Back" is clicked, because the test itself cannot go on until chapter1a
        // closes. The step runs inside that modal loop.
        driver.then(
            QStringLiteral("chapter1a shown"), [&] { return isShown(first); },
            [&] {
                // chapter1zzz must already be unloaded when chapter1a appears, so the two are not
                // open together.
                QVERIFY(!m_forms->existing(last)->isLoaded());
                QCOMPARE(QApplication::activeModalWidget(), windowOf(first));
                QCOMPARE(control<QLabel>(first, "Label1")->text(), QStringLiteral("Yes"));
                // The main window is still visible but blocked by the modal one, so a real click
                // on its button must give no clicked signal.
                QSignalSpy mainClicked(control(mainWindow, "Command1"), &QAbstractButton::clicked);
                testing::realClick(control(mainWindow, "Command1"));
                QCOMPARE(mainClicked.count(), 0);
                QVERIFY(!backReturned);
                // On chapter1a Command4 is "End". Closing the window ends the modal loop and lets
                // the click on "Back" return.
                testing::realClick(control(first, "Command4"));
            });
        testing::realClick(control(last, "Command4"));
        backReturned = true;
        finish(driver);
        QCOMPARE(m_forms->loadedForms(), std::vector({mainWindow}));
    }

    void chapter1zzzFocusOrder()
    {
        const QString window = QStringLiteral("chapter1zzz");
        showAndWait(window);
        // Without an active window there is no focus widget, and the next line would dereference
        // null.
        QVERIFY(QTest::qWaitForWindowActive(windowOf(window)));
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Five Tab presses go once round the five buttons, so the sixth name recorded is the
        // starting one again. This checks the wrap as well as the order.
        for (int i = 0; i < 5; ++i) {
            // Sent to the native window rather than to a button, so that the key goes to whichever
            // widget has the focus.
            QTest::keyClick(windowOf(window)->windowHandle(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({QStringLiteral("Command3"), QStringLiteral("Command2"),
                                       QStringLiteral("Command1"), QStringLiteral("Command4"),
                                       QStringLiteral("Command5"), QStringLiteral("Command3")}));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(SpareTest)
#include "tst_spare.moc"
