/*
 * Turns a layout description into a tree of Qt widgets. The window is created, coloured and placed
 * first; then each control is made by a function chosen by its kind, and named, given its font,
 * placed and, where asked, sized to its text. Names tie the steps together: a control finds its
 * container by name, and the focus order, set last, finds the finished controls the same way.
 */
#include "windowbuilder.h"

#include "commandbutton.h"
#include "fonts.h"
#include "marquee.h"
#if defined(Q_OS_LINUX)
#include "x11windowhints.h"
#endif

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace platform {
namespace {

void setColours(QWidget &widget, const ControlSpec &spec)
{
    // Starting from the widget's own palette leaves the other roles as they were.
    QPalette colours = widget.palette();
    if (spec.foreground)
        colours.setColor(QPalette::WindowText, *spec.foreground);
    if (spec.background) {
        // A child widget does not fill its background by itself; without the fill its parent would
        // show through.
        colours.setColor(QPalette::Window, *spec.background);
        widget.setAutoFillBackground(true);
    }
    widget.setPalette(colours);
}

QWidget *createLabel(const ControlSpec &spec, QWidget *parent)
{
    auto *label = new QLabel(spec.text, parent);
    // Otherwise Qt would guess the format, and a text that looks like markup would lose its tags.
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->setMargin(0);
    // Left unset, the indent of a label with a border would be half the width of an "x".
    label->setIndent(0);
    label->setWordWrap(spec.wordWrap);
    label->setAlignment(Qt::AlignTop
                        | (spec.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft));
    if (spec.border) {
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
        label->setLineWidth(1);
    }
    setColours(*label, spec);
    return label;
}

// The label takes the size of its text. Qt measures text by its advances, but a face that Qt
// makes bold by thickening its strokes draws a column or two past them: make room for them.
void sizeToText(QWidget &control)
{
    control.adjustSize();
    if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        const QRect ink = label->fontMetrics().boundingRect(label->text());
        // QRect::right() is the last column inside, hence the 1: ink from column 0 to 51 needs a
        // width of 52, even if the advances gave 50. The width only ever grows here.
        control.resize(std::max(control.width(), ink.right() + 1), control.height());
    }
}

QWidget *createButton(const ControlSpec &spec, QWidget *parent)
{
    auto *button = new CommandButton(spec.text, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    // The face colour applies to graphical buttons alone; a push button's background is ignored.
    if (spec.kind == ControlKind::GraphicalButton && spec.background)
        button->setFaceColour(*spec.background);
    return button;
}

QWidget *createFrame(const ControlSpec &spec, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::NoFrame);
    frame->setFocusPolicy(Qt::NoFocus);
    setColours(*frame, spec);
    return frame;
}

QWidget *createImage(const ControlSpec &spec, QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setFocusPolicy(Qt::NoFocus);
    // The picture is stretched to the control's size, whatever its own.
    image->setScaledContents(true);
    image->setPixmap(QPixmap(spec.picture));
    return image;
}

QWidget *createControl(const ControlSpec &spec, QWidget *parent)
{
    switch (spec.kind) {
    case ControlKind::Label:
        return createLabel(spec, parent);
    case ControlKind::PushButton:
    case ControlKind::GraphicalButton:
        return createButton(spec, parent);
    case ControlKind::Frame:
        return createFrame(spec, parent);
    case ControlKind::Image:
        return createImage(spec, parent);
    case ControlKind::Marquee:
        Q_ASSERT(spec.marquee);
        return new Marquee(*spec.marquee, parent);
    }
    Q_UNREACHABLE();
}

Qt::WindowFlags windowFlags(FrameStyle frame)
{
    switch (frame) {
    case FrameStyle::Sizable:
        return Qt::Window;
    case FrameStyle::NoTitleDialog:
        // No title hint: no title bar, so no window menu or boxes either. A tool window has
        // no task-bar button. On Windows the fixed-size hint gives the thin dialog frame.
        return Qt::Tool | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    }
    Q_UNREACHABLE();
}

void placeWindow(QWidget &window, const FormLayout &layout)
{
    const QSize client(toPixels(layout.clientWidth), toPixels(layout.clientHeight));
    switch (layout.start) {
    // Only the size is set, which leaves the position to the window system.
    case StartPosition::WindowSystemDefault:
        window.resize(client);
        break;
    case StartPosition::CentreScreen: {
        // Centres the client area on the whole screen, task bars included: 600 by 400 pixels on a
        // 1920 by 1080 screen at the origin starts at 660, 340. Without a screen it stays at 0, 0.
        QRect frame({}, client);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            frame.moveCenter(screen->geometry().center());
        window.setGeometry(frame);
        break;
    }
    case StartPosition::Manual:
        // setGeometry places the client area, not the frame, which is what the layout gives.
        window.setGeometry(
            QRect({toPixels(layout.clientLeft), toPixels(layout.clientTop)}, client));
        break;
    }
}

void setFocusOrder(const FormLayout &layout, QWidget &window)
{
    std::vector<std::pair<int, QWidget *>> focusable;
    for (const ControlSpec &spec : layout.controls) {
        // The search goes through all descendants, so controls inside containers are found too and
        // share one order with the rest.
        auto *widget = window.findChild<QWidget *>(spec.name);
        if (widget && widget->focusPolicy() != Qt::NoFocus)
            focusable.emplace_back(spec.tabIndex, widget);
    }
    // Stable, so that controls with equal tab indexes keep their layout order.
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Links neighbours pairwise, first to last: tab indexes 2, 0, 1 give the links 0 to 1, then 1
    // to 2.
    for (std::size_t i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);
    // The window is still hidden; Qt remembers the choice and gives this control the focus once
    // the window becomes active.
    if (!focusable.empty())
        focusable.front().second->setFocus();
}

} // namespace

std::unique_ptr<QWidget> buildWindow(const FormLayout &layout, const QString &objectName)
{
    auto window = std::make_unique<QWidget>(nullptr, windowFlags(layout.frame));
    window->setObjectName(objectName);
    window->setWindowTitle(layout.caption);
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, layout.background);
    window->setPalette(colours);
    window->setAutoFillBackground(true);
    // Controls without a font of their own inherit this one.
    window->setFont(formDefaultFont());
    placeWindow(*window, layout);
    // This must follow placeWindow(), because it freezes whatever size the window has by then.
    if (layout.frame == FrameStyle::NoTitleDialog) {
        // Its size is fixed: the learner cannot resize it by its border.
        window->setFixedSize(window->size());
#if defined(Q_OS_LINUX)
        x11::requestBorderOnlyFrame(*window);
#endif
    }

    for (const ControlSpec &spec : layout.controls) {
        QWidget *parent = window.get();
        if (!spec.container.isEmpty())
            parent = window->findChild<QWidget *>(spec.container);
        Q_ASSERT_X(parent, "buildWindow", "a container must come before its controls");
        QWidget *control = createControl(spec, parent);
        // Named at once, since a later control may look this one up as its container.
        control->setObjectName(spec.name);
        // The font comes before the sizing below, which measures the text with it.
        if (spec.font)
            control->setFont(fontFromSpec(*spec.font));
        control->setGeometry(toPixels(spec.place));
        // Changes the size alone; the top left corner stays where the layout put it.
        if (spec.autoSize)
            sizeToText(*control);
        // Labels are drawn on the window's surface, beneath every other control.
        if (spec.kind == ControlKind::Label)
            control->lower();
    }
    setFocusOrder(layout, *window);
    // The controls belong to the window through their Qt parents and are deleted with it.
    return window;
}

} // namespace platform
