// Bulk delete and bulk edit on a generated parish of 5,000 families with a year of gifts and their
// memberships, each against raw SQLite running the same statements and recounts in one transaction in the
// same run: deleting a fifth of the families by a criterion (cascades, memberships, totals and weekly
// recounted), and setting Donations.Fund over a month (totals and weekly recounted). The service side
// includes its count and the question's figures. Run with --benchmark_repetitions=5 and compare the medians.

#include "BenchMain.h"
#include "ParishGenerator.h"
#include "ParishHouseholds.h"

#include "admin/rules/BulkRules.h"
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

constexpr int Families = 5000;
constexpr int Year = 2026;
// With 5,000 families this asks for 1000 rows, a fifth, the count the delete service must report;
// the raw side writes the same range in SQL.
const QString kFifth = QStringLiteral("[ID] Between 1 And 1000");
// All of June in the program's criterion syntax, both ends included; the raw side gives the same
// bounds as day numbers with BETWEEN.
const QString kJune = QStringLiteral("[Donation Date] >= DateValue('2026-06-01') And [Donation Date] <= "
                                     "DateValue('2026-06-30')");

// The generated files, made once; each run works on fresh copies in `dir`/data.
QString FreshData(QTemporaryDir &dir)
{
    static QTemporaryDir made;
    // Generated once, on the first call; households and ministries are added because the delete
    // also removes memberships.
    static const bool generated = [] {
        const QString parish = bench::GenerateParish(made.path(), {Families});
        bench::AddHouseholds(parish, Families, Year);
        bench::AddYearOfGiving(parish, Families, Year);
        bench::GenerateMinistries(made.path(), Families);
        return true;
    }();
    static_cast<void>(generated);
    const QString data = dir.filePath(QStringLiteral("data"));
    // QFile::copy does not overwrite, so the last iteration's files are removed first.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    // Every generated file is copied, since the ministry file is found by pattern rather than by
    // name.
    for (const QString &file : QDir(made.path()).entryList(QDir::Files))
        QFile::copy(made.filePath(file), data + u'/' + file);
    return data;
}

void Exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    // The whole text, possibly many statements, runs as UTF-8; a failure throws SQLite's message,
    // or "failed" when it gave none.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "failed";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

sqlite3 *OpenRaw(const QString &data)
{
    sqlite3 *db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a missing parish file fails rather than being created
    // empty.
    if (sqlite3_open_v2(QFile::encodeName(data + QStringLiteral("/Parishio.mdb")).constData(), &db,
                        SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("open");
    db::RegisterSqlExtensions(db);
    Exec(db, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; ATTACH '%1' AS m; "
                            "PRAGMA m.journal_mode=DELETE; PRAGMA m.synchronous=FULL;")
                 .arg(QDir(data).filePath(QDir(data).entryList({QStringLiteral("Ministry.*")}).value(0))));
    return db;
}

// The recounts the program keeps after a change of gifts, as plain SQL.
const char *const kRecounts =
    "UPDATE Parishioners SET \"Total Donations\" = (SELECT round(coalesce(sum(Amount), 0), 4) FROM Donations "
    "d "
    "WHERE d.ID = Parishioners.ID);"
    "DELETE FROM Weekly; INSERT INTO Weekly (\"Donation Date\", Fund, Total, Entries) "
    "SELECT \"Donation Date\", CASE WHEN Fund IS NULL OR Fund = '' THEN ' ' ELSE upper(Fund) END, "
    "round(sum(Amount), 4), count(*) FROM Donations GROUP BY 1, 2;";

admin::BulkRequest Request(const QString &table, const QString &criterion)
{
    // Only the file, table and criterion are set; the edit adds its field, type and value
    // afterwards.
    admin::BulkRequest request;
    request.fileItem = QStringLiteral("Parishio.mdb");
    request.table = table;
    request.criterion = criterion;
    return request;
}

void BulkDeleteService(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        // Copying is untimed; opening the files, planning and running are all timed, as the raw
        // side times its open and its statements.
        state.PauseTiming();
        const QString data = FreshData(dir);
        state.ResumeTiming();
        const admin::CompanionFiles files = admin::OpenCompanionFiles(data);
        const admin::BulkRequest request = Request(QStringLiteral("Parishioners"), kFifth);
        // The plan made from these files and this request is the one handed to the run.
        const admin::BulkPlan plan = admin::PlanBulkDelete(files, *files.parish, request);
        // Any count but 1000 marks the run as failed.
        if (admin::RunBulkDelete(files, *files.parish, request, plan).rows != 1000)
            state.SkipWithError("wrong count");
    }
}

void BulkDeleteRawSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString data = FreshData(dir);
        state.ResumeTiming();
        sqlite3 *db = OpenRaw(data);
        // Members of the deleted families go in the same transaction as the families, before the
        // totals and Weekly are recounted from the gifts left.
        Exec(db, QStringLiteral("BEGIN; DELETE FROM Parishioners WHERE ID BETWEEN 1 AND 1000 AND ID <> 0;"
                                "DELETE FROM m.Members WHERE FamilyID BETWEEN 1 AND 1000;") +
                     QLatin1String(kRecounts) + QStringLiteral("COMMIT;"));
        sqlite3_close(db);
    }
}

void BulkEditService(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString data = FreshData(dir);
        state.ResumeTiming();
        const admin::CompanionFiles files = admin::OpenCompanionFiles(data);
        admin::BulkRequest request = Request(QStringLiteral("Donations"), kJune);
        request.field = QStringLiteral("Fund");
        request.type = db::FieldType::Text;
        // A text field set to B, the same value the raw side writes.
        request.value = QStringLiteral("B");
        const admin::BulkPlan plan = admin::PlanBulkEdit(*files.parish, request);
        // Marked failed when no gift was changed.
        if (admin::RunBulkEdit(files, *files.parish, request, plan).rows == 0)
            state.SkipWithError("nothing changed");
    }
}

void BulkEditRawSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString data = FreshData(dir);
        state.ResumeTiming();
        sqlite3 *db = OpenRaw(data);
        // BETWEEN includes both ends, matching kJune's >= and <=; the dates are compared as day
        // numbers from bench::DayNumber.
        Exec(db, QStringLiteral(
                     "BEGIN; UPDATE Donations SET Fund = 'B' WHERE \"Donation Date\" BETWEEN %1 AND %2;")
                         .arg(bench::DayNumber(QDate(Year, 6, 1)))
                         .arg(bench::DayNumber(QDate(Year, 6, 30))) +
                     QLatin1String(kRecounts) + QStringLiteral("COMMIT;"));
        sqlite3_close(db);
    }
}

// One iteration each, as every iteration copies fresh files; the repetitions give the spread.
BENCHMARK(BulkDeleteService)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BulkDeleteRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BulkEditService)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BulkEditRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Set before any benchmark runs, so every side allocates under the same policy.
    vestrel::os::SetAllocatorPolicy();
    return vestrel::bench::RunBenchmarks(argc, argv);
}
