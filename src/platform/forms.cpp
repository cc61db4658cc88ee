#include "forms.h"

#include "messagebox.h"
#include "steptrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmapCache>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace platform {

Forms::Forms(QString applicationTitle)
    : m_applicationTitle(std::move(applicationTitle))
{
    // The style keeps the pixmaps it draws controls with in Qt's shared cache, keyed by their
    // palettes, and every window built afresh has palettes of its own: over a long run the
    // cache would only churn and the process grow. Windows this small draw fast without it.
    QPixmapCache::setCacheLimit(0);
}

Forms::~Forms() = default;

void Forms::declare(const QString &name, Factory factory)
{
    Q_ASSERT_X(!m_factories.count(name), "Forms::declare", "every form exists at most once");
    m_factories.emplace(name, std::move(factory));
}

bool Forms::isDeclared(const QString &name) const
{
    return m_factories.count(name) != 0;
}

Form &Forms::form(const QString &name)
{
    if (Form *found = existing(name))
        return *found;
    const auto factory = m_factories.find(name);
    Q_ASSERT_X(factory != m_factories.end(), "Forms::form", "no form of that name");
    auto created = factory->second(*this);
    Q_ASSERT(created && created->name() == name);
    return *m_forms.emplace(name, std::move(created)).first->second;
}

Form *Forms::existing(const QString &name) const
{
    const auto found = m_forms.find(name);
    return found == m_forms.end() ? nullptr : found->second.get();
}

std::vector<QString> Forms::loadedForms() const
{
    std::vector<QString> names;
    for (const auto &[name, form] : m_forms) {
        if (form->isLoaded())
            names.push_back(name);
    }
    return names;
}

void Forms::load(Form &form)
{
    if (m_finished || form.isLoaded())
        return;
    traceStep("load", form.name());
    form.createWindow();
    traceStep("built", form.name());
    dispatch([&form] { form.Form_Load(); });
    traceStep("restored", form.name());
}

void Forms::show(Form &form)
{
    load(form);
    if (m_finished || !form.isLoaded())
        return;
    QWidget *window = form.window();
    traceStep("show", form.name());
    window->show();
    window->raise();
    window->activateWindow();
}

void Forms::showModal(Form &form)
{
    load(form);
    if (m_finished || !form.isLoaded())
        return;
    QWidget *window = form.window();
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    show(form);

    // QEventLoop::exec() looks at its exit request only after the event being handled has
    // been handled, so this returns after the unload and after the handler that unloaded.
    QEventLoop loop;
    m_modalShows.push_back({&form, &loop});
    loop.exec();
    m_modalShows.erase(std::find_if(m_modalShows.begin(), m_modalShows.end(),
                                    [&](const ModalShow &show) { return show.loop == &loop; }));
}

void Forms::unload(Form &form)
{
    if (m_finished || !form.isLoaded())
        return;
    traceStep("unload", form.name());
    dispatch([&form] { form.Form_Unload(); });
    form.destroyWindow();
    traceStep("unloaded", form.name());
    for (const ModalShow &show : m_modalShows) {
        if (show.form == &form)
            show.loop->exit();
    }
    checkForProgramEnd();
}

void Forms::end()
{
    if (m_finished)
        return;
    for (auto &[name, form] : m_forms)
        form->destroyWindow();
    for (const ModalShow &show : m_modalShows)
        show.loop->exit();
    finish();
}

void Forms::doEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Forms::refresh(Form &form)
{
    if (m_finished || !form.isShown())
        return;
    QWidget *window = form.window();
    // The window system maps a window a moment after it is shown; until then nothing painted
    // would reach the screen. A busy machine can take a second or two.
    constexpr qint64 mappingTimeoutMs = 3000;
    QElapsedTimer waited;
    waited.start();
    const auto isMapped = [window] {
        return !window->windowHandle() || window->windowHandle()->isExposed();
    };
    // Sends the show on its way to the window system.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!isMapped()) {
        // Meanwhile the window is drawn once where nobody sees it: its fonts' glyphs and its
        // pictures are then ready, and the paint that reaches the screen is quick.
        const qreal pixelRatio = window->devicePixelRatioF();
        QImage unseen(window->size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        unseen.setDevicePixelRatio(pixelRatio);
        window->render(&unseen);
    }
    while (!isMapped() && waited.elapsed() < mappingTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window->repaint();
}

void Forms::msgBox(const QString &text)
{
    if (m_finished)
        return;
    showMessageBox(m_applicationTitle, text);
    traceStep("box-returned");
}

void Forms::dispatch(const std::function<void()> &handler)
{
    if (m_finished)
        return;
    ++m_runningHandlers;
    handler();
    --m_runningHandlers;
    checkForProgramEnd();
}

void Forms::noteFrameMargins(const QMargins &margins)
{
    m_lastFrameMargins = margins;
}

bool Forms::programIsIdle() const
{
    return m_runningHandlers == 0
           && std::none_of(m_forms.begin(), m_forms.end(),
                           [](const auto &entry) { return entry.second->isLoaded(); });
}

void Forms::checkForProgramEnd()
{
    if (m_finished || !programIsIdle())
        return;
    // Look again once control is back in the event loop: a handler that has just unloaded the
    // last window may be about to load another.
    QTimer::singleShot(0, this, [this] {
        if (!m_finished && programIsIdle())
            finish();
    });
}

void Forms::finish()
{
    m_finished = true;
    Q_EMIT finished(0);
}

} // namespace platform
