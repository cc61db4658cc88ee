#include "form.h"

#include "fonts.h"
#include "forms.h"
#include "marquee.h"
#include "steptrace.h"
#include "windowbuilder.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QWindow>

#include <algorithm>

namespace platform {

Form::Form(Forms &forms, QString name, FormLayout layout)
    : m_forms(forms)
    , m_name(std::move(name))
    , m_layout(std::move(layout))
{
    prepareFonts();
}

Form::~Form()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool Form::isShown() const
{
    return m_window && m_window->isVisible();
}

void Form::onClick(const QString &controlName, std::function<void()> handler)
{
    m_clickHandlers[controlName] = std::move(handler);
}

void Form::prepareFonts()
{
    // The first use of a face at a size asks the system's font matching, a millisecond or more
    // each time. Asked here, when the form's object is created, so that loading its window
    // later finds the fonts made: the main window's object is created before the start-up
    // pause, and its window is loaded when the pause is over.
    bool usesWindowFont = false;
    for (const ControlSpec &spec : m_layout.controls) {
        if (spec.font)
            m_fonts.push_back(fontFromSpec(*spec.font));
        else if (!spec.text.isEmpty())
            usesWindowFont = true;
        if (spec.marquee)
            m_fonts.push_back(Marquee::captionFont(spec.marquee->Font));
    }
    if (usesWindowFont)
        m_fonts.push_back(formDefaultFont());
    for (const QFont &font : m_fonts)
        QFontMetrics(font).height();
}

void Form::createWindow()
{
    m_window = buildWindow(m_layout, m_name);
    m_window->installEventFilter(this);
    QWidget *const loadedWindow = m_window.get();
    for (const auto &[controlName, handler] : m_clickHandlers) {
        auto *button = m_window->findChild<QAbstractButton *>(controlName);
        Q_ASSERT_X(button, "Form::createWindow", "a click handler names no button of the layout");
        connect(button, &QAbstractButton::clicked, this, [this, loadedWindow, &handler] {
            // A click that was queued before the unload reaches no handler.
            if (m_window.get() == loadedWindow)
                m_forms.dispatch(handler);
        });
    }
}

void Form::destroyWindow()
{
    if (!m_window)
        return;
    // The window may be unloaded from inside one of its own click handlers, and the button
    // that emitted the click still touches itself afterwards: hide it now, delete it once
    // control is back in the event loop.
    QWidget *const window = m_window.release();
    window->removeEventFilter(this);
    window->hide();
    // Deleted windows wait for the modal shows nested above them to return, a chain of
    // question windows' worth: give back their pixels now, since they are never shown again.
    if (QBackingStore *pixels = window->backingStore())
        pixels->resize(QSize(1, 1));
    window->deleteLater();
    m_requestedOuter.reset();
}

QMargins Form::frameMargins() const
{
    // Asked of the window system each time: QWidget::frameGeometry() keeps the margins of the
    // last move or resize, and an X11 window manager may announce new ones after it (when it
    // maximises a window, for instance).
    const QWindow *handle = m_window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QMargins Form::frameMarginsHint() const
{
    const QMargins own = m_window ? frameMargins() : QMargins();
    return own.isNull() ? m_forms.lastFrameMargins() : own;
}

void Form::resizeOuter(const QSize &outer, const QMargins &margins)
{
    m_window->resize(std::max(1, outer.width() - margins.left() - margins.right()),
                     std::max(1, outer.height() - margins.top() - margins.bottom()));
}

QRect Form::outerGeometry() const
{
    if (!m_window)
        return {};
    return m_requestedOuter.value_or(m_window->geometry().marginsAdded(frameMargins()));
}

float Form::left() const
{
    return static_cast<float>(toTwips(outerGeometry().x()));
}

float Form::top() const
{
    return static_cast<float>(toTwips(outerGeometry().y()));
}

float Form::width() const
{
    return static_cast<float>(toTwips(outerGeometry().width()));
}

float Form::height() const
{
    return static_cast<float>(toTwips(outerGeometry().height()));
}

void Form::setLeft(float twips)
{
    requestOuter([&](QRect &outer) { outer.moveLeft(toPixels(twips)); });
}

void Form::setTop(float twips)
{
    requestOuter([&](QRect &outer) { outer.moveTop(toPixels(twips)); });
}

void Form::setWidth(float twips)
{
    requestOuter([&](QRect &outer) { outer.setWidth(toPixels(twips)); });
}

void Form::setHeight(float twips)
{
    requestOuter([&](QRect &outer) { outer.setHeight(toPixels(twips)); });
}

void Form::requestOuter(const std::function<void(QRect &)> &change)
{
    if (!m_window)
        return;
    QRect outer = outerGeometry();
    change(outer);
    const bool decorated = !frameMargins().isNull();
    // move() places the outer frame; resize() sizes the client area inside it.
    m_window->move(outer.topLeft());
    resizeOuter(outer.size(), frameMarginsHint());
    if (decorated)
        m_requestedOuter.reset();
    else
        m_requestedOuter = outer;
}

WindowState Form::windowState() const
{
    if (!m_window)
        return WindowState::Normal;
    if (m_window->isMinimized())
        return WindowState::Minimised;
    if (m_window->isMaximized())
        return WindowState::Maximised;
    return WindowState::Normal;
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.get())
        return false;
    switch (event->type()) {
    case QEvent::Close:
        // The close box and the window menu unload the window as code does.
        event->ignore();
        m_forms.dispatch([this] { m_forms.unload(*this); });
        return true;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (const QMargins margins = frameMargins(); !margins.isNull()) {
            if (windowState() == WindowState::Normal)
                m_forms.noteFrameMargins(margins);
            if (m_requestedOuter) {
                // The window manager has told the frame: make the outer size exact now.
                const QSize outer = m_requestedOuter->size();
                m_requestedOuter.reset();
                const QSize before = m_window->size();
                resizeOuter(outer, margins);
                if (m_window->size() != before)
                    traceStep("corrected", m_name);
            }
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace platform
