// Posting 1,000 donation entries through the posting service on a generated parish of 5,000 families,
// against the same row writes done with raw prepared SQLite statements in the same number of transactions
// (one per posting: the Donations row, the family's total and last gift, the Weekly row). Run with
// --benchmark_repetitions=5 and compare the medians.

#include "BenchMain.h"
#include "ParishGenerator.h"

#include "db/DBEngine.h"
#include "db/DateValue.h"
#include "db/SqlExtensions.h"
#include "donations/rules/DonationBatch.h"
#include "os/AllocatorPolicy.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace vestrel;

// 1,000 postings spread over 5,000 families, all dated the same Sunday.
constexpr int Families = 5000;
constexpr int Postings = 1000;
const QDate kSunday(2026, 3, 1);

// 37 shares no factor with 5000, so the 1,000 values of i give 1,000 different families. For
// example, i = 0 gives 1, i = 1 gives 38, and i = 200 gives 7400 % 5000 + 1 = 2401.
int FamilyOf(int i)
{
    return (i * 37) % Families + 1;
}

// The generated parish, made once; each run works on a fresh copy.
QString FreshCopy(QTemporaryDir &dir)
{
    // The parish is generated once into a folder that lasts for the whole program. Each run then
    // works on a copy, so every run starts from the same data.
    static QTemporaryDir made;
    static const QString original = bench::GenerateParish(made.path(), {Families});
    const QString copy = dir.filePath(QStringLiteral("Parishio.mdb"));
    // QFile::copy does not overwrite an existing file, so the previous run's copy has to be
    // removed first.
    QFile::remove(copy);
    QFile::copy(original, copy);
    return copy;
}

void PostWithService(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = FreshCopy(dir);
        state.ResumeTiming();
        {
            db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(path);
            donations::Batch batch = donations::LoadBatch(parish, kSunday, donations::kRegularFund);
            for (int i = 0; i < Postings; ++i) {
                donations::Donation entry;
                entry.familyId = FamilyOf(i);
                entry.envelope = QString::number(entry.familyId).rightJustified(6, u' ');
                entry.date = kSunday;
                // 102500 ten-thousandths is 10.25, the same amount the raw side binds.
                entry.amount = db::Currency::FromUnits(102500);
                entry.fund = donations::kRegularFund;
                benchmark::DoNotOptimize(
                    donations::PostEntry(parish, batch.rows, entry, batch.fundHasPledges));
            }
        }
    }
    // The counter takes Postings per iteration over the run's time and inverts it, giving the time
    // per posting.
    state.counters["posting_us"] = benchmark::Counter(
        Postings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PostWithRawSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    // The posting day as a day count from DateValue's epoch, bound as a double to match the stored
    // dates.
    const double day = static_cast<double>(db::DateValue::Epoch().daysTo(kSunday));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = FreshCopy(dir);
        state.ResumeTiming();
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db::RegisterSqlExtensions(raw);
        sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        sqlite3_stmt *donation = nullptr;
        // The raw side writes a single blank as the fund, in Donations and in every Weekly
        // statement.
        sqlite3_prepare_v2(
            raw,
            "INSERT INTO \"Donations\" (\"ID\", \"Envelope\", \"Donation Date\", \"Amount\", \"Fund\") "
            "VALUES (?1, ?2, ?3, ?4, ' ')",
            -1, &donation, nullptr);
        sqlite3_stmt *family = nullptr;
        sqlite3_prepare_v2(
            raw,
            "UPDATE \"Parishioners\" SET \"Total Donations\" = "
            "round(coalesce(\"Total Donations\", 0) + ?2, 4), \"Last Donation\" = ?2 WHERE \"ID\" = ?1",
            -1, &family, nullptr);
        sqlite3_stmt *weekly = nullptr;
        sqlite3_prepare_v2(
            raw,
            "UPDATE \"Weekly\" SET \"Total\" = round(\"Total\" + ?2, 4), \"Entries\" = \"Entries\" + 1 "
            "WHERE \"Donation Date\" = ?1 AND \"Fund\" = ' '",
            -1, &weekly, nullptr);
        // Used only when the Weekly update touched no row for this day and fund.
        sqlite3_stmt *newWeekly = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO \"Weekly\" (\"Donation Date\", \"Fund\", \"Total\", \"Entries\") "
                           "VALUES (?1, ' ', ?2, 1)",
                           -1, &newWeekly, nullptr);
        for (int i = 0; i < Postings; ++i) {
            const int id = FamilyOf(i);
            const QByteArray envelope = QString::number(id).rightJustified(6, u' ').toUtf8();
            // One transaction per posting, covering up to four writes, matching the service's one
            // transaction per entry.
            sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_int(donation, 1, id);
            sqlite3_bind_text(donation, 2, envelope.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(donation, 3, day);
            sqlite3_bind_double(donation, 4, 10.25);
            sqlite3_step(donation);
            sqlite3_reset(donation);
            sqlite3_bind_int(family, 1, id);
            sqlite3_bind_double(family, 2, 10.25);
            sqlite3_step(family);
            sqlite3_reset(family);
            sqlite3_bind_double(weekly, 1, day);
            sqlite3_bind_double(weekly, 2, 10.25);
            sqlite3_step(weekly);
            sqlite3_reset(weekly);
            // sqlite3_changes reports the rows changed by the most recent update, the Weekly one.
            // If it changed none, that row is inserted with a first entry.
            if (sqlite3_changes(raw) == 0) {
                sqlite3_bind_double(newWeekly, 1, day);
                sqlite3_bind_double(newWeekly, 2, 10.25);
                sqlite3_step(newWeekly);
                sqlite3_reset(newWeekly);
            }
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        }
        for (sqlite3_stmt *stmt : {donation, family, weekly, newWeekly})
            sqlite3_finalize(stmt);
        sqlite3_close(raw);
    }
    state.counters["posting_us"] = benchmark::Counter(
        Postings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(PostWithService)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PostWithRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    return vestrel::bench::RunBenchmarks(argc, argv);
}
