/*
 * Builds the texts and data that the mass and stipend report dialog writes into its report
 * control: the family and its report list, the template, sort and range fields for each report
 * number, quoted title formulas, and the personal schedule's rows. The personal schedule runs in
 * two steps. ReadMasses reads each Mass row's date, time and the RoleFields columns, then
 * ScheduleRows matches those columns by position against one name. RoleFields is therefore the
 * order both steps depend on. PriestNames and MinisterNames fill the name list, and ReadIntentions
 * feeds the intention list, whose stipend ID IntentionCondition turns into a selection.
 */
#include "ministries/rules/MassReportRules.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/Recordset.h"
#include "db/TextCollation.h"
#include "report/formula/FormulaText.h"

namespace vestrel::ministries::massreport {

namespace {

const QChar kQuote = QLatin1Char('"');

QString Text(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

Family FamilyOf(const QString &cTable)
{
    // The comparison is exact and case-sensitive, so any other table name, an empty one included,
    // gives the Mass family.
    return cTable == QLatin1String("Stipend") ? Family::Stipend : Family::Mass;
}

std::vector<Choice> Choices(Family family)
{
    if (family == Family::Stipend)
        return {{Text("List of Stipends"), kListOfStipends},
                {Text("Masses By Intention"), kMassesByIntention}};
    // A mass report's number is its position in this list, 0 to 9, so "Personal Schedule" at index
    // 7 is kPersonalSchedule. The stipend reports go on at 10 and 11. Reordering the list
    // renumbers the reports and their templates.
    const char *const texts[] = {"Complete Schedule",
                                 "Celebrant/Preacher",
                                 "Eucharistic Ministers",
                                 "Euch. Min/Lectors",
                                 "Feast Day/Intention",
                                 "Lectors",
                                 "Organist/Choir",
                                 "Personal Schedule",
                                 "Servers",
                                 "Ushers"};
    std::vector<Choice> choices;
    // The bound 10 matches the ten texts above. A text added without raising it is never offered.
    for (int i = 0; i < 10; ++i)
        choices.push_back({Text(texts[i]), i});
    return choices;
}

QString TemplateName(int reportNumber)
{
    // Stipend reports use the same prefix, so report 11 gives "Mass11".
    return QStringLiteral("Mass") + QString::number(reportNumber);
}

bool ReadsProfile(int reportNumber)
{
    return reportNumber == kPersonalSchedule;
}

std::array<QString, 2> SortFields(int reportNumber)
{
    // The personal schedule sorts the Profile rows that ScheduleRows builds, not Mass. The stipend
    // list has a single sort key, and its second entry is left empty.
    if (reportNumber == kPersonalSchedule)
        return {QStringLiteral("+{Profile.Date}"), QStringLiteral("+TimeValue({Profile.From})")};
    if (reportNumber == kListOfStipends)
        return {QStringLiteral("+{Stipend.Payment Date}"), QString()};
    return {QStringLiteral("+{Mass.Mass Date}"), QStringLiteral("+TimeValue({Mass.Mass Time})")};
}

shared::reportrange::Field RangeField(int reportNumber)
{
    using shared::reportrange::Kind;
    // Each field is given as its table prefix with the opening brace, then the field name. Only
    // the personal schedule sets the fourth part, "Mass Date", because its Profile dates come from
    // the masses' dates.
    if (reportNumber == kListOfStipends)
        return {QStringLiteral("{Stipend."), QStringLiteral("Payment Date"), Kind::Date, {}};
    if (reportNumber == kPersonalSchedule)
        return {QStringLiteral("{Profile."), QStringLiteral("Date"), Kind::Date, QStringLiteral("Mass Date")};
    return {QStringLiteral("{Mass."), QStringLiteral("Mass Date"), Kind::Date, {}};
}

QString ScheduleTitle(const QString &name)
{
    // The name is joined to " Schedule" before quoting, so the suffix falls inside the quotes.
    return QStringLiteral("Title= ") + report::QuoteFormulaText(name + QStringLiteral(" Schedule"), kQuote);
}

QString IntentionTitle(const QString &intention)
{
    return QStringLiteral("Title= ") +
           report::QuoteFormulaText(QStringLiteral("Masses for ") + intention, kQuote);
}

QString IntentionCondition(int stipendId)
{
    // The ID is written as a bare number: stipend 42 gives "{Mass.Stipend ID} = 42".
    return QStringLiteral("{Mass.Stipend ID} = ") + QString::number(stipendId);
}

const QStringList &FormulaNames()
{
    static const QStringList names{QStringLiteral("ChurchName"), QStringLiteral("ChurchAddress"),
                                   QStringLiteral("Printing Date"), QStringLiteral("Title")};
    return names;
}

const std::vector<RoleField> &RoleFields()
{
    // The list is built once, on the first call. Celebrant gives code 1, Preacher 2 and both
    // lectors 3, then Server1 to Server6 give 4, Minister1 to Minister6 give 5 and Usher1 to
    // Usher6 give 6. That makes 22 fields in all.
    static const std::vector<RoleField> fields = [] {
        std::vector<RoleField> list{
            {Text("Celebrant"), 1}, {Text("Preacher"), 2}, {Text("Lector1"), 3}, {Text("Lector2"), 3}};
        const std::pair<const char *, int> groups[] = {{"Server", 4}, {"Minister", 5}, {"Usher", 6}};
        for (const auto &[role, code] : groups)
            for (int i = 1; i <= 6; ++i)
                list.push_back({Text(role) + QString::number(i), code});
        return list;
    }();
    return fields;
}

std::vector<shared::ProfileRow> ScheduleRows(const std::vector<MassRow> &masses, const QString &name)
{
    std::vector<shared::ProfileRow> rows;
    const std::vector<RoleField> &roles = RoleFields();
    for (const MassRow &mass : masses) {
        // The loop is bounded by both sizes, so a MassRow holding fewer role values than
        // RoleFields is read only as far as it goes. Role i's code always comes from the same
        // index.
        for (size_t i = 0; i < roles.size() && i < mass.roles.size(); ++i) {
            const QVariant &value = mass.roles[i];
            // A Null value never matches. Text is compared through db::TextEquals from the
            // collation header, not with ==.
            if (db::IsNull(value) || !db::TextEquals(value.toString(), name))
                continue;
            shared::ProfileRow row;
            // The id holds the role code, not a record ID. A name entered as both Lector1 and
            // Lector2 at one mass gives two rows, each with id 3.
            row.id = roles[i].code;
            // A Null date or time only leaves that part of the row at its default; the row is
            // still added.
            if (!db::IsNull(mass.date))
                row.date = mass.date.toDate();
            if (!db::IsNull(mass.time))
                row.from = mass.time.toString();
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<MassRow> ReadMasses(const db::Database &applicant)
{
    std::vector<MassRow> masses;
    for (db::Recordset rows = applicant.OpenRecordset(QStringLiteral("Mass"), db::RecordsetType::Snapshot);
         !rows.Eof(); rows.MoveNext()) {
        // Role values are read in RoleFields' order, the same order that ScheduleRows indexes them
        // by.
        MassRow mass{rows.Field("Mass Date").Value(), rows.Field("Mass Time").Value(), {}};
        for (const RoleField &role : RoleFields())
            mass.roles.push_back(rows.Field(role.field).Value());
        masses.push_back(std::move(mass));
    }
    return masses;
}

namespace {

// Rows whose Name is Null are skipped. Duplicates are kept, in the order read.
QStringList Names(db::Recordset rows)
{
    QStringList names;
    for (; !rows.Eof(); rows.MoveNext())
        if (const QVariant name = rows.Field("Name").Value(); !db::IsNull(name))
            names << name.toString();
    return names;
}

} // namespace

QStringList PriestNames(const db::Database &lookup)
{
    return Names(datastore::StoredQuery(lookup, QStringLiteral("PriestsLookup"))
                     .OpenRecordset(db::RecordsetType::Snapshot));
}

QStringList MinisterNames(const db::Database &ministry)
{
    const datastore::QuerySpec &query = datastore::MassLookupQuery();
    // CreateIfMissing is given the query's name and SQL, so MassLookup is made first when absent,
    // and then the lambda reads it.
    return datastore::CreateIfMissing(ministry, query.name, query.sql, [&] {
        return Names(ministry.QueryDefs().Item(query.name).OpenRecordset(db::RecordsetType::Snapshot));
    });
}

std::vector<Intention> ReadIntentions(const db::Database &applicant)
{
    std::vector<Intention> intentions;
    // Stipends with a Null intention are skipped, and their ID is never read.
    for (db::Recordset rows = applicant.OpenRecordset(QStringLiteral("Stipend"), db::RecordsetType::Snapshot);
         !rows.Eof(); rows.MoveNext())
        if (const QVariant text = rows.Field("Intention").Value(); !db::IsNull(text))
            intentions.push_back({text.toString(), rows.Field("ID").ToInt()});
    return intentions;
}

} // namespace vestrel::ministries::massreport
