#pragma once

#include "form.h"

#include <QMargins>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QEventLoop;

// The platform layer: our stand-in for the windowing runtime the program was written for.
// It offers forms with load, show, modal show and unload, the message box, the settings store,
// the clock and the controls that layouts name. It knows nothing of the quiz.
namespace platform {

// The runtime of one program: the set of forms by name, the stack of modal shows, and the
// rule that ends the program when its last window is unloaded and no handler is running.
class Forms : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<Form>(Forms &)>;

    explicit Forms(QString applicationTitle);
    ~Forms() override;

    const QString &applicationTitle() const { return m_applicationTitle; }

    // Declares a form by name. Its object is created the first time the name is referred to.
    void declare(const QString &name, Factory factory);
    bool isDeclared(const QString &name) const;
    Form &form(const QString &name);
    Form *existing(const QString &name) const;
    std::vector<QString> loadedForms() const;

    // Loading a loaded form does nothing; showing a shown form brings it forward; unloading
    // an unloaded form does nothing. Showing loads the form first where needed.
    void load(Form &form);
    void show(Form &form);
    // Shows the form application-modal and returns once it has been unloaded and the handler
    // that was running at that moment has ended.
    void showModal(Form &form);
    void unload(Form &form);
    void load(const QString &name) { load(form(name)); }
    void show(const QString &name) { show(form(name)); }
    void showModal(const QString &name) { showModal(form(name)); }
    void unload(const QString &name) { unload(form(name)); }

    // Ends the program at once: every window goes, no unload handler runs.
    void end();
    bool hasFinished() const { return m_finished; }

    // Dispatches pending window events.
    void doEvents();
    // Paints a shown form's window at once, once the window system has put it on screen.
    void refresh(Form &form);

    // A modal box with the text, an OK button only and the application title as caption.
    void msgBox(const QString &text);

    // Every handler runs through here, so that the program can tell when it has ended.
    void dispatch(const std::function<void()> &handler);

    QMargins lastFrameMargins() const { return m_lastFrameMargins; }
    void noteFrameMargins(const QMargins &margins);

Q_SIGNALS:
    // The program has ended, by end() or because its last window went.
    void finished(int exitCode);

private:
    void checkForProgramEnd();
    bool programIsIdle() const;
    void finish();

    struct ModalShow
    {
        const Form *form;
        QEventLoop *loop;
    };

    const QString m_applicationTitle;
    std::map<QString, Factory> m_factories;
    std::map<QString, std::unique_ptr<Form>> m_forms;
    std::vector<ModalShow> m_modalShows;
    int m_runningHandlers = 0;
    bool m_finished = false;
    QMargins m_lastFrameMargins;
};

} // namespace platform
