#pragma once

#include "shared/rules/ReportRange.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::sacraments {

// The texts the sacrament and applicant report dialogs build from their choices: the fields a range
// and an order use, the scope and its description, the selection, the notification letterhead and
// the school or teacher lists. Every user or church text enters a formula through the quoting helper.

// "{Table." : the start of every field reference of a dialog.
QString FieldPrefix(const QString &table);
// "+{Table.Field}": an ascending sort entry.
QString SortEntry(const QString &table, const QString &field);

// The field a last-name range and "All Records" use: "Last Name", or "Groom Last Name" for Marriage;
// and how the description names it ("Groom's Last Name").
QString LastNameField(const QString &table);
QString LastNameWords(const QString &table);
// The range field of a last-name order, as the range rules take it.
shared::reportrange::Field LastNameRange(const QString &table);

// The register's sacrament date: "Baptism Date", "Confirmation Date", "First Eucharist Date",
// "Date of Death", "Wedding Date".
QString SacramentDateField(const QString &table);

// "All Records": every row with a last name.
QString AllRecordsCondition(const QString &table);
QString AllRecordsScope();

// What the description label shows: the scope, the range's sentence and a closing ".".
QString SelectionDescription(const QString &scopeText, const QString &rangeText);
// The selection formula: the criterion and the range, each in parentheses, joined by "and".
QString SelectionFormula(const QString &criterionCondition, const QString &rangeCondition);

// The notification letters' letterhead: the church's name (slot 0), its address without telephone
// and fax (slot 1), and the contact line "Fax= ..." with telephone, fax and e-mail (slot 3). Without
// the letterhead, the empty value for the first two and nothing for the third.
struct NotificationLetterhead
{
    QString churchName;
    QString churchAddress;
    QString contact;
};
NotificationLetterhead NotificationLetterheadFormulas(const startup::AppState &state, bool letterhead);

// A school or teacher chosen for the applicant lists: the condition, the scope's words, and the
// heading formula of slot 4 ("School= " or "Teacher= ").
struct ListHeading
{
    QString condition;
    QString scopeText;
    QString formula;
};
enum class HeadingKind { School, Teacher };
ListHeading ListHeadingFor(const QString &table, HeadingKind kind, const QString &name);

// The captions of the report options by table: the sacrament dialog's four (the fourth empty where the
// register has no notifications) and the applicant dialog's five.
QStringList SacReportCaptions(const QString &table);
QStringList ApplicantReportCaptions(const QString &table);

// The Reports menu items of the registers and the applicants: the item's name, the table its dialog
// reports on, and whether that is the applicant dialog.
struct ReportMenuItem
{
    const char *item;
    const char *table;
    bool applicants;
};
const std::vector<ReportMenuItem> &ReportMenuItems();

// True for a table name, without regard to case.
bool IsTable(const QString &table, const char *name);

} // namespace vestrel::sacraments
