#include "settingsstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include <map>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Section and key to text, in the order in which the file lists them.
using Values = std::map<std::pair<QString, QString>, QString>;

// A save that finds the lock taken tries again for this long, then gives up.
constexpr int lockWaitMs = 300;
// A save holds the lock for milliseconds; a lock file this old was left by a save that was
// killed (also one killed before it could write its process id into the file).
constexpr int abandonedLockMs = 1000;
// Temporary files of a save that was killed before it could rename them; a save still running
// is long done by then.
constexpr int abandonedTemporaryFileSeconds = 10;

// QSettings knows where each system keeps per-user settings (~/.config on Linux, the roaming
// AppData folder on Windows), but it reads its file as soon as it is constructed, which would
// block on a FIFO. So it is asked about a file that nobody writes, and the store lies beside it.
QString storeFileName(const QString &applicationTitle)
{
    static const QSettings::Format locationOnly = QSettings::registerFormat(
        QStringLiteral("location"), [](QIODevice &, QSettings::SettingsMap &) { return true; },
        [](QIODevice &, const QSettings::SettingsMap &) { return false; });
    const QFileInfo location(
        QSettings(locationOnly, QSettings::UserScope, applicationTitle, applicationTitle)
            .fileName());
    return location.dir().filePath(location.completeBaseName() + QStringLiteral(".conf"));
}

bool isAbsent(const QString &path)
{
    // A symbolic link that leads nowhere is something at the path all the same.
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

// The bytes of the file at path when it is a regular file (also through a symbolic link) that
// can be read.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    QFile file;
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading would wait for a writer: open without waiting, then look at what
    // was opened.
    const int descriptor
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
#else
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
#endif
    return file.readAll();
}

// Reads "[Section]" and "key=value" lines. The value is everything after the first '=',
// trimmed of white space at both ends; lines of any other shape are skipped.
Values parsePlainText(const QByteArray &text)
{
    Values values;
    QString section;
    for (const QByteArray &bytes : text.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const auto equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || section.isEmpty())
            continue;
        values[{section, line.left(equals).trimmed()}] = line.mid(equals + 1).trimmed();
    }
    return values;
}

QByteArray plainText(const Values &values)
{
    QByteArray text;
    QString currentSection;
    for (const auto &[address, stored] : values) {
        const auto &[section, key] = address;
        if (text.isEmpty() || section != currentSection) {
            if (!text.isEmpty())
                text += '\n';
            text += '[' + section.toUtf8() + "]\n";
            currentSection = section;
        }
        // Only whole lines can be read back, so a line break would cut the value.
        QString value = stored;
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    }
    return text;
}

// A save killed between writing its temporary file and renaming it over the store leaves the
// temporary file behind, named as QSaveFile names it: the store's name, a dot and six letters,
// beside the file that a symbolic link leads to. Six small letters make a word as often as not
// ("Tavrel.conf.backup"), a user's own copy: a name counts only with a capital among them,
// which all but one in sixty-four temporary names have.
void removeAbandonedTemporaryFiles(const QString &storeFile)
{
    const QString target = QFileInfo(storeFile).canonicalFilePath();
    const QFileInfo store(target.isEmpty() ? storeFile : target);
    const QRegularExpression temporaryName(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(store.fileName())
                                            + QStringLiteral("\\.(?=[a-z]*[A-Z])[A-Za-z]{6}")));
    const QDateTime abandonedBefore
        = QDateTime::currentDateTimeUtc().addSecs(-abandonedTemporaryFileSeconds);
    const QFileInfoList candidates = store.dir().entryInfoList(
        {store.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &candidate : candidates) {
        if (!candidate.isSymLink() && temporaryName.match(candidate.fileName()).hasMatch()
            && candidate.lastModified() < abandonedBefore)
            QFile::remove(candidate.filePath());
    }
}

} // namespace

SettingsStore::SettingsStore(const QString &applicationTitle)
    : m_fileName(storeFileName(applicationTitle))
{}

QString SettingsStore::read(const QString &section, const QString &key,
                            const QString &defaultText) const
{
    return readAll(section, {{key, defaultText}}).constFirst();
}

QStringList SettingsStore::readAll(const QString &section,
                                   const QList<Setting> &keysWithDefaults) const
{
    const Values stored = parsePlainText(readRegularFile(m_fileName).value_or(QByteArray()));
    QStringList texts;
    texts.reserve(keysWithDefaults.size());
    for (const Setting &setting : keysWithDefaults) {
        const auto found = stored.find({section, setting.key});
        texts << (found != stored.end() ? found->second : setting.text);
    }
    return texts;
}

void SettingsStore::save(const QString &section, const QString &key, const QString &text) const
{
    saveAll(section, {{key, text}});
}

void SettingsStore::saveAll(const QString &section, const QList<Setting> &values) const
{
    QDir().mkpath(QFileInfo(m_fileName).path());
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(abandonedLockMs);
    // A lock that cannot be had soon (one held by a copy that hangs, or a lock path that is a
    // folder) costs this save, not the program's answer to the learner.
    if (!lock.tryLock(lockWaitMs))
        return;

    // Read again under the lock, so that what another copy saved meanwhile is kept. Anything
    // but a regular file that can be read is not ours to replace.
    Values stored;
    if (!isAbsent(m_fileName)) {
        const std::optional<QByteArray> text = readRegularFile(m_fileName);
        if (!text)
            return;
        stored = parsePlainText(*text);
    }
    for (const Setting &value : values)
        stored[{section, value.key}] = value.text;

    removeAbandonedTemporaryFiles(m_fileName);
    // The new text goes into a temporary file that replaces the store only once it is whole.
    QSaveFile file(m_fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(plainText(stored));
        file.commit();
    }
}

} // namespace platform
