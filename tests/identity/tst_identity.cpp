// The program's title at work: it captions the message boxes, and the window placement lives
// in the one settings file named after it, also when stores under the program's other names
// lie beside it.
#include "support/driver.h"

#include "app/identity.h"
#include "app/module1.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "quiz/questionform.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

// Two checks on what the application title controls. The start-up slot sets it as both
// organization and application name, and each test then builds its own forms runtime with it. One
// test answers a message box through the driver and reads back its text and caption. The other
// plants decoy stores, shows, moves and unloads a form, then compares the list of files under the
// config folder and the content of the store written for the title.
class IdentityTest : public QObject
{
    Q_OBJECT

private:
    static QString configFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }

    // A QVERIFY that fails in here returns from this helper only; the calling test is marked as
    // failed but runs on.
    static void writeFile(const QString &relativePath, const QByteArray &text)
    {
        const QDir config(configFolder());
        QVERIFY(config.mkpath(QFileInfo(config.filePath(relativePath)).path()));
        QFile file(config.filePath(relativePath));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Paths are relative to the config folder and sorted by character code, so capitals come
    // first: Norvane, Tavrel, tavrel.
    static QStringList configFiles()
    {
        QStringList files;
        QDirIterator entries(configFolder(), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            files << QDir(configFolder()).relativeFilePath(entries.next());
        files.sort();
        return files;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // As the program sets them at start-up.
        QCoreApplication::setOrganizationName(app::identity::applicationTitle());
        QCoreApplication::setApplicationName(app::identity::applicationTitle());
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void messageBoxIsCaptionedWithTheTitle()
    {
        platform::Forms forms(app::identity::applicationTitle());
        QString text;
        QString caption;
        testing::Driver driver;
        // Set up before the dispatch, because both strings are compared straight after it and have
        // to be filled while the box is up.
        driver.acceptMessageBox(&text, &caption);
        forms.dispatch([&forms] { forms.msgBox(QStringLiteral("good job")); });
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        QCOMPARE(text, QStringLiteral("good job"));
        QCOMPARE(caption, QStringLiteral("Tavrel"));
    }

    void placementLivesInTheFileNamedAfterTheTitle()
    {
        QDir(configFolder()).removeRecursively();
        // Stores under the executable's and the company's names are not the program's.
        const QByteArray elsewhere = "[Settings]\nMainLeft=3000\nMainTop=2250\n"
                                     "MainWidth=5250\nMainHeight=4500\n";
        writeFile(QStringLiteral("tavrel/tavrel.conf"), elsewhere);
        writeFile(QStringLiteral("Norvane/Tavrel.conf"), elsewhere);

        platform::Forms forms(app::identity::applicationTitle());
        app::declareForms(forms);
        quiz::declareForms(forms);
        platform::Form &question = forms.form(QStringLiteral("chapter1a"));
        forms.show(question);
        QVERIFY(QTest::qWaitForWindowExposed(question.window()));
        // The defaults, 1000, 1000, 6500 and 6500 twips, at the nearest pixels.
        QTRY_COMPARE(question.window()->frameGeometry(), QRect(67, 67, 433, 433));

        // At 15 twips to the pixel, which turns 1000 into 67 and 6500 into 433, 1500 is exactly
        // 100 pixels, so no rounding blurs the value expected in the file.
        question.setLeft(1500);
        forms.unload(question);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(configFiles(), QStringList({QStringLiteral("Norvane/Tavrel.conf"),
                                             QStringLiteral("Tavrel/Tavrel.conf"),
                                             QStringLiteral("tavrel/tavrel.conf")}));
        QFile saved(QDir(configFolder()).filePath(QStringLiteral("Tavrel/Tavrel.conf")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        // The line breaks on both sides make this match a whole line; MainLeft=15000 would not
        // pass.
        QVERIFY2(text.startsWith("[Settings]\n") && text.contains("\nMainLeft=1500\n"),
                 text.constData());
    }
};

QTEST_MAIN(IdentityTest)
#include "tst_identity.moc"
