// The start-up routine with a driven clock: the splash is drawn before the pause, the pause ends
// at the first reading not below start + 5 (also across midnight), and the main window is loaded
// only after it.
#include "app/module1.h"
#include "platform/clock.h"
#include "platform/forms.h"

#include <QApplication>
#include <QSet>
#include <QTest>

#include <cmath>
#include <deque>

namespace {

// A clock that gives the test's readings one after the other and notes what the program
// looked like at each reading.
class ScriptedClock : public platform::Clock
{
public:
    ScriptedClock(std::deque<float> readings, std::function<void()> atReading)
        : m_readings(std::move(readings))
        , m_atReading(std::move(atReading))
    {}

    float secondsSinceMidnight() const override
    {
        ++m_readingsTaken;
        m_atReading();
        if (m_readings.size() > 1) {
            const float reading = m_readings.front();
            m_readings.pop_front();
            return reading;
        }
        return m_readings.front();
    }

    int readingsTaken() const { return m_readingsTaken; }

private:
    mutable std::deque<float> m_readings;
    mutable int m_readingsTaken = 0;
    const std::function<void()> m_atReading;
};

// Notes which widgets have been painted, and the order in which top-level windows come and go.
class EventLog : public QObject
{
public:
    QSet<QString> painted;
    QStringList windows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::Paint)
            painted.insert(widget->objectName());
        if (widget->isWindow() && !widget->objectName().isEmpty()
            && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            windows << widget->objectName()
                           + (event->type() == QEvent::Show ? QStringLiteral(" shown")
                                                            : QStringLiteral(" hidden"));
        return false;
    }
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pauseEndsFiveSecondsAfterStart_data()
    {
        QTest::addColumn<QList<float>>("readings");
        QTest::addColumn<int>("readingsTaken");
        const float justBelow = std::nextafter(105.0f, 0.0f);
        QTest::newRow("exactly start + 5 ends it") << QList<float>{100, 100, justBelow, 105} << 4;
        QTest::newRow("a later reading ends it") << QList<float>{100, 103, 250} << 3;
        // Started two seconds before midnight: the clock starts again from zero and the pause
        // goes on until three seconds after it.
        QTest::newRow("across midnight") << QList<float>{86398, 86399.5f, 0.25f, 2.5f, 3} << 5;
        // A time-of-day clock can step back a little (an adjusted clock, Wine's clock): such a
        // reading lies before the end of the pause, not a day after its start.
        QTest::newRow("clock steps back a millisecond")
            << QList<float>{1945.625f, 1945.624f, 1948, 1950.5f, 1950.625f} << 5;
        QTest::newRow("steps back across midnight")
            << QList<float>{86398, 0.5f, 0.499f, 2.9f, 3} << 5;
    }

    void pauseEndsFiveSecondsAfterStart()
    {
        QFETCH(QList<float>, readings);
        QFETCH(int, readingsTaken);

        platform::Forms forms(QStringLiteral("Tavrel"));
        app::declareForms(forms);
        EventLog log;
        qApp->installEventFilter(&log);
        bool mainWindowLoadedDuringPause = false;
        bool splashDrawnAtFirstReading = false;
        int readingNumber = 0;
        const ScriptedClock clock(std::deque<float>(readings.begin(), readings.end()), [&] {
            if (readingNumber++ == 0)
                splashDrawnAtFirstReading = log.painted.contains(QStringLiteral("lblProductName"))
                                            && log.painted.contains(QStringLiteral("lblWarning"))
                                            && log.painted.contains(QStringLiteral("imgLogo"));
            // The main window's object exists during the pause, its window does not.
            const platform::Form *mainWindow = forms.existing(QStringLiteral("Form1"));
            mainWindowLoadedDuringPause |= !mainWindow || mainWindow->isLoaded();
        });

        app::Module1 module1(forms, clock);
        forms.dispatch([&] { module1.Main(); });
        qApp->removeEventFilter(&log);

        QCOMPARE(clock.readingsTaken(), readingsTaken);
        QVERIFY(splashDrawnAtFirstReading);
        QVERIFY(!mainWindowLoadedDuringPause);
        QVERIFY(forms.form(QStringLiteral("Form1")).isShown());
        QVERIFY(!forms.form(QStringLiteral("frmSplash")).isLoaded());
        QCOMPARE(module1.mainWindow(), forms.existing(QStringLiteral("Form1")));
        // The splash goes before the main window comes: the two are never seen together.
        QCOMPARE(log.windows,
                 QStringList({QStringLiteral("frmSplash shown"), QStringLiteral("frmSplash hidden"),
                              QStringLiteral("Form1 shown")}));
    }

    void splashAlreadyGoneWhenPauseEnds()
    {
        platform::Forms forms(QStringLiteral("Tavrel"));
        app::declareForms(forms);
        int readingNumber = 0;
        const ScriptedClock clock({10, 20}, [&] {
            if (readingNumber++ == 1)
                forms.unload(QStringLiteral("frmSplash"));
        });
        app::Module1 module1(forms, clock);
        forms.dispatch([&] { module1.Main(); });
        QVERIFY(forms.form(QStringLiteral("Form1")).isShown());
        QVERIFY(!forms.hasFinished());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
