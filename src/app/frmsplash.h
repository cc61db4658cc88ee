#pragma once

#include "platform/form.h"

namespace app {

// The splash: a black panel without title bar with the logo, the product title and a warning.
// It has no handlers, and nothing on it takes input.
class frmSplash : public platform::Form
{
    Q_OBJECT

public:
    explicit frmSplash(platform::Forms &forms);

    static platform::FormLayout layout();
};

} // namespace app
