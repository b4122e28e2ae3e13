#pragma once

#include "shared/CalendarDates.h"
#include "shared/PickerDialog.h"

#include <QDate>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace vestrel::shared {

// The modal date picker of every date box: a month grid moved through with the mouse or the
// keyboard, a month list and a year box. It answers the code that opened it once: the chosen
// date on Accept, nothing on Cancel (the caller's box then stays as it was).
class CalendarForm : public PickerDialog
{
    Q_OBJECT
public:
    using Answer = std::function<void(std::optional<QDate>)>;

    explicit CalendarForm(const ui::Services &services, QWidget *parent = nullptr);

    // Starts on `OldDate` (today when it is no date) and names who receives the answer; the
    // caller then shows the dialog modally.
    void OpenCalendar(const QDate &OldDate, Answer ReturnForm);

    // The usual receiver: writes an accepted date into a text box as dd/MM/yyyy, caret at the end.
    static Answer WriteInto(QWidget *target);

    QDate CurrentDate() const { return m_current; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void DrawMonth();
    void PaintCell(int cell, bool focused);
    void FocusCurrentCell();
    int CellIndex(const QObject *watched) const;
    bool CellKey(int cell, int key);
    void MoveDays(int days);
    void MoveYears(int years);
    void EnterYear();
    void ChooseMonthFromList(int index);

    Answer m_answer;

    QDate m_opening;
    QDate m_current;
    calendar::MonthLayout m_layout; // of the month drawn
    int m_currentCell = 0;
    bool m_firstFocus = true;
    bool m_fromList = false;
    bool m_browseMark = false;

    QComboBox *m_month = nullptr;
    QLineEdit *m_year = nullptr;
    QToolButton *m_spinUp = nullptr;
    QToolButton *m_spinDown = nullptr;
    std::array<QLineEdit *, calendar::CellCount> m_cells{};
};

} // namespace vestrel::shared
