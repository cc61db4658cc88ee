#pragma once

#include <QString>

namespace platform {

// The per-user settings store: text values addressed by application title, section and key.
// One file per application title in the user's configuration folder, one group per section,
// each value on its own line as plain text (MainLeft=6500). The text is kept exactly as
// written: no list splitting at commas and no comments after semicolons.
class SettingsStore
{
public:
    explicit SettingsStore(QString applicationTitle);

    // The stored text, or defaultText when the key is absent. Every read sees the latest save,
    // also one made by another running copy of the program.
    QString read(const QString &section, const QString &key, const QString &defaultText) const;
    // Creates or replaces the value. A store that cannot be written is left as it is.
    void save(const QString &section, const QString &key, const QString &text) const;

    QString fileName() const;

private:
    const QString m_applicationTitle;
};

} // namespace platform
