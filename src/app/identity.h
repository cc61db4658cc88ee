#pragma once

#include <QString>

// Who the program is to the platform and to the learner. The Windows resource script and the
// desktop entry carry the same values as text; the identity tests hold them to these.
namespace app::identity {

// Captions every message box and addresses every setting.
inline QString applicationTitle()
{
    return QStringLiteral("Tavrel");
}

// The one file of the program, without the ".exe" it carries on Windows.
inline QString executableName()
{
    return QStringLiteral("tavrel");
}

inline QString companyName()
{
    return QStringLiteral("Norvane");
}

// Every window that has a title bar shows this icon.
inline QString iconResource()
{
    return QStringLiteral(":/tavrel/tavrel.ico");
}

struct Version
{
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
};

inline constexpr Version version{.major = 1, .minor = 0, .build = 0, .revision = 4};

// The version as the version strings give it: "1.00.0004" (major, two-digit minor, four-digit
// revision).
inline QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(version.major)
        .arg(version.minor, 2, 10, QLatin1Char('0'))
        .arg(version.revision, 4, 10, QLatin1Char('0'));
}

} // namespace app::identity
