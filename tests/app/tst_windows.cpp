// The splash, the main window and the chapter window on real widgets: their layouts as the
// learner sees them, "Chapter1", "End" and "Exit".
#include "app/module1.h"
#include "platform/forms.h"
#include "platform/settingsstore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using platform::Form;

// Qt Test calls init and cleanup around each test function and each data row, so every run starts
// with newly declared forms. A function ending in _data supplies the rows for the function of the
// same name without that ending.
class WindowsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<platform::Forms> m_forms;

    Form &shown(const char *name)
    {
        Form &form = m_forms->form(QString::fromLatin1(name));
        m_forms->show(form);
        return form;
    }

    // QAbstractButton::click emits clicked before it returns, so a test can check the effect on
    // its next line.
    static void click(const Form &form, const char *button)
    {
        form.control<QAbstractButton>(QString::fromLatin1(button))->click();
    }

private Q_SLOTS:
    void init()
    {
        m_forms = std::make_unique<platform::Forms>(QStringLiteral("Tavrel"));
        app::declareForms(*m_forms);
    }
    void cleanup()
    {
        m_forms.reset();
        // Carries out the deletions that deleteLater has queued, for all receivers, so that no
        // widget still waiting to be destroyed reaches the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void controlsSitAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("pixels"); // within the client area
        // The splash's controls lie in a frame that starts 120 twips left of the client area.
        QTest::newRow("splash logo") << "frmSplash"
                                     << "imgLogo" << QRect(8, 48, 153, 159);
        QTest::newRow("splash warning") << "frmSplash"
                                        << "lblWarning" << QRect(12, 248, 457, 13);
        // The strip's height of 855 twips gives 57 pixels at 15 twips to the pixel. Its right edge
        // lies 3 pixels short of the main window's client width of 492.
        QTest::newRow("main title strip") << "Form1"
                                          << "Label2" << QRect(0, 0, 489, 57);
        QTest::newRow("main marquee") << "Form1"
                                      << "Marquee1" << QRect(120, 64, 241, 201);
        QTest::newRow("Chapter1") << "Form1"
                                  << "Command1" << QRect(192, 272, 89, 33);
        QTest::newRow("Exit") << "Form1"
                              << "Command2" << QRect(192, 384, 89, 33);
        // This strip is 449 pixels wide in a client area of 440, so its last 9 pixels lie outside
        // the window.
        QTest::newRow("chapter title strip") << "Form101"
                                             << "Label2" << QRect(0, 0, 449, 57);
        QTest::newRow("First Question") << "Form101"
                                        << "Command5" << QRect(160, 272, 81, 25);
        QTest::newRow("chapter marquee") << "Form101"
                                         << "Marquee1" << QRect(96, 56, 241, 201);
        QTest::newRow("chapter End") << "Form101"
                                     << "Command1" << QRect(152, 304, 97, 33);
    }

    void controlsSitAtTheirPlaces()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QRect, pixels);
        Form &form = m_forms->form(window);
        m_forms->load(form);
        // Looks for a plain QWidget by name, since the rows cover controls of several classes.
        auto *widget = form.window()->findChild<QWidget *>(control);
        QVERIFY(widget);
        // mapTo gives the position within the window even for a control nested in a frame, whose
        // own pos() would count from that frame.
        QCOMPARE(QRect(widget->mapTo(form.window(), QPoint()), widget->size()), pixels);
    }

    void windowsHaveTheirCaptionsAndSizes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("client");
        QTest::newRow("splash") << "frmSplash"
                                << "" << QSize(497, 314);
        QTest::newRow("main") << "Form1"
                              << "Form1" << QSize(492, 440);
        QTest::newRow("chapter") << "Form101"
                                 << "Form1" << QSize(440, 376);
    }

    void windowsHaveTheirCaptionsAndSizes()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        Form &form = m_forms->form(window);
        m_forms->load(form);
        QCOMPARE(form.window()->windowTitle(), caption);
        QCOMPARE(form.window()->size(), client);
        // Clicking the background or the labels does nothing, so nothing but buttons takes focus.
        const auto labels = form.window()->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void splashTextsFitTheirBoxes()
    {
        Form &splash = shown("frmSplash");
        auto *title = splash.control<QLabel>(QStringLiteral("lblProductName"));
        auto *warning = splash.control<QLabel>(QStringLiteral("lblWarning"));
        // The product title takes the size of its text, its left edge where the layout puts it.
        QCOMPARE(title->mapTo(splash.window(), QPoint()), QPoint(178, 80));
        // A size equal to the hint means the label was fitted to its text. The hint depends on the
        // font in use, so no fixed pixel size is expected here.
        QCOMPARE(title->size(), title->sizeHint());
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The warning keeps its box and fits it on one line.
        QCOMPARE(warning->size(), QSize(457, 13));
        QVERIFY(warning->fontMetrics().horizontalAdvance(warning->text()) <= warning->width());
        QCOMPARE(splash.window()->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    }

    void chapter1OpensOneChapterWindow()
    {
        Form &main = shown("Form1");
        click(main, "Command1");
        Form &chapter = m_forms->form(QStringLiteral("Form101"));
        QVERIFY(chapter.isShown());
        QWidget *window = chapter.window();
        // Moves the window off its opening place, so that a second click that built or placed it
        // again would show in the checks below.
        window->move(300, 200);
        click(main, "Command1");
        QCOMPARE(chapter.window(), window);
        QCOMPARE(window->pos(), QPoint(300, 200));
        const auto topLevels = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(topLevels.begin(), topLevels.end(),
                               [](const QWidget *widget) {
                                   return widget->objectName() == QLatin1String("Form101")
                                          && widget->isVisible();
                               }),
                 1);
    }

    void chapterWindowReopensAfreshAtItsPlace()
    {
        Form &main = shown("Form1");
        click(main, "Command1");
        Form &chapter = m_forms->form(QStringLiteral("Form101"));
        QCOMPARE(chapter.window()->geometry(), QRect(11, 30, 440, 376));
        // Changes both place and size, so that the last check proves neither is kept once End has
        // unloaded the window.
        chapter.window()->setGeometry(200, 150, 600, 500);
        click(chapter, "Command1");
        QVERIFY(!chapter.isLoaded());
        QVERIFY(main.isShown());
        click(main, "Command1");
        QVERIFY(chapter.isShown());
        QCOMPARE(chapter.window()->geometry(), QRect(11, 30, 440, 376));
    }

    void focusStartsOnTheFirstButton()
    {
        // For a window, focusWidget() gives the child that will take the focus on activation, so
        // the test does not depend on the window being active.
        QCOMPARE(shown("Form1").window()->focusWidget()->objectName(), QStringLiteral("Command1"));
        QCOMPARE(shown("Form101").window()->focusWidget()->objectName(),
                 QStringLiteral("Command5"));
    }

    void enlargingMovesNothing()
    {
        Form &main = shown("Form1");
        auto *exit = main.control<QWidget>(QStringLiteral("Command2"));
        const QRect before = exit->geometry();
        // Tries a plain resize and then a maximised window; a layout that stretched or centred its
        // controls would move Exit.
        main.window()->resize(900, 800);
        main.window()->showMaximized();
        QCOMPARE(exit->geometry(), before);
    }

    void exitEndsAtOnceAndWritesNothing()
    {
        const platform::SettingsStore store(QStringLiteral("Tavrel"));
        // 1234 differs from the default left of 1000, so a default placement saved on exit would
        // change the file's bytes.
        store.save(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1234"));
        QFile file(store.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        QSignalSpy finished(m_forms.get(), &platform::Forms::finished);
        Form &main = shown("Form1");
        click(main, "Command1");
        Form &chapter = m_forms->form(QStringLiteral("Form101"));
        click(main, "Command2");
        // Checked without waiting: the end has to be signalled, with exit code 0, before click
        // returns.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QVERIFY(!main.isLoaded() && !chapter.isLoaded());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void closingTheLastWindowEndsTheProgram()
    {
        QSignalSpy finished(m_forms.get(), &platform::Forms::finished);
        Form &main = shown("Form1");
        click(main, "Command1");
        Form &chapter = m_forms->form(QStringLiteral("Form101"));
        // Closes the native window, much as its title bar would, so the form has to notice the
        // close by itself instead of being told to unload.
        main.window()->windowHandle()->close();
        QVERIFY(!main.isLoaded());
        // Runs the event loop for 20 ms, so that an end wrongly queued by the first close would
        // arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 0);
        // The chapter window goes on working without the main window.
        click(chapter, "Command1");
        // Waits for the signal, which may come only once the event loop runs.
        QTRY_COMPARE(finished.count(), 1);
    }
};

// Creates the QApplication that widgets need. The moc file follows because the Q_OBJECT class is
// defined in a .cpp.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
