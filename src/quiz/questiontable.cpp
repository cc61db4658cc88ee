/*
 * Holds the quiz texts and the names of the windows. Eight rows form a chain in which nextWindow
 * names the window of the following row, and spare rows are copies of the second row under
 * generated names. Both lists are built on the first call and then kept, so the returned
 * references stay valid for later callers.
 */
#include "questiontable.h"

namespace quiz {
namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Joins captions[i] and feedback[i] into the answer of button i + 1. rightButton alone decides
// whether the quiz moves on, so the praise must stand at the same position: chapter1b has 3, and
// its third message is "Good Job".
QuestionRow row(const char *window, const char *prompt, std::array<const char *, 3> captions,
                std::array<const char *, 3> feedback, int rightButton, const char *nextWindow,
                NextShown nextShown)
{
    return {text(window),
            text(prompt),
            {{{text(captions[0]), text(feedback[0])},
              {text(captions[1]), text(feedback[1])},
              {text(captions[2]), text(feedback[2])}}},
            rightButton,
            text(nextWindow),
            nextShown};
}

} // namespace

const std::array<QuestionRow, 8> &questionTable()
{
    using enum NextShown;
    static const std::array<QuestionRow, 8> table{
        // window, prompt, captions of Command1..3, their messages, right, next, next shown
        row("chapter1a", "Yes", {"oui", "non", "moi"}, {"good job", "Try Again!", "Try Again!"}, 1,
            "chapter1b", Modally),
        row("chapter1b", "No", {"oui", "le chat", "non"}, {"try again!", "Try Again!", "Good Job"},
            3, "chapter1c", Modally),
        row("chapter1c", "homework", {"le rock", "les devoirs", "comment?"},
            {"try again!", "Good Job", "Try again!"}, 2, "chapter1d", WithoutBlocking),
        row("chapter1d", "Soccer", {"salut", "sept", "le football"},
            {"try again!", "Try Again!", "Good Job"}, 3, "chapter1e", Modally),
        row("chapter1e", "Music", {"le musique", "le tennis", "bonsoir"},
            {"Good Job!", "Try Again!", "try again!"}, 1, "chapter1f", Modally),
        row("chapter1f", "TV", {"vous", "la tele", "Ca va?"},
            {"try again!", "Good Job!", "Try Again!"}, 2, "chapter1g", Modally),
        row("chapter1g", "Good Morning", {"le rock", "bonjoir", "et toi?"},
            {"try again!", "Good Job!", "Try Again!"}, 2, "chapter1h", WithoutBlocking),
        row("chapter1h", "Good bye", {"oui", "le chat", "non"},
            {"try again!", "Try Again!", "Good Job"}, 3, "", None),
    };
    return table;
}

const std::vector<QString> &spareWindowNames()
{
    static const std::vector<QString> names = [] {
        std::vector<QString> result;
        const auto run = [&](char first, char last, int length) {
            for (char letter = first; letter <= last; ++letter)
                result.push_back(QStringLiteral("chapter1") + QString(length, QLatin1Char(letter)));
        };
        // The single letters start at i because a to h belong to the question table. The runs give
        // 18 + 26 + 26 + 2 = 72 names, from chapter1i to chapter1bbbb.
        run('i', 'z', 1);
        run('a', 'z', 2);
        run('a', 'z', 3);
        run('a', 'b', 4);
        return result;
    }();
    return names;
}

// rightButton stays 3 from the copied row, so "non" still closes the window, and nothing opens
// after it.
QuestionRow spareRow(const QString &window)
{
    // Every spare window holds the second question once more, with no next window.
    QuestionRow spare = questionTable()[1];
    spare.window = window;
    spare.nextWindow.clear();
    spare.nextShown = NextShown::None;
    return spare;
}

} // namespace quiz
