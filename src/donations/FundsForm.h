#pragma once

#include "db/Database.h"
#include "shared/PickerDialog.h"
#include "ui/ShownTexts.h"

#include <QString>

#include <array>
#include <functional>

class QLineEdit;

namespace vestrel::donations {

// "Parish Funds": the 36 fund codes with their names at once. A name is renamed by typing over it (saved as
// its box is left) and a fund is picked by accepting with the focus on its name. It answers the code that
// opened it once: the chosen one-character code (a single blank for the regular fund) on Accept, nothing on
// Cancel.
class FundsForm : public shared::PickerDialog
{
    Q_OBJECT
public:
    using Answer = std::function<void(const QString &code)>;

    static constexpr int kFunds = 36;

    // Opens Funds of a Parishio.mdb (the current year's, in the data folder), adding the codes it lacks.
    // When that fails the error was shown and Loaded() is false.
    FundsForm(const ui::Services &services, const QString &parishPath, QWidget *parent = nullptr);

    bool Loaded() const { return m_loaded; }

    // Who receives the answer; the caller then shows the dialog modally.
    void OpenForm(Answer ReturnForm);

    // Saves the name of box `Index` when it differs from what the box showed; false when that was refused
    // (said, the typing kept).
    bool UpdateFund(int Index);

    void accept() override;
    void reject() override;

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void Load(const QString &parishPath);
    // Fills the name boxes from Funds as it stands, each noted as shown; a box typed into keeps its text.
    void ShowNames();
    void NameGotFocus(int index);
    void MoveTo(int index);
    int IndexOf(const QObject *box) const;

    Answer m_answer;
    bool m_loaded = false;
    db::Database m_parish;
    // What each name box showed: a name is written only where its box was typed over, and onto that name.
    ui::ShownTexts m_shown;

    QString m_chosenFundName;
    QString m_chosenFundCode;
    int m_focused = -1;

    std::array<QLineEdit *, kFunds> m_textCode{};
    std::array<QLineEdit *, kFunds> m_textName{};
};

} // namespace vestrel::donations
