#pragma once

#include "questiontable.h"

#include "platform/form.h"

namespace quiz {

// One question window: the title strip, the prompt, three answer buttons and "End". All
// eighty windows are this form, each under its own name with its own row.
class QuestionForm : public platform::Form
{
    Q_OBJECT

public:
    QuestionForm(platform::Forms &forms, QuestionRow row);

    static platform::FormLayout layout(const QuestionRow &row);

private:
    void Form_Load() override;
    void Form_Unload() override;
    void Command1_Click() { answer(1); }
    void Command2_Click() { answer(2); }
    void Command3_Click() { answer(3); }
    void End_Click();
    void Back_Click();

    void answer(int button);

    const QuestionRow m_row;
};

// Declares the eight windows of the chain and the 72 spare windows with the runtime.
void declareForms(platform::Forms &forms);

} // namespace quiz
