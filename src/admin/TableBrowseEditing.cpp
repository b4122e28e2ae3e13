// The table browser's writes: typed cells, rows and deletions.
#include "admin/TableBrowseForm.h"
#include "admin/rules/Companions.h"
#include "admin/rules/TableRules.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "parish/rules/FamilyRules.h"
#include "shared/PasswordHash.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"
#include "ui/MessageBoxes.h"
#include "ui/ToolTipController.h"

#include <QItemSelectionModel>

#include <exception>

namespace vestrel::admin {

namespace {

const QString kDeleteTitle = QStringLiteral("Delete record");

bool Is(const QString &name, const char *what)
{
    return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// How a grid cell shows a stored value, as the grid shows a field read from the file.
QString Shown(db::FieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case db::FieldType::Date:
        return ui::FormatDate(value.toDate());
    case db::FieldType::Currency:
        return value.value<db::Currency>().ToText(2);
    default:
        return value.toString();
    }
}

} // namespace

std::optional<QString> TableBrowseForm::CheckCell(int row, int column, const QVariant &typed,
                                                  QVariant &stored, QString &shown)
{
    const db::Field &field = m_fields[static_cast<size_t>(column)];
    if (field.Type() == db::FieldType::Boolean) {
        stored = typed.toBool();
        shown = typed.toBool() ? QStringLiteral("1") : QString();
        return std::nullopt;
    }
    const QString text = typed.toString();
    if (IsPassword(column)) {
        // Emptied, the user chooses a password at the next login; else only its hash is kept.
        if (text.isEmpty()) {
            stored = QVariant();
            shown.clear();
            return std::nullopt;
        }
        try {
            stored = shared::HashPassword(text);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        shown = QStringLiteral("********");
        return std::nullopt;
    }
    const CellValue value = ReadCellValue(m_table, field, text, true);
    if (value.Refused())
        return value.refusal;
    if (Is(m_table, "Parishioners") && Is(field.Name(), "Envelope") &&
        !value.value.toString().trimmed().isEmpty()) {
        int idColumn = -1;
        for (int k = 0; k < static_cast<int>(m_fields.size()); ++k)
            if (Is(m_fields[static_cast<size_t>(k)].Name(), "ID"))
                idColumn = k;
        const int id = m_grid->Model().data(m_grid->Model().index(row, idColumn)).toInt();
        try {
            db::QueryDef holder = m_file.CreateQueryDef(
                {}, QStringLiteral("PARAMETERS pEnvelope STRING, pId INTEGER; "
                                   "Select ID From Parishioners Where Envelope = pEnvelope And ID <> pId"));
            holder.Parameters(QStringLiteral("pEnvelope")) = value.value;
            holder.Parameters(QStringLiteral("pId")) = id;
            if (!holder.OpenRecordset(db::RecordsetType::Snapshot).Eof())
                return parish::EnvelopeInUseText(value.value.toString());
        } catch (const db::EngineError &error) {
            return error.Description();
        }
    }
    stored = value.value;
    shown = Shown(field.Type(), value.value);
    return std::nullopt;
}

bool TableBrowseForm::WriteRow(const QByteArray &bookmark, const std::map<int, QVariant> &cells)
{
    ui::BusyCursor busy;
    db::Recordset &rows = m_data->Recordset();
    try {
        const CompanionFiles files = OpenCompanionFiles(m_state.gDataDir);
        db::Transaction transaction;
        rows.SetBookmark(bookmark);
        ChangedRow change;
        for (const QString &name : CompanionFields(m_table))
            change.before.insert(name, CurrentField(name));
        change.after = change.before;
        rows.Edit();
        for (const auto &[column, value] : cells) {
            const QString name = m_fields[static_cast<size_t>(column)].Name();
            rows.Field(name) = value;
            if (change.after.contains(name))
                change.after.insert(name, value);
        }
        rows.Update();
        ApplyCompanions(files, m_file, m_table, ChangeKind::Update, {change});
        transaction.Commit();
    } catch (const std::exception &error) {
        if (rows.IsOpen() && rows.EditMode() != db::EditMode::None)
            rows.CancelUpdate();
        busy.Restore();
        const auto *engine = dynamic_cast<const db::EngineError *>(&error);
        services().boxes.Plain(engine ? engine->Description() : QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

void TableBrowseForm::DeleteRecord()
{
    m_tips->Hide();
    if (!m_grid || !RowWritten())
        return;
    // The rows chosen by their record selectors, else the row the arrows reached; only the first goes.
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    const int row = selected.isEmpty() ? m_grid->currentIndex().row() : selected.first().row();
    if (row < 0) {
        services().boxes.Show(QStringLiteral("No record is selected for deletion."), kDeleteTitle,
                              ui::MsgIcon::Exclamation);
        return;
    }
    const auto field = [this](const QString &name) { return CurrentField(name); };
    try {
        m_data->GoTo(m_grid->Model().Bookmark(row));
        if (Is(m_table, "Weekly")) {
            services().boxes.Show(*ProtectedField(m_file, m_table, QStringLiteral("Total")), kDeleteTitle,
                                  ui::MsgIcon::Information);
        } else if (IsKeptRow(m_table, field)) {
            services().boxes.Show(QString::fromLatin1(kKeptRowText), kDeleteTitle, ui::MsgIcon::Information);
        } else {
            const CompanionFiles files = OpenCompanionFiles(m_state.gDataDir);
            ChangedRow change;
            for (const QString &name : CompanionFields(m_table))
                change.before.insert(name, field(name));
            const TableCounts takes =
                DeletionTakes(files, m_file, m_table, CascadeRowCondition(m_file, m_table, field), {change});
            QString question = QStringLiteral("Delete selected record?");
            if (!takes.empty())
                question += QStringLiteral(" It also deletes ") + CountsText(takes) + QLatin1Char('.');
            if (services().boxes.AskYesNo(question, kDeleteTitle)) {
                ui::BusyCursor busy;
                try {
                    db::Transaction transaction;
                    m_data->DeleteRecord();
                    ApplyCompanions(files, m_file, m_table, ChangeKind::Delete, {change});
                    transaction.Commit();
                } catch (const db::EngineError &) {
                    // The rows on show may hold the deletion that was rolled back.
                    busy.Restore();
                    m_data->Refresh();
                    throw;
                }
            }
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    m_grid->clearSelection();
}

} // namespace vestrel::admin
