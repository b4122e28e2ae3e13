// The year end and the weekly rebuild on a generated parish of 5,000 families with a year of gifts, each
// against raw SQLite doing the same work in the same run: for the year end, VACUUM INTO of both files and
// the same statements in one transaction (from Proceed to the commit: the refusal checks, the verified
// copies and the clearing); for the weekly rebuild, one INSERT ... SELECT ... GROUP BY in one transaction.
// Run with --benchmark_repetitions=5 and compare the medians.

#include "BenchMain.h"
#include "ParishGenerator.h"
#include "ParishHouseholds.h"

#include "admin/rules/Rebuilds.h"
#include "admin/rules/YearendRules.h"
#include "db/DBEngine.h"
#include "db/SqlExtensions.h"
#include "os/AllocatorPolicy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

using namespace vestrel;

// Families and Year drive the generator; the raw year end writes the same year as literals
// ("/2026" for the past-year folder, '2027' for the new Year), so changing Year means changing
// those too.
constexpr int Families = 5000;
constexpr int Year = 2026;
// A fixed clock for the service side, 9:00 on 8 January of the year after Year, rather than the
// real time.
const QDateTime kJanuary(QDate(Year + 1, 1, 8), QTime(9, 0));

// A gauge whose every call does nothing, so the weekly rebuild's progress reports add no drawing
// to its timing.
class NoGauge : public ui::DataGauge
{
public:
    void Show(const QString &) override {}
    void SetCaption(const QString &) override {}
    void SetFloodPercent(float) override {}
    void Unload() override {}
};

// The generated files, made once; each run works on fresh copies in `dir`/data, with no past-year folder.
QString FreshData(QTemporaryDir &dir)
{
    static QTemporaryDir made;
    // A function-local static is initialised once, so the generators run on the first call only
    // and later calls just copy.
    static const bool generated = [] {
        bench::GenerateParish(made.path(), {Families});
        bench::AddYearOfGiving(made.path() + QStringLiteral("/Parishio.mdb"), Families, Year);
        bench::GenerateSacraments(made.path(), Year);
        return true;
    }();
    static_cast<void>(generated);
    const QString data = dir.filePath(QStringLiteral("data"));
    // QFile::copy does not overwrite an existing file, so the last iteration's copies are removed
    // first.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    for (const char *file : {"Parishio.mdb", "Sacramen.mdb"})
        QFile::copy(made.filePath(QLatin1String(file)), data + u'/' + QLatin1String(file));
    return data;
}

// Runs every statement in the text; on failure it frees SQLite's message and throws it, or
// "failed" when SQLite gave none.
void Exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "failed";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

sqlite3 *OpenRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails to open rather than coming up empty.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("open");
    db::RegisterSqlExtensions(db);
    // These apply to the main file, the only one open so far; the year end sets them again for the
    // attached file.
    Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    return db;
}

void YearendService(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        // Timing stops while the files are copied and the inputs built, so only the year end's own
        // work is measured.
        state.PauseTiming();
        admin::YearendSteps steps;
        admin::YearendPlace place;
        place.dataDir = FreshData(dir);
        place.gCurrentYear = QString::number(Year);
        place.now = kJanuary;
        steps.directory = place.dataDir + QStringLiteral("/2026");
        admin::YearendReport report;
        state.ResumeTiming();
        // A refusal marks the run as failed, so its timing is not read as a year end.
        if (admin::RefuseYearend(steps, place, [](const QString &) { return false; }))
            state.SkipWithError("refused");
        admin::CopyPastYearFiles(steps, place, report);
        admin::ClearClosedYear(steps, place, report);
    }
}

void YearendRawSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString data = FreshData(dir);
        state.ResumeTiming();
        const QString past = data + QStringLiteral("/2026");
        QDir().mkdir(past);
        sqlite3 *db = OpenRaw(data + QStringLiteral("/Parishio.mdb"));
        // Both files on one connection, so the single transaction below covers the parish and the
        // sacrament file together.
        const QString attach = QStringLiteral("ATTACH '%1/Sacramen.mdb' AS s; PRAGMA s.journal_mode=DELETE; "
                                              "PRAGMA s.synchronous=FULL;")
                                   .arg(data);
        Exec(db, attach.toUtf8().constData());
        // VACUUM INTO writes a compacted copy and fails if its target already holds data; both
        // copies are taken before anything changes.
        Exec(db, QStringLiteral("VACUUM main INTO '%1/Parishio.mdb'; VACUUM s INTO '%1/Sacramen.mdb';")
                     .arg(past)
                     .toUtf8()
                     .constData());
        // Order matters: envelopes are blanked while the totals still show who gave nothing, then
        // the totals are zeroed; pledges shift from the oldest column (Year6 = Year5 first), so
        // each value moves before its source is overwritten, and Year1 ends 0. Sacrament rows with
        // an empty last name stay, as do NULL ones, since <> '' is not true for NULL.
        Exec(db, "BEGIN;"
                 "UPDATE Parishioners SET Year = '2027';"
                 "DELETE FROM Donations; DELETE FROM Weekly;"
                 "UPDATE Parishioners SET Envelope = ' ' WHERE \"Total Donations\" = 0 AND ID <> 0;"
                 "UPDATE Parishioners SET \"Total Donations\" = 0;"
                 "UPDATE Pledges SET Year6 = Year5; UPDATE Pledges SET Year5 = Year4;"
                 "UPDATE Pledges SET Year4 = Year3; UPDATE Pledges SET Year3 = Year2;"
                 "UPDATE Pledges SET Year2 = Year1; UPDATE Pledges SET Year1 = 0;"
                 "DELETE FROM s.Baptism WHERE \"Last Name\" <> '';"
                 "DELETE FROM s.Confirmation WHERE \"Last Name\" <> '';"
                 "DELETE FROM s.Death WHERE \"Last Name\" <> '';"
                 "DELETE FROM s.\"First Eucharist\" WHERE \"Last Name\" <> '';"
                 "DELETE FROM s.Marriage WHERE \"Groom Last Name\" <> '';"
                 "COMMIT;");
        sqlite3_close(db);
    }
}

void WeeklyService(benchmark::State &state)
{
    QTemporaryDir dir;
    NoGauge gauge;
    // The file is copied and opened once; each iteration rebuilds Weekly on the same open
    // database, so only the rebuild is timed.
    const QString data = FreshData(dir);
    const db::Database parish =
        db::DBEngine::Workspaces(0).OpenDatabase(data + QStringLiteral("/Parishio.mdb"));
    for (auto _ : state)
        admin::RebuildWeekly(parish, gauge);
}

void WeeklyRawSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString data = FreshData(dir);
    sqlite3 *db = OpenRaw(data + QStringLiteral("/Parishio.mdb"));
    // Blank or missing funds group under a single space and the rest by upper case, so 'b' 10 and
    // 'B' 5.5 on one date give one row: B, 15.5, 2.
    for (auto _ : state)
        Exec(db,
             "BEGIN; DELETE FROM Weekly; "
             "INSERT INTO Weekly (\"Donation Date\", Fund, Total, Entries) "
             "SELECT \"Donation Date\", CASE WHEN Fund IS NULL OR Fund = '' THEN ' ' ELSE upper(Fund) END, "
             "round(sum(Amount), 4), count(*) FROM Donations GROUP BY 1, 2; COMMIT;");
    sqlite3_close(db);
}

// Three iterations each; with five repetitions the service and raw medians are compared.
BENCHMARK(YearendService)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(YearendRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WeeklyService)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WeeklyRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Set before any benchmark runs, so every side allocates under the same policy.
    vestrel::os::SetAllocatorPolicy();
    return vestrel::bench::RunBenchmarks(argc, argv);
}
