#include "commandbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace platform {
namespace {

QRect focusRectangle(const QRect &button)
{
    // Three pixels of face between it and the shaded edge; drawRect() outlines a rectangle
    // along its left and top edges and one pixel outside its right and bottom ones.
    return button.adjusted(4, 4, -5, -5);
}

} // namespace

CommandButton::CommandButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void CommandButton::setFaceColour(const QColor &face)
{
    m_face = face;
    update();
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    if (!m_face) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QPalette &colours = palette();
    const bool pressed = isDown();
    qDrawShadePanel(&painter, rect(), colours, pressed, 1);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), *m_face);
    // A pressed button's caption moves with its face.
    const QRect captionBox = pressed ? rect().translated(1, 1) : rect();
    painter.setPen(colours.color(QPalette::ButtonText));
    painter.drawText(captionBox, Qt::AlignCenter, text());
    // The focus shows once the learner uses the keyboard, as a dotted rectangle inside the
    // face: the style's focus frame would tint the face, which keeps its own colour.
    QStyleOption state;
    state.initFrom(this);
    if (state.state.testFlag(QStyle::State_HasFocus)
        && state.state.testFlag(QStyle::State_KeyboardFocusChange)) {
        QPen dots(colours.color(QPalette::ButtonText), 1);
        dots.setDashPattern({1, 1});
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focusRectangle(rect()));
    }
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out first;
    // Ctrl+Enter still falls through to QPushButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace platform
