/*
 * Holds the table browser's checks and writes against a db::Database, with no window involved. A
 * typed cell goes through CheckBrowsedCell, which handles Yes/No boxes, password hashes,
 * ReadCellValue's reading and the envelope check. WriteBrowsedRow then writes the cells in a
 * transaction, through WriteUserRow for Users or through ApplyCompanions for any other table.
 * Deleting takes two calls: PlanBrowsedDelete builds a refusal, or a question together with what
 * the row takes, and DeleteBrowsedRow later deletes only while those taken rows are as they were
 * when asked. BrowsedRowText names a row for those questions.
 */
#include "admin/rules/BrowseRules.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "parish/rules/FamilyRules.h"
#include "parish/rules/FamilyStore.h"
#include "shared/rules/PasswordHash.h"
#include "ui/Formats.h"

#include <exception>

namespace vestrel::admin {

namespace {

// Compares a name with a Latin-1 literal, ignoring case.
bool Is(const QString &name, const char *what)
{
    return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// How a grid cell shows a stored value, as the grid shows a field read from the file.
QString Shown(db::FieldType type, const QVariant &value)
{
    // A Null value gives an empty cell, whatever the field's type; currency always shows two
    // decimals.
    if (db::IsNull(value))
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

// A null field becomes an invalid QVariant, so the before images hold Null in the same form
// whatever the field's type.
QVariant FieldOf(const db::Recordset &rows, const QString &name)
{
    const db::FieldValue value = rows.Field(name);
    return value.IsNull() ? QVariant() : value.Value();
}

// The fields that tell a row from the table's others, and those that name it, where ID alone does not, or
// the table has no first and last name.
struct RowNaming
{
    const char *table;
    std::vector<const char *> key;
    std::vector<const char *> name;
};

// Looked up by table name, ignoring case. The key fields appear in the text in the order listed
// here, each as "Field value".
const RowNaming kRowNamings[] = {
    {"Children", {"FamilyID", "ID"}, {"First Name", "Last Name"}},
    {"Members", {"FamilyID", "ID", "MinistryID"}, {"First Name", "Last Name"}},
    {"Donations", {"ID", "Donation Date", "Fund", "Amount"}, {}},
    {"Pledges", {"Parishioner ID", "Fund"}, {}},
    {"Funds", {"Code"}, {"Name"}},
    {"Mass", {"ID", "Mass Date", "Mass Time"}, {}},
    {"Stipend", {"ID"}, {"Intention"}},
    {"Statistics", {"ID", "Year"}, {"Item"}},
    {"Profile", {"ID"}, {"Group"}},
    {"Users", {"Name"}, {}},
};

// Gives the row's before image over the fields CompanionFields names for the table, read from the
// current row. The after image is left for the caller to fill in.
ChangedRow BeforeOf(const db::Recordset &rows, const QString &table)
{
    ChangedRow change;
    for (const QString &name : CompanionFields(table))
        change.before.insert(name, FieldOf(rows, name));
    return change;
}

} // namespace

// Builds "Table: Key value, Key value (Name parts)". For example, a Funds row with Code BLD and
// Name Building gives "Funds: Code BLD (Building)". Fields that are missing, Null or blank are
// dropped, so a row with none of its fields left gives only "Funds:".
QString BrowsedRowText(const QString &table, const db::Recordset &rows)
{
    const db::Collection<db::FieldValue> fields = rows.Fields();
    const auto has = [&fields](const char *name) { return fields.Contains(QLatin1String(name)); };
    std::vector<const char *> key;
    std::vector<const char *> name;
    const RowNaming *naming = nullptr;
    // The loop does not stop at a match; the table names differ, so at most one entry is found.
    for (const RowNaming &row : kRowNamings)
        if (Is(table, row.table))
            naming = &row;
    if (naming) {
        key = naming->key;
        name = naming->name;
    } else {
        // A register, a family, a ministry: its ID and its name; a pick list: its one name.
        if (has("ID"))
            key = {"ID"};
        // A table with Name but no ID uses Name as its key, so a row shows as "Table: Name x" and
        // not in brackets.
        if (has("First Name") && has("Last Name"))
            name = {"First Name", "Last Name"};
        else if (has("Name") && !key.empty())
            name = {"Name"};
        else if (has("Name"))
            key = {"Name"};
    }
    // Values are shown as the grid shows them, then trimmed; a field the recordset lacks gives
    // empty text and is left out.
    const auto shown = [&](const char *field) {
        if (!has(field))
            return QString();
        const db::FieldValue value = rows.Field(QLatin1String(field));
        return value.IsNull() ? QString() : Shown(value.Type(), value.Value()).trimmed();
    };
    QStringList keyParts;
    for (const char *field : key)
        if (const QString value = shown(field); !value.isEmpty())
            keyParts << QLatin1String(field) + QLatin1Char(' ') + value;
    QStringList nameParts;
    for (const char *field : name)
        if (const QString value = shown(field); !value.isEmpty())
            nameParts << value;
    QString text = table + QLatin1Char(':');
    if (!keyParts.isEmpty())
        text += QLatin1Char(' ') + keyParts.join(QStringLiteral(", "));
    if (!nameParts.isEmpty())
        text += QStringLiteral(" (") + nameParts.join(QLatin1Char(' ')) + QLatin1Char(')');
    return text;
}

bool IsPasswordField(const QString &table, const QString &field)
{
    return Is(table, "Users") && Is(field, "Password");
}

// The result is stored, shown and refusal, in that order. A Yes/No box stores a bool and shows "1"
// for true and nothing for false. An empty password gives an empty cell: Null is stored and
// nothing is shown. Any other password stores its hash and shows eight asterisks, and a hashing
// exception becomes the refusal. Every other field is read by ReadCellValue with true, where
// BulkValue passes false.
BrowsedCell CheckBrowsedCell(const db::Database &file, const QString &table, const db::Field &field,
                             const QVariant &typed, const std::function<QVariant(const QString &)> &row)
{
    if (field.Type() == db::FieldType::Boolean)
        return {typed.toBool(), typed.toBool() ? QStringLiteral("1") : QString(), {}};
    const QString text = typed.toString();
    if (IsPasswordField(table, field.Name())) {
        if (text.isEmpty())
            return {};
        try {
            return {shared::HashPassword(text), QStringLiteral("********"), {}};
        } catch (const std::exception &error) {
            return {{}, {}, QString::fromUtf8(error.what())};
        }
    }
    const CellValue value = ReadCellValue(table, field, text, true);
    if (value.Refused())
        return {{}, {}, value.refusal};
    // The row's own ID goes to EnvelopeTaken, so the family's present envelope does not count
    // against it; an engine error while asking becomes the refusal.
    if (Is(table, "Parishioners") && Is(field.Name(), "Envelope")) {
        try {
            if (parish::EnvelopeTaken(file, value.value.toString(), row(QStringLiteral("ID")).toInt()))
                return {{}, {}, parish::EnvelopeInUseText(value.value.toString())};
        } catch (const db::EngineError &error) {
            return {{}, {}, error.Description()};
        }
    }
    return {value.value, Shown(field.Type(), value.value), {}};
}

std::optional<QString> WriteBrowsedRow(const CompanionFiles &files, const db::Database &file,
                                       const QString &table, db::Recordset &rows, const QByteArray &bookmark,
                                       const std::map<QString, QVariant> &cells)
{
    try {
        db::Transaction transaction;
        // The bookmarked row is made current only once inside the transaction, so the envelope
        // check and the edit below both work on that row.
        rows.SetBookmark(bookmark);
        // The envelope is asked again inside the write: another computer may have given it meanwhile.
        if (Is(table, "Parishioners"))
            for (const auto &[name, value] : cells)
                if (Is(name, "Envelope") &&
                    parish::EnvelopeTaken(file, value.toString(), rows.Field(QStringLiteral("ID")).ToInt()))
                    return parish::EnvelopeInUseText(value.toString());
        if (IsUsersTable(table)) {
            if (std::optional<QString> refusal = WriteUserRow(file, rows, cells))
                return refusal;
        } else {
            // The after image starts as a copy of before, with each typed cell put over its field,
            // names matched ignoring case. Cells for fields that CompanionFields does not name
            // leave after unchanged but are still written by the edit.
            ChangedRow change = BeforeOf(rows, table);
            change.after = change.before;
            for (const auto &[name, value] : cells)
                for (auto it = change.after.begin(); it != change.after.end(); ++it)
                    if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                        it.value() = value;
            // ApplyCompanions gets the before and after pair and runs the recordset edit as its
            // write, so the change and what follows it share the transaction.
            ApplyCompanions(files, file, table, ChangeKind::Update, {change}, [&] {
                rows.Edit();
                for (const auto &[name, value] : cells)
                    rows.Field(name) = value;
                rows.Update();
            });
        }
        transaction.Commit();
    } catch (...) {
        // Any exception cancels an edit left pending on the recordset and is thrown again without
        // a commit; the envelope refusal above also returns without one.
        if (rows.IsOpen() && rows.EditMode() != db::EditMode::None)
            rows.CancelUpdate();
        throw;
    }
    return std::nullopt;
}

BrowsedDeletion PlanBrowsedDelete(const CompanionFiles &files, const db::Database &file, const QString &table,
                                  const db::Recordset &rows)
{
    BrowsedDeletion plan;
    // Weekly rows are refused outright; the refusal is ProtectedField's text for Total, which is
    // taken to be set for that table.
    if (Is(table, "Weekly")) {
        plan.refusal = *ProtectedField(file, table, QStringLiteral("Total"));
        return plan;
    }
    const auto field = [&rows](const QString &name) { return FieldOf(rows, name); };
    if (const std::optional<QString> kept = KeptRowRefusal(table, field)) {
        plan.refusal = *kept;
        return plan;
    }
    if (IsUsersTable(table)) {
        if (const std::optional<QString> kept = UserDeleteRefusal(file, rows)) {
            plan.refusal = *kept;
            return plan;
        }
    }
    // The before image is kept in the plan, so DeleteBrowsedRow gives ApplyCompanions the row as
    // it was when the question was asked.
    plan.rows = {BeforeOf(rows, table)};
    // The cascades and memberships found now are recorded in asked; their counts make the
    // question's "It also deletes" tail.
    plan.asked.TakeCascadesOf(file, table, field);
    TakeMemberships(files, file, table, plan.rows, plan.asked);
    const TableCounts takes = plan.asked.Taken();
    plan.question = QStringLiteral("Delete selected record?\n\n") + BrowsedRowText(table, rows);
    if (!takes.empty())
        plan.question += QStringLiteral("\n\nIt also deletes ") + CountsText(takes) + QLatin1Char('.');
    return plan;
}

std::optional<QString> DeleteBrowsedRow(const CompanionFiles &files, const db::Database &file,
                                        const QString &table, const BrowsedDeletion &plan,
                                        const std::function<void()> &deleteRow)
{
    // DeleteAsAsked checks plan.asked against the file as it is now and runs the delete only when
    // nothing has changed; otherwise its words come back.
    return datastore::DeleteAsAsked(
        plan.asked, [&] { ApplyCompanions(files, file, table, ChangeKind::Delete, plan.rows, deleteRow); });
}

} // namespace vestrel::admin
