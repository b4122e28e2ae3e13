// The table browser on Donations of a generated parish of 5,000 families with a year of gifts and 28 Sundays
// of the year before on which every family gave (about 255,000 rows), beside raw SQLite showing the same
// screens. The browser's side is what it builds on opening a table: a data control on the table (table-type)
// and its grid, drawn; sorted, what the sort then sets (a dynaset of the table in the field's order, as the
// browser opens it) with the grid drawn again; then Ctrl+End in the grid, drawn at the last row. The raw side
// counts the rows and reads and formats the first screen's rows, then the last screen's, in the same order,
// on one connection. Each repetition runs both sides, each in a child process of its own, so its peak resident
// size (getrusage) is its own and nothing of the other side's or of the generator's counts.
//
// Counters: open_ms (the table on screen, in its order when sorted), end_ms (Ctrl+End at the last row) and
// peak_mb, for the browser and (raw_...) the raw side; ratio = (open_ms + end_ms) / (raw_open_ms +
// raw_end_ms). Sorted, raw_all_ms is raw SQLite reading and formatting every row in the order, in a child of
// its own (what a view that reads all its rows before it shows them waits for), and ratio_all = (open_ms +
// end_ms) / raw_all_ms. The aims: open and Ctrl+End each within 0.3 s unsorted, the sorted view within 1.5
// times the raw sorted read, and memory growing with the rows shown, not the rows stored. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and read the medians.

#include "ChildProcess.h"
#include "ParishGenerator.h"
#include "ParishHouseholds.h"

#include "admin/BrowseOrder.h"
#include "db/DBEngine.h"
#include "db/SqlExtensions.h"
#include "os/AllocatorPolicy.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace vestrel;

constexpr int Families = 5000;
constexpr int Year = 2026;
// A maximised browser's grid shows about this many rows.
constexpr int ScreenRows = 40;

struct Figures
{
    double openMs = 0;
    double endMs = 0;
    double peakMb = 0;
};

// Runs one side in a child process and gives what it measured, with its peak resident size.
Figures InChild(const std::function<Figures()> &side)
{
    return bench::InChild<Figures>([&side] {
        Figures figures = side();
        figures.peakMb = bench::PeakMegabytes();
        return figures;
    });
}

// The generated file, made once, in a child process so the generator's memory stays out of the sides' peaks.
QString ParishPath()
{
    static QTemporaryDir made;
    static const QString path = [] {
        InChild([] {
            const QString parish = bench::GenerateParish(made.path(), {Families});
            bench::AddYearOfGiving(parish, Families, Year);
            // The habits of a year give about 115,000 gifts; Sundays of the year before bring the table to
            // the size of the parish measured by hand.
            bench::AddSundaysOfYearBefore(parish, Families, Year);
            return Figures{};
        });
        return made.filePath(QStringLiteral("Parishio.mdb"));
    }();
    return path;
}

double Ms(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The browser's view of Donations, sorted on a field unless it is empty.
Figures Browser(const QString &path, const QString &sortField)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_browse";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ui::QtMessageBoxes boxes;
    QWidget form;
    form.resize(1280, 900);
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(path);
    auto *data = new ui::DataControl(boxes, QStringLiteral("Data1"), &form);
    data->SetDatabase(file);
    data->SetRecordsetType(db::RecordsetType::Table);
    data->SetRecordSource(QStringLiteral("Donations"));
    data->Refresh();
    std::vector<ui::GridColumn> columns;
    const db::Collection<db::Field> fields = file.TableDefs().Item(QStringLiteral("Donations")).Fields();
    for (int k = 0; k < fields.Count(); ++k)
        columns.push_back({fields[k].Name(), fields[k].Name()});
    auto *grid = new ui::DataGrid(*data, std::move(columns), QStringLiteral("DBGrid1"), &form);
    grid->resize(form.size());
    form.show();
    grid->grab();
    if (!sortField.isEmpty()) {
        // The table was on screen before the sort was asked for.
        timer.restart();
        admin::ShowSorted(*data, QStringLiteral("Donations"), sortField);
        grid->grab();
    }
    figures.openMs = Ms(timer);
    if (grid->Model().RowsStored() < 250000)
        throw std::runtime_error("too few gifts: " + std::to_string(grid->Model().RowsStored()));

    timer.restart();
    grid->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(grid, &end);
    grid->grab();
    figures.endMs = Ms(timer);
    if (grid->currentIndex().row() != grid->Model().RowsStored() - 1 ||
        data->Recordset().AbsolutePosition() != grid->Model().RowsStored() - 1)
        throw std::runtime_error("Ctrl+End missed the last row");
    return figures;
}

// The rows of a statement, each cell formatted as text the way a grid shows it.
int ReadScreen(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    int rows = 0;
    QStringList cells;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
    }
    sqlite3_finalize(stmt);
    return rows;
}

// The file read-only, with the program's SQL functions and collations.
sqlite3 *OpenRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("open");
    db::RegisterSqlExtensions(db);
    return db;
}

// The field's order (then the row id's), or the row id's alone when the field is empty.
QByteArray OrderBy(const QByteArray &sortField, bool descending)
{
    const QByteArray direction = descending ? " DESC" : "";
    return (sortField.isEmpty() ? QByteArray() : '"' + sortField + '"' + direction + ", ") + "rowid" + direction;
}

// The same screens from raw SQLite, in the field's order (then the row id's) unless it is empty.
Figures Raw(const QString &path, const QByteArray &sortField)
{
    const QByteArray order = OrderBy(sortField, false);
    const QByteArray backward = OrderBy(sortField, true);
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = OpenRaw(path);
    if (!sortField.isEmpty()) {
        // The browser sorts a table it already shows: the file is open and its first screen read untimed.
        ReadScreen(db, "SELECT count(*) FROM Donations");
        const QByteArray shown = "SELECT * FROM Donations ORDER BY rowid LIMIT " + QByteArray::number(ScreenRows);
        ReadScreen(db, shown.constData());
        timer.restart();
    }
    ReadScreen(db, "SELECT count(*) FROM Donations");
    const QByteArray first =
        "SELECT * FROM Donations ORDER BY " + order + " LIMIT " + QByteArray::number(ScreenRows);
    if (ReadScreen(db, first.constData()) != ScreenRows)
        throw std::runtime_error("first screen");
    figures.openMs = Ms(timer);
    timer.restart();
    const QByteArray last =
        "SELECT * FROM Donations ORDER BY " + backward + " LIMIT " + QByteArray::number(ScreenRows);
    if (ReadScreen(db, last.constData()) != ScreenRows)
        throw std::runtime_error("last screen");
    figures.endMs = Ms(timer);
    sqlite3_close(db);
    return figures;
}

// Every row of the table in the field's order, read and formatted by raw SQLite: its time as openMs.
Figures RawAll(const QString &path, const QByteArray &sortField)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = OpenRaw(path);
    const QByteArray all = "SELECT * FROM Donations ORDER BY " + OrderBy(sortField, false);
    if (ReadScreen(db, all.constData()) < 250000)
        throw std::runtime_error("every row");
    figures.openMs = Ms(timer);
    sqlite3_close(db);
    return figures;
}

void Browse(benchmark::State &state, const char *sortField)
{
    const QString path = ParishPath();
    for (auto _ : state) {
        const Figures raw = InChild([&path, sortField] { return Raw(path, sortField); });
        const Figures browser =
            InChild([&path, sortField] { return Browser(path, QString::fromLatin1(sortField)); });
        state.SetIterationTime((browser.openMs + browser.endMs) / 1000.0);
        state.counters["open_ms"] = browser.openMs;
        state.counters["end_ms"] = browser.endMs;
        state.counters["peak_mb"] = browser.peakMb;
        state.counters["raw_open_ms"] = raw.openMs;
        state.counters["raw_end_ms"] = raw.endMs;
        state.counters["raw_peak_mb"] = raw.peakMb;
        state.counters["ratio"] = (browser.openMs + browser.endMs) / (raw.openMs + raw.endMs);
        if (*sortField) {
            const Figures all = InChild([&path, sortField] { return RawAll(path, sortField); });
            state.counters["raw_all_ms"] = all.openMs;
            state.counters["ratio_all"] = (browser.openMs + browser.endMs) / all.openMs;
        }
    }
}

BENCHMARK_CAPTURE(Browse, Donations, "")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(Browse, DonationsByAmount, "Amount")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
