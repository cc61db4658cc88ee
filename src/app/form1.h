#pragma once

#include "platform/form.h"

namespace app {

// The main window: the title strip, the credits marquee, "Chapter1" and "Exit".
class Form1 : public platform::Form
{
    Q_OBJECT

public:
    explicit Form1(platform::Forms &forms);

    static platform::FormLayout layout();

private:
    void Command1_Click();
    void Command2_Click();
};

} // namespace app
