// The table browser's writes: typed cells, rows and deletions, through the browser's rules.
#include "admin/TableBrowseForm.h"
#include "admin/rules/BrowseRules.h"
#include "db/EngineError.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/MessageBoxes.h"
#include "ui/ToolTipController.h"

#include <exception>

namespace vestrel::admin {

namespace {

const QString kDeleteTitle = QStringLiteral("Delete record");
const QString kDeleteChangedText =
    QStringLiteral("This record was changed or replaced elsewhere after it was "
                   "shown, so it was not deleted. It is shown as it now stands.");

// The row the recordset stands on holds the values the grid showed for it.
bool HoldsAsShown(const db::Recordset &rows, const std::vector<std::pair<QString, QVariant>> &shown)
{
    if (shown.empty())
        return false;
    for (const auto &[field, value] : shown)
        if (rows.Field(field).Value() != value)
            return false;
    return true;
}

// A write or delete refused because another program deleted, changed or replaced the row: the grid has no
// Cancel, so it shows the row as it now stands at once.
bool RowLost(const db::EngineError &error)
{
    return error.Is(db::ErrorNumber::RecordDeleted) || error.Is(db::ErrorNumber::RecordChanged);
}

QString RowRefusedText(const db::EngineError &error)
{
    return error.Is(db::ErrorNumber::RecordChanged)
               ? QStringLiteral("This record was changed or replaced elsewhere while you were editing it, so "
                                "nothing was saved. It is shown as it now stands.")
               : ui::WriteErrorText(error);
}

} // namespace

std::optional<QString> TableBrowseForm::CheckCell(int row, int column, const QVariant &typed,
                                                  QVariant &stored, QString &shown)
{
    // The row typed in is the control's current record: the grid moved it there.
    static_cast<void>(row);
    const BrowsedCell cell = CheckBrowsedCell(m_file, m_table, m_fields[static_cast<size_t>(column)], typed,
                                              [this](const QString &name) { return CurrentField(name); });
    if (cell.Refused())
        return cell.refusal;
    stored = cell.stored;
    shown = cell.shown;
    return std::nullopt;
}

// The row as the grid shows it, so its write goes onto that row alone, never onto a row another program has
// put in its place or changed since it was shown (a read as typing begins would take that one for it).
void TableBrowseForm::BeginRow(const QByteArray &bookmark,
                               const std::vector<std::pair<QString, QVariant>> &shown)
{
    try {
        db::Recordset &rows = m_data->Recordset();
        rows.SetBookmark(bookmark);
        rows.BeginChange(shown);
    } catch (const db::EngineError &) {
        // Gone already: its write says so.
    }
}

bool TableBrowseForm::WriteRow(const QByteArray &bookmark, const std::map<int, QVariant> &cells)
{
    ui::BusyCursor busy;
    std::map<QString, QVariant> byName;
    for (const auto &[column, value] : cells)
        byName[m_fields[static_cast<size_t>(column)].Name()] = value;
    try {
        if (const std::optional<QString> refusal =
                WriteBrowsedRow(OpenCompanionFiles(m_state.gDataDir), m_file, m_table, m_data->Recordset(),
                                bookmark, byName)) {
            busy.Restore();
            services().boxes.Show(*refusal, QStringLiteral("Entry Error"), ui::MsgIcon::Information);
            return false;
        }
    } catch (const std::exception &error) {
        busy.Restore();
        const auto *engine = dynamic_cast<const db::EngineError *>(&error);
        services().boxes.Plain(engine ? RowRefusedText(*engine) : QString::fromUtf8(error.what()));
        // The typing was meant for a row that is no longer there: it goes, and the rows are read again, or
        // the row could never be left.
        return engine && RowLost(*engine);
    }
    return true;
}

void TableBrowseForm::DeleteRecord()
{
    m_tips->Hide();
    if (!m_grid || !RowWritten())
        return;
    // The first row chosen by its record selector, else the row the user moved to; only that one goes.
    const int row = m_grid->ChosenRow();
    if (row < 0) {
        services().boxes.Show(QStringLiteral("No record is selected for deletion."), kDeleteTitle,
                              ui::MsgIcon::Exclamation);
        return;
    }
    const QByteArray bookmark = m_grid->Model().Bookmark(row);
    const std::vector<std::pair<QString, QVariant>> shown = m_grid->Model().RowAsShown(row);
    bool refused = false;
    // The rows are read again after a refusal, and the row stays chosen: trying again deletes the row as it
    // now stands, which the grid then shows, and no other.
    const auto showAgain = [&] {
        try {
            m_data->Refresh();
            m_data->GoTo(bookmark);
            m_grid->ChooseRow(m_grid->Model().RowOfCurrent());
            refused = true;
        } catch (const db::EngineError &) {
            // The row is gone after all: nothing stays chosen; the first error is the one said.
        }
    };
    try {
        m_data->GoTo(bookmark);
        // The question names the row the grid shows, and a Yes deletes that row or nothing: one another
        // program changed or put in its place since is not asked about.
        m_data->Recordset().BeginChange(shown);
        if (!HoldsAsShown(m_data->Recordset(), shown)) {
            showAgain();
            throw db::EngineError(db::ErrorNumber::RecordChanged);
        }
        const CompanionFiles files = OpenCompanionFiles(m_state.gDataDir);
        const BrowsedDeletion plan = PlanBrowsedDelete(files, m_file, m_table, m_data->Recordset());
        if (!plan.refusal.isEmpty()) {
            services().boxes.Show(plan.refusal, kDeleteTitle, ui::MsgIcon::Information);
        } else if (services().boxes.AskYesDefaultNo(plan.question, kDeleteTitle)) {
            ui::BusyCursor busy;
            std::optional<QString> changed;
            try {
                changed = DeleteBrowsedRow(files, m_file, m_table, plan, [this] { m_data->DeleteRecord(); });
            } catch (const db::EngineError &) {
                // The rows on show may hold the deletion that was rolled back.
                busy.Restore();
                showAgain();
                throw;
            }
            if (changed) {
                busy.Restore();
                showAgain();
                services().boxes.Error(*changed + QStringLiteral(" The rows are shown as they now stand."));
            }
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Is(db::ErrorNumber::RecordChanged) ? kDeleteChangedText
                                                                        : RowRefusedText(error));
    }
    if (!refused)
        m_grid->clearSelection();
}

} // namespace vestrel::admin
