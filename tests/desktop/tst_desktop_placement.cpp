// Where the question windows open under a real window manager, whose frames have real borders
// and title bars: the outer frame the program reads and sets in twips against the one the
// window manager reports, and what the first question window leaves in the store.
#include "windowmanager.h"

#include "support/driver.h"

#include "app/module1.h"
#include "platform/forms.h"
#include "platform/settingsstore.h"
#include "quiz/questionform.h"
#include "settings/placement.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using desktop::WindowManager;
using platform::Form;

namespace {

// A twip is 1/1440 inch, so a pixel at 96 dots per inch is 15 of them. Frames are compared for
// equality, and whole pixels give whole twips that single precision holds exactly at screen sizes:
// 500 pixels are 7500.
constexpr double twipsPerPixel = 15;

QRectF inTwips(const QRect &pixels)
{
    return {pixels.x() * twipsPerPixel, pixels.y() * twipsPerPixel, pixels.width() * twipsPerPixel,
            pixels.height() * twipsPerPixel};
}

// The outer frame as the program reads it.
QRectF outerTwips(const Form &form)
{
    return {form.left(), form.top(), form.width(), form.height()};
}

// Left, top, width, height: the same order as in placementTexts() and the "stored" rows, because
// the lists are matched by position.
const std::array<const char *, 4> placementKeys{"MainLeft", "MainTop", "MainWidth", "MainHeight"};

} // namespace

// Each test queues its steps on a driver before it calls firstQuestion(), whose click stays inside
// the modal question window. The steps run from that nested event loop, and checks of the store
// follow once the click has returned.
class DesktopPlacementTest : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test row by init(). Form references taken from it, also those captured in
    // waits, end with cleanup().
    std::unique_ptr<platform::Forms> m_forms;
    const WindowManager m_windowManager;
    // What the last look at a window found, for the message when a wait runs out.
    QString m_lastSeen;

    Form &form(const char *name) { return m_forms->form(QString::fromLatin1(name)); }

    // Ask only for a form that is up: winId() gives a widget without a native window one, just by
    // being called.
    static WindowManager::Window windowOf(const Form &form)
    {
        return static_cast<WindowManager::Window>(form.window()->winId());
    }

    static void click(const Form &form, const char *button)
    {
        form.control<QAbstractButton>(QString::fromLatin1(button))->click();
    }

    std::optional<QRect> outerFrame(const Form &form) const
    {
        // The order matters: a form that is not shown is never asked for its window id.
        if (!form.isShown() || !m_windowManager.manages(windowOf(form)))
            return std::nullopt;
        return m_windowManager.outerFrame(windowOf(form));
    }

    // The window manager shows the window's frame at outer, and the program reads the same.
    bool isFramedAt(const Form &form, const QRect &outer)
    {
        const std::optional<QRect> framed = outerFrame(form);
        // An unloaded form counts as an empty rectangle, so a wait for a real frame goes on
        // instead of reading its numbers.
        const QRectF read = form.isLoaded() ? outerTwips(form) : QRectF();
        m_lastSeen.clear();
        QDebug(&m_lastSeen).nospace()
            << form.name() << ": window manager " << framed.value_or(QRect()) << ", program "
            << read << " twips; expected " << outer;
        // An empty optional equals no rectangle, so a window that is not yet managed fails here,
        // although the message shows it as an empty one.
        return framed == outer && read == inTwips(outer);
    }

    // The wait keeps the form by reference but copies the rectangle, since callers pass
    // temporaries such as defaultOuter().
    std::function<bool()> framedAt(const Form &form, const QRect &outer)
    {
        return [this, &form, outer] {
            return isFramedAt(form, outer);
        };
    }

    // The settled frame of a window that the window manager has taken on.
    std::function<bool()> framed(const Form &form, QRect *outer)
    {
        // Here the expected frame is the window manager's own, so the wait ends when the program
        // has caught up with it, wherever that is. The caller's rectangle is written only then and
        // must outlive the wait.
        return [this, &form, outer] {
            const std::optional<QRect> framed = outerFrame(form);
            if (!framed || !isFramedAt(form, *framed))
                return false;
            *outer = *framed;
            return true;
        };
    }

    // QVERIFY2 returns from this helper alone: after a failure the calling test still runs its
    // remaining lines.
    void verifyFlow(const testing::Driver &driver) const
    {
        QVERIFY2(!driver.failed(),
                 qPrintable(driver.failure() + QStringLiteral("; last seen ") + m_lastSeen));
    }

    // "First Question" on the chapter window; returns once no question window is modal.
    void firstQuestion(testing::Driver &driver)
    {
        Form &chapter = form("Form101");
        m_forms->show(chapter);
        // Up, and the program knows the frame the window manager has put around it.
        QRect outer;
        // The macro evaluates the whole expression again at each try and handles events in
        // between, which is how the news from the window manager gets in.
        QTRY_VERIFY2(framed(chapter, &outer)(), qPrintable(m_lastSeen));
        // Connected before the click, because the click does not return while a question window is
        // modal. Ending the program on a timeout closes that window, so a stuck step fails the
        // test instead of hanging it.
        connect(&driver, &testing::Driver::timedOut, m_forms.get(), &platform::Forms::end);
        click(chapter, "Command5");
    }

    static QStringList storedPlacement()
    {
        const platform::SettingsStore store(QStringLiteral("Tavrel"));
        QStringList texts;
        for (const char *key : placementKeys)
            texts << store.read(QStringLiteral("Settings"), QString::fromLatin1(key), QString());
        return texts;
    }

    // The texts are made from single-precision numbers, as savePlacement() makes them. A width of
    // 433 pixels is 6495 twips and gives "6495", not the default's 6500.
    static QStringList placementTexts(const QRectF &twips)
    {
        return {settings::numberText(static_cast<float>(twips.x())),
                settings::numberText(static_cast<float>(twips.y())),
                settings::numberText(static_cast<float>(twips.width())),
                settings::numberText(static_cast<float>(twips.height()))};
    }

    // 1000, 1000, 6500 by 6500 twips, to the nearest pixel.
    static QRect defaultOuter() { return {67, 67, 433, 433}; }

private Q_SLOTS:
    void init()
    {
        // A placement left by an earlier test would move the first window away from the defaults
        // that most waits start from.
        QFile::remove(platform::SettingsStore(QStringLiteral("Tavrel")).fileName());
        m_forms = std::make_unique<platform::Forms>(QStringLiteral("Tavrel"));
        app::declareForms(*m_forms);
        quiz::declareForms(*m_forms);
        m_lastSeen.clear();
    }
    void cleanup()
    {
        m_forms.reset();
        // Between tests no event loop runs that would carry out deferred deletions, so windows of
        // the old forms could linger into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 1000 twips are 66.67 pixels and 6500 are 433.33, so the frame stands at 67 with a size of
    // 433, and the program must read back 1005 and 6495.
    void emptyStoreOpensAtDefaults()
    {
        // The program learns the frame's margins only once the window manager has framed the
        // window, and makes the outer size exact then.
        Form &question = form("chapter1a");
        testing::Driver driver;
        driver.then(QStringLiteral("chapter1a at the default place"),
                    framedAt(question, defaultOuter()), [&] { click(question, "Command4"); });
        firstQuestion(driver);
        verifyFlow(driver);
    }

    void nextWindowOpensWhereFirstWasLeft_data()
    {
        QTest::addColumn<bool>("byWindowManager");
        QTest::addColumn<QRect>("outer");
        QTest::newRow("moved and sized by the program") << false << QRect(200, 150, 500, 400);
        QTest::newRow("moved and sized through the window manager")
            << true << QRect(210, 160, 520, 410);
    }
    void nextWindowOpensWhereFirstWasLeft()
    {
        QFETCH(bool, byWindowManager);
        QFETCH(QRect, outer);
        Form &first = form("chapter1a");
        Form &second = form("chapter1b");
        QString praise;
        QRectF left;
        testing::Driver driver;
        driver
            .then(QStringLiteral("chapter1a up"), framedAt(first, defaultOuter()),
                  [&] {
                      if (byWindowManager) {
                          // The frame's extents are there to dereference because the wait before
                          // this step has found the window managed and framed.
                          m_windowManager.requestOuterFrame(
                              windowOf(first), outer,
                              *m_windowManager.frameExtents(windowOf(first)));
                      } else {
                          const QRectF twips = inTwips(outer);
                          // The four values are set one by one, so the window may pass through
                          // mixed frames; the next step waits for the complete one.
                          first.setLeft(static_cast<float>(twips.x()));
                          first.setTop(static_cast<float>(twips.y()));
                          first.setWidth(static_cast<float>(twips.width()));
                          first.setHeight(static_cast<float>(twips.height()));
                      }
                  })
            .then(QStringLiteral("chapter1a moved"), framedAt(first, outer),
                  [&] {
                      // Read before the click, which unloads the window. If the caption differs,
                      // QCOMPARE leaves only this lambda, nothing is clicked and the flow runs
                      // into its timeout.
                      left = outerTwips(first);
                      QCOMPARE(first.control<QAbstractButton>(QStringLiteral("Command1"))->text(),
                               QStringLiteral("oui"));
                      click(first, "Command1");
                  })
            .acceptMessageBox(&praise)
            .then(QStringLiteral("chapter1b where chapter1a was left"), framedAt(second, outer),
                  [&] { click(second, "Command5"); });
        firstQuestion(driver);
        verifyFlow(driver);
        QCOMPARE(praise, QStringLiteral("good job"));
        QCOMPARE(left, inTwips(outer));
        QCOMPARE(storedPlacement(), placementTexts(left));
    }

    void maximisedEndSavesMaximisedPlace()
    {
        Form &question = form("chapter1a");
        QRect maximised;
        testing::Driver driver;
        driver
            .then(QStringLiteral("chapter1a up"), framedAt(question, defaultOuter()),
                  [&] { m_windowManager.requestMaximised(windowOf(question)); })
            .then(
                QStringLiteral("chapter1a maximised"),
                [&] {
                    // framed() fills the rectangle that the last comparison reads, so it has to
                    // come before it.
                    return question.windowState() == platform::WindowState::Maximised
                           && framed(question, &maximised)()
                           && maximised == QGuiApplication::primaryScreen()->availableGeometry();
                },
                [&] { click(question, "Command4"); });
        firstQuestion(driver);
        verifyFlow(driver);
        QCOMPARE(storedPlacement(), placementTexts(inTwips(maximised)));

        // The next window opens normal, with the maximised place and size.
        testing::Driver again;
        // No init() runs in between, so this second round restores what the first one saved.
        again.then(
            QStringLiteral("chapter1a again"),
            [&] {
                // The frame is the same in both states and cannot tell them apart; the program's
                // state and the window manager's are therefore asked as well.
                return isFramedAt(question, maximised)
                       && question.windowState() == platform::WindowState::Normal
                       && !m_windowManager.netWmState(windowOf(question))
                               .contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"));
            },
            [&] { click(question, "Command4"); });
        firstQuestion(again);
        verifyFlow(again);
    }

    void closeBoxSavesLikeEnd_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("End") << false;
        QTest::newRow("close box") << true;
    }
    // Both ways out unload the window, and the store must hold the same four texts after either.
    void closeBoxSavesLikeEnd()
    {
        QFETCH(bool, closeBox);
        Form &question = form("chapter1a");
        const QRect outer(240, 180, 480, 420);
        testing::Driver driver;
        driver
            .then(QStringLiteral("chapter1a up"), framedAt(question, defaultOuter()),
                  [&] {
                      m_windowManager.requestOuterFrame(
                          windowOf(question), outer,
                          *m_windowManager.frameExtents(windowOf(question)));
                  })
            .then(QStringLiteral("chapter1a moved"), framedAt(question, outer), [&] {
                if (closeBox)
                    m_windowManager.requestClose(windowOf(question));
                else
                    click(question, "Command4");
            });
        firstQuestion(driver);
        verifyFlow(driver);
        QVERIFY(!question.isLoaded());
        QCOMPARE(storedPlacement(), placementTexts(inTwips(outer)));
    }

    void placementThatDoesNotFitOpensWhollyOnTheScreen_data()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QRect>("expected");
        // 3.4e38 is just below the single-precision limit of about 3.4028e38, so it counts as a
        // size to be fitted, not as a bad text that gives the default.
        QTest::newRow("huge finite size") << QStringList{"3000", "2250", "1e9", "3.4e38"} << screen;
        // 2000 by 1333 pixels: the row needs a free area no larger than that in either direction.
        QTest::newRow("larger than the screen")
            << QStringList{"3000", "2250", "30000", "20000"} << screen;
        // The right edge lies at -9970000 twips, so no title bar shows on a screen and the primary
        // one is used.
        QTest::newRow("larger than the screen, far off to the left")
            << QStringList{"-10000000", "2250", "30000", "20000"} << screen;
        // 300 by 250 pixels.
        const QString left = settings::numberText(float((screen.right() - 100) * twipsPerPixel));
        // With a free area 1280 pixels wide from 0, right() is 1279 and the stored left is 1179
        // pixels, or 17685 twips. Only 101 of the 300 pixels fit, so the window moves to 980.
        QTest::newRow("right part beyond the screen")
            << QStringList{left, "2250", "4500", "3750"}
            << QRect(screen.right() + 1 - 300, 150, 300, 250);
    }
    void placementThatDoesNotFitOpensWhollyOnTheScreen()
    {
        // The whole frame, title bar and close box included, on the screen, with the window
        // manager's own borders counted in.
        QFETCH(QStringList, stored);
        QFETCH(QRect, expected);
        const platform::SettingsStore store(QStringLiteral("Tavrel"));
        QList<platform::SettingsStore::Setting> values;
        for (std::size_t i = 0; i < placementKeys.size(); ++i)
            values << platform::SettingsStore::Setting{QString::fromLatin1(placementKeys[i]),
                                                       stored.at(qsizetype(i))};
        // Saved before the question window loads, because that is when it reads its placement.
        store.saveAll(QStringLiteral("Settings"), values);

        Form &question = form("chapter1a");
        testing::Driver driver;
        driver.then(QStringLiteral("chapter1a on the screen"), framedAt(question, expected),
                    [&] { click(question, "Command4"); });
        firstQuestion(driver);
        verifyFlow(driver);
        QVERIFY(!question.isLoaded());
        // The fitted frame is what gets saved, so the unusable numbers are gone from the store
        // afterwards.
        QCOMPARE(storedPlacement(), placementTexts(inTwips(expected)));
    }
};

// The macro creates the application before the test object, which the window manager member and
// the screen queries in the data functions rely on.
QTEST_MAIN(DesktopPlacementTest)
#include "tst_desktop_placement.moc"
