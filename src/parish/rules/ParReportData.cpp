/*
 * Reads what the parishioner report dialog needs from the data files, and writes the
 * unused-envelope list. ListUnusedEnvelopes collects the parish file's distinct non-blank
 * envelopes and parses the typed bounds. UnusedEnvelopeNumbers then finds the gaps, and
 * shared::WriteProfile streams the result into the system database.
 */
#include "parish/rules/ParReportData.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/Database.h"
#include "parish/rules/ParReportRules.h"
#include "shared/rules/ProfileTable.h"

namespace vestrel::parish::parreport {

std::vector<std::pair<QString, db::FieldType>> TableFields(const db::Database &database, const QString &table)
{
    // The table is opened only for its field list; no row is read.
    const db::Recordset rows = database.OpenRecordset(table, db::RecordsetType::Table);
    const db::Collection<db::FieldValue> fields = rows.Fields();
    std::vector<std::pair<QString, db::FieldType>> found;
    found.reserve(static_cast<std::size_t>(fields.Count()));
    for (int i = 0; i < fields.Count(); ++i)
        found.emplace_back(fields.Item(i).Name(), fields.Item(i).Type());
    return found;
}

QStringList LookupValues(const db::Database &parish, const QString &queryName)
{
    db::Recordset rows = datastore::StoredQuery(parish, queryName).OpenRecordset(db::RecordsetType::Snapshot);
    QStringList values;
    for (; !rows.Eof(); rows.MoveNext()) {
        const db::FieldValue name = rows.Field("Name");
        // Only Null names are skipped; any other value is kept, an empty text included.
        if (!name.IsNull())
            values << name.ToString();
    }
    return values;
}

int ListUnusedEnvelopes(const QString &systemDbPath, const QString &parishDbPath, const QString &start,
                        const QString &finish, ui::DataGauge *gauge)
{
    const db::Workspace workspace = db::DBEngine::Workspaces(0);
    const db::Database parish = workspace.OpenDatabase(parishDbPath, false, true);
    QStringList used;
    db::Recordset envelopes = parish.OpenRecordset(
        QStringLiteral("Select Distinct Envelope from Parishioners where Envelope <> '' Order by Envelope"),
        db::RecordsetType::Snapshot);
    for (; !envelopes.Eof(); envelopes.MoveNext())
        used << envelopes.Field("Envelope").ToString();

    bool startOk = false;
    bool finishOk = false;
    // If either bound fails to parse, the list is empty, yet WriteProfile is still called, with a
    // count of zero.
    const qint64 from = start.trimmed().toLongLong(&startOk);
    const qint64 to = finish.trimmed().toLongLong(&finishOk);
    const std::vector<qint64> unused =
        startOk && finishOk ? UnusedEnvelopeNumbers(used, from, to) : std::vector<qint64>{};

    // One envelope far above the rest leaves close to a million numbers: each row is made as it is written.
    shared::WriteProfile(
        workspace.OpenDatabase(systemDbPath), unused.size(),
        [&unused](size_t i) {
            shared::ProfileRow row;
            // Each unused number fills the first count column as a whole currency value; envelope
            // 42, for example, is written as 42.
            row.count[0] = db::Currency::FromWhole(unused[i]);
            return row;
        },
        gauge);
    // The size is narrowed to int for the caller.
    return int(unused.size());
}

} // namespace vestrel::parish::parreport
