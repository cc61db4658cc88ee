#pragma once

namespace platform {

// Windows of a Wayland session cannot place themselves, and the forms place theirs. Where the
// user has not chosen a Qt platform and an X server is at hand, run on it (XWayland).
// Call before the application object is created.
void preferPlatformThatPlacesWindows();

// Qt's X11 backend hands painted pixels to the X server in shared memory and, before it paints
// again where it painted last, waits for the server to have read them: a round trip to the
// server for every step of a marquee, fifty a second. Sent over the connection, the pixels of
// windows this small cost no round trip. Call before the application object is created.
void sendPixelsOverTheConnection();

} // namespace platform
