#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// The per-user settings store: text values addressed by application title, section and key.
// One file per application title in the user's configuration folder, one group per section,
// each value on its own line as plain text (MainLeft=6500). The text is kept exactly as
// written: no list splitting at commas and no comments after semicolons.
//
// The store never makes the program wait for long: only a regular file (or a symbolic link to
// one) is read or written, anything else at its path counts as no store; a save that cannot
// take the file's lock at once gives up and leaves the file as it was.
class SettingsStore
{
public:
    // A key with its text: the value to save, or the default to read.
    struct Setting
    {
        QString key;
        QString text;
    };

    explicit SettingsStore(const QString &applicationTitle);

    // The stored text, or defaultText when the key is absent. Every read sees the latest save,
    // also one made by another running copy of the program.
    QString read(const QString &section, const QString &key, const QString &defaultText) const;
    // The stored texts of several keys from one reading of the file, in the order asked, each
    // its default when absent.
    QStringList readAll(const QString &section, const QList<Setting> &keysWithDefaults) const;

    // Creates or replaces the value; every other value in the store is kept. A store that cannot
    // be written is left as it is.
    void save(const QString &section, const QString &key, const QString &text) const;
    // Creates or replaces several values in one rewrite of the file.
    void saveAll(const QString &section, const QList<Setting> &values) const;

    const QString &fileName() const { return m_fileName; }

private:
    const QString m_fileName;
};

} // namespace platform
