// The engine layer against the same work done with raw prepared SQLite statements, over 20,000 families:
// adding rows in one transaction, Seek "=" on an index, walking a dynaset, and walking a table while writing
// to another. Prints each pair's ratio.

#include "db/Engine.h"
#include "db/SqlExtensions.h"
#include "os/AllocatorPolicy.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <random>

namespace {

using namespace vestrel::db;

// Every benchmark here works on this many families; it is both the row count the adds write and
// the modulus that Name scrambles IDs by.
constexpr int Families = 20000;

// Because 7919 shares no factor with 20000, i * 7919 % Families gives a different value for each i
// from 1 to 20000, so names are unique but not in ID order. For example, i = 1 gives "Last7919", i
// = 3 gives 23757 % 20000 = "Last3757", and i = 20000 gives "Last0". The largest product,
// 158,380,000, fits in an int.
QString Name(const char *prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i * 7919 % Families);
}

QString Envelope(int i)
{
    // Pads the number with leading blanks to six characters, so 42 becomes "    42". The largest
    // value, 20000, has five digits and always fits the six-character Envelope field.
    return QString::number(i).rightJustified(6, u' ');
}

// A fresh file with the families table and its two indexes.
Database MakeFile(const QString &path)
{
    // AddNew builds "Add.mdb" again on every iteration, so the old file is removed first and each
    // run starts from an empty database.
    QFile::remove(path);
    Database db = DBEngine::Workspaces(0).CreateDatabase(path);
    TableDef table = db.CreateTableDef(QStringLiteral("Parishioners"));
    // Each field maps a name to its type and size. The size is 0 for types that take no length.
    // Remarks is declared here but neither add routine fills it, so it stays empty on both sides.
    const std::pair<const char *, std::pair<FieldType, int>> fields[] = {
        {"ID", {FieldType::Integer, 0}},
        {"Last Name", {FieldType::Text, 20}},
        {"First Name", {FieldType::Text, 20}},
        {"Salutation", {FieldType::Text, 40}},
        {"Envelope", {FieldType::Text, 6}},
        {"Street Name", {FieldType::Text, 30}},
        {"City", {FieldType::Text, 30}},
        {"Postal Code", {FieldType::Text, 10}},
        {"Baptized", {FieldType::Boolean, 0}},
        {"Birth Date", {FieldType::Date, 0}},
        {"Total Donations", {FieldType::Currency, 0}},
        {"Remarks", {FieldType::Memo, 0}},
    };
    for (const auto &[name, decl] : fields) {
        Field field = table.CreateField(QString::fromLatin1(name), decl.first, decl.second);
        // Only Text and Memo fields accept empty strings.
        field.SetAllowZeroLength(decl.first == FieldType::Text || decl.first == FieldType::Memo);
        table.Fields().Append(field);
    }
    // The table is appended to the database before its two indexes are created and appended to it.
    db.TableDefs().Append(table);
    // ParID, the primary index on ID, is the one the Seek benchmark and the walk-while-writing
    // benchmark set as their current index.
    Index key = table.CreateIndex(QStringLiteral("ParID"));
    key.SetFields(QStringLiteral("ID"));
    key.SetPrimary(true);
    table.Indexes().Append(key);
    Index envelope = table.CreateIndex(QStringLiteral("ParEnvel"));
    envelope.SetFields(QStringLiteral("Envelope"));
    table.Indexes().Append(envelope);
    return db;
}

void AddWithEngine(Database &db)
{
    // All 20,000 rows go in under one transaction that commits at the end, matching the single
    // BEGIN/COMMIT pair in AddRaw.
    Transaction transaction;
    Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Table);
    for (int i = 1; i <= Families; ++i) {
        rs.AddNew();
        rs.Field("ID") = i;
        rs.Field("Last Name") = Name("Last", i);
        rs.Field("First Name") = Name("First", i);
        rs.Field("Salutation") = QStringLiteral("Mr and Mrs");
        rs.Field("Envelope") = Envelope(i);
        rs.Field("Street Name") = QStringLiteral("Main Street");
        rs.Field("City") = QStringLiteral("Ottawa");
        rs.Field("Postal Code") = QStringLiteral("K1A 0B1");
        rs.Field("Baptized") = (i % 2) == 0;
        rs.Field("Birth Date") = QDate(1950, 1, 1).addDays(i);
        // Currency units are ten-thousandths, as AddRaw's division by 10000 shows. For example, i
        // = 1 stores 0.1234. The largest product, 24,680,000, fits in an int.
        rs.Field("Total Donations") = Currency::FromUnits(i * 1234);
        rs.Update();
    }
    transaction.Commit();
}

// The file must already exist, because the open flags do not include SQLITE_OPEN_CREATE. MakeFile
// or Filled creates it beforehand.
sqlite3 *OpenRaw(const QString &path)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    RegisterSqlExtensions(raw);
    // Sets a rollback journal and a full sync on every commit, so the raw side pays those costs on
    // each COMMIT.
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    return raw;
}

void BindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the utf8 buffer is freed when this
    // function returns.
    sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// This is the engine's AddNew work as one prepared INSERT, reused for every row inside a single
// transaction. Remarks is left out here just as AddWithEngine leaves it out.
void AddRaw(sqlite3 *raw)
{
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(
        raw,
        "INSERT INTO \"Parishioners\" (\"ID\", \"Last Name\", \"First Name\", \"Salutation\", "
        "\"Envelope\", \"Street Name\", \"City\", \"Postal Code\", \"Baptized\", \"Birth Date\", "
        "\"Total Donations\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
        -1, &insert, nullptr);
    for (int i = 1; i <= Families; ++i) {
        sqlite3_bind_int(insert, 1, i);
        BindText(insert, 2, Name("Last", i));
        BindText(insert, 3, Name("First", i));
        BindText(insert, 4, QStringLiteral("Mr and Mrs"));
        BindText(insert, 5, Envelope(i));
        BindText(insert, 6, QStringLiteral("Main Street"));
        BindText(insert, 7, QStringLiteral("Ottawa"));
        BindText(insert, 8, QStringLiteral("K1A 0B1"));
        sqlite3_bind_int(insert, 9, (i % 2) == 0);
        // Dates are stored as day counts from 30 Dec 1899. 1 Jan 1950 is day 18264, so i = 1 binds
        // 18265.0.
        sqlite3_bind_double(insert, 10,
                            static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(1950, 1, 1).addDays(i))));
        // Same value as the engine's Currency::FromUnits(i * 1234). For example, i = 3 binds 3702
        // / 10000 = 0.3702.
        sqlite3_bind_double(insert, 11, static_cast<double>(i * 1234) / 10000.0);
        sqlite3_step(insert);
        // Reset lets the statement run again. Every parameter is rebound on the next pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
}

// main sets this from its QTemporaryDir before any benchmark runs. FilePath depends on it, so it
// must be set first.
QString g_folder;

QString FilePath(const char *name)
{
    return g_folder + u'/' + QString::fromLatin1(name);
}

// Only the 20,000 adds are timed, not building the file. The Database goes out of scope at the end
// of each iteration while timing is running.
void BM_AddNew_Engine(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Database db = MakeFile(FilePath("Add.mdb"));
        state.ResumeTiming();
        AddWithEngine(db);
    }
}

void BM_AddNew_Raw(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The schema is built by the engine and the engine's handle is closed before the raw open.
        // Both that setup and the later sqlite3_close run with timing paused, so only AddRaw is
        // measured.
        MakeFile(FilePath("Add.mdb")).Close();
        sqlite3 *raw = OpenRaw(FilePath("Add.mdb"));
        state.ResumeTiming();
        AddRaw(raw);
        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
}

// The file the reading benchmarks share.
Database &Filled()
{
    // Built on the first call and then shared by Seek, WalkDynaset and both walk-while-writing
    // benchmarks. Each of them calls this before its timed loop, so the 20,000 adds are never
    // counted in a measurement.
    static Database db = [] {
        Database made = MakeFile(FilePath("Read.mdb"));
        AddWithEngine(made);
        return made;
    }();
    return db;
}

void BM_Seek_Engine(benchmark::State &state)
{
    Recordset rs = Filled().OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Table);
    rs.SetIndex(QStringLiteral("ParID"));
    // Both Seek benchmarks use seed 7 and the range 1 to Families, so they look up the same
    // sequence of IDs.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> id(1, Families);
    for (auto _ : state) {
        rs.Seek("=", id(random));
        if (rs.NoMatch())
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(rs.Field("Last Name").ToString());
    }
}

void BM_Seek_Raw(benchmark::State &state)
{
    // Called only so the file exists and is filled before the raw open. The engine's Database
    // stays open alongside the raw handle.
    Filled();
    sqlite3 *raw = OpenRaw(FilePath("Read.mdb"));
    sqlite3_stmt *seek = nullptr;
    // Column 0 of SELECT * is ID and column 1 is Last Name, which is the text read back below.
    sqlite3_prepare_v2(raw, "SELECT * FROM \"Parishioners\" WHERE \"ID\" = ?1 LIMIT 1", -1, &seek, nullptr);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> id(1, Families);
    for (auto _ : state) {
        sqlite3_bind_int(seek, 1, id(random));
        if (sqlite3_step(seek) != SQLITE_ROW)
            state.SkipWithError("not found");
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(seek, 1));
        benchmark::DoNotOptimize(QString::fromUtf8(text, sqlite3_column_bytes(seek, 1)));
        sqlite3_reset(seek);
    }
    sqlite3_finalize(seek);
    sqlite3_close(raw);
}

void BM_WalkDynaset_Engine(benchmark::State &state)
{
    Database &db = Filled();
    for (auto _ : state) {
        // The dynaset is opened again in each iteration, so the time to open it is part of each
        // measurement.
        Recordset rs = db.OpenRecordset(QStringLiteral("Select * from Parishioners"), RecordsetType::Dynaset);
        qint64 sum = 0;
        while (!rs.Eof()) {
            sum += rs.Field("ID").ToInt();
            benchmark::DoNotOptimize(rs.Field("Last Name").ToString());
            rs.MoveNext();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_WalkDynaset_Raw(benchmark::State &state)
{
    Filled();
    sqlite3 *raw = OpenRaw(FilePath("Read.mdb"));
    sqlite3_stmt *walk = nullptr;
    // Putting _rowid_ first shifts the table's columns right by one. That is why ID is read from
    // row[1] and Last Name from row[2] below.
    sqlite3_prepare_v2(raw, "SELECT _rowid_, * FROM \"Parishioners\"", -1, &walk, nullptr);
    for (auto _ : state) {
        qint64 sum = 0;
        // The same work: every column of every row read into a value, then the two fields used.
        while (sqlite3_step(walk) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(walk);
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                // Each value is converted by its stored type. NULL columns, such as the unfilled
                // Remarks, and any blob become an empty QVariant.
                switch (sqlite3_column_type(walk, c)) {
                case SQLITE_INTEGER:
                    row << QVariant(sqlite3_column_int(walk, c));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(walk, c));
                    break;
                case SQLITE_TEXT:
                    row << QVariant(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(walk, c)),
                                          sqlite3_column_bytes(walk, c)));
                    break;
                default:
                    row << QVariant();
                }
            }
            sum += row[1].toInt();
            benchmark::DoNotOptimize(row[2].toString());
        }
        // Without this reset, the next iteration's first step would find the walk already
        // finished.
        sqlite3_reset(walk);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(walk);
    sqlite3_close(raw);
}

// The reading file with a table of visits, empty between the runs that write to it.
Database &WithVisits()
{
    Database &db = Filled();
    // Visits is created only once, on the first call. Both walk-while-writing benchmarks share it,
    // and each iteration rolls its rows back.
    if (!db.TableDefs().Contains(QStringLiteral("Visits"))) {
        TableDef visits = db.CreateTableDef(QStringLiteral("Visits"));
        visits.Fields().Append(visits.CreateField(QStringLiteral("ID"), FieldType::Long));
        db.TableDefs().Append(visits);
    }
    return db;
}

// Walking one table in index order while each step writes a row of another: a write elsewhere must not make
// the walk read its table's order again.
void BM_WalkTableWritingElsewhere_Engine(benchmark::State &state)
{
    Database &db = WithVisits();
    for (auto _ : state) {
        // Rolling back at the end of each iteration leaves Visits empty for the next run and for
        // the raw side.
        Transaction transaction;
        Recordset walk = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Table);
        walk.SetIndex(QStringLiteral("ParID"));
        Recordset visits = db.OpenRecordset(QStringLiteral("Visits"), RecordsetType::Table);
        for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
            visits.AddNew();
            visits.Field("ID") = walk.Field("ID").ToInt();
            visits.Update();
        }
        transaction.Rollback();
    }
}

// The same walk and writes with raw prepared statements: the table read once in its index's order, a row
// added to the other at each step, in one transaction rolled back.
void BM_WalkTableWritingElsewhere_Raw(benchmark::State &state)
{
    WithVisits();
    sqlite3 *raw = OpenRaw(FilePath("Read.mdb"));
    sqlite3_stmt *walk = nullptr;
    sqlite3_stmt *add = nullptr;
    // If the first prepare fails, the second is never attempted and add stays null. The null check
    // in the loop then leaves before any step runs.
    if (sqlite3_prepare_v2(raw, "SELECT _rowid_, * FROM \"Parishioners\" ORDER BY \"ID\"", -1, &walk,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(raw, "INSERT INTO \"Visits\" (\"ID\") VALUES (?1)", -1, &add, nullptr) !=
            SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(raw));
    for (auto _ : state) {
        if (!walk || !add)
            break;
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        while (sqlite3_step(walk) == SQLITE_ROW) {
            // Column 1 is ID, because _rowid_ comes first in the SELECT.
            sqlite3_bind_int(add, 1, sqlite3_column_int(walk, 1));
            const int added = sqlite3_step(add);
            sqlite3_reset(add);
            // After a failed insert the walk stops, but the reset and the ROLLBACK below still
            // run.
            if (added != SQLITE_DONE) {
                state.SkipWithError("insert");
                break;
            }
        }
        sqlite3_reset(walk);
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(walk);
    sqlite3_finalize(add);
    sqlite3_close(raw);
}

// AddNew is held to three iterations and the walk-while-writing pair to one, because each
// iteration there covers all 20,000 families.
BENCHMARK(BM_AddNew_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddNew_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Seek_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkDynaset_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkDynaset_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkTableWritingElsewhere_Engine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkTableWritingElsewhere_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps each benchmark's time per iteration, to print the engine/raw ratios at the end: the median when it
// was repeated, else its one plain run (means, deviations and single repetitions would each print a ratio).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps the median when a benchmark was repeated and the single run when it was not. Means,
    // deviations and individual repetitions are skipped. All runs are still passed to the console
    // output.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                plain[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // A median replaces the plain run stored under the same name.
    std::map<std::string, double> Times() const
    {
        std::map<std::string, double> times = plain;
        for (const auto &[name, time] : medians)
            times[name] = time;
        return times;
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> plain;
};

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    // The folder and the files in it are removed when main returns.
    QTemporaryDir folder;
    g_folder = folder.path();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::map<std::string, double> times = reporter.Times();
    for (const char *name : {"AddNew", "Seek", "WalkDynaset", "WalkTableWritingElsewhere"}) {
        const std::string prefix = std::string("BM_") + name;
        for (const auto &[key, engine] : times) {
            // rfind with position 0 is a prefix test. Only keys that begin with, for example,
            // "BM_Seek_Engine" are taken.
            if (key.rfind(prefix + "_Engine", 0) != 0)
                continue;
            std::string rawKey = key;
            // Replaces the prefix plus the 7 characters of "_Engine" with "_Raw" and keeps any
            // suffix. For example, "BM_AddNew_Engine/iterations:3" becomes
            // "BM_AddNew_Raw/iterations:3".
            rawKey.replace(0, prefix.size() + 7, prefix + "_Raw");
            auto raw = times.find(rawKey);
            // Pairs with no raw time, or a raw time of zero, print no ratio, which avoids dividing
            // by zero.
            if (raw != times.end() && raw->second > 0)
                std::printf("ratio %-12s engine/raw = %.2f\n", name, engine / raw->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
