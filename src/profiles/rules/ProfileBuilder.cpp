/*
 * Computes the rows of each profile by counting records in the parish and ministry files of the
 * data folder and the past-year folders. BuildProfile checks the working year, finds the profile's
 * traits and runs their build function on a BuildContext. Each builder opens its files through the
 * context, runs Count(*) statements through CountOf and returns one shared::ProfileRow per range,
 * value, ministry or year. A NoProfile from a builder becomes the information message and engine
 * or standard exceptions become the error text, either way with no rows; CreateProTable then
 * writes the rows into Profile.
 */
#include "profiles/rules/ProfileBuilder.h"

#include "datastore/FileNames.h"
#include "db/EngineError.h"
#include "db/Recordset.h"
#include "db/SqlExtensions.h"
#include "profiles/rules/Ages.h"
#include "profiles/rules/BuilderParts.h"
#include "profiles/rules/Queries.h"
#include "profiles/rules/YearStatistics.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vestrel::profiles {

namespace detail {

// Reads the number a box starts with: blanks, an optional sign, digits and an optional point with
// digits, at least one digit in all. " 12.5 years" gives 12.5 and ".5" gives 0.5, while "abc" or a
// lone "-" gives zero, as does text FromText refuses.
db::Currency LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    bool digits = i > digitsStart;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype afterPoint = ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        digits = digits || i > afterPoint;
    }
    if (!digits)
        return {};
    return db::Currency::FromText(text.mid(start, i - start)).value_or(db::Currency());
}

std::vector<Range> BuildContext::Ranges() const
{
    std::vector<Range> ranges;
    // Box i of the from and to boxes make one range; a pair with either box blank is skipped, so
    // five blank pairs give the range profiles no range rows.
    for (size_t i = 0; i < request.fromRange.size(); ++i) {
        const QString &from = request.fromRange[i];
        const QString &to = request.toRange[i];
        if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
            continue;
        ranges.push_back({from, to, LeadingNumber(from), LeadingNumber(to)});
    }
    return ranges;
}

db::Database BuildContext::Open(const QString &typedFolder, const QString &fileName, bool readOnly) const
{
    // A folder may be typed with "\" between names, as the data folders were always written.
    QString folder = typedFolder.trimmed();
    // An empty path from the lookup throws CouldNotFindFile, which BuildProfile turns into the
    // error text naming the folder and file.
    folder.replace(u'\\', u'/');
    const QString path = datastore::FindFileNoCase(folder, fileName);
    if (path.isEmpty())
        throw db::EngineError(db::ErrorNumber::CouldNotFindFile,
                              QStringLiteral("Couldn't find file '%1/%2'.").arg(folder, fileName));
    return db::DBEngine::Workspaces(0).OpenDatabase(path, false, readOnly);
}

db::Database BuildContext::OpenCurrent(const QString &fileName) const
{
    return Open(request.dataFolder, fileName, false);
}

db::Database BuildContext::OpenPast(int i, const QString &fileName) const
{
    // Past folders are opened read-only and the current one writable; i indexes the five boxes, so
    // it must lie in 0 to 4.
    return Open(request.pastFolders[size_t(i)].trimmed(), fileName, true);
}

db::Currency Whole(qint64 count)
{
    return db::Currency::FromWhole(count);
}

std::optional<db::Currency> PerCent(double part, double whole)
{
    // Written as !(whole > 0) so that a zero, negative or NaN whole gives no percentage; 30 of 120
    // gives 25.
    if (!(whole > 0))
        return std::nullopt;
    return db::Currency::FromDouble(part / whole * 100.0);
}

namespace {

const QString kParish = QStringLiteral("Parishio.mdb");
const QString kMinistries = QStringLiteral("Ministry.mdb");

// Rows whose birth-date field falls in the birth window of an age range, as a condition on bound day numbers
// (pFirst included, pAfter the day after the window).
QString InWindow(const char *field)
{
    // The field name is bracketed so that names with spaces, such as Date of Birth, work.
    return QStringLiteral("[%1] >= pFirst and [%1] < pAfter").arg(QLatin1String(field));
}

struct Window
{
    int first;
    int after;
};

Window AgeWindow(const BuildContext &context, const Range &range)
{
    // Ages are whole years: 0 to 5 holds everyone from their birth to the day before their sixth birthday.
    const auto years = [](db::Currency value, bool up) {
        // The low age is rounded up and the high age down, each clamped to -1..1000: a range typed
        // 2.5 to 5.9 counts ages 3 to 5.
        const double v = value.ToDouble();
        return static_cast<int>(std::clamp(up ? std::ceil(v) : std::floor(v), -1.0, 1000.0));
    };
    const BirthWindow window =
        BirthWindowForAges(context.request.today, years(range.low, true), years(range.high, false));
    // An empty window becomes 0 to 0, which no day number satisfies, so every count of that range
    // is zero; otherwise after is the day past the last birth day, matching the < in InWindow.
    if (window.first > window.last)
        return {0, 0};
    return {DayNumber(window.first), DayNumber(window.last) + 1};
}

qint64 CountInWindow(const db::Database &file, const QString &table, const char *field, const QString &extra,
                     Window window)
{
    // extra follows the window condition directly, so a non-empty one must begin with " and ".
    return CountOf(
        file,
        QStringLiteral("PARAMETERS pFirst INTEGER, pAfter INTEGER; Select Count(*) as Kount from %1 "
                       "where %2%3")
            .arg(table, InWindow(field), extra),
        {{"pFirst", window.first}, {"pAfter", window.after}});
}

} // namespace

Rows ChildrenAge(const BuildContext &context, ProfileOutcome &)
{
    const db::Database parish = context.OpenCurrent(kParish);
    // The share in count[3] is taken against this count of every Children row, with no condition.
    const qint64 all = CountOf(parish, QStringLiteral("Select Count(*) as Kount from Children"));
    const QString children = QStringLiteral("Children");
    Rows rows;
    for (const Range &range : context.Ranges()) {
        const Window window = AgeWindow(context, range);
        const qint64 boys =
            CountInWindow(parish, children, "Date of Birth", QStringLiteral(" and Sex = 'M'"), window);
        const qint64 girls =
            CountInWindow(parish, children, "Date of Birth", QStringLiteral(" and Sex = 'F'"), window);
        const qint64 total = CountInWindow(parish, children, "Date of Birth", QString(), window);
        shared::ProfileRow row;
        row.from = range.from;
        row.to = range.to;
        row.count[0] = Whole(boys);
        row.count[1] = Whole(girls);
        // Children in the window whose Sex is neither M nor F fall in count[2].
        row.count[2] = Whole(total - boys - girls);
        row.total = Whole(total);
        row.count[3] = PerCent(double(total), double(all));
        rows.push_back(row);
    }
    return rows;
}

Rows ChildrenStatus(const BuildContext &context, ProfileOutcome &)
{
    const ProfileTraits &status = context.Traits();
    const db::Database parish = context.OpenCurrent(kParish);
    const QString count = QStringLiteral("Select Count(*) as Kount from Children");
    // The traits' set and clear conditions are pasted in as SQL text; rows matching neither land
    // in count[2] of the single row.
    const qint64 set =
        CountOf(parish, count + QStringLiteral(" where ") + QLatin1String(status.setCondition));
    const qint64 clear =
        CountOf(parish, count + QStringLiteral(" where ") + QLatin1String(status.clearCondition));
    const qint64 total = CountOf(parish, count);
    shared::ProfileRow row;
    row.group = QString::fromLatin1(status.group);
    row.count[0] = Whole(set);
    row.count[1] = Whole(clear);
    row.count[2] = Whole(total - set - clear);
    row.total = Whole(total);
    return {row};
}

namespace {

// The rows of a table that stand for real records: the placeholder family, its spouse and its children, and
// the placeholder row of every register, are none.
QString RealRecords(const QString &table)
{
    // Names match case-insensitively; Children keeps rows with a family, the listed tables keep
    // rows whose ID is not 0, and any other table gets no condition.
    if (table.compare(QStringLiteral("Children"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("FamilyID <> 0");
    static const char *const withPlaceholder[] = {"Parishioners",    "Spouse", "Baptism", "Confirmation",
                                                  "First Eucharist", "Death",  "Marriage"};
    for (const char *name : withPlaceholder) {
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("ID <> 0");
    }
    return QString();
}

} // namespace

Rows Demographic(const BuildContext &context, ProfileOutcome &)
{
    const ProfileRequest &request = context.request;
    const QString fileName = QString::fromLatin1(context.Traits().dataFile);
    QStringList conditions;
    const QString real = RealRecords(request.table);
    if (!real.isEmpty())
        conditions << real;
    // The criterion is wrapped in parentheses so that an "or" inside it cannot escape the "and"
    // with the real-records condition.
    if (!request.criterion.trimmed().isEmpty())
        conditions << u'(' + request.criterion + u')';
    QString sql = QStringLiteral("Select Count(*) as Kount from ") + db::QuoteSqlName(request.table);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" Where ") + conditions.join(QStringLiteral(" and "));

    Rows rows;
    qint64 previous = 0;
    const auto add = [&](int year, const db::Database &file) {
        const qint64 count = CountOf(file, sql);
        shared::ProfileRow row;
        row.id = year;
        row.count[0] = Whole(count);
        // count[1] is the change from the row before; the first row, or one after a zero count,
        // gets 0. Counts 100 then 110 give rows (100, 0) and (110, 10).
        row.count[1] = Whole(previous != 0 ? count - previous : 0);
        previous = count;
        rows.push_back(row);
    };
    // Past years go oldest first, box 4 as year - 5 down to box 0 as year - 1, then the current
    // file, so each change is against the nearest earlier year among the folders used.
    for (int i = 4; i >= 0; --i) {
        if (context.PastUsed(i))
            add(context.year - i - 1, context.OpenPast(i, fileName));
    }
    add(context.year, context.OpenCurrent(fileName));
    return rows;
}

Rows Ministries(const BuildContext &context, ProfileOutcome &)
{
    const db::Database current = context.OpenCurrent(kMinistries);
    std::array<std::optional<db::Database>, 5> past;
    // Every used past file is opened up front and kept open across the ministry loop.
    for (int i = 0; i < 5; ++i) {
        if (context.PastUsed(i))
            past[size_t(i)] = context.OpenPast(i, kMinistries);
    }
    const QString members =
        QStringLiteral("PARAMETERS pId INTEGER; Select Count(*) as Kount from Members Where "
                       "MinistryID = pId");
    Rows rows;
    for (db::Recordset list =
             OpenBound(current, QStringLiteral("Select ID, Name from Ministries Where ID <> 0 and "
                                               "Trim$(Name) <> '' Order by Name"));
         !list.Eof(); list.MoveNext()) {
        const int id = list.Field(0).ToInt();
        shared::ProfileRow row;
        row.group = list.Field(1).ToString();
        row.from = QString::number(context.year);
        row.total = Whole(CountOf(current, members, {{"pId", id}}));
        // Ministries are matched to past years by ID; count[i] holds box i's year, and an unused
        // box leaves its count empty.
        for (size_t i = 0; i < past.size(); ++i) {
            if (past[i])
                row.count[i] = Whole(CountOf(*past[i], members, {{"pId", id}}));
        }
        rows.push_back(row);
    }
    // No named ministry throws NoProfile, which BuildProfile reports as information.
    if (rows.empty())
        throw NoProfile{QStringLiteral("There are no parish ministries in the file.")};
    return rows;
}

Rows ParishionersAge(const BuildContext &context, ProfileOutcome &)
{
    const db::Database parish = context.OpenCurrent(kParish);
    const QString heads = QStringLiteral("Parishioners");
    const QString spouses = QStringLiteral("Spouse");
    // ID 0 is the placeholder row, kept out of every count here.
    const QString real = QStringLiteral(" and ID <> 0");
    const qint64 people = CountOf(parish, QStringLiteral("Select Count(*) from Parishioners where ID <> 0")) +
                          CountOf(parish, QStringLiteral("Select Count(*) from Spouse where ID <> 0"));
    Rows rows;
    const auto add = [&](shared::ProfileRow row, qint64 headCount, qint64 spouseCount) {
        row.count[0] = Whole(headCount);
        row.count[1] = Whole(spouseCount);
        row.total = Whole(headCount + spouseCount);
        row.count[2] = PerCent(double(headCount + spouseCount), double(people));
        rows.push_back(row);
    };
    for (const Range &range : context.Ranges()) {
        const Window window = AgeWindow(context, range);
        shared::ProfileRow row;
        row.from = range.from;
        row.to = range.to;
        add(row, CountInWindow(parish, heads, "Birth Date", real, window),
            CountInWindow(parish, spouses, "Birth Date", real, window));
    }
    // The last row counts heads and spouses with no birth date; its percentage uses the same whole
    // as the ranges.
    shared::ProfileRow unknown;
    unknown.from = QStringLiteral("Unknown");
    add(unknown,
        CountOf(parish,
                QStringLiteral("Select Count(*) from Parishioners where ID <> 0 and IsNull([Birth Date])")),
        CountOf(parish,
                QStringLiteral("Select Count(*) from Spouse where ID <> 0 and IsNull([Birth Date])")));
    return rows;
}

Rows ParishionersAttribute(const BuildContext &context, ProfileOutcome &)
{
    const QString field = db::QuoteSqlName(QLatin1String(context.Traits().field));
    // The marital status is counted over the heads of family only.
    const bool withSpouses = context.request.profile != ProfileKind::MaritalStatus;
    const db::Database parish = context.OpenCurrent(kParish);
    // Without spouses, people counts heads only, so the marital status percentages are shares of
    // heads.
    const qint64 people =
        CountOf(parish, QStringLiteral("Select Count(*) from Parishioners where ID <> 0")) +
        (withSpouses ? CountOf(parish, QStringLiteral("Select Count(*) from Spouse where ID <> 0")) : 0);

    // Union already removes values found in both tables; the values come back ordered by the
    // field.
    QString values = QStringLiteral("Select Distinct %1 from Parishioners where ID <> 0").arg(field);
    if (withSpouses)
        values += QStringLiteral(" Union Select Distinct %1 from Spouse where ID <> 0").arg(field);
    values += QStringLiteral(" Order by %1").arg(field);
    // arg fills %1 with the field and %2 with the table, so one statement text serves both tables,
    // the value bound as pValue.
    const QString equal =
        QStringLiteral("PARAMETERS pValue STRING; Select Count(*) from %2 where ID <> 0 and %1 = "
                       "pValue");
    const QString missing =
        QStringLiteral("Select Count(*) from %2 where ID <> 0 and (IsNull(%1) or Trim$(%1) = '')");

    Rows rows;
    bool anyValue = false;
    const auto add = [&](shared::ProfileRow row, qint64 headCount, qint64 spouseCount) {
        row.from = QStringLiteral("A");
        row.count[0] = Whole(headCount);
        // For marital status count[1] and total stay empty; every row's from is set to A.
        if (withSpouses) {
            row.count[1] = Whole(spouseCount);
            row.total = Whole(headCount + spouseCount);
        }
        row.count[2] = PerCent(double(headCount + spouseCount), double(people));
        rows.push_back(row);
    };
    for (db::Recordset list = OpenBound(parish, values); !list.Eof(); list.MoveNext()) {
        anyValue = true;
        const QString value = list.Field(0).ToString();
        // Blank values get no row of their own; their records are counted in the Unknown row with
        // the nulls.
        if (value.trimmed().isEmpty())
            continue;
        shared::ProfileRow row;
        row.group = value;
        const qint64 headCount =
            CountOf(parish, equal.arg(field, QStringLiteral("Parishioners")), {{"pValue", value}});
        const qint64 spouseCount =
            withSpouses ? CountOf(parish, equal.arg(field, QStringLiteral("Spouse")), {{"pValue", value}})
                        : 0;
        add(row, headCount, spouseCount);
    }
    // With no distinct value at all, neither table has a real record, and there is no Unknown row
    // either.
    if (!anyValue)
        return rows;
    const qint64 headCount = CountOf(parish, missing.arg(field, QStringLiteral("Parishioners")));
    const qint64 spouseCount =
        withSpouses ? CountOf(parish, missing.arg(field, QStringLiteral("Spouse"))) : 0;
    // The Unknown row appears only when some record lacks the value and people is above zero.
    if (headCount + spouseCount > 0 && people > 0) {
        shared::ProfileRow unknown;
        unknown.group = QStringLiteral("Unknown");
        add(unknown, headCount, spouseCount);
    }
    return rows;
}

} // namespace detail

ProfileOutcome BuildProfile(const ProfileRequest &request)
{
    ProfileOutcome outcome;
    // The working year is checked before any file is opened; a bad one returns only the error.
    const std::optional<int> year = ParseWorkingYear(request.workingYear);
    if (!year) {
        outcome.error = QStringLiteral("The working year \"%1\" is not a year from 1000 to 3000.")
                            .arg(request.workingYear);
        return outcome;
    }
    try {
        const ProfileTraits &traits = TraitsOf(request.profile);
        // A profile whose traits have no build function, such as the statistics, gives no rows.
        if (traits.build)
            outcome.rows = traits.build(detail::BuildContext(request, *year), outcome);
    } catch (const detail::NoProfile &none) {
        outcome.information = none.message;
    } catch (const db::EngineError &error) {
        outcome.error = error.Description();
    } catch (const std::exception &error) {
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    // Rows or outside figures set before a message are dropped, so only a built outcome carries
    // them.
    if (!outcome.Built()) {
        outcome.rows.clear();
        outcome.outside.reset();
    }
    return outcome;
}

ProfileOutcome CreateProTable(const db::Database &system, const ProfileRequest &request)
{
    ProfileOutcome outcome = BuildProfile(request);
    // Only an error skips writing; the information case writes its empty rows, which empties
    // Profile.
    if (!outcome.error.isEmpty())
        return outcome;
    try {
        shared::WriteProfile(system, outcome.rows);
    } catch (const db::EngineError &error) {
        // A failed write clears the rows, so the outcome holds no rows that the table lacks.
        outcome.rows.clear();
        outcome.error = error.Description();
    }
    return outcome;
}

} // namespace vestrel::profiles
