/*
 * Steers Qt's choice and use of X11 through environment variables, which Qt reads while the
 * application object is constructed.
 */
#include "displayplatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void preferPlatformThatPlacesWindows()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // Empty counts as unset here, whereas an empty QT_QPA_PLATFORM above still counts as chosen.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

void sendPixelsOverTheConnection()
{
#if defined(Q_OS_LINUX)
    // Overwrites any value already in the environment.
    qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
#endif
}

} // namespace platform
