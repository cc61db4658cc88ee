// The eight questions from "First Question" on, on the real windows with real message boxes:
// every button's message, right answers after wrong ones, which windows take input at each
// step, leaving the chain by "End" or the close box, a second pass, the chapter window closed
// meanwhile, the program's end, and the keyboard on a question window.
#include "support/driver.h"

#include "app/module1.h"
#include "platform/forms.h"
#include "quiz/questionform.h"
#include "quiz/questiontable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <deque>

using platform::Form;

namespace {

// Caption and message are compared character for character, so differences in capitals and
// punctuation such as "try again!" and "Try Again!" are part of what is tested and must not be
// evened out. The fields point at literals, which lets the table be constexpr and lets a row be
// copied freely into a lambda.
struct Press
{
    const char *window = "";
    const char *button = "";
    const char *caption = "";
    const char *message = "";
    // One row per window has this set. rightButton() relies on it to find the answer that moves
    // on, and the pass with wrong answers relies on it to sort the presses.
    bool right = false;
};

// Every answer button of the chain, in chain order.
constexpr Press presses[] = {
    {"chapter1a", "Command1", "oui", "good job", true},
    {"chapter1a", "Command2", "non", "Try Again!", false},
    {"chapter1a", "Command3", "moi", "Try Again!", false},
    {"chapter1b", "Command1", "oui", "try again!", false},
    {"chapter1b", "Command2", "le chat", "Try Again!", false},
    {"chapter1b", "Command3", "non", "Good Job", true},
    {"chapter1c", "Command1", "le rock", "try again!", false},
    {"chapter1c", "Command2", "les devoirs", "Good Job", true},
    {"chapter1c", "Command3", "comment?", "Try again!", false},
    {"chapter1d", "Command1", "salut", "try again!", false},
    {"chapter1d", "Command2", "sept", "Try Again!", false},
    {"chapter1d", "Command3", "le football", "Good Job", true},
    {"chapter1e", "Command1", "le musique", "Good Job!", true},
    {"chapter1e", "Command2", "le tennis", "Try Again!", false},
    {"chapter1e", "Command3", "bonsoir", "try again!", false},
    {"chapter1f", "Command1", "vous", "try again!", false},
    {"chapter1f", "Command2", "la tele", "Good Job!", true},
    {"chapter1f", "Command3", "Ca va?", "Try Again!", false},
    {"chapter1g", "Command1", "le rock", "try again!", false},
    {"chapter1g", "Command2", "bonjoir", "Good Job!", true},
    {"chapter1g", "Command3", "et toi?", "Try Again!", false},
    {"chapter1h", "Command1", "oui", "try again!", false},
    {"chapter1h", "Command2", "le chat", "Try Again!", false},
    {"chapter1h", "Command3", "non", "Good Job", true},
};

// The index of an entry is its step number: the tests find the following window at index + 1, so
// the order here must be the order in which right answers lead on.
struct Question
{
    const char *window = "";
    const char *prompt = "";
    bool modal = false; // how the step before shows it
};

// The two entries shown without blocking stand at indexes 3 and 7. Once chapter1d at index 3 is
// up, the handlers behind it can return, so the original click on "First Question" ends there and
// not at the end of the chain.
constexpr Question chain[] = {
    {"chapter1a", "Yes", true},          {"chapter1b", "No", true},
    {"chapter1c", "homework", true},     {"chapter1d", "Soccer", false},
    {"chapter1e", "Music", true},        {"chapter1f", "TV", true},
    {"chapter1g", "Good Morning", true}, {"chapter1h", "Good bye", false},
};
// Must equal the number of entries in chain, because loops run to it and then index the array.
// With 8 the last valid index is 7, chapter1h.
constexpr int chainLength = 8;

// Gives the step number of a window, which is also the number of right answers needed to reach it:
// "chapter1d" gives 3, for chapter1a, chapter1b and chapter1c. An unknown name gives -1, which
// callers must not use as an index.
int position(const QString &window)
{
    for (int i = 0; i < chainLength; ++i) {
        if (window == QLatin1String(chain[i].window))
            return i;
    }
    return -1;
}

// Takes the first row that is both right and of this window: for "chapter1b" it passes over
// Command1 and Command2 and returns "Command3". A window without a right row gives an empty
// string, not null.
const char *rightButton(const char *window)
{
    for (const Press &press : presses) {
        if (press.right && qstrcmp(press.window, window) == 0)
            return press.button;
    }
    return "";
}

// The first question window has its "End" on Command4, the other seven on Command5. On the chapter
// window Command5 is "First Question" instead, so this helper is for question windows only.
const char *endButton(const QString &window)
{
    return window == QLatin1String("chapter1a") ? "Command4" : "Command5";
}

// The order matters where loaded() is compared: the expected lists start with the main window,
// then the chapter window, then any question window.
const QString mainWindow = QStringLiteral("Form1");
const QString chapterWindow = QStringLiteral("Form101");

} // namespace

// A test first queues its steps on the driver and only then clicks "First Question". That click
// blocks while modal question windows and message boxes are up, so queued steps have to run from
// inside the blocked call. A step added after the click would come too late for the modal part of
// the chain.
class ChainTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the driver, whose steps and timeout handler use
    // the forms, goes before them.
    std::unique_ptr<platform::Forms> m_forms;
    std::unique_ptr<testing::Driver> m_driver;
    // False while the click made by clickFirstQuestion() is still on the call stack. Steps wait
    // for it when they need the blocked handlers to have unwound, not merely the next window to be
    // visible.
    bool m_firstQuestionReturned = false;

    Form *existing(const QString &window) const { return m_forms->existing(window); }

    // Null when the window's form has not been created. Steps therefore look a button up at the
    // moment they run, not when they are queued, since most question windows do not exist yet at
    // that time.
    QAbstractButton *button(const QString &window, const char *control) const
    {
        const Form *form = existing(window);
        return form ? form->control<QAbstractButton>(QString::fromLatin1(control)) : nullptr;
    }

    QWidget *windowOf(const QString &name) const
    {
        const Form *form = existing(name);
        return form ? form->window() : nullptr;
    }

    // A widget counts as visible as soon as show() is called, but the window system may not have
    // put it on the screen yet. Only an exposed window can receive a real click, so both are
    // required; the native handle is tested first because it is null until the window has been
    // created.
    bool isShown(const QString &window) const
    {
        const QWidget *widget = windowOf(window);
        return widget && widget->isVisible() && widget->windowHandle()
               && widget->windowHandle()->isExposed();
    }

    // The condition holds its own copy of the name. It is evaluated long after the loop or
    // argument that supplied the name has gone, so a reference would dangle.
    std::function<bool()> shown(const QString &window) const
    {
        return [this, window] {
            return isShown(window);
        };
    }

    std::vector<QString> loaded() const { return m_forms->loadedForms(); }

    // Whether a real click on the button gets through to it.
    static bool takesClick(QAbstractButton *target)
    {
        // The spy must exist before the click. A click blocked by a modal window gives a count of
        // 0; one that gets through gives 1 and also runs the button's own handler, so expect true
        // only for buttons whose effect the test can bear.
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        testing::realClick(target);
        return clicked.count() == 1;
    }

    // Replaces the driver of the test and arms its way out. If a step never becomes possible, the
    // test is usually stuck inside the click on "First Question"; ending the forms and dismissing
    // an open message box lets the blocked calls return, so that finish() can report the failure.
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

    // Right answers to the questions at positions from, ..., to - 1 of the chain.
    void answerRight(testing::Driver &driver, int from, int to)
    {
        // The upper bound is left out, so 0 to 3 answers chapter1a, chapter1b and chapter1c and
        // leaves chapter1d open. Equal bounds queue nothing, which is what a test starting on
        // chapter1a needs. Each round queues a click and the acceptance of the box that the click
        // brings up, in that order.
        for (int i = from; i < to; ++i) {
            const QString window = QString::fromLatin1(chain[i].window);
            driver
                .then(window + QStringLiteral(" shown"), shown(window),
                      [this, window, i] {
                          testing::realClick(button(window, rightButton(chain[i].window)));
                      })
                .acceptMessageBox();
        }
    }

    // Clicks "First Question" for real; returns when its handler has ended.
    void clickFirstQuestion()
    {
        // Only this method changes the flag. Steps that click "First Question" directly for a
        // further pass leave it true, so it tells about the first click alone.
        m_firstQuestionReturned = false;
        testing::realClick(button(chapterWindow, "Command5"));
        m_firstQuestionReturned = true;
    }

    void finish(testing::Driver &driver)
    {
        // The click may have returned at chapter1d with steps still queued. This keeps the event
        // loop running until they are done, and must come before a test reads texts that the
        // driver fills in.
        QTRY_VERIFY_WITH_TIMEOUT(driver.finished(), 30000);
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        // A modal window left behind would block the input of whatever runs next.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // While the window is shown modally, no other window takes a click.
    void checkOnlyThisTakesInput(const QString &window)
    {
        // Both sides are checked: Qt's idea of the active modal window, and the modality set on
        // the window itself, which has to be application-wide to keep the main and chapter windows
        // out.
        QCOMPARE(QApplication::activeModalWidget(), windowOf(window));
        QCOMPARE(windowOf(window)->windowModality(), Qt::ApplicationModal);
        QVERIFY(!takesClick(button(mainWindow, "Command1")));
#ifdef Q_OS_WIN
        // On Windows, clicks that the test library injects can reach the buttons of the window
        // whose click opened the modal show; a learner's clicks do not, which the end-to-end
        // run of the real program under Wine checks.
        return;
#endif
        QVERIFY(!takesClick(button(chapterWindow, "Command5")));
        QVERIFY(!takesClick(button(chapterWindow, "Command1")));
        // Command1 of the chapter window closes it, so the window still being shown confirms that
        // the click had no effect.
        QVERIFY(isShown(mainWindow) && isShown(chapterWindow));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Some tests close the last window and go on checking afterwards. With Qt's default that
        // would ask the test's own application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Runs before each test function and each data row, so every row gets new forms. The windows
    // have to be declared before they can be shown by name, and both are exposed before the test
    // starts because the first real click goes to the chapter window.
    void init()
    {
        m_forms = std::make_unique<platform::Forms>(QStringLiteral("Tavrel"));
        app::declareForms(*m_forms);
        quiz::declareForms(*m_forms);
        for (const QString &window : {mainWindow, chapterWindow}) {
            m_forms->show(window);
            QVERIFY(QTest::qWaitForWindowExposed(windowOf(window)));
        }
    }

    void cleanup()
    {
        // Whatever the learner did, no spare window was ever created.
        for (const QString &spare : quiz::spareWindowNames())
            QVERIFY2(!existing(spare), qPrintable(spare));
        // The driver goes first because its steps and its timeout handler reach into the forms.
        m_driver.reset();
        m_forms.reset();
        // Windows given to deleteLater() would otherwise wait for an event loop. Deleting them
        // here keeps a window of one row from being found or focused in the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void everyButtonShowsItsMessage_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("right");
        for (const Press &press : presses) {
            // Tags such as "chapter1a Command1" allow one row to be run alone. Qt stores a literal
            // streamed into a row as a QString, which is why plain character pointers fit the
            // QString columns.
            QTest::addRow("%s %s", press.window, press.button)
                << press.window << press.button << press.caption << press.message << press.right;
        }
    }

    // Answers its way to the window, presses one button there, and then checks either the step
    // forward or that nothing changed. For chapter1c and Command2 that means two right answers
    // first, then the press, then chapter1d. Both branches end by pressing "End" where a question
    // window remains, so the blocked first click can return.
    void everyButtonShowsItsMessage()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(bool, right);
        const int at = position(window);
        // For chapter1h the position is 7, and 7 + 1 is not below 8, so the name stays empty and
        // stands for "nothing follows".
        const QString next
            = at + 1 < chainLength ? QString::fromLatin1(chain[at + 1].window) : QString();
        QString text, title;
        // Becomes null by itself when the widget is deleted, so the later check accepts a window
        // that is gone as well as one that is merely hidden.
        QPointer<QWidget> pressedWindow;

        testing::Driver &driver = newDriver();
        answerRight(driver, 0, at);
        driver.then(window + QStringLiteral(" shown"), shown(window), [&] {
            QAbstractButton *pressed = button(window, control.toLatin1().constData());
            QCOMPARE(pressed->text(), caption);
            pressedWindow = windowOf(window);
            testing::realClick(pressed);
        });
        // The driver writes the box's text and caption into these locals. They stay in scope until
        // finish() has returned, and only then are they compared.
        driver.acceptMessageBox(&text, &title);
        if (right) {
            // The window goes before the next one comes; the last one opens nothing.
            driver.then(
                QStringLiteral("the next step"),
                [&] { return !existing(window)->isLoaded() && (next.isEmpty() || isShown(next)); },
                [&] {
                    QVERIFY(!pressedWindow || !pressedWindow->isVisible());
                    if (next.isEmpty()) {
                        QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow}));
                        return;
                    }
                    QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow, next}));
                    // The following window may be modal, in which case the click on "First
                    // Question" is still blocked until this one closes.
                    testing::realClick(button(next, endButton(next)));
                });
        } else {
            driver.then(QStringLiteral("after the box"), [&] {
                // Nothing changes: same window, same texts, same way of showing.
                QCOMPARE(windowOf(window), pressedWindow.data());
                QVERIFY(isShown(window));
                // Accepting the box must not turn a blocking window into a free one or the
                // reverse, so the modality is compared with the way the chain table says the
                // window was shown.
                QCOMPARE(windowOf(window)->windowModality(),
                         chain[at].modal ? Qt::ApplicationModal : Qt::NonModal);
                QAbstractButton *pressed = button(window, control.toLatin1().constData());
                QVERIFY(pressed->isEnabled());
                QCOMPARE(pressed->text(), caption);
                QCOMPARE(existing(window)->control<QLabel>(QStringLiteral("Label1"))->text(),
                         QString::fromLatin1(chain[at].prompt));
                QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow, window}));
                testing::realClick(button(window, endButton(window)));
            });
        }
        clickFirstQuestion();
        finish(driver);
        QCOMPARE(text, message);
        QCOMPARE(title, QStringLiteral("Tavrel"));
        QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow}));
    }

    // One pass with both wrong answers before each right one; at every step, which windows
    // take input, and at the two steps without blocking a second pass that leaves at once.
    void passWithWrongAnswersFirst()
    {
        // The boxes' texts and captions; a deque keeps the places the driver writes to.
        std::deque<QString> texts, titles;
        // Filled in the order in which the presses are queued. The texts are filled in the order
        // in which the slots are created, which is the same, so the two lists can be compared as a
        // whole at the end.
        QStringList expected;
        testing::Driver &driver = newDriver();
        for (int i = 0; i < chainLength; ++i) {
            const QString window = QString::fromLatin1(chain[i].window);
            const bool modal = chain[i].modal;
            driver.then(
                window + QStringLiteral(" shown"),
                [this, window, i] {
                    // Once chapter1d is shown, "First Question" has returned.
                    return isShown(window) && (i != 3 || m_firstQuestionReturned);
                },
                [this, window, modal] {
                    // Asks the window for its focus widget, not the application, so the check does
                    // not depend on the window being the active one at this moment.
                    QCOMPARE(windowOf(window)->focusWidget(), button(window, "Command3"));
                    if (modal) {
                        checkOnlyThisTakesInput(window);
                        return;
                    }
                    QCOMPARE(QApplication::activeModalWidget(), nullptr);
                    QCOMPARE(windowOf(window)->windowModality(), Qt::NonModal);
                    QVERIFY(takesClick(button(mainWindow, "Command1")));
                    // The chapter window takes input too: a second pass begins.
                    testing::realClick(button(chapterWindow, "Command5"));
                });
            // Applies at chapter1d and chapter1h. The click queued just before opened chapter1a as
            // a modal window on top, so even the question window that was free until now must
            // refuse clicks.
            if (!modal) {
                driver.then(QStringLiteral("a second pass"), shown(QStringLiteral("chapter1a")),
                            [this, window] {
                                checkOnlyThisTakesInput(QStringLiteral("chapter1a"));
                                QVERIFY(isShown(window));
                                // Command1 is a wrong answer on both of these windows. A click
                                // that got through would open a message box that no queued step
                                // expects.
                                QVERIFY(!takesClick(button(window, "Command1")));
                                testing::realClick(button(QStringLiteral("chapter1a"), "Command4"));
                            });
                // The action is empty; the step exists to wait. Clicking an answer before the
                // second pass has let go of the input would lose the click.
                driver.then(
                    QStringLiteral("the second pass left"),
                    [this] {
                        return !existing(QStringLiteral("chapter1a"))->isLoaded()
                               && !QApplication::activeModalWidget();
                    },
                    [] {});
            }
            // Wrong answers first, then the right one.
            for (const bool right : {false, true}) {
                // Going over the table twice puts the wrong answers first without a second table:
                // chapter1a gives Command2, Command3 and then Command1. That makes three boxes per
                // window and 24 in all.
                for (const Press &press : presses) {
                    if (press.right != right || window != QLatin1String(press.window))
                        continue;
                    expected << QString::fromLatin1(press.message);
                    driver
                        .then(window + QLatin1Char(' ') + QLatin1String(press.button),
                              [this, window, press] {
                                  testing::realClick(button(window, press.button));
                              })
                        .acceptMessageBox(&texts.emplace_back(), &titles.emplace_back());
                }
            }
        }
        driver.then(
            QStringLiteral("back at the chapter window"),
            [this] { return !existing(QStringLiteral("chapter1h"))->isLoaded(); },
            [this] {
                QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow}));
            });
        clickFirstQuestion();
        finish(driver);
        QCOMPARE(QStringList(texts.begin(), texts.end()), expected);
        const std::vector<QString> tavrel(static_cast<std::size_t>(expected.size()),
                                          QStringLiteral("Tavrel"));
        QCOMPARE(QStringList(titles.begin(), titles.end()),
                 QStringList(tavrel.begin(), tavrel.end()));
    }

    // The rows mix windows shown modally with the two that are not, because leaving a modal window
    // also has to release the blocked click, while leaving the others only closes a window.
    void leavingTheChain_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("End on chapter1a") << "chapter1a" << false;
        QTest::newRow("End on chapter1b") << "chapter1b" << false;
        QTest::newRow("close box on chapter1b") << "chapter1b" << true;
        QTest::newRow("End on chapter1d") << "chapter1d" << false;
        QTest::newRow("close box on chapter1d") << "chapter1d" << true;
        QTest::newRow("close box on chapter1f") << "chapter1f" << true;
        QTest::newRow("End on chapter1h") << "chapter1h" << false;
    }

    void leavingTheChain()
    {
        QFETCH(QString, window);
        QFETCH(bool, closeBox);
        testing::Driver &driver = newDriver();
        answerRight(driver, 0, position(window));
        driver.then(window + QStringLiteral(" shown"), shown(window), [&] {
            // Closing the native window goes through its close event, as the frame's close box
            // does, and so passes by the click handler of the "End" button.
            if (closeBox)
                windowOf(window)->windowHandle()->close();
            else
                testing::realClick(button(window, endButton(window)));
        });
        driver.then(
            QStringLiteral("back at the chapter window"),
            [&] {
                // An unloaded window is not enough. On a modal step the handlers below it still
                // have to return before the chapter window can take the click that starts a new
                // pass.
                return !existing(window)->isLoaded() && !QApplication::activeModalWidget()
                       && m_firstQuestionReturned;
            },
            [&] {
                QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow}));
                QVERIFY(takesClick(button(mainWindow, "Command1")));
                // A new pass starts at the first question.
                testing::realClick(button(chapterWindow, "Command5"));
            });
        // The previous step's click is still blocked while chapter1a is up; this step runs inside
        // it and releases it by pressing "End".
        driver.then(QStringLiteral("a new pass"), shown(QStringLiteral("chapter1a")), [&] {
            QCOMPARE(existing(QStringLiteral("chapter1a"))
                         ->control<QLabel>(QStringLiteral("Label1"))
                         ->text(),
                     QStringLiteral("Yes"));
            testing::realClick(button(QStringLiteral("chapter1a"), "Command4"));
        });
        clickFirstQuestion();
        finish(driver);
        QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow}));
    }

    // Leaves chapter1d open, goes through the first three questions again, and expects the same
    // widget to come forward with the place and size the learner gave it, not a new window or the
    // stored placement.
    void secondPassBringsChapter1dForward()
    {
        const QString fourth = QStringLiteral("chapter1d");
        QPointer<QWidget> fourthWindow;
        QRect movedTo;
        // Set only after the second click on "First Question" has returned. That click blocks
        // through chapter1a, chapter1b and chapter1c, so the flag tells that the step to chapter1d
        // did not block.
        bool secondPassReturned = false;
        testing::Driver &driver = newDriver();
        answerRight(driver, 0, 3);
        driver.then(
            QStringLiteral("chapter1d shown"),
            [&] { return isShown(fourth) && m_firstQuestionReturned; },
            [&] {
                fourthWindow = windowOf(fourth);
                fourthWindow->move(420, 300);
                fourthWindow->resize(300, 280);
                testing::realClick(button(fourth, "Command1"));
            });
        driver.acceptMessageBox();
        driver.then(QStringLiteral("second pass"), [&] {
            // Read one step after the move and resize, not directly after them, because the window
            // system may still be settling the frame.
            movedTo = fourthWindow->frameGeometry();
            testing::realClick(button(chapterWindow, "Command5"));
            secondPassReturned = true;
        });
        for (int i = 0; i < 3; ++i) {
            const QString window = QString::fromLatin1(chain[i].window);
            driver
                .then(window + QStringLiteral(" shown"), shown(window),
                      [&, window, i] {
                          QVERIFY(isShown(fourth));
                          QCOMPARE(QApplication::activeModalWidget(), windowOf(window));
                          // Command3 is the right answer of chapter1d, so a click that got through
                          // would take the chain on from there.
                          QVERIFY(!takesClick(button(fourth, "Command3")));
                          testing::realClick(button(window, rightButton(chain[i].window)));
                      })
                .acceptMessageBox();
        }
        driver.then(
            QStringLiteral("chapter1d brought forward"),
            [&] {
                return secondPassReturned && !existing(QStringLiteral("chapter1c"))->isLoaded();
            },
            [&] {
                QCOMPARE(windowOf(fourth), fourthWindow.data());
                QCOMPARE(fourthWindow->frameGeometry(), movedTo);
                QCOMPARE(fourthWindow->windowModality(), Qt::NonModal);
                QCOMPARE(existing(fourth)->control<QLabel>(QStringLiteral("Label1"))->text(),
                         QStringLiteral("Soccer"));
                QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow, fourth}));
                // Activation is granted by the window system some time after it is asked for, so
                // this check waits where the ones before it do not.
                QTRY_COMPARE(QApplication::activeWindow(), fourthWindow.data());
                testing::realClick(button(fourth, "Command5"));
            });
        clickFirstQuestion();
        finish(driver);
        QVERIFY(!existing(fourth)->isLoaded());
    }

    void chapterWindowClosedWhileChapter1dIsOpen()
    {
        testing::Driver &driver = newDriver();
        answerRight(driver, 0, 3);
        driver.then(
            QStringLiteral("chapter1d shown"),
            [this] { return isShown(QStringLiteral("chapter1d")) && m_firstQuestionReturned; },
            [this] {
                // Command1 closes the chapter window. The chain has to go on without it: the
                // answers queued from index 3 onwards run with only the main window behind them.
                testing::realClick(button(chapterWindow, "Command1"));
                QCOMPARE(loaded(), std::vector({mainWindow, QStringLiteral("chapter1d")}));
            });
        answerRight(driver, 3, chainLength);
        driver.then(
            QStringLiteral("the chain over"),
            [this] { return !existing(QStringLiteral("chapter1h"))->isLoaded(); },
            [this] { QCOMPARE(loaded(), std::vector({mainWindow})); });
        clickFirstQuestion();
        finish(driver);
        QCOMPARE(loaded(), std::vector({mainWindow}));
        // The main window is still loaded, and the program counts as finished only when no window
        // is left.
        QVERIFY(!m_forms->hasFinished());
    }

    void programEndsWhenTheLastWindowGoes_data()
    {
        QTest::addColumn<bool>("throughTheChain");
        QTest::newRow("End on chapter1d") << false;
        QTest::newRow("right answer on chapter1h") << true;
    }

    void programEndsWhenTheLastWindowGoes()
    {
        QFETCH(bool, throughTheChain);
        // Made before the first click, so that a finish signalled too early in the chain would be
        // counted as well.
        QSignalSpy finished(m_forms.get(), &platform::Forms::finished);
        testing::Driver &driver = newDriver();
        answerRight(driver, 0, 3);
        driver.then(
            QStringLiteral("chapter1d shown"),
            [this] { return isShown(QStringLiteral("chapter1d")) && m_firstQuestionReturned; },
            [this] {
                windowOf(mainWindow)->windowHandle()->close();
                testing::realClick(button(chapterWindow, "Command1"));
                QCOMPARE(loaded(), std::vector({QStringLiteral("chapter1d")}));
            });
        // A separate step gives the event loop a turn, so that a finish signalled with a delay
        // after the two windows closed would show here.
        driver.then(QStringLiteral("a moment later"), [&] { QCOMPARE(finished.count(), 0); });
        if (throughTheChain) {
            // Does what answerRight() does but checks before each answer that the program is still
            // running; for the last window this is the final moment at which 0 is right.
            for (int i = 3; i < chainLength; ++i) {
                const QString window = QString::fromLatin1(chain[i].window);
                driver
                    .then(window + QStringLiteral(" shown"), shown(window),
                          [&, window, i] {
                              QCOMPARE(finished.count(), 0);
                              testing::realClick(button(window, rightButton(chain[i].window)));
                          })
                    .acceptMessageBox();
            }
        } else {
            driver.then(QStringLiteral("End"), [this] {
                testing::realClick(button(QStringLiteral("chapter1d"), "Command5"));
            });
        }
        clickFirstQuestion();
        finish(driver);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(loaded().empty());
    }

    void opensWithFocusOnCommand3_data()
    {
        QTest::addColumn<QString>("window");
        for (const Question &question : chain)
            QTest::newRow(question.window) << question.window;
    }

    void opensWithFocusOnCommand3()
    {
        QFETCH(QString, window);
        m_forms->show(window);
        // The application has a focus widget only while one of its windows is active, so being
        // exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(windowOf(window)));
        QCOMPARE(QApplication::focusWidget(), button(window, "Command3"));
    }

    void keyPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        // The windows whose third answer is wrong.
        const std::pair<const char *, const char *> wrongThird[] = {{"chapter1a", "Try Again!"},
                                                                    {"chapter1c", "Try again!"},
                                                                    {"chapter1e", "try again!"},
                                                                    {"chapter1f", "Try Again!"},
                                                                    {"chapter1g", "Try Again!"}};
        // chapter1b, chapter1d and chapter1h are left out because their third answer is right and
        // a key press would move the chain on.
        for (const auto &[window, message] : wrongThird) {
            QTest::addRow("Enter on %s", window) << window << int(Qt::Key_Return) << message;
            QTest::addRow("Space on %s", window) << window << int(Qt::Key_Space) << message;
        }
        QTest::newRow("keypad Enter") << "chapter1a" << int(Qt::Key_Enter) << "Try Again!";
    }

    void keyPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(QString, message);
        m_forms->show(window);
        QVERIFY(QTest::qWaitForWindowActive(windowOf(window)));
        QString text, title;
        testing::Driver &driver = newDriver();
        // Queued before the key press, because the press opens a message box and may not return
        // until the box is accepted.
        driver.acceptMessageBox(&text, &title);
        // Sent to the native window, so Qt itself has to pass the key on to the focused button.
        // The keypad modifier is what a real keypad Enter carries.
        QTest::keyClick(windowOf(window)->windowHandle(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        finish(driver);
        QCOMPARE(text, message);
        QCOMPARE(title, QStringLiteral("Tavrel"));
        QVERIFY(isShown(window));
    }

    // Each list ends with the button it began with, which checks that Tab wraps around after
    // "End".
    void tabOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("chapter1a")
            << "chapter1a"
            << QStringList{"Command3", "Command2", "Command1", "Command4", "Command3"};
        QTest::newRow("chapter1g")
            << "chapter1g"
            << QStringList{"Command3", "Command2", "Command1", "Command5", "Command3"};
    }

    void tabOrder()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        m_forms->show(window);
        QVERIFY(QTest::qWaitForWindowActive(windowOf(window)));
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Starts at 1 because the focus on opening is already the first entry: five names take
        // four presses of Tab.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(windowOf(window)->windowHandle(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void escapeDoesNothing()
    {
        const QString window = QStringLiteral("chapter1b");
        m_forms->show(window);
        QVERIFY(QTest::qWaitForWindowActive(windowOf(window)));
        QTest::keyClick(windowOf(window)->windowHandle(), Qt::Key_Escape);
        // Leaves time for a delayed reaction, since a check directly after the key press could
        // pass before a close or a box arrives.
        QTest::qWait(20);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(isShown(window));
        QCOMPARE(QApplication::focusWidget(), button(window, "Command3"));
        QCOMPARE(loaded(), std::vector({mainWindow, chapterWindow, window}));
    }
};

QTEST_MAIN(ChainTest)
#include "tst_chain.moc"
