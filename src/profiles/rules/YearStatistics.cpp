/*
 * Computes and stores the Statistics rows of one year, IDs 0 to 23. ComputeYearStatistics first
 * reads the previous year's stored family count from the system database. It then counts
 * sacraments in the data folder's Sacramen.mdb, families, children and collections in
 * Parishio.mdb, and ministries in Ministry.mdb when that file exists, moving the gauge along as it
 * goes. StoreYearStatistics then replaces that year's rows and drops those more than six years
 * old, all in one transaction. Because "Families moved out" uses last year's stored row, that
 * figure stays 0 until the year before has been stored.
 */
#include "profiles/rules/YearStatistics.h"

#include "datastore/FileNames.h"
#include "db/DBEngine.h"
#include "db/QueryDef.h"
#include "db/Recordset.h"
#include "profiles/rules/Ages.h"
#include "profiles/rules/Queries.h"

namespace vestrel::profiles {

namespace {

// %1 and %2 come only from the fixed register list below. The year is bound as pYear.
const QString kYearCount =
    QStringLiteral("PARAMETERS pYear INTEGER; Select Count(*) as Kount from %1 where ID <> 0 "
                   "and Year([%2]) = pYear");

// Counts from one pass over the year's baptisms. Converts are counted apart from age, so they can
// overlap the age items.
struct Sacraments
{
    qint64 baptisms = 0;
    qint64 underOne = 0;
    qint64 oneToSeven = 0;
    qint64 overSeven = 0;
    qint64 converts = 0;
};

// The year's baptisms, read once and sorted by the one age rule: under 1, 1 to under 7, 7 and over, in
// completed years at baptism. A baptism without a birth date is in none of the age items.
Sacraments CountBaptisms(const db::Database &sacraments, int year)
{
    Sacraments counts;
    db::Recordset rows =
        OpenBound(sacraments,
                  QStringLiteral("PARAMETERS pYear INTEGER; Select [Birth Date], [Baptism Date], "
                                 "Convert from Baptism where ID <> 0 and Year([Baptism Date]) = "
                                 "pYear"),
                  {{"pYear", year}});
    for (; !rows.Eof(); rows.MoveNext()) {
        ++counts.baptisms;
        // Counted before the birth-date check, so a baptism with no birth date still counts as a
        // baptism and as a convert.
        if (rows.Field(2).ToBool())
            ++counts.converts;
        const db::FieldValue born = rows.Field(0);
        if (born.IsNull())
            continue;
        // Age 0 goes to under 1, ages 1 to 6 to 1-7, and age 7 or more to over 7.
        const int age = CompletedYears(born.ToDate(), rows.Field(1).ToDate());
        if (age < 1)
            ++counts.underOne;
        else if (age < 7)
            ++counts.oneToSeven;
        else
            ++counts.overSeven;
    }
    return counts;
}

// Counts are stored in the money-typed Amount field as whole units.
db::Currency Whole(qint64 count)
{
    return db::Currency::FromWhole(count);
}

// A Null sum, meaning nothing matched, is stored as zero.
db::Currency SumOrZero(const db::Database &file, const QString &sql, Bindings bindings = {})
{
    return SumOf(file, sql, bindings).value_or(db::Currency());
}

} // namespace

// Accepts one to four ASCII digits after trimming, with a value from 1000 to 3000. "0999", "12a4"
// and "+999" are all rejected.
std::optional<int> ParseWorkingYear(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 4)
        return std::nullopt;
    // Checking each character first keeps out signs and inner spaces, which toInt would otherwise
    // accept.
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int year = trimmed.toInt();
    if (year < 1000 || year > 3000)
        return std::nullopt;
    return year;
}

std::vector<StatisticsRow> ComputeYearStatistics(const db::Database &system, const QString &dataFolder,
                                                 int year, ui::DataGauge *gauge)
{
    // Sets the gauge to k * 100 / (kStatisticsGaugeSteps + 1) percent, so even the last step stays
    // below 100%.
    const auto step = [gauge](int k) {
        if (gauge)
            gauge->SetFloodPercent(static_cast<float>(k * 100.0 / (kStatisticsGaugeSteps + 1)));
    };
    const db::Workspace workspace = db::DBEngine::Workspaces(0);
    std::vector<StatisticsRow> rows;
    // One slot for each ID, 0 to 23.
    rows.reserve(24);
    const auto add = [&rows](int id, const char *item, const char *group, db::Currency amount) {
        rows.push_back({id, QString::fromLatin1(item), QString::fromLatin1(group), amount});
    };

    // Read before anything is computed. Null when the previous year was never stored.
    const std::optional<db::Currency> lastYearFamilies =
        SumOf(system,
              QStringLiteral("PARAMETERS pYear INTEGER; Select Max(Amount) from Statistics where ID = 9 and "
                             "Year = pYear"),
              {{"pYear", year - 1}});
    step(1);

    const db::Database sacraments = workspace.OpenDatabase(dataFolder + QStringLiteral("/Sacramen.mdb"));
    const Sacraments baptisms = CountBaptisms(sacraments, year);
    add(0, "Baptisms", "A", Whole(baptisms.baptisms));
    step(2);
    // The names are stored with five leading spaces; StatisticsGraph trims them for its titles.
    add(1, "     Under 1 year old", "A", Whole(baptisms.underOne));
    add(2, "     1 - 7 years old", "A", Whole(baptisms.oneToSeven));
    add(3, "     Over 7 years old", "A", Whole(baptisms.overSeven));
    add(4, "     Previously baptized", "A", Whole(baptisms.converts));
    // The gauge jumps through steps 3 to 11 after the single baptism pass.
    for (int k = 3; k <= 11; ++k)
        step(k);
    const struct
    {
        const char *item;
        const char *table;
        const char *dateField;
    } registers[] = {{"Confirmations", "Confirmation", "Confirmation Date"},
                     {"Deaths", "Death", "Date of Burial"},
                     {"First Eucharists", "[First Eucharist]", "First Eucharist Date"},
                     {"Marriages", "Marriage", "Wedding Date"}};
    // Each register takes its ID from rows.size(), so this list's order fixes IDs 5 to 8. Each
    // register moves the gauge two steps, 12 to 19.
    int k = 12;
    for (const auto &r : registers) {
        const qint64 count =
            CountOf(sacraments, kYearCount.arg(QLatin1String(r.table), QLatin1String(r.dateField)),
                    {{"pYear", year}});
        add(int(rows.size()), r.item, "A", Whole(count));
        step(k++);
        step(k++);
    }

    const db::Database parish = workspace.OpenDatabase(dataFolder + QStringLiteral("/Parishio.mdb"));
    const qint64 families =
        CountOf(parish, QStringLiteral("Select Count(*) as Kount from Parishioners where ID <> 0"));
    add(9, "Number of Families", "B", Whole(families));
    step(20);
    step(21);
    const qint64 envelopeUsers =
        CountOf(parish, QStringLiteral("Select Count(*) as Kount from Parishioners where "
                                       "ID <> 0 and not isnull(Envelope) and "
                                       "Trim$(Envelope) <> ''"));
    add(10, "Number of Envelope Users", "B", Whole(envelopeUsers));
    step(22);
    step(23);
    // Non-users are the families that are not envelope users.
    add(11, "Number of Non-envelope Users", "B", Whole(families - envelopeUsers));
    step(24);
    const qint64 newFamilies =
        CountOf(parish,
                QStringLiteral("PARAMETERS pYear INTEGER; Select Count(*) as Kount from "
                               "Parishioners where ID <> 0 and Year([Date Registered]) = "
                               "pYear"),
                {{"pYear", year}});
    add(12, "Number of New Families", "B", Whole(newFamilies));
    step(25);
    // ID 13 counts every Spouse row, with no ID filter, and has no graph entry.
    add(13, "Number of Spouses", "B",
        Whole(CountOf(parish, QStringLiteral("Select Count(*) as Kount from Spouse"))));
    step(26);
    qint64 familiesWithChildren = 0;
    // Families with children are counted by walking the distinct FamilyID rows.
    for (db::Recordset list = OpenBound(parish, QStringLiteral("Select Distinct FamilyID from Children"));
         !list.Eof(); list.MoveNext())
        ++familiesWithChildren;
    add(14, "Families with Children", "B", Whole(familiesWithChildren));
    step(27);
    step(28);
    const qint64 children = CountOf(parish, QStringLiteral("Select Count(*) as Kount from Children"));
    add(15, "Number of Children", "B", Whole(children));
    step(29);
    step(30);
    // Kept in single precision, as the figure always was.
    const float perFamily = children != 0 && familiesWithChildren != 0
                                ? static_cast<float>(children) / static_cast<float>(familiesWithChildren)
                                : 0.0f;
    add(16, "Children per Family", "B", db::Currency::FromDouble(static_cast<double>(perFamily)));
    step(31);
    // Last year's stored count, rounded to whole units. For example, 200 last year, 10 new and 205
    // now gives 200 + 10 - 205 = 5 moved out.
    const qint64 lastYear = lastYearFamilies ? lastYearFamilies->Rounded(0).Units() / db::Currency::Scale : 0;
    add(17, "Families moved out", "B", Whole(lastYear != 0 ? lastYear + newFamilies - families : 0));
    step(32);

    // A parish that never used the ministries module has no file for it: no ministries.
    qint64 ministries = 0;
    // The search uses forward slashes and ignores case; an empty result means no ministry file, so
    // the count stays 0. The open below uses dataFolder as given.
    if (!datastore::FindFileNoCase(QString(dataFolder).replace(u'\\', u'/'), QStringLiteral("Ministry.mdb"))
             .isEmpty()) {
        const db::Database ministry = workspace.OpenDatabase(dataFolder + QStringLiteral("/Ministry.mdb"));
        ministries =
            CountOf(ministry, QStringLiteral("Select Count(*) as Kount from Ministries where ID <> 0"));
    }
    step(33);
    add(18, "Number of Ministries", "C", Whole(ministries));
    step(34);

    // Regular is a Null or blank Fund and special is a non-blank Fund, so together they cover
    // every Weekly row and their sum is the total.
    const db::Currency regular =
        SumOrZero(parish, QStringLiteral("Select Sum(Total) as Regular from Weekly where isnull(Fund) or "
                                         "Trim$(Fund) = ''"));
    step(35);
    add(19, "Regular Collections", "D", regular);
    step(36);
    const db::Currency special = SumOrZero(
        parish, QStringLiteral("Select Sum(Total) as Special from Weekly where not isnull(Fund) and "
                               "Trim$(Fund) <> ''"));
    step(37);
    add(20, "Special Collections", "D", special);
    step(38);
    add(21, "Total Collections", "D", regular + special);
    step(39);
    // The annual fund is the fund with code A.
    const db::Currency annual = SumOrZero(
        parish,
        QStringLiteral("PARAMETERS pFund STRING; Select Sum(Total) as AnnualFund from Weekly where Fund = "
                       "pFund"),
        {{"pFund", QStringLiteral("A")}});
    step(40);
    const db::Recordset fundA = OpenBound(
        parish, QStringLiteral("PARAMETERS pFund STRING; Select Name from Funds where Code = pFund"),
        {{"pFund", QStringLiteral("A")}});
    // Fund A's name labels item 22; a missing or blank name falls back to "Annual Fund
    // Collections".
    const QString fundName = fundA.Eof() ? QString() : fundA.Field(0).ToString();
    rows.push_back({22,
                    fundName.trimmed().isEmpty() ? QStringLiteral("Annual Fund Collections")
                                                 : fundName + QStringLiteral(" Collections"),
                    QStringLiteral("E"), annual});
    step(41);
    // Loose collections are the donations whose Envelope equals the bound text " LOOSE", leading
    // space included.
    add(23, "Loose Collections", "E",
        SumOrZero(parish,
                  QStringLiteral("PARAMETERS pEnvelope STRING; Select Sum(Amount) as Loose from Donations "
                                 "where Envelope = pEnvelope"),
                  {{"pEnvelope", QStringLiteral(" LOOSE")}}));
    step(42);
    return rows;
}

void StoreYearStatistics(const db::Database &system, int year, const std::vector<StatisticsRow> &rows)
{
    db::Transaction transaction;
    // Deletes rows older than year - 6, and any existing rows of this year so that recomputing
    // replaces them. This keeps year - 6 through year - 1 alongside the new rows.
    db::QueryDef prune = system.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS pBefore INTEGER, pYear INTEGER; Delete * from Statistics where "
                                  "Year < pBefore or Year = pYear"));
    prune.Parameters(QStringLiteral("pBefore")) = year - 6;
    prune.Parameters(QStringLiteral("pYear")) = year;
    prune.Execute(db::FailOnError);
    db::Recordset table = system.OpenRecordset(QStringLiteral("Statistics"), db::RecordsetType::Table);
    // Each row is stamped with the year given, not with any year it carries.
    for (const StatisticsRow &row : rows) {
        table.AddNew();
        table.Field("ID") = row.id;
        table.Field("Year") = year;
        table.Field("Item") = row.item;
        table.Field("Group") = row.group;
        table.Field("Amount") = row.amount;
        table.Update();
    }
    // The deletions and insertions take effect together here.
    transaction.Commit();
}

} // namespace vestrel::profiles
