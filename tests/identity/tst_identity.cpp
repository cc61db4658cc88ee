// The program's title at work: it captions the message boxes, and the window placement lives
// in the one settings file named after it, also when stores under the program's other names
// lie beside it.
#include "support/driver.h"

#include "app/identity.h"
#include "app/module1.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/settingsstore.h"
#include "quiz/questionform.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QWidget>

class IdentityTest : public QObject
{
    Q_OBJECT

private:
    // The per-user folder the store's own folder lies in: ~/.config on Linux, the roaming
    // application-data folder on Windows.
    static QString configFolder()
    {
        const QString storeFolder
            = QFileInfo(platform::SettingsStore(app::identity::applicationTitle()).fileName())
                  .path();
        // Taken from the path alone: none of these folders need exist yet.
        return QFileInfo(storeFolder).path();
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

    // The folders of the program's names; the rest of the user's folder is not the test's.
    // Windows does not tell names apart by letter case: the executable's name, "tavrel", is
    // the title's there.
    static QStringList namedFolders()
    {
#ifdef Q_OS_WIN
        return {QStringLiteral("Tavrel"), QStringLiteral("Norvane")};
#else
        return {QStringLiteral("Tavrel"), QStringLiteral("tavrel"), QStringLiteral("Norvane")};
#endif
    }

    static QStringList configFiles()
    {
        QStringList files;
        const QDir config(configFolder());
        for (const QString &folder : namedFolders()) {
            QDirIterator entries(config.filePath(folder), QDir::Files | QDir::Hidden,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext())
                files << config.relativeFilePath(entries.next());
        }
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
        for (const QString &folder : namedFolders())
            QDir(QDir(configFolder()).filePath(folder)).removeRecursively();
        // Stores under the executable's and the company's names are not the program's.
        const QByteArray elsewhere = "[Settings]\nMainLeft=3000\nMainTop=2250\n"
                                     "MainWidth=5250\nMainHeight=4500\n";
        QStringList expectedFiles{QStringLiteral("Norvane/Tavrel.conf"),
                                  QStringLiteral("Tavrel/Tavrel.conf")};
#ifndef Q_OS_WIN
        writeFile(QStringLiteral("tavrel/tavrel.conf"), elsewhere);
        expectedFiles << QStringLiteral("tavrel/tavrel.conf");
#endif
        writeFile(QStringLiteral("Norvane/Tavrel.conf"), elsewhere);

        platform::Forms forms(app::identity::applicationTitle());
        app::declareForms(forms);
        quiz::declareForms(forms);
        platform::Form &question = forms.form(QStringLiteral("chapter1a"));
        forms.show(question);
        QVERIFY(QTest::qWaitForWindowExposed(question.window()));
        // The defaults, 1000, 1000, 6500 and 6500 twips, at the nearest pixels.
        QTRY_COMPARE(question.window()->frameGeometry(), QRect(67, 67, 433, 433));

        question.setLeft(1500);
        forms.unload(question);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(configFiles(), expectedFiles);
        QFile saved(QDir(configFolder()).filePath(QStringLiteral("Tavrel/Tavrel.conf")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY2(text.startsWith("[Settings]\n") && text.contains("\nMainLeft=1500\n"),
                 text.constData());
    }
};

QTEST_MAIN(IdentityTest)
#include "tst_identity.moc"
