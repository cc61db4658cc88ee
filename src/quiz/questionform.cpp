/*
 * Builds question windows from table rows and runs the quiz from window to window. declareForms
 * registers a factory for each row; the form it makes turns its row into a layout and connects the
 * buttons by name. Loading restores the window's placement, and a right answer unloads the window
 * and opens the next. The layout and the constructor look up the same variant by window name, so
 * the button names have to agree in both.
 */
#include "questionform.h"

#include "titlestrip.h"

#include "platform/forms.h"
#include "platform/settingsstore.h"
#include "settings/placement.h"

#include <algorithm>
#include <optional>

namespace quiz {
namespace {

using platform::ControlKind;
using platform::ControlSpec;
using platform::FontSpec;

// Used twice: for the one window that saves its placement, and as the target of Back.
const QString firstWindow = QStringLiteral("chapter1a");

// The few windows whose layout differs from the common one.
struct LayoutVariant
{
    const char *window{};
    // Not read when hasBack is set: then Command4 is Back and Command5 is End.
    const char *endButton = "Command5";
    double promptPoints = 24;
    std::optional<platform::TwipsRect> promptPlace{};
    bool hasBack = false;
};

// Both special places keep the prompt's lower edge: 1080 + 1095 and 960 + 1215 give 2175 twips, as
// the common 1440 + 735 does. Only the upper edge moves, so the answer buttons can stay put.
const std::array<LayoutVariant, 5> variants{{
    {.window = "chapter1a", .endButton = "Command4"},
    {.window = "chapter1c", .promptPoints = 18},
    {.window = "chapter1g", .promptPlace = platform::TwipsRect{2280, 1080, 1935, 1095}},
    {.window = "chapter1h", .promptPlace = platform::TwipsRect{2280, 960, 1935, 1215}},
    {.window = "chapter1zzz", .hasBack = true},
}};

LayoutVariant variantOf(const QString &window)
{
    const auto found = std::find_if(variants.begin(), variants.end(), [&](const auto &variant) {
        return window == QLatin1String(variant.window);
    });
    // A window without an entry gets the member defaults: End as Command5, a 24-point prompt and
    // no Back.
    return found == variants.end() ? LayoutVariant{.window = ""} : *found;
}

ControlSpec answerButton(int number, const QString &caption, int top, int tabIndex)
{
    return {.kind = ControlKind::GraphicalButton,
            .name = QStringLiteral("Command%1").arg(number),
            .place = {2040, top, 2415, 615},
            .text = caption,
            .tabIndex = tabIndex,
            .font = FontSpec{QStringLiteral("MS Sans Serif"), 9.75, 700},
            .background = quizRed};
}

ControlSpec standardButton(const char *name, const char *caption, int top, int tabIndex)
{
    return {.kind = ControlKind::PushButton,
            .name = QString::fromLatin1(name),
            .place = {2040, top, 2415, 375},
            .text = QString::fromLatin1(caption),
            .tabIndex = tabIndex};
}

} // namespace

// Static because the constructor calls it to feed the base class, before the form's own members
// exist. The answers' tab order runs from the bottom up: Command3 has index 1, Command1 has 3.
platform::FormLayout QuestionForm::layout(const QuestionRow &row)
{
    const LayoutVariant variant = variantOf(row.window);
    platform::FormLayout layout{
        .caption = QStringLiteral("Project1"),
        .clientWidth = 6720,
        .clientHeight = 6075,
        .frame = platform::FrameStyle::Sizable,
        .start = platform::StartPosition::Manual,
        .clientLeft = 3210,
        .clientTop = 2490,
        .controls = {
            titleStrip(6735, 0),
            {.kind = ControlKind::Label, .name = QStringLiteral("Label1"),
             .place = variant.promptPlace.value_or(platform::TwipsRect{2280, 1440, 1935, 735}),
             .text = row.prompt, .tabIndex = 4,
             .font = FontSpec{QStringLiteral("MS Serif"), variant.promptPoints, 400},
             .foreground = quizRed, .background = Qt::black,
             .align = platform::TextAlign::Centre, .border = true, .wordWrap = true},
            answerButton(1, row.answers[0].caption, 2160, 3),
            answerButton(2, row.answers[1].caption, 2760, 2),
            answerButton(3, row.answers[2].caption, 3360, 1),
        },
    };
    if (variant.hasBack) {
        layout.controls.push_back(standardButton("Command4", "Back", 3960, 5));
        layout.controls.push_back(standardButton("Command5", "End", 4320, 6));
    } else {
        layout.controls.push_back(standardButton(variant.endButton, "End", 3960, 5));
    }
    return layout;
}

// The base is built first, so layout(row) reads the row before it is moved into m_row. The body
// must not read row any more and asks name() instead.
QuestionForm::QuestionForm(platform::Forms &forms, QuestionRow row)
    : Form(forms, row.window, layout(row))
    , m_row(std::move(row))
{
    onClick(QStringLiteral("Command1"), [this] { Command1_Click(); });
    onClick(QStringLiteral("Command2"), [this] { Command2_Click(); });
    onClick(QStringLiteral("Command3"), [this] { Command3_Click(); });
    const LayoutVariant variant = variantOf(name());
    if (variant.hasBack) {
        onClick(QStringLiteral("Command4"), [this] { Back_Click(); });
        onClick(QStringLiteral("Command5"), [this] { End_Click(); });
    } else {
        onClick(QString::fromLatin1(variant.endButton), [this] { End_Click(); });
    }
}

void QuestionForm::Form_Load()
{
    settings::restorePlacement(*this, platform::SettingsStore(forms().applicationTitle()));
}

void QuestionForm::Form_Unload()
{
    // Only the first question window remembers where it was.
    if (name() == firstWindow)
        settings::savePlacement(*this, platform::SettingsStore(forms().applicationTitle()));
}

// button counts from 1, the answers array from 0. In chapter1b, button 1 shows "try again!" and
// returns with the window still open; button 3 equals rightButton, shows "Good Job" and goes on to
// chapter1c.
void QuestionForm::answer(int button)
{
    const Answer &pressed = m_row.answers[static_cast<std::size_t>(button - 1)];
    forms().msgBox(pressed.feedback);
    if (button != m_row.rightButton)
        return;
    // Unload first, then open the next: the first window's unload saves the placement that
    // the next window's load reads. This handler goes on after its own window is gone.
    forms().unload(*this);
    // m_row is read after the unload, so the form object has to outlive its window.
    switch (m_row.nextShown) {
    case NextShown::None:
        break;
    case NextShown::Modally:
        forms().load(m_row.nextWindow);
        forms().showModal(m_row.nextWindow);
        break;
    case NextShown::WithoutBlocking:
        forms().load(m_row.nextWindow);
        forms().show(m_row.nextWindow);
        break;
    }
}

void QuestionForm::End_Click()
{
    forms().unload(*this);
}

void QuestionForm::Back_Click()
{
    // Back to the question before the one this window holds: the first of the chain.
    forms().unload(*this);
    forms().load(firstWindow);
    forms().showModal(firstWindow);
}

void declareForms(platform::Forms &forms)
{
    // The factory keeps its own copy of the row: spareRow returns a temporary, and a captured
    // reference to it would dangle by the time a window is built.
    const auto declare = [&forms](const QuestionRow &row) {
        forms.declare(row.window, [row](platform::Forms &runtime) {
            return std::make_unique<QuestionForm>(runtime, row);
        });
    };
    for (const QuestionRow &row : questionTable())
        declare(row);
    for (const QString &window : spareWindowNames())
        declare(spareRow(window));
}

} // namespace quiz
