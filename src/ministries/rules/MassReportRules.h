#pragma once

#include "db/Database.h"
#include "shared/rules/ProfileTable.h"
#include "shared/rules/ReportRange.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What the mass and stipend report dialog writes into its report control for each choice: the report list
// of each family, the templates, data files, sort fields and range fields, the title and intention
// formulas, and the personal schedule's rows. Plain functions, so every text is checked without the dialog.
namespace vestrel::ministries::massreport {

// The dialog serves the mass schedule's reports or the stipends' ("Stipend" given to the dialog).
enum class Family { Mass, Stipend };
Family FamilyOf(const QString &cTable);

inline constexpr int kPersonalSchedule = 7;
inline constexpr int kListOfStipends = 10;
inline constexpr int kMassesByIntention = 11;

struct Choice
{
    QString text;
    int reportNumber = -1;
};
// The report list of a family, in list order.
std::vector<Choice> Choices(Family family);

// "Mass7": the template of a report number.
QString TemplateName(int reportNumber);
// Only the personal schedule reads the system database's Profile table; every other report Applican.mdb.
bool ReadsProfile(int reportNumber);
// The two sort entries: by date, then by the parsed time, so 09:30 AM comes before 05:00 PM on one day.
std::array<QString, 2> SortFields(int reportNumber);
// The date field the From/To range applies to, as the range rules take it.
shared::reportrange::Field RangeField(int reportNumber);

// The formulas the two name and intention choices set, in double quotes ("Title= "John Doe Schedule"").
QString ScheduleTitle(const QString &name);
QString IntentionTitle(const QString &intention);
// The intention list's selection of the masses said for one stipend.
QString IntentionCondition(int stipendId);

// Every formula name the dialog sets; each of its templates declares them all.
const QStringList &FormulaNames();

// The role fields of a mass that the personal schedule looks at, in order, with the role code each gives.
struct RoleField
{
    QString field;
    int code = 0;
};
const std::vector<RoleField> &RoleFields();

// One mass as the schedule reads it: its date, its time text and its role fields by RoleFields' order.
struct MassRow
{
    QVariant date;
    QVariant time;
    std::vector<QVariant> roles;
};
// The personal schedule of a name: one row per role the name holds at a mass, in the masses' order; a
// person in two roles at one mass gives two rows. Null fields never match.
std::vector<shared::ProfileRow> ScheduleRows(const std::vector<MassRow> &masses, const QString &name);
// Reads every mass of Applican.mdb's `Mass` table in table order.
std::vector<MassRow> ReadMasses(const db::Database &applicant);

// The names of the personal schedule's list: the priests of Lookup.mdb, then the distinct members of
// ministries 1 to 4 through `MassLookup` of Ministry.mdb (remade when missing), each in the order read,
// without sorting and without dropping a name that stands in both.
QStringList PriestNames(const db::Database &lookup);
QStringList MinisterNames(const db::Database &ministry);

// The intentions of the stipends, each with its stipend's ID; stipends without an intention are left out.
struct Intention
{
    QString text;
    int stipendId = 0;
};
std::vector<Intention> ReadIntentions(const db::Database &applicant);

} // namespace vestrel::ministries::massreport
