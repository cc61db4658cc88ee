/*
 * Feeds a table of face and substitute names into Qt's font substitution list, which the whole
 * process shares.
 */
#include "fonts.h"

#include <QFont>
#include <QString>

namespace platform {

void installFontSubstitutions()
{
    struct Substitution
    {
        const char *face;
        const char *substitute;
    };
    // The substitutes are exact fontconfig family names of Debian's packages.
    static constexpr Substitution substitutions[] = {
        {"Old English", "Gamaliel"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"MS Serif", "Liberation Serif"},
    };
    // Substitutions are kept per face, so two faces may share a substitute, as MS Sans Serif and
    // Arial do.
    for (const Substitution &entry : substitutions)
        QFont::insertSubstitution(QString::fromLatin1(entry.face),
                                  QString::fromLatin1(entry.substitute));
}

} // namespace platform
