#include "settingsstore.h"

#include <QIODevice>
#include <QLockFile>
#include <QSettings>
#include <QStringList>

namespace platform {
namespace {

// Reads "[Section]" and "key=value" lines. The value is everything after the first '=',
// trimmed of white space at both ends; lines of any other shape are skipped.
bool readPlainText(QIODevice &device, QSettings::SettingsMap &values)
{
    QString section;
    while (!device.atEnd()) {
        const QString line = QString::fromUtf8(device.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const auto equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || section.isEmpty())
            continue;
        const QString key = line.left(equals).trimmed();
        values.insert(section + QLatin1Char('/') + key, line.mid(equals + 1).trimmed());
    }
    return true;
}

bool writePlainText(QIODevice &device, const QSettings::SettingsMap &values)
{
    QString currentSection;
    QByteArray text;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const auto slash = entry.key().indexOf(QLatin1Char('/'));
        const QString section = entry.key().left(slash);
        if (section != currentSection) {
            if (!text.isEmpty())
                text += '\n';
            text += '[' + section.toUtf8() + "]\n";
            currentSection = section;
        }
        // Only whole lines can be read back, so a line break would cut the value.
        QString value = entry.value().toString();
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += entry.key().mid(slash + 1).toUtf8() + '=' + value.toUtf8() + '\n';
    }
    return device.write(text) == text.size();
}

constexpr int abandonedLockMs = 1000;

QSettings::Format plainTextFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("conf"), readPlainText, writePlainText);
    return format;
}

// A save killed between creating its lock file and writing its process id into it leaves an
// empty lock file behind, which QSettings would wait half a minute for before it takes it as
// stale, with the window that saves frozen meanwhile. Take such a file away first; a lock that
// a running copy holds is left alone.
void clearAbandonedLock(const QString &settingsFile)
{
    QLockFile lock(settingsFile + QStringLiteral(".lock"));
    lock.setStaleLockTime(abandonedLockMs);
    if (lock.tryLock(2 * abandonedLockMs))
        lock.unlock();
}

} // namespace

SettingsStore::SettingsStore(QString applicationTitle)
    : m_applicationTitle(std::move(applicationTitle))
{}

QString SettingsStore::read(const QString &section, const QString &key,
                            const QString &defaultText) const
{
    const QSettings store(plainTextFormat(), QSettings::UserScope, m_applicationTitle,
                          m_applicationTitle);
    const QVariant value = store.value(section + QLatin1Char('/') + key);
    return value.isValid() ? value.toString() : defaultText;
}

void SettingsStore::save(const QString &section, const QString &key, const QString &text) const
{
    QSettings store(plainTextFormat(), QSettings::UserScope, m_applicationTitle,
                    m_applicationTitle);
    clearAbandonedLock(store.fileName());
    store.setValue(section + QLatin1Char('/') + key, text);
    store.sync();
}

QString SettingsStore::fileName() const
{
    return QSettings(plainTextFormat(), QSettings::UserScope, m_applicationTitle,
                     m_applicationTitle)
        .fileName();
}

} // namespace platform
