#pragma once

#include "admin/rules/Companions.h"
#include "admin/rules/TableRules.h"
#include "datastore/AskedRows.h"
#include "db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// The rules of bulk delete and bulk edit: what the statement covers, what it is counted and asked as, how
// the new value is read, and the run itself in one transaction. None of them touches a widget.
namespace vestrel::admin {

inline constexpr const char *kMassDeleteTitle = "Mass Deletion";
inline constexpr const char *kMassEditTitle = "Edit Field Content";

// What the user chose.
struct BulkRequest
{
    QString fileItem; // as listed ("Parishio.mdb")
    QString table;
    bool allRecords = false; // "All Records"; else the criterion held
    QString criterion;       // the builder's condition, as it answered; empty when none is held
    // Bulk edit: the field, the value to bind and how the question shows it.
    QString field;
    QVariant value;
    db::FieldType type = db::FieldType::Text;
};

// "User-Defined Query" with no criterion held is refused, never taken for every row.
std::optional<QString> NoQueryRefusal(const BulkRequest &request);
// The statement's condition: the criterion, and the rows the program needs left out; empty for every row.
QString BulkCondition(const BulkRequest &request);

// The fields bulk edit offers: the table's, less the protected ones, in alphabetical order.
QStringList BulkFields(const db::Database &file, const QString &table);
// The new value, read at Accept however it was reached: an empty box is the empty text where the field
// allows it, else refused; an envelope longer than six is refused.
CellValue BulkValue(const QString &table, const db::Field &field, const QString &text);

// What the value box does when it is left with text in it: the text it then shows, or a refusal (its text
// and title) after which the box keeps the focus.
struct LeaveResult
{
    QString text;
    QString message;
    QString title;
    bool Refused() const { return !message.isEmpty(); }
};
LeaveResult LeaveValueBox(const QString &field, db::FieldType type, const QString &text, const QDate &today);

// Counted before anything runs, with the statement's own condition; counted again inside the run's write,
// where it must come out the same.
struct BulkPlan
{
    int count = 0;
    bool keptHeld = false;        // the selection held rows the program needs
    TableCounts takes;            // a deletion's cascades and memberships
    std::vector<ChangedRow> rows; // what the companions need
    datastore::AskedRows asked;   // the selected rows and what a deletion takes, each row as found
};
BulkPlan PlanBulkDelete(const CompanionFiles &files, const db::Database &file, const BulkRequest &request);
BulkPlan PlanBulkEdit(const db::Database &file, const BulkRequest &request);
// A family's envelope is its own: set on more than one family, or to another family's, it is refused.
std::optional<QString> EnvelopeRefusal(const db::Database &file, const BulkRequest &request,
                                       const BulkPlan &plan);

QString NoneMatchText(const QString &table);
QString DeleteQuestion(const BulkRequest &request, const BulkPlan &plan);
QString EditQuestion(const BulkRequest &request, const BulkPlan &plan);
// "All Records" is asked again.
QString EveryRecordQuestion(const QString &table, int count);
QString DeleteDoneText(const BulkRequest &request, const BulkPlan &plan, int deleted);
QString EditDoneText(const BulkRequest &request, int changed);
inline constexpr const char *kNothingChangedText = "Nothing was changed.";

// Said when the rows, or what a deletion takes with them, are no longer what the question named.
QString RowsChangedText(const BulkRequest &request, const BulkPlan &asked, bool deleting);

// What a run did: the rows deleted or changed, or why it changed nothing.
struct BulkOutcome
{
    int rows = 0;
    std::optional<QString> refusal;
};

// Runs the statement and its companions in one transaction, all or nothing (db::EngineError, nothing
// changed). Inside the write it reads the rows the condition selects again; where they or what goes with
// them are not what `asked` found (another computer or program changed them after the question), or the
// envelope is no longer free, it changes nothing and says why. Otherwise it deletes or changes exactly
// those rows, and their companions follow them as they were read there.
BulkOutcome RunBulkDelete(const CompanionFiles &files, const db::Database &file, const BulkRequest &request,
                          const BulkPlan &asked);
BulkOutcome RunBulkEdit(const CompanionFiles &files, const db::Database &file, const BulkRequest &request,
                        const BulkPlan &asked);

} // namespace vestrel::admin
