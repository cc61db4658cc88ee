#pragma once

#include <QString>

// Who the program is to the platform and to the learner.
namespace app::identity {

// Captions every message box and addresses every setting.
inline QString applicationTitle()
{
    return QStringLiteral("Tavrel");
}

} // namespace app::identity
