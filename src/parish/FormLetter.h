#pragma once

#include "ui/FormBase.h"
#include "ui/ShownTexts.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::parish {

// Edits the body of the form letter (Letter of the System row, kept from one run to the next) and asks for
// the letter's date, the greeting word and the form of the name after it. Close stores the body and
// answers the report dialog that opened it.
class FormLetter : public ui::FormDialog
{
    Q_OBJECT
public:
    // The parishioner report dialog is also offered the two spouse forms of the name.
    enum class Caller { Parishioners, Ministries };
    struct Answer
    {
        QString date;
        QString dear;       // a blank and the greeting word; for the parishioners empty when no word is given
        QString salutation; // the chosen form's index, "0" to "4"
    };
    using AnswerFn = std::function<void(const Answer &)>;

    FormLetter(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

    // Reads the letter's body; false when the system database cannot be read (the error has been shown).
    bool OpenForm(Caller src, AnswerFn answer);
    static void Ask(const ui::Services &services, const startup::AppState &state, Caller src, AnswerFn answer,
                    QWidget *parent = nullptr);

protected:
    void ExitRequested() override { Unload(QDialog::Rejected); }

private:
    void Close();

    const startup::AppState &m_state;
    Caller m_src = Caller::Ministries;
    AnswerFn m_answer;
    QLineEdit *m_txtDate = nullptr;
    QLineEdit *m_txtDear = nullptr;
    QComboBox *m_cboSalutation = nullptr;
    QPlainTextEdit *m_contents = nullptr;
    ui::ShownTexts m_letter; // what the body showed as it was read
};

} // namespace vestrel::parish
