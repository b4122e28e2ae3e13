// The Tax table of the weekly receipts for every donor of a generated parish (5,000 families, 52 Sundays of
// the regular fund and four special-fund gifts each), built by the service against the same sums from raw
// prepared SQLite (one walk of Donations by ID, a plain loop, one insert per family), each in one
// transaction; then the 5,000 weekly receipts to a PDF file. Run with --benchmark_repetitions=5 and compare
// the medians.

#include "ParishGenerator.h"

#include "datastore/SystemDbMaker.h"
#include "db/DBEngine.h"
#include "db/SqlExtensions.h"
#include "donations/rules/TaxRows.h"
#include "report/ReportControl.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace {

using namespace vestrel;

constexpr int Families = 5000;
constexpr qint64 JulianOfDayZero = 2415019; // 30 Dec 1899

void Check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("bench: ") + sqlite3_errmsg(db));
}

// The parish with its gifts and the system database, made once; every run rebuilds Tax in place.
struct Files
{
    QTemporaryDir dir;
    QString parish, system;

    Files()
    {
        parish = bench::GenerateParish(dir.path(), {Families});
        datastore::MakeSystemDatabase(dir.path(), {QStringLiteral("St. Mary's"),
                                                   QStringLiteral("1 Church St"), QStringLiteral("Kingston"),
                                                   QStringLiteral("ON"), QStringLiteral("K7L 2B2")});
        system = dir.filePath(QStringLiteral("VestSys.mdb"));
        sqlite3 *db = nullptr;
        Check(sqlite3_open_v2(parish.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        db::RegisterSqlExtensions(db);
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt *gift = nullptr;
        Check(sqlite3_prepare_v2(
                  db,
                  "INSERT INTO \"Donations\" (\"ID\", \"Envelope\", \"Donation Date\", \"Amount\", "
                  "\"Fund\") VALUES (?1, ?2, ?3, ?4, ?5)",
                  -1, &gift, nullptr),
              db);
        const QDate firstSunday(2026, 1, 4);
        const auto add = [&](int id, const QDate &date, double amount, const char *fund) {
            const QByteArray envelope = QString::number(id).rightJustified(6, u' ').toUtf8();
            sqlite3_bind_int(gift, 1, id);
            sqlite3_bind_text(gift, 2, envelope.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(gift, 3, double(date.toJulianDay() - JulianOfDayZero));
            sqlite3_bind_double(gift, 4, amount);
            sqlite3_bind_text(gift, 5, fund, -1, SQLITE_STATIC);
            Check(sqlite3_step(gift), db);
            sqlite3_reset(gift);
        };
        // Sunday by Sunday, as batches are entered.
        for (int week = 0; week < 52; ++week)
            for (int id = 1; id <= Families; ++id)
                add(id, firstSunday.addDays(7 * week), 5 + (id % 40) + 0.25 * (week % 4), " ");
        for (const auto &[month, fund] : {std::pair{3, "A"}, {4, "B"}, {9, "C"}, {12, "A"}})
            for (int id = 1; id <= Families; id += 1)
                add(id, QDate(2026, month, 1 + id % 28), 20.05, fund);
        sqlite3_finalize(gift);
        Check(sqlite3_exec(
                  db,
                  "UPDATE \"Parishioners\" SET \"Total Donations\" = (SELECT round(sum(\"Amount\"), 4) "
                  "FROM \"Donations\" WHERE \"Donations\".\"ID\" = \"Parishioners\".\"ID\")",
                  nullptr, nullptr, nullptr),
              db);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

Files &TheFiles()
{
    static Files files;
    return files;
}

void BuildWithService(benchmark::State &state)
{
    Files &files = TheFiles();
    for (auto _ : state) {
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(files.system);
        const db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(files.parish);
        donations::WriteTaxRows(system, parish, donations::TaxLayout::Week, std::nullopt);
    }
}

void BuildWithRawSqlite(benchmark::State &state)
{
    Files &files = TheFiles();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        Check(sqlite3_open_v2(files.parish.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        db::RegisterSqlExtensions(db);
        const QByteArray attach = "ATTACH DATABASE '" + files.system.toUtf8() + "' AS sys";
        Check(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), db);
        Check(sqlite3_exec(
                  db,
                  "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA sys.journal_mode=DELETE; "
                  "PRAGMA sys.synchronous=FULL; BEGIN; DELETE FROM sys.\"Tax\";",
                  nullptr, nullptr, nullptr),
              db);
        // The donors, then one walk of their gifts in ID order.
        std::vector<int> donors;
        std::unordered_map<int, size_t> slot;
        sqlite3_stmt *list = nullptr;
        Check(sqlite3_prepare_v2(
                  db,
                  "SELECT \"ID\" FROM \"Parishioners\" WHERE \"Total Donations\" > 0 AND \"ID\" <> 0 "
                  "ORDER BY \"ID\"",
                  -1, &list, nullptr),
              db);
        while (sqlite3_step(list) == SQLITE_ROW) {
            slot.emplace(sqlite3_column_int(list, 0), donors.size());
            donors.push_back(sqlite3_column_int(list, 0));
        }
        sqlite3_finalize(list);
        std::vector<std::array<qint64, 74>> sums(donors.size(), std::array<qint64, 74>{});
        std::vector<std::pair<double, double>> span(donors.size(), {1e9, -1e9});
        sqlite3_stmt *walk = nullptr;
        Check(sqlite3_prepare_v2(db,
                                 "SELECT \"ID\", \"Donation Date\", \"Amount\", \"Fund\" FROM \"Donations\" "
                                 "ORDER BY \"ID\"",
                                 -1, &walk, nullptr),
              db);
        while (sqlite3_step(walk) == SQLITE_ROW) {
            const auto found = slot.find(sqlite3_column_int(walk, 0));
            if (found == slot.end() || sqlite3_column_type(walk, 2) == SQLITE_NULL)
                continue;
            const double day = sqlite3_column_double(walk, 1);
            const QDate date = QDate::fromJulianDay(JulianOfDayZero + qint64(day));
            const qint64 units = std::llround(sqlite3_column_double(walk, 2) * 10000);
            const unsigned char *fund = sqlite3_column_text(walk, 3);
            const bool regular = fund && QByteArray(reinterpret_cast<const char *>(fund)).trimmed().isEmpty();
            const int position = regular ? 2 + 12 * std::min((date.day() - 1) / 7, 4) + date.month() - 1
                                         : 62 + date.month() - 1;
            auto &row = sums[found->second];
            row[1] += units;
            row[size_t(position)] += units;
            span[found->second] = {std::min(span[found->second].first, day),
                                   std::max(span[found->second].second, day)};
        }
        sqlite3_finalize(walk);
        QByteArray insert = "INSERT INTO sys.\"Tax\" VALUES (?1";
        for (int p = 2; p <= 76; ++p)
            insert += ", ?" + QByteArray::number(p);
        insert += ")";
        sqlite3_stmt *row = nullptr;
        Check(sqlite3_prepare_v2(db, insert.constData(), -1, &row, nullptr), db);
        for (size_t i = 0; i < donors.size(); ++i) {
            sqlite3_bind_int(row, 1, donors[i]);
            for (int p = 1; p < 74; ++p)
                sqlite3_bind_double(row, p + 1, double(sums[i][size_t(p)]) / 10000);
            sqlite3_bind_double(row, 75, span[i].first);
            sqlite3_bind_double(row, 76, span[i].second);
            Check(sqlite3_step(row), db);
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
}

void WeeklyReceiptsToPdf(benchmark::State &state)
{
    Files &files = TheFiles();
    donations::WriteTaxRows(db::DBEngine::Workspaces(0).OpenDatabase(files.system),
                            db::DBEngine::Workspaces(0).OpenDatabase(files.parish),
                            donations::TaxLayout::Week, std::nullopt);
    const QString program = files.dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/Reports"));
    QFile::copy(QStringLiteral(VESTREL_SOURCE_DIR "/reports/Taxrec10.json"),
                program + QStringLiteral("/Reports/Taxrec10.json"));
    size_t pages = 0;
    for (auto _ : state) {
        report::ReportControl control;
        control.ProgramFolder = program;
        control.ReportFileName = program + QStringLiteral("\\Reports\\Taxrec10.rpt");
        control.DataFiles = {files.parish, files.parish, files.system};
        control.Formulas[0] = QStringLiteral("ChurchName= \"St. Mary's Parish\"");
        control.Formulas[5] = QStringLiteral("Signature= \"Fr. John Doyle\"");
        control.SortFields[0] = QStringLiteral("+{Parishioners.Envelope}");
        control.SelectionFormula = QStringLiteral("{Parishioners.Total Donations} > 0");
        control.Destination = report::ReportDestination::File;
        control.PrintFileName = files.dir.filePath(QStringLiteral("receipts.pdf"));
        const QString error = control.SetAction(1);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        pages = control.LastDocument() ? control.LastDocument()->pages.size() : 0;
    }
    state.counters["receipts"] = double(pages);
}

BENCHMARK(BuildWithService)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BuildWithRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WeeklyReceiptsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts for the PDF
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
