// The Statistics rebuild and two profiles over a generated parish of 5,000 families (spouses, children, a
// year of gifts and its weekly totals and 28 Sundays of the year before: the parish bench_make_parish makes,
// 255,000 gifts; ten years of registers, ministries), each against the same figures from raw prepared SQLite
// (the extension's CurrencySum and Year, one grouped query per profile) stored the same way in one
// transaction. The Profiles window's Print of the statistics (code 2, chosen in a fresh opening, so the
// rebuild runs) goes to a captured report: rows built, stored, the report computed and laid out; its Print of
// the frequency of giving (code 11) is timed until the program's preview window shows the report. They
// compare with the rebuild and the frequency's service and raw runs.
// The graphs of the amount given and the frequency of giving (codes 10 and 11, as the graph window draws
// them) and of the regular and special collections over six years (statistics entry 8): the rows a drawing
// reads and the graph it makes from them, against raw SQLite reading the same figures; the chart rendered to
// the picture, against a plain QChart of the same bars rendered and written alike. Each case builds the rows
// it reads, so the cases run in any order. Run with --benchmark_repetitions=5 and compare the medians.

#include "ParishGenerator.h"
#include "ParishHouseholds.h"
#include "ScratchUserFolders.h"
#include "ShownPreview.h"

#include "datastore/SystemDbMaker.h"
#include "db/DBEngine.h"
#include "db/SqlExtensions.h"
#include "os/AllocatorPolicy.h"
#include "profiles/GraphChart.h"
#include "profiles/Profiles.h"
#include "profiles/rules/Ages.h"
#include "profiles/rules/GraphPlan.h"
#include "profiles/rules/ProfileBuilder.h"
#include "profiles/rules/YearStatistics.h"
#include "startup/AppState.h"
#include "ui/Services.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QValueAxis>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vestrel;

constexpr int Families = 5000;
constexpr int Year = 2026;
constexpr qint64 JulianOfDayZero = 2415019; // 30 Dec 1899

struct Files
{
    QTemporaryDir dir;
    QString parish, sacraments, ministries, system;

    Files()
    {
        parish = bench::GenerateParish(dir.path(), {Families});
        bench::AddHouseholds(parish, Families, Year);
        bench::AddYearOfGiving(parish, Families, Year);
        bench::AddSundaysOfYearBefore(parish, Families, Year);
        sacraments = bench::GenerateSacraments(dir.path(), Year);
        ministries = bench::GenerateMinistries(dir.path(), Families);
        datastore::MakeSystemDatabase(dir.path(), {QStringLiteral("St. Mary's"),
                                                   QStringLiteral("1 Church St"), QStringLiteral("Kingston"),
                                                   QStringLiteral("ON"), QStringLiteral("K7L 2B2")});
        system = dir.filePath(QStringLiteral("VestSys.mdb"));
        const QDir reports(QStringLiteral(VESTREL_SOURCE_DIR "/reports"));
        QDir().mkpath(dir.filePath(QStringLiteral("Reports")));
        for (const QString &name : reports.entryList({QStringLiteral("Profil*.json")}, QDir::Files))
            QFile::copy(reports.filePath(name), dir.filePath(QStringLiteral("Reports/") + name));
    }
};

Files &TheFiles()
{
    static Files files;
    return files;
}

// A raw connection on the parish file with the others attached, as the program keeps its files.
class Raw
{
public:
    Raw()
    {
        const Files &files = TheFiles();
        bench::CheckSqlite(
            sqlite3_open_v2(files.parish.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), m_db);
        db::RegisterSqlExtensions(m_db);
        for (const auto &[path, name] :
             {std::pair{files.sacraments, "sac"}, {files.ministries, "min"}, {files.system, "sys"}}) {
            const QByteArray attach = "ATTACH DATABASE '" + path.toUtf8() + "' AS " + name;
            Exec(attach.constData());
        }
        Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA sys.journal_mode=DELETE; "
             "PRAGMA sys.synchronous=FULL");
    }
    ~Raw() { sqlite3_close(m_db); }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;

    void Exec(const char *sql)
    {
        bench::CheckSqlite(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db);
    }
    sqlite3_stmt *Prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        bench::CheckSqlite(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), m_db);
        return stmt;
    }
    // The first column of a one-row query with whole-number parameters, as a whole number.
    qint64 Scalar(const char *sql, std::initializer_list<qint64> values = {})
    {
        sqlite3_stmt *stmt = Prepare(sql);
        int index = 1;
        for (const qint64 value : values)
            sqlite3_bind_int64(stmt, index++, value);
        bench::CheckSqlite(sqlite3_step(stmt), m_db);
        const qint64 result = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? 0 : sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return result;
    }
    // A money sum in ten-thousandths.
    qint64 Money(const char *sql)
    {
        sqlite3_stmt *stmt = Prepare(sql);
        bench::CheckSqlite(sqlite3_step(stmt), m_db);
        const qint64 units = std::llround(sqlite3_column_double(stmt, 0) * 10000);
        sqlite3_finalize(stmt);
        return units;
    }

private:
    sqlite3 *m_db = nullptr;
};

QDate DateOf(double day)
{
    return QDate::fromJulianDay(JulianOfDayZero + qint64(std::floor(day)));
}

void RebuildWithService(benchmark::State &state)
{
    Files &files = TheFiles();
    for (auto _ : state) {
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(files.system);
        const std::vector<profiles::StatisticsRow> rows =
            profiles::ComputeYearStatistics(system, files.dir.path(), Year);
        profiles::StoreYearStatistics(system, Year, rows);
    }
}

void RebuildWithRawSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        Raw raw;
        std::vector<qint64> figures(24); // counts, or money in ten-thousandths for items 19 to 23
        const qint64 lastYear =
            raw.Scalar("SELECT Amount FROM sys.Statistics WHERE ID = 9 AND Year = ?1", {Year - 1});
        sqlite3_stmt *baptisms =
            raw.Prepare("SELECT \"Birth Date\", \"Baptism Date\", Convert FROM sac.Baptism "
                        "WHERE ID <> 0 AND Year(\"Baptism Date\") = ?1");
        sqlite3_bind_int(baptisms, 1, Year);
        while (sqlite3_step(baptisms) == SQLITE_ROW) {
            ++figures[0];
            figures[4] += sqlite3_column_int(baptisms, 2) != 0;
            if (sqlite3_column_type(baptisms, 0) == SQLITE_NULL)
                continue;
            const int age = profiles::CompletedYears(DateOf(sqlite3_column_double(baptisms, 0)),
                                                     DateOf(sqlite3_column_double(baptisms, 1)));
            ++figures[age < 1 ? 1 : age < 7 ? 2 : 3];
        }
        sqlite3_finalize(baptisms);
        figures[5] = raw.Scalar("SELECT count(*) FROM sac.Confirmation WHERE ID <> 0 AND Year(\"Confirmation "
                                "Date\") = ?1",
                                {Year});
        figures[6] = raw.Scalar(
            "SELECT count(*) FROM sac.Death WHERE ID <> 0 AND Year(\"Date of Burial\") = ?1", {Year});
        figures[7] = raw.Scalar("SELECT count(*) FROM sac.\"First Eucharist\" WHERE ID <> 0 AND Year(\"First "
                                "Eucharist Date\") = ?1",
                                {Year});
        figures[8] = raw.Scalar(
            "SELECT count(*) FROM sac.Marriage WHERE ID <> 0 AND Year(\"Wedding Date\") = ?1", {Year});
        figures[9] = raw.Scalar("SELECT count(*) FROM Parishioners WHERE ID <> 0");
        figures[10] = raw.Scalar("SELECT count(*) FROM Parishioners WHERE ID <> 0 AND trim(Envelope) <> ''");
        figures[11] = figures[9] - figures[10];
        figures[12] =
            raw.Scalar("SELECT count(*) FROM Parishioners WHERE ID <> 0 AND Year(\"Date Registered\") "
                       "= ?1",
                       {Year});
        figures[13] = raw.Scalar("SELECT count(*) FROM Spouse");
        figures[14] = raw.Scalar("SELECT count(DISTINCT FamilyID) FROM Children");
        figures[15] = raw.Scalar("SELECT count(*) FROM Children");
        figures[17] = lastYear != 0 ? lastYear + figures[12] - figures[9] : 0;
        figures[18] = raw.Scalar("SELECT count(*) FROM min.Ministries WHERE ID <> 0");
        figures[19] =
            raw.Money("SELECT CurrencySum(Total) FROM Weekly WHERE Fund IS NULL OR trim(Fund) = ''");
        figures[20] = raw.Money("SELECT CurrencySum(Total) FROM Weekly WHERE trim(Fund) <> ''");
        figures[21] = figures[19] + figures[20];
        figures[22] = raw.Money("SELECT CurrencySum(Total) FROM Weekly WHERE Fund = 'A'");
        figures[23] = raw.Money("SELECT CurrencySum(Amount) FROM Donations WHERE Envelope = ' LOOSE'");
        const double perFamily = figures[14] ? double(float(figures[15]) / float(figures[14])) : 0.0;

        raw.Exec("BEGIN");
        sqlite3_stmt *prune = raw.Prepare("DELETE FROM sys.Statistics WHERE Year < ?1 OR Year = ?2");
        sqlite3_bind_int(prune, 1, Year - 6);
        sqlite3_bind_int(prune, 2, Year);
        sqlite3_step(prune);
        sqlite3_finalize(prune);
        sqlite3_stmt *insert = raw.Prepare(
            "INSERT INTO sys.Statistics (ID, Year, Item, \"Group\", Amount) VALUES (?1, ?2, ?3, ?4, ?5)");
        for (int id = 0; id < 24; ++id) {
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_int(insert, 2, Year);
            sqlite3_bind_text(insert, 3, "Item", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, "A", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 5,
                                id == 16   ? std::round(perFamily * 10000) / 10000
                                : id >= 19 ? double(figures[size_t(id)]) / 10000
                                           : double(figures[size_t(id)]));
            bench::CheckSqlite(sqlite3_step(insert), nullptr);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        raw.Exec("COMMIT");
    }
}

profiles::ProfileRequest Request(profiles::ProfileKind profile)
{
    profiles::ProfileRequest request;
    request.profile = profile;
    request.dataFolder = TheFiles().dir.path();
    request.workingYear = QString::number(Year);
    request.today = QDate(Year, 7, 2);
    request.scope = profiles::GiftScope::Regular;
    if (profile == profiles::ProfileKind::AmountGiven) {
        request.fromRange = {"0", "50.00", "100.00", "500.00", "1000.00"};
        request.toRange = {"49.99", "99.99", "499.99", "999.99", "99999.99"};
    }
    return request;
}

void ProfileWithService(benchmark::State &state, profiles::ProfileKind profile)
{
    Files &files = TheFiles();
    const profiles::ProfileRequest request = Request(profile);
    for (auto _ : state) {
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(files.system);
        const profiles::ProfileOutcome outcome = profiles::CreateProTable(system, request);
        if (!outcome.Built())
            state.SkipWithError(outcome.error.toStdString().c_str());
        state.counters["rows"] = double(outcome.rows.size());
    }
}

// Writes the rows of a profile (from, group, count 1, count 2, total) as the service does.
void WriteRaw(Raw &raw, const std::vector<std::array<QVariant, 5>> &rows)
{
    raw.Exec("BEGIN; DELETE FROM sys.Profile");
    sqlite3_stmt *insert =
        raw.Prepare("INSERT INTO sys.Profile (\"From\", \"Group\", \"Count 1\", \"Count 2\", "
                    "Total) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto &row : rows) {
        for (int i = 0; i < 5; ++i) {
            const QByteArray text = row[size_t(i)].toString().toUtf8();
            if (i < 2)
                sqlite3_bind_text(insert, i + 1, text.constData(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_double(insert, i + 1, row[size_t(i)].toDouble());
        }
        bench::CheckSqlite(sqlite3_step(insert), nullptr);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    raw.Exec("COMMIT");
}

// The frequency of giving's classes: the gifts, their sum and the donors each class holds.
struct Classes
{
    qint64 entries[7] = {};
    qint64 units[7] = {};
    qint64 donors[7] = {};

    friend bool operator==(const Classes &, const Classes &) = default;
};

// The service's classes, from the rows it builds.
Classes ServiceClasses()
{
    const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(TheFiles().system);
    const profiles::ProfileOutcome outcome =
        profiles::CreateProTable(system, Request(profiles::ProfileKind::FrequencyOfGiving));
    Classes classes;
    for (size_t c = 0; c < 7 && c < outcome.rows.size(); ++c) {
        const shared::ProfileRow &row = outcome.rows[c];
        classes.entries[c] = row.count[0] ? row.count[0]->Units() / db::Currency::Scale : 0;
        classes.units[c] = row.total ? row.total->Units() : 0;
        classes.donors[c] = row.count[2] ? row.count[2]->Units() / db::Currency::Scale : 0;
    }
    return classes;
}

// The floor of the frequency of giving: one plain read of the gifts in the file's order, every gift counted
// and summed for the shares, each regular gift's count and sum gathered by its donor's ID in a plain array,
// then each donor placed in his class; the seven rows stored as the service stores them. Its classes must be
// the service's.
void FrequencyWithRawSqlite(benchmark::State &state)
{
    const Classes expected = ServiceClasses();
    for (auto _ : state) {
        Raw raw;
        qint64 entries = 0, sum = 0;
        std::vector<std::pair<qint64, qint64>> givers; // by ID: the regular gifts and their sum
        sqlite3_stmt *gifts = raw.Prepare("SELECT ID, Amount, Fund FROM Donations");
        while (sqlite3_step(gifts) == SQLITE_ROW) {
            const qint64 units = std::llround(sqlite3_column_double(gifts, 1) * 10000);
            ++entries;
            sum += units;
            // Regular: no fund, or one of blanks only.
            const auto *fund = sqlite3_column_text(gifts, 2);
            const int size = sqlite3_column_bytes(gifts, 2);
            if (fund && std::any_of(fund, fund + size, [](unsigned char c) { return c != ' '; }))
                continue;
            const int id = sqlite3_column_int(gifts, 0);
            if (id < 0)
                throw std::runtime_error("a gift of no family");
            if (size_t(id) >= givers.size())
                givers.resize(size_t(id) + 1);
            ++givers[size_t(id)].first;
            givers[size_t(id)].second += units;
        }
        sqlite3_finalize(gifts);
        const int sundays = 26; // SundaysSoFar of the request's day
        const int factors[] = {41, 20, 10, 6, 4, 2};
        Classes classes;
        for (size_t id = 0; id < givers.size(); ++id) {
            const auto [count, units] = givers[id];
            if (count == 0)
                continue;
            int c = 0;
            while (c < 6 && !(float(count) >= float(sundays / 52.0 * factors[c])))
                ++c;
            classes.entries[c] += count;
            classes.units[c] += units;
            classes.donors[c] += id != 0;
        }
        if (!(classes == expected)) {
            state.SkipWithError("the raw side's classes are not the service's");
            break;
        }
        std::vector<std::array<QVariant, 5>> rows;
        for (int c = 0; c < 7; ++c)
            rows.push_back({QString::number(c + 1), QStringLiteral("Class"), double(classes.entries[c]),
                            double(classes.donors[c]), double(classes.units[c]) / 10000});
        benchmark::DoNotOptimize(entries + sum);
        WriteRaw(raw, rows);
    }
}

void ReligionWithRawSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        Raw raw;
        const qint64 people = raw.Scalar("SELECT (SELECT count(*) FROM Parishioners WHERE ID <> 0) + (SELECT "
                                         "count(*) FROM Spouse WHERE ID <> 0)");
        sqlite3_stmt *values = raw.Prepare("SELECT CASE WHEN trim(v) = '' THEN NULL ELSE v END AS value, "
                                           "sum(h), sum(s) FROM (SELECT Religion AS "
                                           "v, 1 AS h, 0 AS s FROM Parishioners WHERE ID <> 0 UNION ALL "
                                           "SELECT Religion, 0, 1 FROM Spouse WHERE "
                                           "ID <> 0) GROUP BY value ORDER BY value IS NULL, value");
        std::vector<std::array<QVariant, 5>> rows;
        while (sqlite3_step(values) == SQLITE_ROW) {
            const bool unknown = sqlite3_column_type(values, 0) == SQLITE_NULL;
            const qint64 heads = sqlite3_column_int64(values, 1), spouses = sqlite3_column_int64(values, 2);
            rows.push_back(
                {QStringLiteral("A"),
                 unknown ? QStringLiteral("Unknown")
                         : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(values, 0))),
                 double(heads), double(spouses), double(heads + spouses) / double(people) * 100});
        }
        sqlite3_finalize(values);
        WriteRaw(raw, rows);
    }
}

// The program's state on the generated files: they are the program folder and the data folder at once.
const startup::AppState &State()
{
    static const startup::AppState state = [] {
        startup::AppState made;
        made.programDir = TheFiles().dir.path();
        made.gDataDir = made.programDir;
        made.gCurrentYear = QString::number(Year);
        made.gChurchName = QStringLiteral("St. Mary's");
        made.gChurchStreet = QStringLiteral("1 Church St");
        made.gChurchCity = QStringLiteral("Kingston");
        made.gChurchProv = QStringLiteral("ON");
        made.gChurchZip = QStringLiteral("K7L 2B2");
        return made;
    }();
    return state;
}

const ui::Services &Services()
{
    static ui::RealServices services;
    return services.Get();
}

// A Profiles window with the outline entry chosen, printing to a captured report.
std::unique_ptr<profiles::Profiles> OpenWithEntry(int entry)
{
    auto window = std::make_unique<profiles::Profiles>(State(), Services());
    window->Report1().Destination = report::ReportDestination::Capture;
    auto *outline = window->findChild<QTreeWidget *>(QStringLiteral("Outline1"));
    for (QTreeWidgetItemIterator it(outline); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == entry)
            emit outline->itemClicked(*it, 0);
    return window;
}

bool Printed(profiles::Profiles &window)
{
    window.findChild<QPushButton *>(QStringLiteral("AcceptButton"))->click();
    return window.Report1().LastDocument() != nullptr;
}

// The statistics: each opening rebuilds them once, at the choice, before its first print.
void PrintStatisticsWithWindow(benchmark::State &state)
{
    for (auto _ : state) {
        const std::unique_ptr<profiles::Profiles> window = OpenWithEntry(0);
        if (!Printed(*window))
            state.SkipWithError(window->Report1().LastError().toStdString().c_str());
    }
}

// The frequency of giving as the user waits for it: Print in the window, the rows built and stored afresh,
// until the program's preview window shows the report's page. The window's gifts are the regular ones, as
// the service case builds them; the preview is closed between prints, outside the timing.
void PrintFrequencyWithWindow(benchmark::State &state)
{
    report::view::InstallPreviewWindow();
    const std::unique_ptr<profiles::Profiles> window = OpenWithEntry(11);
    window->Report1().Destination = report::ReportDestination::Preview;
    window->findChild<QRadioButton *>(QStringLiteral("RegularOption"))->click();
    window->show();
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window->findChild<QPushButton *>(QStringLiteral("AcceptButton"))->click();
        report::view::PreviewWindow *preview = bench::ShownPreview();
        if (!preview) {
            state.SkipWithError(window->Report1().LastError().toStdString().c_str());
            break;
        }
        while (!bench::LaidOut(*preview))
            QApplication::processEvents();
        preview->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["rows"] = double(window->Report1().LastResult()->rows.size());
        delete preview;
    }
}

// The rows a drawing of a profile reads, built into Profile before the timing: each case makes what it reads,
// so the cases run in any order.
void PrepareProfile(profiles::ProfileKind profile)
{
    const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(TheFiles().system);
    const profiles::ProfileOutcome outcome = profiles::CreateProTable(system, Request(profile));
    if (!outcome.Built())
        throw std::runtime_error(outcome.error.toStdString());
}

// Six years of statistics (the working year's figures stored for each year), for the statistics graph.
void PrepareStatistics()
{
    static const bool stored = [] {
        Files &files = TheFiles();
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(files.system);
        const std::vector<profiles::StatisticsRow> rows =
            profiles::ComputeYearStatistics(system, files.dir.path(), Year);
        for (int year = Year - 5; year <= Year; ++year)
            profiles::StoreYearStatistics(system, year, rows);
        return true;
    }();
    benchmark::DoNotOptimize(stored);
}

// The graph a drawing makes: of the statistics entry 8 (regular and special collections over six years), or
// of a profile's rows, as the Profiles window's drawing does before it renders.
constexpr int CollectionsEntry = 8;

profiles::GraphOutcome StatisticsData()
{
    const QString year = QString::number(Year);
    const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(TheFiles().system);
    return profiles::StatisticsGraph(
        CollectionsEntry, profiles::GraphKind::Bar, year,
        profiles::ReadStatisticsRows(
            system, profiles::StatisticsGraphQuery(CollectionsEntry, profiles::GraphKind::Bar, year)));
}

profiles::GraphOutcome ProfileData(profiles::ProfileKind profile)
{
    const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(TheFiles().system);
    profiles::ProfileGraphRequest request;
    request.profile = profile;
    request.kind = profiles::GraphKind::Bar;
    request.workingYear = QString::number(Year);
    request.scope = profiles::GiftScope::Regular;
    return profiles::ProfileGraph(
        request, profiles::ReadProfileRows(system, profiles::ProfileGraphQuery(profile, request.kind)));
}

void CountPoints(benchmark::State &state, const profiles::GraphOutcome &outcome)
{
    if (!outcome.plan)
        state.SkipWithError("no graph");
    else
        state.counters["points"] = double(outcome.plan->Points());
}

void GraphDataWithService(benchmark::State &state, profiles::ProfileKind profile)
{
    PrepareProfile(profile);
    for (auto _ : state)
        CountPoints(state, ProfileData(profile));
}

void StatisticsGraphDataWithService(benchmark::State &state)
{
    PrepareStatistics();
    for (auto _ : state)
        CountPoints(state, StatisticsData());
}

// The figures a graph draws, read with raw SQLite on a connection of its own: the amounts of the profile's
// rows with the range bounds that label them, or the twelve collections of six years.
void ReadRaw(benchmark::State &state, const char *sql, int bound, int amountColumn, int labelColumns)
{
    const QByteArray path = TheFiles().system.toUtf8();
    sqlite3 *db = nullptr;
    bench::CheckSqlite(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt *stmt = nullptr;
    bench::CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    if (bound)
        sqlite3_bind_int(stmt, 1, bound);
    std::vector<qint64> figures;
    std::vector<QString> labels;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        figures.push_back(std::llround(sqlite3_column_double(stmt, amountColumn) * 10000));
        for (int c = 0; c < labelColumns; ++c)
            labels.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["points"] = double(figures.size());
}

void GraphDataWithRawSqlite(benchmark::State &state, profiles::ProfileKind profile)
{
    PrepareProfile(profile);
    const bool ranges = profile == profiles::ProfileKind::AmountGiven;
    for (auto _ : state)
        ReadRaw(state, ranges ? "SELECT \"From\", \"To\", Total FROM Profile" : "SELECT Total FROM Profile",
                0, ranges ? 2 : 0, ranges ? 2 : 0);
}

void StatisticsGraphDataWithRawSqlite(benchmark::State &state)
{
    PrepareStatistics();
    for (auto _ : state)
        ReadRaw(
            state,
            "SELECT ID, Year, Amount FROM Statistics WHERE Year > ?1 AND (ID = 19 OR ID = 20) ORDER BY Year, "
            "ID",
            Year - 6, 2, 0);
}

// The chart built and rendered to the graph picture.
void RenderPicture(benchmark::State &state, const profiles::GraphOutcome &outcome)
{
    if (!outcome.plan) {
        state.SkipWithError("no graph");
        return;
    }
    const QString picture = TheFiles().dir.filePath(QStringLiteral("GraphPic.png"));
    for (auto _ : state)
        if (!profiles::WriteGraphPicture(*outcome.plan, picture).isEmpty())
            state.SkipWithError("picture not written");
}

void GraphRender(benchmark::State &state, profiles::ProfileKind profile)
{
    PrepareProfile(profile);
    RenderPicture(state, ProfileData(profile));
}

void StatisticsGraphRender(benchmark::State &state)
{
    PrepareStatistics();
    RenderPicture(state, StatisticsData());
}

// The floor of a drawing: a plain QChart of the same bars (a set a series, the labels on a category axis, a
// value axis, the title), laid out at the chart's size in a scene of its own, rendered to a picture of the
// graph picture's size and written the same way.
void PlainChartPicture(benchmark::State &state, const profiles::GraphOutcome &outcome)
{
    if (!outcome.plan) {
        state.SkipWithError("no graph");
        return;
    }
    const profiles::GraphPlan &plan = *outcome.plan;
    const QString picture = TheFiles().dir.filePath(QStringLiteral("PlainPic.png"));
    for (auto _ : state) {
        QGraphicsScene scene;
        auto *chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setTitle(plan.title);
        auto *bars = new QBarSeries;
        for (size_t s = 0; s < plan.values.size(); ++s) {
            auto *set = new QBarSet(s < plan.legends.size() ? plan.legends[s] : QString());
            for (const db::Currency value : plan.values[s])
                *set << value.ToDouble();
            bars->append(set);
        }
        chart->addSeries(bars);
        auto *categories = new QBarCategoryAxis;
        for (const QString &label : plan.labels)
            categories->append(label);
        chart->addAxis(categories, Qt::AlignBottom);
        auto *values = new QValueAxis;
        chart->addAxis(values, Qt::AlignLeft);
        bars->attachAxis(categories);
        bars->attachAxis(values);
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), profiles::GraphLayoutSize()));
        chart->layout()->activate();
        QImage image(profiles::GraphPictureSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), chart->geometry());
        painter.end();
        if (!QImageWriter(picture, "png").write(image))
            state.SkipWithError("picture not written");
    }
}

void GraphRenderPlainQChart(benchmark::State &state, profiles::ProfileKind profile)
{
    PrepareProfile(profile);
    PlainChartPicture(state, ProfileData(profile));
}

void StatisticsGraphRenderPlainQChart(benchmark::State &state)
{
    PrepareStatistics();
    PlainChartPicture(state, StatisticsData());
}

BENCHMARK(RebuildWithService)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildWithRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProfileWithService, Frequency11, profiles::ProfileKind::FrequencyOfGiving)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FrequencyWithRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProfileWithService, Religion17, profiles::ProfileKind::Religion)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReligionWithRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintStatisticsWithWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintFrequencyWithWindow)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(GraphDataWithService, Amount10, profiles::ProfileKind::AmountGiven)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GraphDataWithRawSqlite, Amount10, profiles::ProfileKind::AmountGiven)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GraphDataWithService, Frequency11, profiles::ProfileKind::FrequencyOfGiving)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GraphDataWithRawSqlite, Frequency11, profiles::ProfileKind::FrequencyOfGiving)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GraphRender, Frequency11, profiles::ProfileKind::FrequencyOfGiving)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GraphRenderPlainQChart, Frequency11, profiles::ProfileKind::FrequencyOfGiving)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsGraphDataWithService)->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsGraphDataWithRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsGraphRender)->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsGraphRenderPlainQChart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    const vestrel::bench::ScratchUserFolders userFolders;
    // The window needs an application, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The parish is generated before any timing, not inside the first benchmark run.
    TheFiles();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
