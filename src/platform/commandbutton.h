#pragma once

#include <QPushButton>

#include <optional>

namespace platform {

// A push button as the forms expect it: Space and Enter press it when it holds the focus
// (Qt's buttons take Enter only inside dialogs), it is never a default or cancel button,
// and Escape does nothing. In graphical style its face takes the colour it is given.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);

    void setFaceColour(const QColor &face);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Set in graphical style. The style would shade a face colour into a gradient; a graphical
    // button's face is its colour exactly.
    std::optional<QColor> m_face;
};

} // namespace platform
