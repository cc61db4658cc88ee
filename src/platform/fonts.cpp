#include "fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QString>

#include <span>

namespace platform {
namespace {

struct Substitution
{
    const char *face;
    const char *substitute;
};

#if defined(Q_OS_LINUX)
// Exact fontconfig family names of Debian's packages (scripts/install-deps.sh). Each was
// chosen for metrics that keep whole letters inside the boxes the layouts give them: the
// black-letter face's declared ascent covers its tallest letter, so text set at a label's
// top edge keeps its top row, and the serif face is short enough for two lines of a 24-point
// prompt in its 1095-twip box, descenders included.
constexpr Substitution linuxSubstitutions[] = {
    {"Old English", "Blankenburg_UNZ1A"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"MS Serif", "FreeSerif"},
};
#endif

#if defined(Q_OS_WIN)
// Windows has the program's sans and serif faces, and the dialog face of its message boxes,
// itself; the black-letter face is one the program carries. Each face falls back in the order
// given: first to the faces of Windows that stand in for it, then to the Liberation faces of
// the same measures that Wine finds on the system it runs on, where the Windows faces are
// missing (Wine has no "MS Serif", and its "Tahoma" is not always installed). Without them,
// font matching would end on the first face in alphabetical order, whatever it is.
constexpr Substitution windowsSubstitutions[] = {
    {"Old English", "Blankenburg_UNZ1A"},  {"MS Sans Serif", "Microsoft Sans Serif"},
    {"MS Sans Serif", "Liberation Sans"},  {"MS Serif", "Liberation Serif"},
    {"Arial", "Liberation Sans"},          {"MS Shell Dlg", "Tahoma"},
    {"MS Shell Dlg", "Liberation Sans"},   {"MS Shell Dlg 2", "Tahoma"},
    {"MS Shell Dlg 2", "Liberation Sans"},
};
#endif

std::span<const Substitution> substitutionsOfThisSystem()
{
#if defined(Q_OS_LINUX)
    return linuxSubstitutions;
#elif defined(Q_OS_WIN)
    return windowsSubstitutions;
#else
    // Other systems keep their own font matching until they have a table of their own.
    return {};
#endif
}

#if defined(Q_OS_WIN)
// Faces the program carries where the system lacks them, in the resources under :/fonts.
void addCarriedFaces()
{
    QDirIterator faces(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (faces.hasNext())
        QFontDatabase::addApplicationFont(faces.next());
}
#endif

} // namespace

void installFontSubstitutions()
{
#if defined(Q_OS_WIN)
    addCarriedFaces();
#endif
    for (const Substitution &entry : substitutionsOfThisSystem())
        QFont::insertSubstitution(QString::fromLatin1(entry.face),
                                  QString::fromLatin1(entry.substitute));
}

QFont fontFromSpec(const FontSpec &spec)
{
    QFont font(spec.face);
    font.setPixelSize(fontPixelSize(spec.points));
    font.setBold(spec.weight >= 700);
    return font;
}

QFont formDefaultFont()
{
    return fontFromSpec({.face = QStringLiteral("MS Sans Serif"), .points = 8, .weight = 400});
}

} // namespace platform
