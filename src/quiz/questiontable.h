#pragma once

#include <QString>

#include <array>
#include <vector>

// The quiz itself: the question table, the spare question windows and the one question-window
// form that all eighty windows are built from.
namespace quiz {

enum class NextShown { None, Modally, WithoutBlocking };

struct Answer
{
    QString caption{};
    QString feedback{}; // the message the button's box shows
};

struct QuestionRow
{
    QString window{};
    QString prompt{};
    std::array<Answer, 3> answers{}; // Command1, Command2, Command3
    int rightButton = 1;             // 1 to 3
    QString nextWindow{};            // empty where the chain ends
    NextShown nextShown = NextShown::None;
};

// The chain, in order.
const std::array<QuestionRow, 8> &questionTable();

// The 72 spare windows, which no window opens; all carry the second question's texts.
const std::vector<QString> &spareWindowNames();
QuestionRow spareRow(const QString &window);

} // namespace quiz
