#pragma once

#include "ui/FormBase.h"

#include <functional>

namespace vestrel::shared {

// What the shared pickers have in common: Escape and the title-bar close are their Cancel, and
// they answer the code that opened them once, whichever way they close.
class PickerDialog : public ui::FormDialog
{
    Q_OBJECT
public:
    using ui::FormDialog::FormDialog;

protected:
    void EscapePressed() override { reject(); }
    void ExitRequested() override { reject(); }

    // A new use: the next close answers again.
    void ExpectAnswer() { m_answered = false; }
    // Gives the answer unless it was given already, then closes with the result.
    void Finish(const std::function<void()> &answer, int result);

private:
    bool m_answered = false;
};

} // namespace vestrel::shared
