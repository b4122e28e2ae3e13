#include "profiles/rules/ProfileChoices.h"

#include "db/Currency.h"
#include "report/formula/FormulaText.h"

namespace vestrel::profiles {

namespace {

bool IsNumeric(const QString &text, double *value = nullptr)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (value)
        *value = ok ? number : 0.0;
    return ok;
}

// A box's value as the checks compare it: an empty or unreadable box counts 0.
double ValueOf(const QString &text)
{
    double value = 0.0;
    IsNumeric(text, &value);
    return value;
}

QString NumericOnly()
{
    return QStringLiteral("Enter a numeric value only.");
}

} // namespace

const std::array<OutlineEntry, 30> &OutlineEntries()
{
    static const std::array<OutlineEntry, 30> entries{{
        {"Statistical Profile", 1, 2, "", "Overall Statistical Profile"},
        {"Children Profile", 1, 0, "", ""},
        {"Age Profile", 2, 3, "", "Children's Age Profile"},
        {"Baptism Status Profile", 2, 4, "", "Children's Baptismal Status Profile"},
        {"Confirmation Status Profile", 2, 5, "", "Children's Confirmation Status Profile"},
        {"First Eucharist Status Profile", 2, 6, "", "Children's First Eucharist Status Profile"},
        {"Catechism Status Profile", 2, 7, "", "Children's Catechetical Instructions Status Profile"},
        {"Sex Profile", 2, 8, "", "Children's Sex Profile"},
        {"Demographic Profile", 2, 9, "Children", ""},
        {"Collections Profile", 1, 0, "", ""},
        {"Amount Given Profile", 2, 10, "", "Collections Profile by Amount Given"},
        {"Frequency of Giving Profile", 2, 11, "", "Frequency of Giving Profile"},
        {"Special Fund Profile", 2, 12, "", "Special Fund Profile"},
        {"Monthly Collections", 2, 20, "", "Monthly Collections"},
        {"Weekly Collections", 2, 21, "", "Weekly Collections"},
        {"Ministries Profile", 1, 13, "", "Ministries Profile"},
        {"Parishioners Profile", 1, 0, "", ""},
        {"Age Profile", 2, 14, "", "Parishioners' Age Profile"},
        {"Language Profile", 2, 15, "", "Parishioners Language Profile"},
        {"Marital Status Profile", 2, 18, "", "Marital Status Profile"},
        {"Occupation Profile", 2, 16, "", "Parishioners Occupation Profile"},
        {"Religion Profile", 2, 17, "", "Religion Profile"},
        {"Demographic Profile", 2, 9, "Parishioners", ""},
        {"Spouses Demographic Profile", 1, 9, "Spouse", ""},
        {"Sacraments Demographic Profile", 1, 0, "", ""},
        {"Baptism Profile", 2, 19, "Baptism", ""},
        {"Confirmation Profile", 2, 19, "Confirmation", ""},
        {"Death Profile", 2, 19, "Death", ""},
        {"First Eucharist Profile", 2, 19, "First Eucharist", ""},
        {"Marriage Profile", 2, 19, "Marriage", ""},
    }};
    return entries;
}

QString ProfileName(const OutlineEntry &entry)
{
    if (entry.code == 9 || entry.code == 19)
        return QString::fromLatin1(entry.table) + QStringLiteral(" Demographic Profile");
    return QString::fromLatin1(entry.name);
}

QString DemographicFile(int code)
{
    return code == 19 ? QStringLiteral("Sacramen.mdb") : QStringLiteral("Parishio.mdb");
}

QString ChoiceTitleFormula(int code, const QString &name, const QString &table)
{
    if (code >= 4 && code <= 8)
        return QStringLiteral("Title= ") + report::QuoteFormulaText(name, u'"');
    if (code == 9 || code == 19)
        return QStringLiteral("Title = ") +
               report::QuoteFormulaText(table + QStringLiteral(" Demographic Profile"));
    switch (code) {
    case 15:
        return QStringLiteral("Title= 'Parishioners Language Profile'");
    case 16:
        return QStringLiteral("Title= 'Parishioners Occupation Profile'");
    case 17:
        return QStringLiteral("Title= 'Parishioners Religion Profile'");
    default:
        return {};
    }
}

QString ChoiceItemFormula(int code)
{
    switch (code) {
    case 15:
        return QStringLiteral("ItemTitle= 'Language'");
    case 16:
        return QStringLiteral("ItemTitle= 'Occupation'");
    case 17:
        return QStringLiteral("ItemTitle= 'Religion'");
    default:
        return {};
    }
}

QString CriterionSubTitle(const QString &description)
{
    return QStringLiteral("SubTitle = ") + report::QuoteFormulaText(description.trimmed(), u'"');
}

QString StatisticsTitleFormula()
{
    return QStringLiteral("Title= 'Overall Statistical Profile'");
}

QString ProfileTemplate(int code)
{
    switch (code) {
    case 4:
    case 5:
    case 6:
    case 7:
        return QStringLiteral("Profil4");
    case 9:
    case 19:
        return QStringLiteral("ProfilDe");
    case 15:
    case 16:
    case 17:
        return QStringLiteral("Profil15");
    case 20:
        return QStringLiteral("DonRep9");
    default:
        return QStringLiteral("Profil") + QString::number(code);
    }
}

QString GraphTemplate(int code)
{
    return code == 20 ? QStringLiteral("Graph20") : QStringLiteral("Graph") + ProfileTemplate(code).mid(6);
}

bool ReadsParishFile(int code)
{
    return code == 20;
}

std::vector<QString> OutsideRangesFormulas(const OutsideRanges &outside)
{
    return {QStringLiteral("NoRangeEntries= ") + QString::number(outside.entries),
            QStringLiteral("NoRangeAmount= ") + outside.amount.ToText(4)};
}

QString MinistryYearsFormula(int currentYear)
{
    return QStringLiteral("WorkingYear= ") + QString::number(currentYear);
}

std::optional<QString> CheckRowAbove(const QString &fromAbove, const QString &toAbove)
{
    if (!toAbove.isEmpty() && !IsNumeric(toAbove))
        return NumericOnly();
    if (ValueOf(fromAbove) > ValueOf(toAbove))
        return QStringLiteral("Enter a value greater than or equal to ") + fromAbove;
    return std::nullopt;
}

std::optional<QString> CheckFrom(const QString &from, const std::optional<QString> &toAbove)
{
    if (!from.isEmpty() && !IsNumeric(from))
        return NumericOnly();
    if (toAbove && !from.isEmpty() && !(ValueOf(from) > ValueOf(*toAbove)))
        return QStringLiteral("Enter a value greater than ") + *toAbove;
    return std::nullopt;
}

QString NextFrom(const QString &to, RangeUnit unit)
{
    double value = 0.0;
    if (!IsNumeric(to, &value))
        return {};
    if (unit == RangeUnit::Years)
        return QString::number(value + 1, 'g', 15);
    // Money steps by a cent, reckoned exactly: 49.99 is followed by 50.00.
    const std::optional<db::Currency> amount = db::Currency::FromText(to.trimmed());
    const db::Currency cent = db::Currency::FromUnits(db::Currency::Scale / 100);
    return ((amount ? *amount : db::Currency::FromDouble(value)) + cent).ToText(2);
}

int PastYear(const QString &workingYear, int todayYear, int i)
{
    bool ok = false;
    const int year = workingYear.trimmed().toInt(&ok);
    return (ok ? year : todayYear) - (i + 1);
}

QString DefaultPastFolder(const QString &dataFolder, int year)
{
    return dataFolder + QLatin1Char('/') + QString::number(year);
}

} // namespace vestrel::profiles
