/*
 * Runs a push button in two modes: without a face colour the painting stays with QPushButton, with
 * one the whole button is drawn here. Return and Enter become clicks, and other keys go on to the
 * base class.
 */
#include "commandbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace platform {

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
    // Inset by the one-pixel edge drawn just before; a fill of the full rectangle would cover it.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), *m_face);
    // A pressed button's caption moves with its face.
    const QRect captionBox = pressed ? rect().translated(1, 1) : rect();
    painter.setPen(colours.color(QPalette::ButtonText));
    painter.drawText(captionBox, Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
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
