// File > Update Parishioners Total Donations on a parish of 5,000 families and 255,000 gifts: the
// program's recount against one raw SQLite statement that does the same (a correlated sum per family, in
// one transaction). Run with --benchmark_repetitions=5 and compare the medians.

#include "BenchMain.h"
#include "ParishGenerator.h"

#include "db/DBEngine.h"
#include "db/DateValue.h"
#include "db/SqlExtensions.h"
#include "donations/rules/TotalDonations.h"
#include "os/AllocatorPolicy.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace vestrel;

// 5,000 families with 51 weekly gifts each make 255,000 gifts.
constexpr int Families = 5000;
constexpr int GiftsPerFamily = 51;

// A gauge that only counts its moves, as the progress form would be moved.
class CountingGauge : public ui::DataGauge
{
public:
    void Show(const QString &) override {}
    void SetCaption(const QString &) override {}
    void SetFloodPercent(float) override { ++moves; }
    void Unload() override {}
    int moves = 0;
};

// The generated parish with a year of weekly gifts from every family, made once.
const QString &Parish()
{
    static QTemporaryDir made;
    // Runs once. Both recount benchmarks then share this file.
    static const QString path = [] {
        const QString file = bench::GenerateParish(made.path(), {Families});
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db::RegisterSqlExtensions(raw);
        // All 255,000 gift inserts go in one transaction.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *gift = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO \"Donations\" (\"ID\", \"Envelope\", \"Donation Date\", \"Amount\", "
                           "\"Fund\") VALUES (?1, ?2, ?3, ?4, ' ')",
                           -1, &gift, nullptr);
        const QDate first(2026, 1, 4);
        for (int week = 0; week < GiftsPerFamily; ++week) {
            // Each week is seven days after the previous one, starting from 4 Jan 2026. The result
            // is stored as a day count from DateValue's epoch.
            const double day = static_cast<double>(db::DateValue::Epoch().daysTo(first.addDays(7LL * week)));
            for (int id = 1; id <= Families; ++id) {
                const QByteArray envelope = QString::number(id).rightJustified(6, u' ').toUtf8();
                sqlite3_bind_int(gift, 1, id);
                sqlite3_bind_text(gift, 2, envelope.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(gift, 3, day);
                // Amounts range from 5.25 to 44.25. For example, id 1 in week 0 gives 5 + 7 + 0.25
                // = 12.25.
                sqlite3_bind_double(gift, 4, 5 + (id * 7 + week) % 40 + 0.25);
                sqlite3_step(gift);
                sqlite3_reset(gift);
            }
        }
        sqlite3_finalize(gift);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        return file;
    }();
    return path;
}

void RecountWithService(benchmark::State &state)
{
    const QString path = Parish();
    for (auto _ : state) {
        // The open and the fresh gauge are both inside the timed region on every run.
        db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(path);
        CountingGauge gauge;
        donations::RebuildTotalDonations(parish, gauge);
        benchmark::DoNotOptimize(gauge.moves);
    }
}

void RecountWithRawSqlite(benchmark::State &state)
{
    const QString path = Parish();
    for (auto _ : state) {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db::RegisterSqlExtensions(raw);
        sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        // A correlated sum for each family, with families that have no gifts set to 0, all in one
        // BEGIN/COMMIT. The totals depend only on Donations, so repeated runs rewrite the same
        // values.
        sqlite3_exec(raw,
                     "BEGIN; UPDATE \"Parishioners\" SET \"Total Donations\" = (SELECT "
                     "round(coalesce(sum(\"Amount\"), 0), 4) FROM \"Donations\" WHERE \"Donations\".\"ID\" = "
                     "\"Parishioners\".\"ID\"); COMMIT;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
}

// One iteration each, because every iteration recounts all 5,000 families.
BENCHMARK(RecountWithService)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RecountWithRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    return vestrel::bench::RunBenchmarks(argc, argv);
}
