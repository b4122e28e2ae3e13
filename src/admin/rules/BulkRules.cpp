/*
 * Runs bulk edits and deletes over a table's rows, picked by a typed criterion or taken as all
 * records. Each run has two phases. When asking, PlanBulkDelete or PlanBulkEdit counts the rows
 * through Counted and reads their companions for the question texts. RunBulkDelete or RunBulkEdit
 * then plans again inside a transaction, goes on only when that plan matches the one asked about,
 * and commits only when the statement touched exactly the counted rows. Every condition adds
 * NotKeptRows, so the rows the program keeps stay out. The text helpers build the questions, the
 * done messages and the refusal shown when the rows changed in the meantime.
 */
#include "admin/rules/BulkRules.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/KeptFields.h"
#include "db/SqlExtensions.h"
#include "parish/rules/FamilyRules.h"
#include "parish/rules/FamilyStore.h"
#include "ui/Formats.h"

#include <algorithm>

namespace vestrel::admin {

namespace {

// Compares a name with a Latin-1 literal, ignoring case.
bool Same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Joins two conditions with And, bracketing each one, so an Or inside either keeps its meaning; an
// empty side gives the other one alone. For example, "Fund = 1" and "ID > 5" give "(Fund = 1) And
// (ID > 5)".
QString Joined(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return QLatin1Char('(') + first + QStringLiteral(") And (") + second + QLatin1Char(')');
}

// An empty condition gives no Where clause at all, so the statement covers the whole table.
QString WhereOf(const QString &condition)
{
    return condition.isEmpty() ? QString() : QStringLiteral(" Where ") + condition;
}

// Counts through a snapshot and reads the single column N by index; an empty condition counts
// every row.
int CountOf(const db::Database &file, const QString &table, const QString &condition)
{
    db::Recordset count = file.OpenRecordset(QStringLiteral("Select Count(*) As N From ") +
                                                 db::QuoteSqlName(table) + WhereOf(condition),
                                             db::RecordsetType::Snapshot);
    return count.Field(0).ToInt();
}

// A count of 1 gives "1 record"; any other count, 0 included, gives "N records" in FormatCount's
// form.
QString Records(int count)
{
    return ui::FormatCount(count) + (count == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

// The parameter type that binds a value as its field holds it.
QString ParameterWord(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Boolean:
        return QStringLiteral("BIT");
    case db::FieldType::Byte:
        return QStringLiteral("BYTE");
    case db::FieldType::Integer:
    case db::FieldType::Long:
        return QStringLiteral("LONG");
    case db::FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case db::FieldType::Single:
        return QStringLiteral("SINGLE");
    case db::FieldType::Double:
        return QStringLiteral("DOUBLE");
    case db::FieldType::Date:
        return QStringLiteral("DATETIME");
    case db::FieldType::Memo:
        return QStringLiteral("MEMO");
    case db::FieldType::Text:
        // Text ends the switch, and so does any type not listed; both bind as STRING.
        break;
    }
    return QStringLiteral("STRING");
}

// How the question names the new value.
QString ValueWords(const BulkRequest &request)
{
    const QVariant &value = request.value;
    // An invalid or Null value reads as "nothing". For text, an empty string reads as "the empty
    // text", only spaces read as "blanks", and anything else reads as its trimmed text, so "  Paid
    // " shows as "Paid".
    if (!value.isValid() || value.isNull())
        return QStringLiteral("nothing");
    switch (request.type) {
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Date:
        return ui::FormatDate(value.toDate());
    case db::FieldType::Currency:
        return value.value<db::Currency>().ToText(2);
    default:
        break;
    }
    const QString text = value.toString();
    return text.isEmpty()             ? QStringLiteral("the empty text")
           : text.trimmed().isEmpty() ? QStringLiteral("blanks")
                                      : text.trimmed();
}

} // namespace

// Only a user-defined query with a blank criterion is refused; All Records never is.
std::optional<QString> NoQueryRefusal(const BulkRequest &request)
{
    if (!request.allRecords && request.criterion.trimmed().isEmpty())
        return QStringLiteral("No query is defined. Choose User-Defined Query again, or All Records.");
    return std::nullopt;
}

// With All Records the criterion is ignored, and only NotKeptRows remains; when that is empty too,
// the condition is empty and covers the whole table.
QString BulkCondition(const BulkRequest &request)
{
    return Joined(request.allRecords ? QString() : request.criterion, NotKeptRows(request.table));
}

// Lists the table's fields that ProtectedField leaves open to bulk change, sorted ignoring case.
QStringList BulkFields(const db::Database &file, const QString &table)
{
    QStringList fields;
    const db::Collection<db::Field> defs = file.TableDefs().Item(table).Fields();
    for (int k = 0; k < defs.Count(); ++k)
        if (!ProtectedField(file, table, defs[k].Name()))
            fields << defs[k].Name();
    std::sort(fields.begin(), fields.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return fields;
}

// Reads the text as ReadCellValue does for the browser, but with false where the browser passes
// true.
CellValue BulkValue(const QString &table, const db::Field &field, const QString &text)
{
    return ReadCellValue(table, field, text, false);
}

// Gives the text to put back, a message and its caption. Envelope text of at most six characters
// after trimming is padded on the left to six characters, counted on the untrimmed text, so "42"
// becomes four spaces then "42". A Yes/No value must be True or False in any case, and blanks
// around it are allowed. A date that does not parse is replaced by today's date, together with the
// error.
LeaveResult LeaveValueBox(const QString &field, db::FieldType type, const QString &text, const QDate &today)
{
    if (field == QLatin1String("Envelope") && text.trimmed().size() <= 6)
        return {QString(6 - std::min<qsizetype>(6, text.size()), QLatin1Char(' ')) + text, {}, {}};
    if (type == db::FieldType::Boolean) {
        const QString word = text.trimmed().toUpper();
        if (word != QLatin1String("TRUE") && word != QLatin1String("FALSE"))
            return {text, QStringLiteral("You can only use True or False."), QStringLiteral("Entry error")};
    }
    if (type == db::FieldType::Date && !ui::ParseDate(text.trimmed()))
        return {ui::FormatDate(today), QStringLiteral("Enter a valid date."), QStringLiteral("Date error")};
    return {text, {}, {}};
}

namespace {

// The rows the statement covers, whether the criterion held kept rows, and what their companions need.
BulkPlan Counted(const db::Database &file, const BulkRequest &request)
{
    BulkPlan plan;
    const QString condition = BulkCondition(request);
    plan.count = CountOf(file, request.table, condition);
    const QString kept = KeptRows(request.table);
    // keptHeld counts the criterion with KeptRows in place of NotKeptRows: a count above zero
    // means the criterion also matched kept rows that the condition leaves out.
    if (!kept.isEmpty())
        plan.keptHeld = CountOf(file, request.table,
                                Joined(request.allRecords ? QString() : request.criterion, kept)) > 0;
    // Companion rows are read only when at least one row matches.
    if (plan.count > 0)
        plan.rows = ReadCompanionRows(file, request.table, condition);
    return plan;
}

// Whether the rows found inside the write are those the question was asked about, with the same taken
// beside them.
bool SameAsAsked(const BulkPlan &asked, const BulkPlan &found)
{
    return found.count == asked.count && found.keptHeld == asked.keptHeld &&
           !found.asked.ChangedSince(asked.asked);
}

} // namespace

// The matched rows and their memberships are recorded in asked, and takes holds what goes with
// them, which the question and the done text report.
BulkPlan PlanBulkDelete(const CompanionFiles &files, const db::Database &file, const BulkRequest &request)
{
    BulkPlan plan = Counted(file, request);
    if (plan.count > 0) {
        plan.asked.Take(datastore::RowsWhere(file, request.table, BulkCondition(request)));
        TakeMemberships(files, file, request.table, plan.rows, plan.asked);
        plan.takes = plan.asked.Taken();
    }
    return plan;
}

BulkPlan PlanBulkEdit(const db::Database &file, const BulkRequest &request)
{
    BulkPlan plan = Counted(file, request);
    if (plan.count > 0) {
        datastore::RowSource rows = datastore::RowsWhere(file, request.table, BulkCondition(request));
        // A kept field typed over (a pledge's Paid) goes over what it was asked about only, like a window's
        // save of it; one counted from other rows is its store's to set and never told apart.
        if (!db::IsDerivedField(request.table, request.field))
            rows.alsoCompared << request.field;
        // An edit takes no rows with it, so the plan only compares the rows themselves, including
        // the edited field unless the store counts it from other rows; takes stays empty.
        plan.asked.Take(rows, datastore::AskedRows::Follow::RowsOnly);
    }
    // Each after image is its before image with the edited field set to the new value, names
    // matched ignoring case; with no match, rows is empty and the loop does nothing.
    for (ChangedRow &row : plan.rows) {
        row.after = row.before;
        for (auto it = row.after.begin(); it != row.after.end(); ++it)
            if (it.key().compare(request.field, Qt::CaseInsensitive) == 0)
                it.value() = request.value;
    }
    return plan;
}

std::optional<QString> EnvelopeRefusal(const db::Database &file, const BulkRequest &request,
                                       const BulkPlan &plan)
{
    // Only an edit that sets Parishioners' Envelope to a non-blank value on at least one row is
    // checked.
    if (!Same(request.table, "Parishioners") || !Same(request.field, "Envelope") || plan.count == 0 ||
        request.value.toString().trimmed().isEmpty())
        return std::nullopt;
    const QString envelope = request.value.toString();
    // An envelope goes to one family, so three matched rows give "Envelope 42 can go to one family
    // only, not to 3."
    if (plan.count > 1)
        return QStringLiteral("Envelope %1 can go to one family only, not to %2.")
            .arg(envelope.trimmed(), ui::FormatCount(plan.count));
    // With exactly one row, the check passes that row's ID, so the family's own present envelope
    // does not count against it.
    const int family = plan.rows.front().before.value(QStringLiteral("ID")).toInt();
    if (parish::EnvelopeTaken(file, envelope, family))
        return parish::EnvelopeInUseText(envelope);
    return std::nullopt;
}

QString NoneMatchText(const QString &table)
{
    return QStringLiteral("No records of ") + table + QStringLiteral(" match.");
}

QString DeleteQuestion(const BulkRequest &request, const BulkPlan &plan)
{
    QString text =
        QStringLiteral("Delete %1 of %2 in %3?").arg(Records(plan.count), request.table, request.fileItem);
    if (!plan.takes.empty())
        text += QStringLiteral(" It also deletes ") + CountsText(plan.takes) + QLatin1Char('.');
    if (plan.keptHeld)
        text += QLatin1Char(' ') + KeptRowsNote(request.table);
    return text;
}

QString EditQuestion(const BulkRequest &request, const BulkPlan &plan)
{
    QString text =
        QStringLiteral("Set %1 to %2 in %3 of %4 in %5?")
            .arg(request.field, ValueWords(request), Records(plan.count), request.table, request.fileItem);
    if (plan.keptHeld)
        text += QLatin1Char(' ') + KeptRowsNote(request.table);
    return text;
}

QString EveryRecordQuestion(const QString &table, int count)
{
    return QStringLiteral("That is every record of %1: %2. Go ahead?").arg(table, ui::FormatCount(count));
}

QString DeleteDoneText(const BulkRequest &request, const BulkPlan &plan, int deleted)
{
    // The takes come from the plan asked about, which the run has just found to be unchanged.
    QString text = QStringLiteral("%1 deleted from %2").arg(Records(deleted), request.table);
    if (!plan.takes.empty())
        text += QStringLiteral(", with ") + CountsText(plan.takes);
    return text + QLatin1Char('.');
}

QString EditDoneText(const BulkRequest &request, int changed)
{
    return QStringLiteral("%1 of %2 changed.").arg(Records(changed), request.table);
}

QString RowsChangedText(const BulkRequest &request, const BulkPlan &asked, bool deleting)
{
    // The "and what goes with them" part and the word "deleted" are used only for a delete; the
    // count named is the asked plan's.
    return QStringLiteral("The records of %1 changed after you were asked, on another computer or in another "
                          "program: they%2 are no longer the %3 the question named. Nothing was %4. Choose "
                          "Accept to be asked again about them as they are now.")
        .arg(request.table, deleting ? QStringLiteral(" and what goes with them") : QString(),
             Records(asked.count), deleting ? QStringLiteral("deleted") : QStringLiteral("changed"));
}

BulkOutcome RunBulkDelete(const CompanionFiles &files, const db::Database &file, const BulkRequest &request,
                          const BulkPlan &asked)
{
    // The workspace's transaction holds each file's write lock from its first read on, so the rows read
    // here are the rows the statement deletes.
    db::Transaction transaction;
    const BulkPlan found = PlanBulkDelete(files, file, request);
    // A different count, kept-row match or set of taken rows returns the changed-rows text before
    // anything is deleted, and the transaction is never committed.
    if (!SameAsAsked(asked, found))
        return {0, RowsChangedText(request, asked, true)};
    int deleted = 0;
    // ApplyCompanions gets the rows as read under the lock and runs the Delete as its write.
    ApplyCompanions(files, file, request.table, ChangeKind::Delete, found.rows, [&] {
        file.Execute(QStringLiteral("Delete * From ") + db::QuoteSqlName(request.table) +
                         WhereOf(BulkCondition(request)),
                     db::FailOnError);
        deleted = file.RecordsAffected();
    });
    // A delete count that differs from the plan also counts as a change, and nothing is committed.
    if (deleted != found.count)
        return {0, RowsChangedText(request, asked, true)};
    transaction.Commit();
    return {deleted, std::nullopt};
}

BulkOutcome RunBulkEdit(const CompanionFiles &files, const db::Database &file, const BulkRequest &request,
                        const BulkPlan &asked)
{
    db::Transaction transaction;
    const BulkPlan found = PlanBulkEdit(file, request);
    if (!SameAsAsked(asked, found))
        return {0, RowsChangedText(request, asked, false)};
    // An envelope is free only as this write finds it.
    if (std::optional<QString> refusal = EnvelopeRefusal(file, request, found))
        return {0, std::move(refusal)};
    // The value is bound as a typed parameter, not spliced into the SQL: a Currency field gives
    // "PARAMETERS pValue CURRENCY; Update <table> Set <field> = pValue" followed by the Where
    // clause.
    db::QueryDef update =
        file.CreateQueryDef({}, QStringLiteral("PARAMETERS pValue %1; Update %2 Set %3 = pValue")
                                        .arg(ParameterWord(request.type), db::QuoteSqlName(request.table),
                                             db::QuoteSqlName(request.field)) +
                                    WhereOf(BulkCondition(request)));
    update.Parameters(QStringLiteral("pValue")) = request.value;
    int changed = 0;
    ApplyCompanions(files, file, request.table, ChangeKind::Update, found.rows, [&] {
        update.Execute(db::FailOnError);
        changed = file.RecordsAffected();
    });
    // Rows touched beyond or short of the count found mean the table changed, so nothing is
    // committed and the changed-rows text comes back.
    if (changed != found.count)
        return {0, RowsChangedText(request, asked, false)};
    transaction.Commit();
    return {changed, std::nullopt};
}

} // namespace vestrel::admin
