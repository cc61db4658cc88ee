#include "x11windowhints.h"

#include <QWidget>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 2, 0)
#include <QGuiApplication>
#else
#include <QX11Info>
#endif

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::x11 {
namespace {

// Qt's own connection, so that these requests reach the server after the window's creation
// and before its mapping, in the order Qt sends them.
xcb_connection_t *qtConnection()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 2, 0)
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
#else
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
#endif
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The Motif window manager hints, as the window managers that read them expect them.
constexpr std::uint32_t motifFunctionsGiven = 1U << 0;
constexpr std::uint32_t motifDecorationsGiven = 1U << 1;
constexpr std::uint32_t motifDecorationBorder = 1U << 1;

} // namespace

void requestBorderOnlyFrame(QWidget &window)
{
    xcb_connection_t *const connection = qtConnection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());

    // Functions given, and none of them; decorations given: the border alone.
    const std::array<std::uint32_t, 5> motifHints{motifFunctionsGiven | motifDecorationsGiven, 0,
                                                  motifDecorationBorder, 0, 0};
    const xcb_atom_t motifProperty = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motifProperty, motifProperty, 32,
                        motifHints.size(), motifHints.data());

    // Qt adds its own states to these when it maps the window.
    const std::array<xcb_atom_t, 2> states{atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                           atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, atom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, states.size(), states.data());
}

} // namespace platform::x11
