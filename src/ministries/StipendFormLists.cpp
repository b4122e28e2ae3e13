/*
 * Fills the stipend grid and the schedule, shows the four totals and runs the sort. Every stipend
 * query leaves out the row whose ID is 0, the one OnPlaceholder treats as no record. A new record
 * source takes effect only after Refresh. Reading in ID order is both what AddStipend does before
 * asking the stipend book for the next ID and the fallback the sort hands to shared::ApplyOrder.
 */
#include "ministries/StipendForm.h"

#include "db/EngineError.h"
#include "db/Formats.h"
#include "ministries/rules/StipendBook.h"
#include "shared/FieldOrder.h"
#include "shared/SacSortForm.h"
#include "shared/SortChoices.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Services.h"
#include "ui/ToolTipController.h"

#include <QLabel>
#include <QToolButton>

// The lists: the stipends in their order, the current stipend's masses, the totals, and the sort.

namespace vestrel::ministries {

void StipendForm::ReadStipends(const QString &source)
{
    m_data1->SetRecordSource(source);
    m_data1->Refresh();
}

void StipendForm::ReadInIdOrder()
{
    ReadStipends(QStringLiteral("Select * FROM Stipend Where ID <> 0 order by ID"));
}

void StipendForm::ShowStipend()
{
    // Hiding first means that no current row, a Null ID or a failed read leaves no masses of
    // another stipend on view.
    m_sched->hide();
    try {
        if (m_data1->HasCurrent() && !m_data1->Field(QStringLiteral("ID")).IsNull()) {
            // By the masses' day and time, not as the times read as text.
            m_data2->SetRecordSource(
                QStringLiteral("Select [Mass Date], [Mass Time] from Mass Where [Stipend ID] = %1 "
                               "Order By [Mass Date], TimeValue([Mass Time])")
                    .arg(m_data1->Field(QStringLiteral("ID")).ToInt()));
            m_data2->Refresh();
            m_sched->show();
        }
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
    }
    if (m_mode == ui::ViewMode)
        FocusAddButton();
}

void StipendForm::ShowTotals()
{
    // On an error, the panels keep the figures they showed before.
    try {
        const StipendBook::Totals totals = StipendBook(m_db).StipendTotals();
        m_amounts[0]->setText(db::FormatCount(totals.records));
        m_amounts[1]->setText(db::FormatMoney(totals.paid));
        m_amounts[2]->setText(db::FormatCount(totals.masses));
        m_amounts[3]->setText(db::FormatCount(totals.unscheduled));
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
}

void StipendForm::SortStipends()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    ui::BusyCursor busy;
    int choice = -1;
    QString picked;
    {
        shared::SacSortForm dialog(services(), this);
        dialog.OpenForm(7, QStringLiteral("Stipend"), m_path);
        services().modal.Run(dialog);
        // Both results are copied out before the dialog is destroyed at the end of this block.
        choice = dialog.Choice();
        picked = dialog.SelectedField();
    }
    // Choice 0 sorts by Intention, 1 by Payment Date, and any other by the field picked in the
    // dialog; a negative choice or an empty field sorts nothing.
    const QString field = choice == 0   ? QStringLiteral("Intention")
                          : choice == 1 ? QStringLiteral("Payment Date")
                                        : picked;
    if (choice < 0 || field.isEmpty())
        return;
    shared::ApplyOrder(
        services(), busy, field,
        [&] {
            // Payment dates that tie are put in Intention order.
            if (field == QLatin1String("Payment Date"))
                ReadStipends(
                    QStringLiteral("Select * From Stipend Where ID <> 0 Order By [Payment Date], Intention"));
            else
                ReadStipends(QStringLiteral("Select * From Stipend Where ID <> 0 Order By ") +
                             shared::QuotedFieldName(field));
        },
        [this] { ReadInIdOrder(); });
    m_toolbar->Button(shared::ToolCommand::Sort)->setFocus();
}

} // namespace vestrel::ministries
