/*
 * Speaks to the X server directly through xcb, so that what it reports comes from window
 * properties and server geometry and not from Qt's own idea of its windows. Queries go through
 * property32() or a geometry request and wait for the reply; a failed or absent one becomes an
 * empty value, false or 0. Requests go through sendToRoot() as client messages that bring no
 * answer, so a caller has to poll the queries to see their effect.
 */
#include "windowmanager.h"

#include <QtGlobal>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace desktop {
namespace {

template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb hands over replies allocated with malloc, so they need free(), not delete. A null reply,
// from a failed request, stays null here and callers test for it.
template<typename Reply>
ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// Values that EWMH (the extended window manager hints) gives its messages.
constexpr std::uint32_t sourcePager = 2;
constexpr std::uint32_t gravityNorthWest = 1;
// Bits 8 to 11 say that x, y, width and height are all present in the message.
constexpr std::uint32_t moveResizeAll = (1U << 8) | (1U << 9) | (1U << 10) | (1U << 11);
constexpr std::uint32_t stateAdd = 1;
// First item of WM_STATE; the iconic value is also what WM_CHANGE_STATE carries.
constexpr std::uint32_t wmStateNormal = 1;
constexpr std::uint32_t wmStateIconic = 3;

} // namespace

void WindowManager::Disconnect::operator()(xcb_connection_t *connection) const
{
    xcb_disconnect(connection);
}

WindowManager::WindowManager()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    // xcb_connect() returns an object even when it fails, so the error has to be asked for before
    // the setup data is read.
    if (xcb_connection_has_error(m_connection.get()))
        qFatal("cannot reach the X server");
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
}

std::uint32_t WindowManager::atom(const char *name) const
{
    // The 0 (only_if_exists) makes the server create a name it does not know yet, so NONE comes
    // back only when the request fails.
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection.get(),
        xcb_intern_atom(m_connection.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

QString WindowManager::atomName(std::uint32_t atom) const
{
    const auto reply = owned(xcb_get_atom_name_reply(
        m_connection.get(), xcb_get_atom_name(m_connection.get(), atom), nullptr));
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

namespace {

// The 32-bit items of a window property; empty when the window does not have it.
std::optional<std::vector<std::uint32_t>> property32(xcb_connection_t *connection,
                                                     std::uint32_t window, std::uint32_t property)
{
    // The length limit counts 32-bit units: at most 1024 items are read, and anything beyond is
    // cut off.
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 1024),
        nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const auto *items = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: four frame extents give 16, hence 4 items.
    return std::vector<std::uint32_t>(items,
                                      items + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

QStringList WindowManager::atomList(Window window, const char *property) const
{
    QStringList names;
    // value_or() on the temporary returns a vector by value, which the loop keeps alive.
    for (const std::uint32_t item : property32(m_connection.get(), window, atom(property))
                                        .value_or(std::vector<std::uint32_t>{}))
        names << atomName(item);
    return names;
}

bool WindowManager::manages(Window window) const
{
    const auto state = property32(m_connection.get(), window, atom("WM_STATE"));
    return state && !state->empty() && state->front() == wmStateNormal;
}

std::optional<QMargins> WindowManager::frameExtents(Window window) const
{
    const auto extents = property32(m_connection.get(), window, atom("_NET_FRAME_EXTENTS"));
    if (!extents || extents->size() != 4)
        return std::nullopt;
    const auto at = [&](std::size_t i) {
        return static_cast<int>((*extents)[i]);
    };
    // QMargins takes left, top, right, bottom, so the middle two swap: announced 1, 2, 20, 3
    // becomes left 1, top 20, right 2, bottom 3.
    return QMargins(at(0), at(2), at(1), at(3)); // announced as left, right, top, bottom
}

QRect WindowManager::clientArea(Window window) const
{
    xcb_connection_t *const connection = m_connection.get();
    const auto geometry
        = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // The geometry's own x and y are relative to the parent, which is the frame once the window is
    // reparented; translating the window's origin to the root gives the screen position.
    const auto place = owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !place)
        return {};
    return {place->dst_x, place->dst_y, geometry->width, geometry->height};
}

std::optional<QRect> WindowManager::outerFrame(Window window) const
{
    const std::optional<QMargins> extents = frameExtents(window);
    // A minimised window has no outer frame here, even if its extents are still announced.
    if (!extents || !manages(window))
        return std::nullopt;
    return clientArea(window).marginsAdded(*extents);
}

QStringList WindowManager::netWmState(Window window) const
{
    return atomList(window, "_NET_WM_STATE");
}

QStringList WindowManager::windowTypes(Window window) const
{
    return atomList(window, "_NET_WM_WINDOW_TYPE");
}

QStringList WindowManager::allowedActions(Window window) const
{
    return atomList(window, "_NET_WM_ALLOWED_ACTIONS");
}

WindowManager::Window WindowManager::transientFor(Window window) const
{
    const auto owner = property32(m_connection.get(), window, XCB_ATOM_WM_TRANSIENT_FOR);
    return owner && !owner->empty() ? owner->front() : 0;
}

// False also when WM_STATE is missing, so a false result does not mean that the window is on
// screen.
bool WindowManager::isMinimised(Window window) const
{
    const auto state = property32(m_connection.get(), window, atom("WM_STATE"));
    return state && !state->empty() && state->front() == wmStateIconic;
}

void WindowManager::sendToRoot(Window window, const char *message, std::uint32_t d0,
                               std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                               std::uint32_t d4) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(message);
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    // xcb_send_event() reads exactly 32 bytes, whatever the event type.
    std::array<char, 32> bytes{};
    static_assert(sizeof(event) == bytes.size());
    std::memcpy(bytes.data(), &event, sizeof(event));
    // Sent to the root with the substructure masks, the message reaches the window manager, which
    // selects for them there; the window concerned is named only inside the event.
    xcb_send_event(m_connection.get(), 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   bytes.data());
    // Without the flush the message could sit in xcb's output buffer while the caller waits for
    // its effect.
    xcb_flush(m_connection.get());
}

void WindowManager::requestClose(Window window) const
{
    sendToRoot(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, sourcePager);
}

void WindowManager::requestOuterFrame(Window window, const QRect &outer,
                                      const QMargins &extents) const
{
    // With north-west gravity the place is the frame's top-left corner; the size is the
    // client area's.
    const QRect client = outer.marginsRemoved(extents);
    // An outer 500 by 450 at 300,200 with extents of left, right and bottom 1 and top 20 sends
    // 300, 200, 498, 429. A negative position keeps its bits through the cast.
    sendToRoot(
        window, "_NET_MOVERESIZE_WINDOW", gravityNorthWest | moveResizeAll | (sourcePager << 12),
        static_cast<std::uint32_t>(outer.x()), static_cast<std::uint32_t>(outer.y()),
        static_cast<std::uint32_t>(client.width()), static_cast<std::uint32_t>(client.height()));
}

void WindowManager::requestMaximised(Window window) const
{
    // Both directions travel in one message; adding a state that is already set leaves it set.
    sendToRoot(window, "_NET_WM_STATE", stateAdd, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
               atom("_NET_WM_STATE_MAXIMIZED_HORZ"), sourcePager);
}

void WindowManager::requestMinimised(Window window) const
{
    sendToRoot(window, "WM_CHANGE_STATE", wmStateIconic);
}

void WindowManager::requestActivated(Window window) const
{
    // Here the source comes before the time, the reverse of _NET_CLOSE_WINDOW.
    sendToRoot(window, "_NET_ACTIVE_WINDOW", sourcePager, XCB_CURRENT_TIME);
}

} // namespace desktop
