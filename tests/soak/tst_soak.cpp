// A thousand passes through the whole chain in one process, answered through real clicks and
// message boxes: no window is left behind after a pass, and the resident memory after the last
// pass stays within a few percent of what it was after pass ten. TAVREL_SOAK_PASSES runs fewer
// passes, which only report the memory.
#include "app/module1.h"
#include "platform/forms.h"
#include "quiz/questionform.h"
#include "quiz/questiontable.h"
#include "support/driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTest>

#include <optional>

namespace {

constexpr int defaultPasses = 1000;
constexpr int settledPass = 10;
constexpr double allowedGrowth = 0.05;

// Resident memory of this process in kilobytes.
std::optional<qint64> residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return std::nullopt;
}

// The offscreen platform warns at every window that it cannot pass size hints or raise a window:
// thousands of lines that would hide the figures.
QtMessageHandler nextHandler = nullptr;

void dropPlatformWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    nextHandler(type, context, text);
}

int passCount()
{
    bool valid = false;
    const int passes = qEnvironmentVariableIntValue("TAVREL_SOAK_PASSES", &valid);
    return valid && passes > settledPass ? passes : defaultPasses;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chainOverAndOverAgain();
};

void SoakTest::chainOverAndOverAgain()
{
    nextHandler = qInstallMessageHandler(dropPlatformWarnings);
    platform::Forms forms(QStringLiteral("Tavrel"));
    app::declareForms(forms);
    quiz::declareForms(forms);
    forms.dispatch([&forms] { forms.show(QStringLiteral("Form1")); });
    testing::realClick(
        forms.form(QStringLiteral("Form1")).control<QAbstractButton>(QStringLiteral("Command1")));
    platform::Form &chapter = forms.form(QStringLiteral("Form101"));
    QVERIFY(chapter.isShown());

    const int passes = passCount();
    std::optional<qint64> settled;
    std::optional<qint64> last;
    const auto noModalWindow = [] {
        return QApplication::activeModalWidget() == nullptr;
    };

    // Polled every millisecond, so that a thousand passes fit in well under a minute.
    testing::Driver driver(10000, 1);
    for (int pass = 1; pass <= passes; ++pass) {
        driver.then(QStringLiteral("the chapter window taking input"), noModalWindow, [&chapter] {
            testing::realClick(chapter.control<QAbstractButton>(QStringLiteral("Command5")));
        });
        for (const quiz::QuestionRow &row : quiz::questionTable()) {
            platform::Form &question = forms.form(row.window);
            driver.then(
                row.window + QStringLiteral(" taking input"),
                [&question] {
                    QWidget *modal = QApplication::activeModalWidget();
                    return question.isShown() && (!modal || modal == question.window());
                },
                [&question, button = QStringLiteral("Command%1").arg(row.rightButton)] {
                    testing::realClick(question.control<QAbstractButton>(button));
                });
            driver.acceptMessageBox();
        }
        // Windows unloaded during the pass are deleted once control is back in the outermost
        // loop, which looks at them when the next event is posted; here nothing else posts one.
        // Then only the main and the chapter window may be left.
        driver.then(
            QStringLiteral("every question window gone after pass %1").arg(pass),
            [&forms] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return QApplication::topLevelWidgets().size() == 2
                       && forms.loadedForms().size() == 2;
            },
            [&settled, &last, pass, passes] {
                if (pass == settledPass)
                    settled = residentKilobytes();
                if (pass == passes)
                    last = residentKilobytes();
                if (pass % 100 == 0)
                    qInfo("resident memory after pass %d: %lld kB", pass,
                          residentKilobytes().value_or(0));
            });
    }

    QEventLoop loop;
    connect(&driver, &testing::Driver::timedOut, &loop, &QEventLoop::quit);
    driver.then(QStringLiteral("the end"), [&loop] { loop.quit(); });
    loop.exec();
    QVERIFY2(!driver.failed(), qPrintable(driver.failure()));

    const std::vector<QString> loaded = forms.loadedForms();
    QCOMPARE(QStringList(loaded.begin(), loaded.end()),
             QStringList({QStringLiteral("Form1"), QStringLiteral("Form101")}));
    QVERIFY(settled && last);
    qInfo("resident memory after pass %d: %lld kB; after pass %d: %lld kB (%+.2f%%)", settledPass,
          *settled, passes, *last, 100.0 * double(*last - *settled) / double(*settled));
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer keeps freed memory in quarantine: resident memory says nothing here");
#endif
    if (passes < defaultPasses)
        QSKIP("the memory bound is for a thousand passes (bench/compare.sh runs them)");
    QVERIFY2(double(*last) <= double(*settled) * (1 + allowedGrowth),
             "resident memory grew by more than a few percent");
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
