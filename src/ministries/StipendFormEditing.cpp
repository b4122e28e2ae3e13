#include "ministries/StipendForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "ministries/rules/StipendBook.h"
#include "shared/CUI.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"
#include "ui/ToolTipController.h"

#include <QLineEdit>
#include <QToolButton>

// The window's commands: loading, the view and edit modes, and adding, changing, accepting, cancelling and
// deleting a stipend through the stipend book.

namespace vestrel::ministries {

void StipendForm::Load()
{
    try {
        m_db = db::DBEngine::Workspaces(0).OpenDatabase(m_path);
        m_data1->SetDatabase(m_db);
        m_data2->SetDatabase(m_db);
        ReadStipends(QStringLiteral("Select * From Stipend Where ID <> 0"));
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    m_loaded = true;
    LeaveEditMode();
    ShowTotals();
}

bool StipendForm::OnPlaceholder() const
{
    return !m_data1->HasCurrent() || m_data1->Field(QStringLiteral("ID")).ToInt() == 0;
}

void StipendForm::FocusAddButton()
{
    m_toolbar->FocusAddButton();
}

void StipendForm::EnterEditMode(ui::RecordMode mode)
{
    m_mode = mode;
    m_toolbar->ShowEditBar();
    // The list and the navigator stay on the stipend being changed.
    m_list->setEnabled(false);
    m_data1->setEnabled(false);
    for (QLineEdit *box : m_boxes)
        box->setReadOnly(false);
}

void StipendForm::LeaveEditMode()
{
    m_mode = ui::ViewMode;
    m_toolbar->HideEditBar();
    m_list->setEnabled(true);
    m_data1->setEnabled(true);
    for (QLineEdit *box : m_boxes) {
        box->setReadOnly(true);
        shared::gHelper.onLostFocus(box);
    }
    m_toolbar->CalendarButton()->hide();
    m_toolbar->SpCharButton()->hide();
}

void StipendForm::AddStipend()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    try {
        ReadInIdOrder();
        const std::optional<int> id = StipendBook(m_db).NextStipendId();
        if (!id) {
            services().boxes.Show(NoIdLeftText(QStringLiteral("Stipend")), QStringLiteral("Stipend"),
                                  ui::MsgIcon::Exclamation);
            return;
        }
        m_data1->AddNew();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
        return;
    }
    EnterEditMode(ui::AddMode);
    m_boxes[kIntention]->setFocus();
}

void StipendForm::EditStipend()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    if (OnPlaceholder()) {
        services().boxes.Show(QStringLiteral("There is no record to edit."), QStringLiteral("No record"),
                              ui::MsgIcon::Information);
        return;
    }
    try {
        m_data1->Edit();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    EnterEditMode(ui::EditMode);
    m_boxes[kIntention]->setFocus();
}

void StipendForm::AcceptStipend()
{
    m_tips->Hide();
    if (m_mode == ui::ViewMode)
        return;
    const bool adding = m_mode == ui::AddMode;
    // What the fields cannot hold is refused before anything is written, the row kept open.
    for (const int index : {kMasses, kPaid, kPaymentDate}) {
        if (const QString refusal = BoxRefusal(index); !refusal.isEmpty()) {
            services().boxes.Error(refusal);
            return;
        }
    }
    // An empty Masses box is a stipend whose number of masses is not known: Null, as the file allows.
    const QString typedMasses = m_boxes[kMasses]->text().trimmed();
    const std::optional<int> masses =
        typedMasses.isEmpty() ? std::nullopt : std::optional<int>(typedMasses.toInt());
    const std::optional<int> editedId =
        adding ? std::nullopt : std::optional<int>(m_data1->Field(QStringLiteral("ID")).ToInt());
    QByteArray before;
    try {
        if (!adding)
            before = m_data1->Recordset().Bookmark();
        StipendBook(m_db).AcceptStipend(editedId, masses, [&](const StipendBook::StipendRow &row) {
            db::Recordset &rows = m_data1->Recordset();
            if (row.adding)
                rows.Field(QStringLiteral("ID")) = row.id;
            // Only a change of Masses moves the count: an untouched stipend keeps its own, Null included.
            if (row.recount)
                rows.Field(QStringLiteral("UnScheduled")) =
                    row.unscheduled ? QVariant(*row.unscheduled) : QVariant();
            m_data1->UpdateRecord();
        });
    } catch (const db::EngineError &e) {
        // The book's rollback ended the change; it is begun again on what the boxes hold, so a corrected
        // Accept saves it.
        try {
            m_data1->ResumeChange(adding ? db::EditMode::Add : db::EditMode::InProgress, before);
        } catch (const db::EngineError &) {
            // the message below says what failed; Cancel still ends the change
        }
        services().boxes.Error(m_data1->SaveFailureText(e));
        return;
    }
    LeaveEditMode();
    m_data1->NotifyRowsChanged();
    m_data1->ShowCurrent();
    ShowTotals();
    FocusAddButton();
}

void StipendForm::CancelStipend()
{
    m_tips->Hide();
    if (m_mode == ui::ViewMode)
        return;
    m_data1->CancelUpdate();
    LeaveEditMode();
    m_data1->ShowCurrent();
    FocusAddButton();
}

void StipendForm::DeleteStipend()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    if (OnPlaceholder()) {
        services().boxes.Show(QStringLiteral("There is no record to delete."), QStringLiteral("No record"),
                              ui::MsgIcon::Information);
        return;
    }
    const QString intention = m_data1->Field(QStringLiteral("Intention")).ToString();
    if (!services().boxes.AskYesDefaultNo(QStringLiteral("Delete ") + intention + QLatin1Char('?'),
                                          QStringLiteral("Delete Record")))
        return;
    try {
        StipendBook(m_db).DeleteStipend(m_data1->Field(QStringLiteral("ID")).ToInt(), &m_data1->Recordset());
        m_data1->Refresh();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    ShowTotals();
}

void StipendForm::ExitForm()
{
    m_tips->Hide();
    // Escape while a stipend is changed drops the change, as Cancel does.
    if (m_mode != ui::ViewMode) {
        m_data1->CancelUpdate();
        LeaveEditMode();
    }
    emit Exited();
    Unload();
}

QString StipendForm::BoxRefusal(int index) const
{
    const QString text = m_boxes[index]->text().trimmed();
    switch (index) {
    case kMasses: {
        bool whole = false;
        const int masses = text.toInt(&whole);
        // A new stipend starts with its masses unscheduled, so it needs their number; a stored one whose
        // number is not known (Null) may be saved as it is.
        if (text.isEmpty())
            return m_mode == ui::AddMode ? QStringLiteral("Masses must be a whole number.") : QString();
        return whole && masses >= -32768 && masses <= 32767
                   ? QString()
                   : QStringLiteral("Masses must be a whole number.");
    }
    case kPaid:
        // A cent is the smallest stipend: "12.345" is no amount, as in every money box.
        return text.isEmpty() || db::ParseMoney(text) ? QString()
                                                      : QStringLiteral("Stipend must be an amount of money.");
    case kPaymentDate:
        return text.isEmpty() || ui::ParseDate(text) ? QString()
                                                     : QStringLiteral("Payment Date must be a date.");
    default:
        return QString();
    }
}

} // namespace vestrel::ministries
