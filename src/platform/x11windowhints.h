#pragma once

class QWidget;

// What an X11 window manager is told that Qt has no window flag for. Does nothing on
// other window systems.
namespace platform::x11 {

// A thin border and nothing else: no title bar, no moving or resizing by the learner, and no
// entry in task bars or pagers. Qt asks for no border at all once the title bar goes. Call
// before the window is first shown: window managers read these as they take a window on.
void requestBorderOnlyFrame(QWidget &window);

} // namespace platform::x11
