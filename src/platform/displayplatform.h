#pragma once

namespace platform {

// Windows of a Wayland session cannot place themselves, and the forms place theirs. Where the
// user has not chosen a Qt platform and an X server is at hand, run on it (XWayland).
// Call before the application object is created.
void preferPlatformThatPlacesWindows();

} // namespace platform
