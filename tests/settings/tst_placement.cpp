// Where question windows open and what the first one saves: the stored placement, its defaults,
// bad, off-screen and oversized values, minimised and maximised windows, "Exit", a second running
// copy, a store that cannot be written or is no regular file, a lock that cannot be taken, what
// killed saves leave behind, the shape of the file, and the text form of the numbers.
#include "support/driver.h"

#include "app/module1.h"
#include "platform/forms.h"
#include "platform/settingsstore.h"
#include "platform/twips.h"
#include "quiz/questionform.h"
#include "settings/placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>
#include <QWindow>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using platform::Form;

namespace {

// The forms, the helpers and the second process all open the store by this name. They have to
// agree, or the tests would write one file and the program read another.
const QString title = QStringLiteral("Tavrel");
// settingsText() writes this name out by hand in its "[Settings]" header, so a change here needs
// the same change there.
const QString section = QStringLiteral("Settings");

using Values = QList<QPair<QString, QString>>;

// Outer frame in pixels of left 3000, top 2250, width 5250, height 5250 twips: tall enough for
// the "End" button to lie inside a Windows frame too.
const Values usual{{QStringLiteral("MainLeft"), QStringLiteral("3000")},
                   {QStringLiteral("MainTop"), QStringLiteral("2250")},
                   {QStringLiteral("MainWidth"), QStringLiteral("5250")},
                   {QStringLiteral("MainHeight"), QStringLiteral("5250")}};
// There are 15 twips to a pixel, so 3000, 2250 and 5250 come out as whole pixels: 200, 150 and
// 350. Tests can therefore compare with no tolerance. Placements mean the outer frame, title bar
// and borders included.
const QRect usualPixels(200, 150, 350, 350);
// 1000, 1000, 6500, 6500 twips at the nearest pixels.
const QRect defaultPixels(67, 67, 433, 433);

// Asks the store for its path instead of building one, so that the tests follow it to wherever the
// platform keeps settings.
QString storeFile()
{
    return platform::SettingsStore(title).fileName();
}

QString storeFolder()
{
    return QFileInfo(storeFile()).path();
}

// Writes a file as another program or the learner's editor would.
void writeFile(const QString &path, const QByteArray &text)
{
    // removeStore() takes the folder away before each test, so it has to be made again before the
    // file can be opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

// Puts the text together without going through the store. Only so can values be planted exactly as
// typed, such as "7;0" or "1,5", with no quoting or checking in between: the key MainTop with 7;0
// becomes the line MainTop=7;0.
QByteArray settingsText(const Values &values)
{
    QByteArray text = "[Settings]\n";
    for (const auto &[key, value] : values)
        text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    return text;
}

void writeStore(const Values &values)
{
    writeFile(storeFile(), settingsText(values));
}

// A file that cannot be opened gives a marker text and an empty one gives no bytes, so the two
// stay apart. This also lets a test compare before and after when there was no file to begin with.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

QByteArray storeBytes()
{
    return fileBytes(storeFile());
}

// A new store object for each call, so nothing held by an earlier object can hide what the file
// says now. The marker separates a missing key from one stored with an empty value.
QString stored(const char *key)
{
    return platform::SettingsStore(title).read(section, QString::fromLatin1(key),
                                               QStringLiteral("(absent)"));
}

// Left, top, width, height, the same order as placementTexts(), so the two lists can be compared
// directly.
QStringList storedPlacement()
{
    return {stored("MainLeft"), stored("MainTop"), stored("MainWidth"), stored("MainHeight")};
}

// Uses the program's own conversion, so the texts are those a save of this form should write. Take
// them before closing the window, because its placement is no longer there to read afterwards.
QStringList placementTexts(const Form &form)
{
    return {settings::numberText(form.left()), settings::numberText(form.top()),
            settings::numberText(form.width()), settings::numberText(form.height())};
}

// Works on its own copy and returns it, so the shared constant stays as it is and calls can be
// nested to change two fields. A key that is not in the list changes nothing.
Values with(Values values, const QString &key, const QString &text)
{
    for (auto &entry : values) {
        if (entry.first == key)
            entry.second = text;
    }
    return values;
}

// A folder beside the store's own, for a store that the learner keeps elsewhere.
QString elsewhereFolder()
{
    return QFileInfo(storeFolder()).path() + QStringLiteral("/elsewhere");
}

void removeStore()
{
    const QFileInfo folder(storeFolder());
    // One test makes the folder read-only, and its entries cannot be deleted until the owner may
    // write again. This has to come before the removal.
    QFile::setPermissions(folder.filePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder's path can also hold a plain file, which one of the tests puts there on purpose;
    // removing a directory tree would not take that away.
    if (folder.isDir())
        QDir(folder.filePath()).removeRecursively();
    else
        QFile::remove(folder.filePath());
    QDir(elsewhereFolder()).removeRecursively();
}

bool makeOld(const QString &path)
{
    QFile file(path);
    // The file time can be set only on an open file. Opening for reading and writing keeps the
    // contents, where write-only access would empty the file. The time goes back one hour, past
    // the age at which a leftover still counts as in use.
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                               QFileDevice::FileModificationTime);
}

// What the store can do wrong, one kind each.
enum StoreFault {
    HugeSize,
    SizeLargerThanTheScreen,
    LockThatCannotBeTaken,
    StoreIsAFifo,
    StoreIsAFolder,
    StoreIsALinkToAFile,
    TemporaryFileOfAKilledSave,
};

// A step that waits on the store at all waits a fraction of a second; this only tells a wait
// without end (or one of half a minute, as for a stale lock) from that.
constexpr qint64 stepLimitMs = 5000;

// A second running copy of the program, reading or writing the store.
QString runSecondCopy(const QStringList &arguments)
{
    // Starts this same test program again; main() sees the arguments and acts as a small store
    // client instead of running tests. A failure comes back as a text that no expected value
    // equals, so the caller's comparison fails and shows it. A successful save prints nothing and
    // gives an empty string.
    QProcess copy;
    copy.start(QCoreApplication::applicationFilePath(), arguments);
    if (!copy.waitForFinished(10000) || copy.exitCode() != 0)
        return QStringLiteral("(the second copy failed)");
    return QString::fromUtf8(copy.readAllStandardOutput());
}

} // namespace

// Tests shape the store file from outside, open a question window to see what is read, and close
// it to see what is saved. Closing chapter1a saves the placement; the other question windows only
// read it. The file is shared by all tests, so it is removed before and after each one.
class PlacementTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<platform::Forms> m_forms;
    // Points into m_forms, which owns the form, and is set anew in init() whenever the forms are
    // replaced.
    Form *m_main = nullptr;

    Form &shown(const char *name)
    {
        Form &form = m_forms->form(QString::fromLatin1(name));
        m_forms->show(form);
        // QVERIFY leaves a function by a plain return, which is not allowed in one that returns a
        // reference. The lambda returns nothing, so the macro can be used inside it.
        [&form] {
            QVERIFY(QTest::qWaitForWindowExposed(form.window()));
        }();
        return form;
    }

    // The frame geometry covers title bar and borders, as the stored values do. The plain geometry
    // would be the inner area and would differ by the frame on a platform that draws one.
    static QRect outerPixels(const Form &form) { return form.window()->frameGeometry(); }

    static void click(const Form &form, const char *button)
    {
        testing::realClick(form.control<QAbstractButton>(QString::fromLatin1(button)));
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        // An earlier run that was broken off may have left a file, a folder without write
        // permission or a linked target. This comes before any window is opened.
        removeStore();
        m_forms = std::make_unique<platform::Forms>(title);
        app::declareForms(*m_forms);
        quiz::declareForms(*m_forms);
        // The main window stays open, as in a run, so that the program does not end when a
        // question window goes.
        m_main = &shown("Form1");
    }

    void cleanup()
    {
        // The forms go before the store is removed, so that anything written while windows close
        // is removed with it.
        m_forms.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        removeStore();
    }

    void emptyStoreGivesTheDefaults()
    {
        Form &first = shown("chapter1a");
        QCOMPARE(outerPixels(first), defaultPixels);
        // The nearest pixel to each default.
        const float halfPixel = platform::twipsPerPixel / 2.0f;
        // Half a pixel is 7.5 twips. The default left of 1000 lands on pixel 67, which is 1005
        // twips, and the width of 6500 on 433 pixels, which is 6495; both are 5 twips off, within
        // the limit.
        QVERIFY(std::abs(first.left() - 1000) <= halfPixel);
        QVERIFY(std::abs(first.top() - 1000) <= halfPixel);
        QVERIFY(std::abs(first.width() - 6500) <= halfPixel);
        QVERIFY(std::abs(first.height() - 6500) <= halfPixel);
        // Opening a window with the defaults must not write them down. The file appears only with
        // the save on closing.
        QCOMPARE(storeBytes(), QByteArray("(no file)"));

        // Taken before the click, because the window is unloaded by it. The save is expected to
        // write the rounded values really shown, not the defaults of 1000 and 6500.
        const QStringList expected{
            settings::numberText(first.left()), settings::numberText(first.top()),
            settings::numberText(first.width()), settings::numberText(first.height())};
        click(first, "Command4");
        QVERIFY(!first.isLoaded());
        QCOMPARE(QStringList({stored("MainLeft"), stored("MainTop"), stored("MainWidth"),
                              stored("MainHeight")}),
                 expected);
    }

    void storedPlacementOpensEveryQuestionWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("first") << "chapter1a";
        QTest::newRow("fifth") << "chapter1e";
        QTest::newRow("spare") << "chapter1mm";
    }

    void storedPlacementOpensEveryQuestionWindow()
    {
        QFETCH(QString, window);
        writeStore(usual);
        // The form is fetched by name and created if need be, which lets the spare window be
        // tested even though the chain never opens it.
        Form &form = m_forms->form(window);
        m_forms->show(form);
        QVERIFY(QTest::qWaitForWindowExposed(form.window()));
        QCOMPARE(outerPixels(form), usualPixels);
        // An exact comparison is possible because 200 pixels times 15 is exactly 3000 and 350
        // times 15 exactly 5250.
        QCOMPARE(form.left(), 3000.0f);
        QCOMPARE(form.height(), 5250.0f);
    }

    void onlyOtherWindowsSaveNothing()
    {
        writeStore(usual);
        const QByteArray before = storeBytes();
        Form &second = shown("chapter1b");
        // The move makes the placement differ from the stored one, so an unwanted save would
        // change the bytes of the file.
        second.window()->move(400, 300);
        click(second, "Command5");
        QVERIFY(!second.isLoaded());
        QCOMPARE(storeBytes(), before);
    }

    void minimisedCloseWritesNothing()
    {
        writeStore(usual);
        const QByteArray before = storeBytes();
        Form &first = shown("chapter1a");
        first.window()->showMinimized();
        QCOMPARE(first.windowState(), platform::WindowState::Minimised);
        // The buttons of a minimised window cannot be clicked, so it is closed through its native
        // window, as from the taskbar.
        first.window()->windowHandle()->close();
        QVERIFY(!first.isLoaded());
        QCOMPARE(storeBytes(), before);
    }

    void maximisedEndWritesTheMaximisedPlacement()
    {
        Form &first = shown("chapter1a");
        first.window()->showMaximized();
        // Windows puts a maximised window's borders beyond the screen's edges.
        QTRY_VERIFY(
            outerPixels(first).contains(QGuiApplication::primaryScreen()->availableGeometry()));
        QCOMPARE(first.windowState(), platform::WindowState::Maximised);
        // Read while the window is still maximised; the click below unloads it.
        const QRect maximised = outerPixels(first);
        click(first, "Command4");
        QCOMPARE(stored("MainLeft"), settings::numberText(platform::toTwips(maximised.x())));
        QCOMPARE(stored("MainTop"), settings::numberText(platform::toTwips(maximised.y())));
        QCOMPARE(stored("MainWidth"), settings::numberText(platform::toTwips(maximised.width())));
        QCOMPARE(stored("MainHeight"), settings::numberText(platform::toTwips(maximised.height())));

        // The next window opens in the normal state with the maximised place and size.
        Form &second = shown("chapter1b");
        // The store holds only four numbers and no window state, so the next window takes the
        // maximised rectangle as an ordinary placement.
        QCOMPARE(second.windowState(), platform::WindowState::Normal);
        QCOMPARE(outerPixels(second), maximised);
    }

    void onlyMainTopAbsent()
    {
        // Leaves out index 1, MainTop. Each field falls back by itself: the top comes from the
        // defaults as 67, while 200, 350 and 350 still come from the file.
        writeStore({usual[0], usual[2], usual[3]});
        Form &first = shown("chapter1a");
        QCOMPARE(outerPixels(first), QRect(usualPixels.x(), defaultPixels.y(), usualPixels.width(),
                                           usualPixels.height()));
        // The missing key must not be filled in merely because a default was used for it.
        QCOMPARE(storeBytes().count("MainTop"), 0);
    }

    void fractionWrittenFromOutsideReachesTheWindow()
    {
        // 1012.5 twips are 67.5 pixels and 6502.5 twips 433.5 pixels: the nearest pixels are 68
        // and 434, where 1012 and 6502 give 67 and 433.
        writeStore({{QStringLiteral("MainLeft"), QStringLiteral("1012.5")},
                    {QStringLiteral("MainTop"), QStringLiteral("1000")},
                    {QStringLiteral("MainWidth"), QStringLiteral("6502.5")},
                    {QStringLiteral("MainHeight"), QStringLiteral("6500")}});
        Form &first = shown("chapter1a");
        QCOMPARE(outerPixels(first), QRect(68, 67, 434, 433));
    }

    void badStoredValueGivesItsFieldTheDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty left") << "MainLeft"
                                    << "";
        QTest::newRow("letters for top") << "MainTop"
                                         << "abc";
        // The largest single-precision number is about 3.4e38, so 1e40 is well formed but has no
        // value of the right type.
        QTest::newRow("width beyond single precision") << "MainWidth"
                                                       << "1e40";
        QTest::newRow("height not a number") << "MainHeight"
                                             << "nan";
        QTest::newRow("infinite left") << "MainLeft"
                                       << "inf";
        // Negative numbers are refused for sizes only. For left and top they are legitimate, for
        // instance on a screen to the left of the primary one.
        QTest::newRow("negative width") << "MainWidth"
                                        << "-5";
        QTest::newRow("zero height") << "MainHeight"
                                     << "0";
        // Five twips are a third of a pixel and round to 0 pixels, so a positive number can still
        // be too small to give a window.
        QTest::newRow("height below one pixel") << "MainHeight"
                                                << "5";
        QTest::newRow("comma in left") << "MainLeft"
                                       << "1,5";
        QTest::newRow("semicolon in top") << "MainTop"
                                          << "7;0";
        QTest::newRow("number and letters in width") << "MainWidth"
                                                     << "5250px";
    }

    void badStoredValueGivesItsFieldTheDefault()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        writeStore(with(usual, key, text));
        const QByteArray before = storeBytes();
        // Starts from the good placement and replaces the one field under test. moveLeft() and
        // moveTop() shift the rectangle and keep its size, where setLeft() would change the width.
        // A bad width thus gives 200, 150, 433, 350.
        QRect expected = usualPixels;
        if (key == QLatin1String("MainLeft"))
            expected.moveLeft(defaultPixels.x());
        else if (key == QLatin1String("MainTop"))
            expected.moveTop(defaultPixels.y());
        else if (key == QLatin1String("MainWidth"))
            expected.setWidth(defaultPixels.width());
        else
            expected.setHeight(defaultPixels.height());

        Form &first = shown("chapter1a");
        QVERIFY(first.isShown());
        QCOMPARE(outerPixels(first), expected);
        // Opening must not repair the file: the bad text stays there until a later save replaces
        // it.
        QCOMPARE(storeBytes(), before);
    }

    void offScreenPlacementComesBackOnThePrimaryScreen_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("fillsScreen");
        QTest::newRow("far above") << "3000"
                                   << "-100000"
                                   << "5250"
                                   << "5250" << false;
        QTest::newRow("a screen far right") << "10000000"
                                            << "2250"
                                            << "5250"
                                            << "5250" << false;
        // 4000 twips above the edge are 267 pixels, so with a height of 350 the lowest 83 pixels
        // would still be visible. It counts as off screen all the same, because the title bar
        // cannot be reached to drag the window back.
        QTest::newRow("title bar just above") << "3000"
                                              << "-4000"
                                              << "5250"
                                              << "5250" << false;
        // 90000 by 60000 twips are 6000 by 4000 pixels. Bringing such a window to the default
        // place would leave much of it outside, which is why this row expects the whole screen.
        QTest::newRow("larger than the screen, far left") << "-10000000"
                                                          << "2250"
                                                          << "90000"
                                                          << "60000" << true;
    }

    void offScreenPlacementComesBackOnThePrimaryScreen()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, fillsScreen);
        writeStore({{QStringLiteral("MainLeft"), left},
                    {QStringLiteral("MainTop"), top},
                    {QStringLiteral("MainWidth"), width},
                    {QStringLiteral("MainHeight"), height}});
        const QByteArray before = storeBytes();
        // The available area leaves out task bars and docks, so a window placed by it is not
        // hidden under them.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

        // At the default place on the screen; one too large for that takes the whole screen.
        Form &first = shown("chapter1a");
        // The default place is counted from the corner of the available area, not from 0, 0. Only
        // the position is replaced; the stored size of 350 by 350 pixels is kept where it fits.
        QCOMPARE(outerPixels(first), fillsScreen ? screen
                                                 : QRect(screen.topLeft() + defaultPixels.topLeft(),
                                                         usualPixels.size()));
        QCOMPARE(storeBytes(), before);
    }

    void partlyVisibleWindowMovesJustOntoTheScreen_data()
    {
        // QRect::right() is the last pixel inside, left + width - 1. The largest left at which a
        // window still fits is therefore right() + 1 - width: on a screen 800 pixels wide, 799 + 1
        // - 350 = 450.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize size = usualPixels.size();
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("expected");
        // The limit case: the window just fits, so it must stay where it is. Moving it by even one
        // pixel would be an error.
        QTest::newRow("right edge on the screen's edge")
            << QPoint(screen.right() + 1 - size.width(), 150)
            << QPoint(screen.right() + 1 - size.width(), 150);
        QTest::newRow("right part beyond the screen")
            << QPoint(screen.right() - 100, 150) << QPoint(screen.right() + 1 - size.width(), 150);
        QTest::newRow("bottom beyond the screen")
            << QPoint(200, screen.bottom() - 50)
            << QPoint(200, screen.bottom() + 1 - size.height());
        QTest::newRow("left part beyond the screen")
            << QPoint(screen.left() - 100, 150) << QPoint(screen.left(), 150);
    }

    void partlyVisibleWindowMovesJustOntoTheScreen()
    {
        // The learner can reach the whole title bar, close box included; the size stays.
        QFETCH(QPoint, stored);
        QFETCH(QPoint, expected);
        // The pixel positions are turned back into twips because that is what the file holds; 450
        // pixels become 6750. The local variable hides the helper function stored() in this test.
        Values values = with(usual, QStringLiteral("MainLeft"),
                             settings::numberText(float(platform::toTwips(stored.x()))));
        values = with(values, QStringLiteral("MainTop"),
                      settings::numberText(float(platform::toTwips(stored.y()))));
        writeStore(values);
        Form &first = shown("chapter1a");
        QCOMPARE(outerPixels(first), QRect(expected, usualPixels.size()));
    }

    void exitLeavesTheStoreAsItWas()
    {
        writeStore(usual);
        const QByteArray before = storeBytes();
        Form &first = shown("chapter1a");
        // Gives the window a placement other than the stored one, so that a save made by "Exit"
        // would be noticed.
        first.window()->move(10, 20);
        first.window()->resize(300, 250);
        QSignalSpy finished(m_forms.get(), &platform::Forms::finished);
        click(*m_main, "Command2");
        // Checked with no waiting: the finish has to be signalled before the click returns.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!first.isLoaded());
        QCOMPARE(storeBytes(), before);
    }

    void twoCopiesSeeEachOthersLastSave()
    {
        Form &first = shown("chapter1a");
        first.window()->move(300, 200);
        const QString left = settings::numberText(first.left());
        // 300 pixels times 15.
        QCOMPARE(left, QStringLiteral("4500"));
        click(first, "Command4");
        // Another process can know the value only from the file, so this shows that the save is
        // complete once the window has closed.
        QCOMPARE(runSecondCopy({QStringLiteral("--read"), QStringLiteral("MainLeft")}), left);

        // From here the other process writes, one key per run. The forms in this process have
        // existed since init(), so the next window sees the new values only if the store is read
        // again on opening. The two saves must also leave each other's key in place.
        QCOMPARE(runSecondCopy({QStringLiteral("--save"), QStringLiteral("MainLeft"),
                                QStringLiteral("2250")}),
                 QString());
        QCOMPARE(runSecondCopy({QStringLiteral("--save"), QStringLiteral("MainWidth"),
                                QStringLiteral("6000")}),
                 QString());
        Form &second = shown("chapter1b");
        // 2250 twips are 150 pixels, and the 6000 below are 400.
        QCOMPARE(outerPixels(second).x(), 150);
        QCOMPARE(outerPixels(second).width(), 400);
    }

    void unwritableStoreLeavesTheProgramRunning_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("the store's folder is a file") << true;
        QTest::newRow("read-only folder") << false;
    }

    void unwritableStoreLeavesTheProgramRunning()
    {
        QFETCH(bool, folderIsAFile);
        if (folderIsAFile) {
            // Makes only the parent folder, then puts a plain file where the store's own folder
            // belongs. No store file can be created below that path.
            QDir().mkpath(QFileInfo(storeFolder()).path());
            QFile file(storeFolder());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
#ifdef Q_OS_UNIX
            // The superuser may write regardless of permissions, so the save would succeed and the
            // row would prove nothing.
            if (::geteuid() == 0)
                QSKIP("permissions do not stop the superuser from writing");
#else
            QSKIP("a read-only folder does not stop Windows programs from writing in it");
#endif
            // Written before the permission is taken away, since afterwards the helper could not
            // create the file either.
            writeStore(usual);
            QVERIFY(QFile::setPermissions(storeFolder(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray before = storeBytes();
        QSignalSpy finished(m_forms.get(), &platform::Forms::finished);
        Form &first = shown("chapter1a");
        first.window()->move(300, 200);
        click(first, "Command4");
        QVERIFY(!first.isLoaded());
        QCOMPARE(storeBytes(), before);

        // The program goes on: the next question window opens.
        Form &second = shown("chapter1b");
        QVERIFY(second.isShown());
        QVERIFY(m_main->isShown());
        // Gives a delayed end of the program time to show up before the count is read.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 0);
    }

    void storeFaultsNeverStopTheWindow_data()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The fault travels as an int because a table column needs a type known to Qt's meta-type
        // system, which a plain local enum is not without being declared.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("huge finite size") << int(HugeSize) << screen;
        QTest::newRow("size larger than the screen") << int(SizeLargerThanTheScreen) << screen;
        // A lock matters for saving only. Reading has to work without it, so the stored placement
        // is expected and not the defaults.
        QTest::newRow("lock that cannot be taken") << int(LockThatCannotBeTaken) << usualPixels;
#ifdef Q_OS_UNIX
        QTest::newRow("store is a FIFO") << int(StoreIsAFifo) << defaultPixels;
#endif
        // A store that is not a regular file reads as if it were empty.
        QTest::newRow("store is a folder") << int(StoreIsAFolder) << defaultPixels;
#ifdef Q_OS_UNIX
        // Links on Windows are shortcut files, which no program follows by itself.
        QTest::newRow("link to a file elsewhere") << int(StoreIsALinkToAFile) << usualPixels;
#endif
        QTest::newRow("temporary file of a killed save")
            << int(TemporaryFileOfAKilledSave) << usualPixels;
    }

    void storeFaultsNeverStopTheWindow()
    {
        QFETCH(int, fault);
        QFETCH(QRect, expected);
        // These names have to match the ones the store uses beside its file; with others the
        // faults would never be met.
        const QString lock = storeFile() + QStringLiteral(".lock");
        const QString target = elsewhereFolder() + QStringLiteral("/Tavrel.conf");
        const QString temporary = storeFile() + QStringLiteral(".QzXwVy");
        switch (fault) {
        // 3.4e38 is just below the largest single-precision number, so it parses as a good value.
        // Divided by 15 it is still far beyond an int, so the size has to be limited before it
        // becomes pixels.
        case HugeSize:
            writeStore(with(with(usual, QStringLiteral("MainWidth"), QStringLiteral("1e9")),
                            QStringLiteral("MainHeight"), QStringLiteral("3.4e38")));
            break;
        // 2000 by 1333 pixels, which the expected result takes to be larger than the primary
        // screen in both directions.
        case SizeLargerThanTheScreen:
            writeStore(with(with(usual, QStringLiteral("MainWidth"), QStringLiteral("30000")),
                            QStringLiteral("MainHeight"), QStringLiteral("20000")));
            break;
        case LockThatCannotBeTaken:
            // A folder with something in it: nothing can take it away as a stale lock file.
            writeStore(usual);
            QVERIFY(QDir().mkpath(lock + QStringLiteral("/held")));
            break;
        case StoreIsAFifo:
            QVERIFY(QDir().mkpath(storeFolder()));
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(storeFile()).constData(), 0600), 0);
#endif
            break;
        case StoreIsAFolder:
            QVERIFY(QDir().mkpath(storeFile()));
            break;
        case StoreIsALinkToAFile:
            writeFile(target, settingsText(usual));
            QVERIFY(QDir().mkpath(storeFolder()));
            QVERIFY(QFile::link(target, storeFile()));
            break;
        case TemporaryFileOfAKilledSave:
            writeStore(usual);
            // Breaks off in the middle of a key, as a process killed while writing would leave it.
            // If this file were taken for the store, the window would not open at the stored
            // placement.
            writeFile(temporary, "[Settings]\nMainLe");
            QVERIFY(makeOld(temporary));
            break;
        }
        // Never read a FIFO here: it would wait for a writer.
        const QByteArray before = fault == StoreIsAFifo ? QByteArray() : storeBytes();

        // Opening and closing are timed apart, so a failure tells whether reading or saving got
        // stuck.
        QElapsedTimer step;
        step.start();
        Form &first = shown("chapter1a");
        QVERIFY2(step.elapsed() < stepLimitMs, qPrintable(QString::number(step.elapsed())));
        QVERIFY(first.isShown());
        QCOMPARE(outerPixels(first), expected);
        // Kept for the checks after the click. For the oversized rows it differs from the file,
        // because the window was fitted to the screen.
        const QStringList shownPlacement = placementTexts(first);

        step.restart();
        click(first, "Command4");
        QVERIFY(!first.isLoaded());
        QVERIFY2(step.elapsed() < stepLimitMs, qPrintable(QString::number(step.elapsed())));

        // What the save did, and the fault taken away where it stops saves.
        switch (fault) {
        // With the lock out of reach the save has to be given up, not forced. The lock is then
        // removed so that the last part of the test can save.
        case LockThatCannotBeTaken:
            QCOMPARE(storeBytes(), before);
            QVERIFY(QDir(lock).removeRecursively());
            break;
        case StoreIsAFifo: {
            const QFileInfo fifo(storeFile());
            // Still neither a regular file nor a folder: the save has neither replaced the FIFO
            // nor waited for a reader.
            QVERIFY(fifo.exists() && !fifo.isFile() && !fifo.isDir());
            QVERIFY(QFile::remove(storeFile()));
            break;
        }
        case StoreIsAFolder:
            QVERIFY(QFileInfo(storeFile()).isDir());
            QVERIFY(QDir(storeFile()).isEmpty());
            QVERIFY(QDir(storeFile()).removeRecursively());
            break;
        case StoreIsALinkToAFile:
            // The save has to write through the link. Replacing the link by a new file would cut
            // the learner's own copy off from later saves, so the target's contents are checked as
            // well.
            QVERIFY(QFileInfo(storeFile()).isSymLink());
            QCOMPARE(storedPlacement(), shownPlacement);
            QVERIFY(fileBytes(target).contains("MainLeft=" + shownPlacement[0].toUtf8() + '\n'));
            break;
        case TemporaryFileOfAKilledSave:
            QVERIFY(!QFile::exists(temporary));
            QCOMPARE(storedPlacement(), shownPlacement);
            break;
        // Reached by the two rows with oversized values: the fitted placement on the screen
        // replaces what the file held.
        default:
            QCOMPARE(storedPlacement(), shownPlacement);
            break;
        }

        // A later good save lands.
        Form &again = shown("chapter1a");
        // Multiples of 15, so they are whole pixels: 120, 90, 440 and 450. The numbers come back
        // from the store unchanged by rounding.
        again.setLeft(1800);
        again.setTop(1350);
        again.setWidth(6600);
        again.setHeight(6750);
        click(again, "Command4");
        const QStringList moved{QStringLiteral("1800"), QStringLiteral("1350"),
                                QStringLiteral("6600"), QStringLiteral("6750")};
        QCOMPARE(storedPlacement(), moved);
        QVERIFY(QFileInfo(storeFile()).isFile());
        // Only the linked store may still be a link; in the other rows a regular file has taken
        // the place of the fault.
        QCOMPARE(QFileInfo(storeFile()).isSymLink(), fault == StoreIsALinkToAFile);
        QVERIFY(!QFile::exists(lock));
    }

    void onlyTemporaryFilesOfKilledSavesGo()
    {
        writeStore(usual);
        // The flag old sets the file's time back an hour before the save, and removed says what
        // the save is expected to do with the file.
        struct Candidate
        {
            QString name;
            bool old;
            bool removed;
        };
        // A file goes only if everything fits: the store's own name, then a dot and exactly six
        // letters that are not all small, nothing after them, and enough age. Each row that stays
        // breaks one of these conditions, for example by the digit in Ab1dEf.
        const QList<Candidate> candidates{
            {QStringLiteral("Tavrel.conf.QzXwVy"), true, true},
            // A word of six small letters is a user's own copy, not a temporary file.
            {QStringLiteral("Tavrel.conf.backup"), true, false},
            // A save of another running copy may still be writing it.
            {QStringLiteral("Tavrel.conf.AbCdEf"), false, false},
            {QStringLiteral("Tavrel.conf.bak"), true, false},
            {QStringLiteral("Tavrel.conf.Ab1dEf"), true, false},
            {QStringLiteral("Tavrel.conf.QzXwVy.txt"), true, false},
            {QStringLiteral("Notes.conf.QzXwVy"), true, false},
        };
        for (const Candidate &candidate : candidates) {
            const QString path = storeFolder() + QLatin1Char('/') + candidate.name;
            writeFile(path, "[Settings]\n");
            if (candidate.old)
                QVERIFY(makeOld(path));
        }
        // Clearing up is part of saving, so one ordinary save is enough to set it off.
        platform::SettingsStore(title).save(section, QStringLiteral("MainLeft"),
                                            QStringLiteral("1800"));
        QCOMPARE(stored("MainLeft"), QStringLiteral("1800"));
        for (const Candidate &candidate : candidates) {
            // Removed and still existing must differ, so one comparison covers both the files that
            // go and those that stay.
            QVERIFY2(QFile::exists(storeFolder() + QLatin1Char('/') + candidate.name)
                         != candidate.removed,
                     qPrintable(candidate.name));
        }
    }

    void saveKeepsEverythingElseInTheFile()
    {
        // Other sections and keys stay, values are kept exactly as written, and the file keeps
        // its shape: sections in order of their names, keys likewise, a blank line between.
        writeFile(storeFile(), "[Settings]\nMainLeft=1\nExtra=  keep me, as; it is  \n"
                               "[Other]\nkey=a=b\n");
        Form &first = shown("chapter1a");
        first.setLeft(1800);
        first.setTop(1350);
        first.setWidth(6600);
        first.setHeight(6750);
        click(first, "Command4");
        // The spaces around the value of Extra are dropped, while those inside it stay, as do the
        // comma and semicolon. In key=a=b only the first equals sign separates, so the value is
        // a=b. The file began with [Settings]; the save puts [Other] before it.
        QCOMPARE(storeBytes(), QByteArray("[Other]\nkey=a=b\n\n[Settings]\nExtra=keep me, as; it "
                                          "is\nMainHeight=6750\nMainLeft=1800\nMainTop=1350\n"
                                          "MainWidth=6600\n"));
    }

    void numberText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("default width") << 6500.0f << "6500";
        QTest::newRow("default left") << 1000.0f << "1000";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("negative") << -1500.0f << "-1500";
        QTest::newRow("half") << 1012.5f << "1012.5";
        QTest::newRow("a tenth") << 0.1f << "0.1";
        // The text has just enough digits to give the same float again: 0.3333333 would read back
        // as a neighbouring value.
        QTest::newRow("a third") << 1.0f / 3.0f << "0.33333334";
        // Near 6500 neighbouring floats lie 1/2048 apart, about 0.00049, so four decimals are
        // needed to tell this one from 6500.
        QTest::newRow("next after 6500") << std::nextafter(6500.0f, 7000.0f) << "6500.0005";
        QTest::newRow("large") << 1e20f << "100000000000000000000";
        QTest::newRow("largest") << std::numeric_limits<float>::max()
                                 << "340282350000000000000000000000000000000";
        // Written out in full, since the text form has no exponent however small or large the
        // number is.
        QTest::newRow("small") << 1.5e-7f << "0.00000015";
        QTest::newRow("smallest") << std::numeric_limits<float>::denorm_min()
                                  << "0.000000000000000000000000000000000000000000001";
    }

    void numberText()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(settings::numberText(value), text);
        const std::optional<float> back = settings::parseNumber(text);
        // Checked before the next line takes the value, because reading an empty optional is
        // undefined.
        QVERIFY(back);
        QCOMPARE(*back, value);
    }

    void numberTextRoundTrips()
    {
        // A spread of values over the whole range, each read back bit for bit.
        for (float magnitude = std::numeric_limits<float>::denorm_min(); std::isfinite(magnitude);
             magnitude *= 2.7182817f) {
            // The loop's factor is not a power of two, so the digits vary and not only the
            // exponent; it ends when the product overflows to infinity. At the smallest float the
            // product rounds to 3 steps, so the loop moves on. A factor below 1.5 would round back
            // to the start and never end.
            for (const float value : {magnitude, -magnitude}) {
                const QString text = settings::numberText(value);
                QVERIFY2(!text.contains(QLatin1Char('e')), qPrintable(text));
                const std::optional<float> back = settings::parseNumber(text);
                QVERIFY2(back && *back == value, qPrintable(text));
            }
        }
    }

    void numbersIgnoreTheLocale()
    {
        // Three separate settings can change how numbers look: Qt's default locale, the C
        // library's, and the global C++ locale. All three are switched, so the test holds
        // whichever one a conversion might use.
        const QLocale oldLocale;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The system may have no German locale; then C stays, with the same result.
        const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
        // The old name was copied into a string first, because the text that setlocale() returns
        // may be overwritten by this call.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        const std::locale oldGlobal;
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::runtime_error &) {
        }
        // All results are collected before the locales are put back and checked only afterwards. A
        // failing check leaves the function at once and would otherwise keep the German settings
        // for the tests that follow.
        const QString text = settings::numberText(1012.5f);
        const std::optional<float> dot = settings::parseNumber(QStringLiteral("1012.5"));
        const std::optional<float> comma = settings::parseNumber(QStringLiteral("1012,5"));
        // A German locale would group this as 1.234.567, and the dots would make the stored text
        // unreadable as a number.
        const QString large = settings::numberText(1234567.0f);
        // Setting a named global C++ locale also sets the C library's locale, so the numeric
        // category has to be restored after it, not before.
        std::locale::global(oldGlobal);
        std::setlocale(LC_NUMERIC, oldNumeric.c_str());
        QLocale::setDefault(oldLocale);

        QCOMPARE(text, QStringLiteral("1012.5"));
        QCOMPARE(large, QStringLiteral("1234567"));
        QVERIFY(dot && *dot == 1012.5f);
        QVERIFY(!comma);
    }

    void parseNumberRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("trailing letters") << "12abc";
        QTest::newRow("comma") << "1,5";
        QTest::newRow("semicolon") << "7;0";
        QTest::newRow("too large") << "1e40";
        // Below half the smallest float, so it would become 0. It is refused instead of being read
        // as a zero that nobody wrote.
        QTest::newRow("too small") << "1e-50";
        QTest::newRow("not a number") << "nan";
        QTest::newRow("infinite") << "inf";
        QTest::newRow("negative infinite") << "-inf";
        // Some C conversion functions would accept this and read 16.
        QTest::newRow("hexadecimal") << "0x10";
        QTest::newRow("space inside") << "65 00";
    }

    void parseNumberRefuses()
    {
        QFETCH(QString, text);
        QVERIFY(!settings::parseNumber(text));
    }
};

// Written out instead of using QTEST_MAIN, because the program has a second role: started with
// --read or --save it serves runSecondCopy() and must not run the tests again, which would start
// further copies without end.
int main(int argc, char *argv[])
{
    // Run as the second copy of the program: read or write one stored value and end.
    if (argc >= 3 && (qstrcmp(argv[1], "--read") == 0 || qstrcmp(argv[1], "--save") == 0)) {
        // No window is needed here, so the core application is enough.
        QCoreApplication copy(argc, argv);
        const platform::SettingsStore store(title);
        const QString key = QString::fromLocal8Bit(argv[2]);
        if (qstrcmp(argv[1], "--read") == 0) {
            // Printed without a line break, because the caller compares the whole output with the
            // expected value.
            QTextStream(stdout) << store.read(section, key, QStringLiteral("(absent)"));
            return 0;
        }
        // A save needs a key and a value, four arguments with the program's name. The exit code of
        // 1 makes runSecondCopy() report a failure.
        if (argc != 4)
            return 1;
        store.save(section, key, QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    QApplication application(argc, argv);
    PlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
