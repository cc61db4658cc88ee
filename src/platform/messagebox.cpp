#include "messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace platform {
namespace {

// Room on the title bar beside the caption: the window icon and up to three boxes with their
// gaps, whatever the window manager or the system draws.
constexpr int titleBarButtonsAllowance = 120;

// The width at which the title bar shows the whole caption. The window system draws the
// title in its own font; Qt knows it on Windows, and elsewhere the bold application font is
// a fair stand-in for the usual bold title face.
int widthForCaption(const QString &caption)
{
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + titleBarButtonsAllowance;
}

} // namespace

void showMessageBox(const QString &caption, const QString &text)
{
    // A child of the window the learner was using: it opens centred over it, the window
    // manager keeps it above it, and minimising one takes the other along.
    QWidget *const owner = QApplication::activeWindow();
    // The owner may be destroyed while the box is up (the program ends); the box goes with it.
    const QPointer<QMessageBox> box
        = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    // A title bar with a close box only: no window menu, no minimise or maximise box. After
    // the modality, which resets the box's flags.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Some styles put an icon on standard buttons; the box shows a plain "OK".
    box->button(QMessageBox::Ok)->setIcon(QIcon());

    // The box sizes itself to its layout's minimum width, which the button row spans.
    auto *buttons = box->findChild<QDialogButtonBox *>();
    buttons->setCenterButtons(true);
    const QMargins margins = box->layout()->contentsMargins();
    buttons->setMinimumWidth(
        std::max(0, widthForCaption(caption) - margins.left() - margins.right()));

    box->exec();
    delete box;
}

} // namespace platform
