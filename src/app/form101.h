#pragma once

#include "platform/form.h"

namespace app {

// The chapter window: the entry to the quiz. "First Question" opens the first question
// window modally, "End" closes the chapter window.
class Form101 : public platform::Form
{
    Q_OBJECT

public:
    explicit Form101(platform::Forms &forms);

    static platform::FormLayout layout();

private:
    void Command5_Click();
    void Command1_Click();
};

} // namespace app
