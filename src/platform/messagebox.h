#pragma once

#include <QString>

namespace platform {

// The platform's message box: the text, an OK button only, no icon, and the caption in full
// on its title bar beside a close box, which is the only box there. Modal to the whole
// program, above the window the learner was using, and returns once closed by any means.
void showMessageBox(const QString &caption, const QString &text);

} // namespace platform
