#pragma once

namespace platform {
class Clock;
class Form;
class Forms;
} // namespace platform

// The program's own windows (splash, main and chapter window) and its start-up routine.
namespace app {

// Declares the splash, the main window and the chapter window with the runtime.
void declareForms(platform::Forms &forms);

// The start-up module: Main shows the splash, creates the main window's object, waits five
// seconds while the window system goes on dispatching events, then replaces the splash by the
// main window.
class Module1
{
public:
    Module1(platform::Forms &forms, const platform::Clock &clock);

    void Main();

    const platform::Form *mainWindow() const { return m_mainWindow; }

private:
    platform::Forms &m_forms;
    const platform::Clock &m_clock;
    platform::Form *m_mainWindow = nullptr;
};

} // namespace app
