// Saves the window placement's four keys through the settings store over and over, all four in
// one save as the first question window does, with new numbers each round, until it is killed.
// "settings_hammer read" prints the four stored texts.
#include "platform/settingsstore.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const platform::SettingsStore store(QStringLiteral("Tavrel"));
    const QString section = QStringLiteral("Settings");
    const QStringList keys{QStringLiteral("MainLeft"), QStringLiteral("MainTop"),
                           QStringLiteral("MainWidth"), QStringLiteral("MainHeight")};

    if (argc == 2 && std::strcmp(argv[1], "read") == 0) {
        for (const QString &key : keys)
            std::printf("%s=%s\n", qPrintable(key),
                        qPrintable(store.read(section, key, QStringLiteral("(absent)"))));
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: settings_hammer [read]\n");
        return 2;
    }
    for (long long round = 1;; ++round) {
        QList<platform::SettingsStore::Setting> values;
        for (const QString &key : keys)
            values << platform::SettingsStore::Setting{key, QString::number(round * 15)};
        store.saveAll(section, values);
        if (round == 1) {
            // Tells the caller that the file exists and saves are under way.
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
