#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace desktop {

// What the window manager says about the program's windows, and the requests a learner makes
// through it (close box, moving and resizing the frame, maximise), on a connection of its own
// to the X server. Windows are the program's client windows (QWidget::winId()).
class WindowManager
{
public:
    using Window = std::uint32_t;

    WindowManager();

    // The window manager has taken the window on: reparented into its frame and mapped.
    bool manages(Window window) const;
    // The frame's borders and title bar as the window manager announces them.
    std::optional<QMargins> frameExtents(Window window) const;
    // The client area on the screen, from the X server.
    QRect clientArea(Window window) const;
    // The outer frame: the client area with the announced frame extents around it.
    std::optional<QRect> outerFrame(Window window) const;
    QStringList netWmState(Window window) const;
    QStringList windowTypes(Window window) const;
    // What the window manager lets the learner do with the window (_NET_WM_ALLOWED_ACTIONS).
    QStringList allowedActions(Window window) const;
    // The window that the window belongs to (WM_TRANSIENT_FOR), or 0.
    Window transientFor(Window window) const;
    // Minimised (iconic) rather than on screen or withdrawn.
    bool isMinimised(Window window) const;

    // The close box: the window manager asks the program to close the window.
    void requestClose(Window window) const;
    // Moves and resizes the outer frame, as a learner does by dragging it.
    void requestOuterFrame(Window window, const QRect &outer, const QMargins &extents) const;
    void requestMaximised(Window window) const;
    // The minimise box, or the window menu's minimise command.
    void requestMinimised(Window window) const;
    // A click on the window's task-bar button: brings it back and gives it the focus.
    void requestActivated(Window window) const;

private:
    std::uint32_t atom(const char *name) const;
    QString atomName(std::uint32_t atom) const;
    QStringList atomList(Window window, const char *property) const;
    void sendToRoot(Window window, const char *message, std::uint32_t d0, std::uint32_t d1 = 0,
                    std::uint32_t d2 = 0, std::uint32_t d3 = 0, std::uint32_t d4 = 0) const;

    struct Disconnect
    {
        void operator()(xcb_connection_t *connection) const;
    };
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    std::uint32_t m_root = 0;
};

} // namespace desktop
