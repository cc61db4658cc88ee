// The message box and the graphical button as the learner sees them: the box's caption, its
// one plain button and its place over the window in use; the focus cue on a coloured face.
#include "support/driver.h"

#include "platform/fonts.h"
#include "platform/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTest>

using platform::Form;
using platform::Forms;

namespace {

const QColor red(255, 0, 0);

// Puts an icon on every standard dialog button, as some desktops' styles do.
class IconButtonStyle : public QProxyStyle
{
public:
    IconButtonStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A window with three red graphical buttons and a standard one; the first shows a box.
class AnswerForm : public Form
{
public:
    explicit AnswerForm(Forms &forms)
        : Form(forms, QStringLiteral("Answers"), layout())
    {
        onClick(QStringLiteral("Command1"),
                [this] { this->forms().msgBox(QStringLiteral("Try Again!")); });
    }

    QAbstractButton *button(const char *name) const
    {
        return control<QAbstractButton>(QString::fromLatin1(name));
    }

private:
    static platform::ControlSpec answer(int number, int top)
    {
        return {.kind = platform::ControlKind::GraphicalButton,
                .name = QStringLiteral("Command%1").arg(number),
                .place = {2040, top, 2415, 615},
                .text = QStringLiteral("le football"),
                .tabIndex = number,
                .font = platform::FontSpec{QStringLiteral("MS Sans Serif"), 9.75, 700},
                .background = red};
    }

    static platform::FormLayout layout()
    {
        return {.caption = QStringLiteral("Project1"),
                .clientWidth = 6720,
                .clientHeight = 6075,
                .controls = {answer(1, 2160),
                             answer(2, 2760),
                             answer(3, 3360),
                             {.kind = platform::ControlKind::PushButton,
                              .name = QStringLiteral("Command4"),
                              .place = {2040, 3960, 2415, 375},
                              .text = QStringLiteral("End"),
                              .tabIndex = 4}}};
    }
};

QMessageBox *messageBox()
{
    return qobject_cast<QMessageBox *>(testing::activeMessageBox());
}

} // namespace

class ControlsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Forms> m_forms;

    AnswerForm &answers()
    {
        const QString name = QStringLiteral("Answers");
        if (!m_forms->isDeclared(name))
            m_forms->declare(name,
                             [](Forms &forms) { return std::make_unique<AnswerForm>(forms); });
        return static_cast<AnswerForm &>(m_forms->form(name));
    }

    // The window shown and holding the keyboard, as a learner's window does.
    AnswerForm &activeAnswers()
    {
        AnswerForm &form = answers();
        m_forms->show(form);
        QApplication::setActiveWindow(form.window());
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(form.window()));
        }();
        return form;
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::installFontSubstitutions();
        QApplication::setStyle(new IconButtonStyle);
    }
    void init() { m_forms = std::make_unique<Forms>(QStringLiteral("Tavrel")); }
    void cleanup()
    {
        m_forms.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void messageBoxIsPlain_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("short text, short caption") << "Tavrel"
                                                   << "good job";
        QTest::newRow("caption longer than the text") << "Tavrel, a vocabulary quiz for learners"
                                                      << "Try Again!";
    }

    // No icon, one plain "OK", a close box as the title bar's only box, and room on the title
    // bar for the whole caption beside the window icon and that box.
    void messageBoxIsPlain()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        Forms forms(caption);
        bool checked = false;
        testing::Driver driver;
        driver.then(
            QStringLiteral("a message box"), [] { return messageBox() != nullptr; },
            [&] {
                QMessageBox *box = messageBox();
                const auto closeBox = qScopeGuard([box] { box->button(QMessageBox::Ok)->click(); });
                QCOMPARE(box->windowTitle(), caption);
                QCOMPARE(box->text(), text);
                QCOMPARE(box->icon(), QMessageBox::NoIcon);
                QCOMPARE(box->buttons().size(), 1);
                QAbstractButton *ok = box->button(QMessageBox::Ok);
                QVERIFY(ok);
                QCOMPARE(ok->text().remove(QLatin1Char('&')), QStringLiteral("OK"));
                QVERIFY(ok->icon().isNull());
                QCOMPARE(box->windowModality(), Qt::ApplicationModal);

                const Qt::WindowFlags flags = box->windowFlags();
                QCOMPARE(flags & Qt::WindowCloseButtonHint, Qt::WindowCloseButtonHint);
                QCOMPARE(flags & Qt::CustomizeWindowHint, Qt::CustomizeWindowHint);
                QCOMPARE(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint),
                         Qt::WindowFlags());

                QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
                titleFont.setBold(true);
                // An icon and up to three boxes on a title bar some twenty pixels high.
                const int titleBarRoom = 4 * 20;
                QVERIFY2(box->width()
                             >= QFontMetrics(titleFont).horizontalAdvance(caption) + titleBarRoom,
                         qPrintable(QString::number(box->width())));
                // The text still shows on one line, and the button sits in the middle.
                const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label);
                QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
                const int okCentre = ok->mapTo(box, ok->rect().center()).x();
                QVERIFY2(qAbs(okCentre - box->width() / 2) <= 2,
                         qPrintable(QString::number(okCentre)));
                checked = true;
            });
        forms.dispatch([&forms, &text] { forms.msgBox(text); });
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        QVERIFY(checked);
    }

    // The box belongs to the window whose button showed it: it opens centred over it and the
    // window system keeps it above it.
    void messageBoxOpensOverTheWindowInUse()
    {
        AnswerForm &form = activeAnswers();
        QWidget *window = form.window();
        window->move(300, 200);
        QWidget *owner = nullptr;
        QPoint boxCentre;
        testing::Driver driver;
        driver.then(
            QStringLiteral("a message box"), [] { return messageBox() != nullptr; },
            [&] {
                QMessageBox *box = messageBox();
                owner = box->parentWidget();
                boxCentre = box->geometry().center();
                box->button(QMessageBox::Ok)->click();
            });
        connect(&driver, &testing::Driver::timedOut, m_forms.get(), &Forms::end);
        QTest::mouseClick(form.button("Command1"), Qt::LeftButton);
        QVERIFY2(!driver.failed(), qPrintable(driver.failure()));
        QCOMPARE(owner, window);
        const QPoint windowCentre = window->geometry().center();
        QVERIFY2((boxCentre - windowCentre).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("box at %1,%2, window at %3,%4")
                                .arg(boxCentre.x())
                                .arg(boxCentre.y())
                                .arg(windowCentre.x())
                                .arg(windowCentre.y())));
        QVERIFY(form.isShown());
    }

    // Once the learner moves the focus by the keyboard, the focused button shows a dotted
    // rectangle inside its face, and the face keeps its pure red everywhere else.
    void focusCueLeavesTheFaceItsColour()
    {
        AnswerForm &form = activeAnswers();
        QAbstractButton *first = form.button("Command1");
        QAbstractButton *second = form.button("Command2");
        QCOMPARE(QApplication::focusWidget(), first);
        const auto cuePixels = [](QAbstractButton *button, int *otherColours) {
            const QImage face = button->grab().toImage();
            // The caption's box, with a pixel of room for its smoothed edges.
            const QRect caption
                = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                      button->fontMetrics().size(0, button->text()), button->rect())
                      .adjusted(-2, -2, 2, 2);
            const QRgb text = button->palette().color(QPalette::ButtonText).rgb();
            int cue = 0;
            *otherColours = 0;
            for (int y = 1; y < face.height() - 1; ++y) {
                for (int x = 1; x < face.width() - 1; ++x) {
                    if (caption.contains(x, y))
                        continue;
                    const QRgb pixel = face.pixel(x, y);
                    if (pixel == text)
                        ++cue;
                    else if (pixel != red.rgb())
                        ++*otherColours;
                }
            }
            return cue;
        };
        int tinted = 0;
        // Focus given when the window opened shows no cue until the keyboard is used.
        QCOMPARE(cuePixels(first, &tinted), 0);
        QCOMPARE(tinted, 0);

        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        const int cue = cuePixels(second, &tinted);
        QCOMPARE(tinted, 0);
        // A dotted line around the face: every other pixel of it.
        QVERIFY2(cue > (second->width() + second->height()) / 2, qPrintable(QString::number(cue)));
        QCOMPARE(cuePixels(first, &tinted), 0);
        QCOMPARE(tinted, 0);
    }
};

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
