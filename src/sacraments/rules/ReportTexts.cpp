/*
 * Builds the pieces of the sacrament and applicant report dialogs: field references and sort
 * entries, the last-name range and "All Records" condition, the description and selection joins,
 * the notification letterhead, school and teacher headings, option captions, and the Reports menu
 * table. Marriage is handled differently throughout: its last name is the groom's, its date field
 * is "Wedding Date", and it is one of the two registers with notifications. Nothing here keeps
 * state. Captions and menu entries are fixed data; everything else is derived from the table name
 * or from the AppState passed in.
 */
#include "sacraments/rules/ReportTexts.h"

#include "report/formula/FormulaText.h"
#include "sacraments/rules/ReportJob.h"
#include "startup/AppState.h"

namespace vestrel::sacraments {

namespace {

// Notification and heading texts use double quotes, while the Rite and State formulas use single
// quotes.
const QChar kDoubleQuote = QLatin1Char('"');

} // namespace

// Declared in the header, so other files use this same case-insensitive table test.
bool IsTable(const QString &table, const char *name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString FieldPrefix(const QString &table)
{
    // Leaves the reference open; callers append the field name and the closing "}".
    return QStringLiteral("{") + table + QStringLiteral(".");
}

QString SortEntry(const QString &table, const QString &field)
{
    // For example, SortEntry("Death", "Last Name") gives "+{Death.Last Name}".
    return QStringLiteral("+") + FieldPrefix(table) + field + QStringLiteral("}");
}

QString LastNameField(const QString &table)
{
    // A marriage row has no plain "Last Name" field, so its ranges and "All Records" use the
    // groom's.
    return IsTable(table, "Marriage") ? QStringLiteral("Groom Last Name") : QStringLiteral("Last Name");
}

QString LastNameWords(const QString &table)
{
    return IsTable(table, "Marriage") ? QStringLiteral("Groom's Last Name") : QStringLiteral("Last Name");
}

shared::reportrange::Field LastNameRange(const QString &table)
{
    // Brace order follows the member order of reportrange::Field: prefix, field, kind, then the
    // words used in the description.
    return {FieldPrefix(table), LastNameField(table), shared::reportrange::Kind::LastName,
            LastNameWords(table)};
}

QString SacramentDateField(const QString &table)
{
    // Only Death and Marriage break the "<Table> Date" pattern. "First Eucharist", for example,
    // gives "First Eucharist Date".
    if (IsTable(table, "Death"))
        return QStringLiteral("Date of Death");
    if (IsTable(table, "Marriage"))
        return QStringLiteral("Wedding Date");
    return table + QStringLiteral(" Date");
}

QString AllRecordsCondition(const QString &table)
{
    // For example, "{Marriage.Groom Last Name} <> ''", so a row with a blank last name is left out
    // of "All Records".
    return FieldPrefix(table) + LastNameField(table) + QStringLiteral("} <> ''");
}

QString AllRecordsScope()
{
    return QStringLiteral("It consists of all records");
}

QString SelectionDescription(const QString &scopeText, const QString &rangeText)
{
    return shared::reportrange::RecordsSentence(scopeText, rangeText);
}

QString SelectionFormula(const QString &criterionCondition, const QString &rangeCondition)
{
    return report::JoinFormulaConditions(criterionCondition, rangeCondition);
}

NotificationLetterhead NotificationLetterheadFormulas(const startup::AppState &state, bool letterhead)
{
    // Without a letterhead, name and address become empty quoted values and the contact stays an
    // empty QString.
    if (!letterhead)
        return {QStringLiteral("ChurchName= ''"), QStringLiteral("ChurchAddress= ''"), QString()};
    // A copy of the state with phone and fax cleared, so the address built from it carries
    // neither; they go into the contact line instead. The caller's state is not changed.
    startup::AppState addressOnly = state;
    addressOnly.gChurchPhone.clear();
    addressOnly.gChurchFax.clear();
    // Each part is added only when it is non-blank after trimming. A fax alone gives "   Fax: "
    // and the fax, keeping its leading blanks.
    QString contact;
    if (!state.gChurchPhone.trimmed().isEmpty())
        contact += QStringLiteral(" Phone: ") + state.gChurchPhone.trimmed();
    if (!state.gChurchFax.trimmed().isEmpty())
        contact += QStringLiteral("   Fax: ") + state.gChurchFax.trimmed();
    if (!state.gChurchEMail.trimmed().isEmpty())
        contact += QStringLiteral("   E Mail: ") + state.gChurchEMail.trimmed();
    // The contact line travels as the "Fax" formula.
    return {QStringLiteral("ChurchName= ") + report::QuoteFormulaText(state.gChurchName, kDoubleQuote),
            QStringLiteral("ChurchAddress= ") +
                report::QuoteFormulaText(ChurchAddressText(addressOnly, PostalCode::Trimmed), kDoubleQuote),
            QStringLiteral("Fax= ") + report::QuoteFormulaText(contact, kDoubleQuote)};
}

ListHeading ListHeadingFor(const QString &table, HeadingKind kind, const QString &name)
{
    // Any kind other than School is treated as Teacher.
    const bool school = kind == HeadingKind::School;
    const QString field = school ? QStringLiteral("School") : QStringLiteral("Teacher");
    // For school "St. Anne": condition "{T.School} = " plus the quoted name; scope "It consists of
    // all records whose school is St. Anne"; formula "School= " plus the quoted "School: St.
    // Anne".
    return {
        FieldPrefix(table) + field + QStringLiteral("} = ") + report::QuoteFormulaText(name, kDoubleQuote),
        QStringLiteral("It consists of all records whose ") + field.toLower() + QStringLiteral(" is ") + name,
        field + QStringLiteral("= ") +
            report::QuoteFormulaText(field + QStringLiteral(": ") + name, kDoubleQuote)};
}

QStringList SacReportCaptions(const QString &table)
{
    // A table outside the five leaves the list caption empty.
    QString list;
    if (IsTable(table, "Baptism"))
        list = QStringLiteral("List of Baptisms");
    else if (IsTable(table, "Confirmation"))
        list = QStringLiteral("Confirmations Names");
    else if (IsTable(table, "First Eucharist"))
        list = QStringLiteral("First Eucharist List");
    else if (IsTable(table, "Marriage"))
        list = QStringLiteral("List of Marriages");
    else if (IsTable(table, "Death"))
        list = QStringLiteral("List of Deceased");
    // Only Confirmation and Marriage fill the fourth caption. The list keeps four entries either
    // way, the last one empty where there are no notifications.
    const bool notifications = IsTable(table, "Confirmation") || IsTable(table, "Marriage");
    return {QStringLiteral("Certificates"), list, QStringLiteral("Register"),
            notifications ? QStringLiteral("Notifications") : QString()};
}

QStringList ApplicantReportCaptions(const QString &table)
{
    QStringList captions;
    if (IsTable(table, "Baptism"))
        captions = {QStringLiteral("List of Applicants"), QStringLiteral("Schedule of Baptisms"),
                    QStringLiteral("RCIA List")};
    else if (IsTable(table, "Marriage"))
        captions = {QStringLiteral("Couples Names"), QStringLiteral("Marriage Schedules"),
                    QStringLiteral("Course Schedules")};
    else
        captions = {QStringLiteral("Master List"), QStringLiteral("List by School"),
                    QStringLiteral("List by Teacher")};
    // Every table gets five captions: three chosen by table, then Attendance Sheet and
    // Certificate.
    return captions << QStringLiteral("Attendance Sheet") << QStringLiteral("Certificate");
}

const std::vector<ReportMenuItem> &ReportMenuItems()
{
    // Each register appears twice, once for its register dialog and once with applicants true,
    // except Death, which has only its register entry.
    static const std::vector<ReportMenuItem> items = {
        {"BaptReport", "Baptism", false},     {"ConfReport", "Confirmation", false},
        {"DeathReport", "Death", false},      {"FirstEucReport", "First Eucharist", false},
        {"MarReport", "Marriage", false},     {"ABapReport", "Baptism", true},
        {"AConReport", "Confirmation", true}, {"AFirstReport", "First Eucharist", true},
        {"AMarReport", "Marriage", true},
    };
    return items;
}

} // namespace vestrel::sacraments
