// The table browser on Donations of a generated parish of 5,000 families with a year of gifts and 28 Sundays
// of the year before on which every family gave (about 255,000 rows), beside raw SQLite showing the same
// screens. The browser's side is what it builds on opening a table: a data control on the table (table-type)
// and its grid, drawn; sorted, what the sort then sets (a dynaset of the table in the field's order, as the
// browser opens it) with the grid drawn again; then Ctrl+End in the grid, drawn at the last row. The raw side
// counts the rows and reads and formats the first screen's rows, then the last screen's, in the same order,
// on one connection. The grid side is the raw side under a plain QTableView of the same size: a plain model
// that reads its rows from SQLite a block at a time as the view asks for them, drawn on opening and after
// Ctrl+End as the browser's grid is; what it takes beyond the raw side is the grid's own cost. Each
// repetition runs every side, each in a child process of its own, so its peak resident size (getrusage) is
// its own and nothing of the other sides' or of the generator's counts. Every side gives the rows it counted
// and the first and last rows' amounts in the order, and they must agree.
//
// Counters: open_ms (the table on screen, in its order when sorted), end_ms (Ctrl+End at the last row) and
// peak_mb, for the browser, the raw side (raw_...) and the grid side (grid_...); faults and grid_faults, the
// minor page faults the two drawing sides take while timed (memory touched for the first time, such as a page
// cache filling as the rows are read, costs one a page, and on a virtual machine that weighs as much as the
// reading itself); ratio = (open_ms + end_ms) /
// (raw_open_ms + raw_end_ms), grid_ratio the same against the grid side. Sorted, raw_all_ms is plain SQLite
// reading every row in the order, each value in its own type (what a view that reads all its rows before it
// shows them waits for at the least), and ratio_all = (open_ms + end_ms) / raw_all_ms. The aims: open and
// Ctrl+End each within 0.3 s unsorted, the sorted view within 1.5 times the raw sorted read, and memory
// growing with the rows shown, not the rows stored. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true and read the medians.

#include "BenchMain.h"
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

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

using namespace vestrel;

constexpr int Families = 5000;
constexpr int Year = 2026;
// A maximised browser's grid shows about this many rows.
constexpr int ScreenRows = 40;

// What a side measured, and what it found: the rows counted and the first and last rows' amounts.
struct Figures
{
    double openMs = 0;
    double endMs = 0;
    double peakMb = 0;
    // Minor page faults taken while timed.
    double faults = 0;
    double rows = 0;
    double firstAmount = 0;
    double lastAmount = 0;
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

double MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

// A side's application in its child process, drawing off screen, with a window of a maximised browser's size.
struct DrawingChild
{
    int argc = 1;
    char name[13] = "bench_browse";
    char *argv[2] = {name, nullptr};
    bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app{argc, argv};
    QWidget form;

    DrawingChild() { form.resize(1280, 900); }
};

// The browser's view of Donations, sorted on a field unless it is empty.
Figures Browser(const QString &path, const QString &sortField)
{
    // Outlives the window, whose data control warns through it.
    ui::QtMessageBoxes boxes;
    DrawingChild child;
    QWidget &form = child.form;
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    double faultsFrom = MinorFaults();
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
        faultsFrom = MinorFaults();
        admin::ShowSorted(*data, QStringLiteral("Donations"), sortField);
        grid->grab();
    }
    figures.openMs = Ms(timer);
    figures.faults = MinorFaults() - faultsFrom;
    figures.rows = grid->Model().RowsStored();
    figures.firstAmount = data->Recordset().Field(QStringLiteral("Amount")).ToDouble();

    timer.restart();
    faultsFrom = MinorFaults();
    grid->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(grid, &end);
    grid->grab();
    figures.endMs = Ms(timer);
    figures.faults += MinorFaults() - faultsFrom;
    if (grid->currentIndex().row() != grid->Model().RowsStored() - 1 ||
        data->Recordset().AbsolutePosition() != grid->Model().RowsStored() - 1)
        throw std::runtime_error("Ctrl+End missed the last row");
    figures.lastAmount = data->Recordset().Field(QStringLiteral("Amount")).ToDouble();
    return figures;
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

sqlite3_stmt *Prepare(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return stmt;
}

int AmountColumn(sqlite3_stmt *stmt)
{
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        if (qstricmp(sqlite3_column_name(stmt, c), "Amount") == 0)
            return c;
    throw std::runtime_error("no Amount");
}

qint64 Count(sqlite3 *db)
{
    sqlite3_stmt *stmt = Prepare(db, "SELECT count(*) FROM Donations");
    sqlite3_step(stmt);
    const qint64 rows = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return rows;
}

// A screen's rows, each cell formatted as text the way a grid shows it; the rows read, and the first one's
// amount.
std::pair<int, double> ReadScreen(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = Prepare(db, sql);
    const int amount = AmountColumn(stmt);
    int rows = 0;
    double first = 0;
    QStringList cells;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (rows++ == 0)
            first = sqlite3_column_double(stmt, amount);
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
    }
    sqlite3_finalize(stmt);
    return {rows, first};
}

// The field's order (then the row id's), or the row id's alone when the field is empty.
QByteArray OrderBy(const QByteArray &sortField, bool descending)
{
    const QByteArray direction = descending ? " DESC" : "";
    return (sortField.isEmpty() ? QByteArray() : '"' + sortField + '"' + direction + ", ") + "rowid" +
           direction;
}

QByteArray Screen(const QByteArray &sortField, bool last)
{
    return "SELECT * FROM Donations ORDER BY " + OrderBy(sortField, last) + " LIMIT " +
           QByteArray::number(ScreenRows);
}

// The same screens from raw SQLite, in the field's order (then the row id's) unless it is empty.
Figures Raw(const QString &path, const QByteArray &sortField)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = OpenRaw(path);
    if (!sortField.isEmpty()) {
        // The browser sorts a table it already shows: the file is open and its first screen read untimed.
        Count(db);
        ReadScreen(db, Screen({}, false));
        timer.restart();
    }
    figures.rows = double(Count(db));
    const auto [firstRows, firstAmount] = ReadScreen(db, Screen(sortField, false));
    if (firstRows != ScreenRows)
        throw std::runtime_error("first screen");
    figures.firstAmount = firstAmount;
    figures.openMs = Ms(timer);
    timer.restart();
    const auto [lastRows, lastAmount] = ReadScreen(db, Screen(sortField, true));
    if (lastRows != ScreenRows)
        throw std::runtime_error("last screen");
    figures.lastAmount = lastAmount;
    figures.endMs = Ms(timer);
    sqlite3_close(db);
    return figures;
}

// Every row of the table in the field's order, each value read in its own type, as plain SQLite gives them:
// its time as openMs.
Figures RawAll(const QString &path, const QByteArray &sortField)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = OpenRaw(path);
    sqlite3_stmt *stmt = Prepare(db, "SELECT * FROM Donations ORDER BY " + OrderBy(sortField, false));
    const int amount = AmountColumn(stmt);
    const int columns = sqlite3_column_count(stmt);
    qint64 rows = 0;
    double seen = 0; // what was read is used, so no compiler leaves the reading out
    double last = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                seen += double(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                seen += sqlite3_column_double(stmt, c);
                break;
            case SQLITE_TEXT:
                seen += double(*sqlite3_column_text(stmt, c)) + sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
        }
        last = sqlite3_column_double(stmt, amount);
        if (rows++ == 0)
            figures.firstAmount = last;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(seen);
    figures.openMs = Ms(timer);
    figures.rows = double(rows);
    figures.lastAmount = last;
    sqlite3_close(db);
    return figures;
}

// A plain model of a table in an order over raw SQLite: its rows counted at once, then read as the view asks
// for them, a block of rows at a time, each block by its offset from the nearer end of the order; each cell
// as its text.
class PlainModel : public QAbstractTableModel
{
public:
    PlainModel(sqlite3 *db, const QByteArray &sortField) : m_db(db), m_sortField(sortField)
    {
        m_rows = int(Count(db));
        sqlite3_stmt *stmt = Prepare(db, "SELECT * FROM Donations LIMIT 0");
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            m_headers << QString::fromUtf8(sqlite3_column_name(stmt, c));
        sqlite3_finalize(stmt);
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const auto [block, at] = Find(index.row());
        return at < block.cells.size() ? block.cells[at].value(index.column()) : QString();
    }
    double Amount(int row) const
    {
        const auto [block, at] = Find(row);
        return block.amounts.at(at);
    }

private:
    static constexpr int kBlockRows = 64;
    struct Block
    {
        std::vector<QStringList> cells;
        std::vector<double> amounts;
    };

    // A row's block and its place in it. Blocks are counted from the nearer end of the order, so the last
    // screen is read as quickly as the first, in one block.
    std::pair<const Block &, size_t> Find(int row) const
    {
        const bool backward = row >= m_rows / 2;
        const int fromEnd = backward ? m_rows - 1 - row : row;
        const int number = fromEnd / kBlockRows;
        const Block &block = BlockOf(backward ? -1 - number : number);
        return {block, size_t(backward ? block.cells.size() - 1 - size_t(fromEnd % kBlockRows)
                                       : size_t(fromEnd % kBlockRows))};
    }

    // A block from the front (0, 1, ...) or from the back (-1, -2, ...), its rows in the order.
    const Block &BlockOf(int key) const
    {
        auto found = m_blocks.find(key);
        if (found != m_blocks.end())
            return found->second;
        const bool backward = key < 0;
        const int offset = (backward ? -1 - key : key) * kBlockRows;
        sqlite3_stmt *stmt =
            Prepare(m_db, "SELECT * FROM Donations ORDER BY " + OrderBy(m_sortField, backward) + " LIMIT " +
                              QByteArray::number(kBlockRows) + " OFFSET " + QByteArray::number(offset));
        const int amount = AmountColumn(stmt);
        Block block;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            block.cells.push_back(std::move(row));
            block.amounts.push_back(sqlite3_column_double(stmt, amount));
        }
        sqlite3_finalize(stmt);
        if (backward) {
            std::reverse(block.cells.begin(), block.cells.end());
            std::reverse(block.amounts.begin(), block.amounts.end());
        }
        return m_blocks.emplace(key, std::move(block)).first->second;
    }

    sqlite3 *m_db;
    QByteArray m_sortField;
    int m_rows = 0;
    QStringList m_headers;
    mutable std::map<int, Block> m_blocks;
};

// The raw side's screens under a plain QTableView of the browser's size, drawn as the browser's grid is.
Figures Grid(const QString &path, const QByteArray &sortField)
{
    DrawingChild child;
    QWidget &form = child.form;
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    double faultsFrom = MinorFaults();
    sqlite3 *db = OpenRaw(path);
    auto *view = new QTableView(&form);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    auto model = std::make_unique<PlainModel>(db, QByteArray());
    view->setModel(model.get());
    view->resize(form.size());
    form.show();
    view->grab();
    if (!sortField.isEmpty()) {
        // The table was on screen before the sort was asked for.
        timer.restart();
        faultsFrom = MinorFaults();
        auto sorted = std::make_unique<PlainModel>(db, sortField);
        view->setModel(sorted.get());
        model = std::move(sorted);
        view->grab();
    }
    view->setCurrentIndex(model->index(0, 0));
    figures.openMs = Ms(timer);
    figures.faults = MinorFaults() - faultsFrom;
    figures.rows = model->rowCount();
    figures.firstAmount = model->Amount(0);

    timer.restart();
    faultsFrom = MinorFaults();
    view->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(view, &end);
    view->grab();
    figures.endMs = Ms(timer);
    figures.faults += MinorFaults() - faultsFrom;
    if (view->currentIndex().row() != model->rowCount() - 1)
        throw std::runtime_error("Ctrl+End missed the last row");
    figures.lastAmount = model->Amount(model->rowCount() - 1);
    delete view;
    model.reset();
    sqlite3_close(db);
    return figures;
}

// Whether two sides found the same rows: as many, and the same amounts first and last.
bool Agree(const Figures &a, const Figures &b)
{
    return a.rows == b.rows && a.firstAmount == b.firstAmount && a.lastAmount == b.lastAmount;
}

void Browse(benchmark::State &state, const char *sortField)
{
    const QString path = ParishPath();
    for (auto _ : state) {
        const Figures raw = InChild([&path, sortField] { return Raw(path, sortField); });
        const Figures grid = InChild([&path, sortField] { return Grid(path, sortField); });
        const Figures browser =
            InChild([&path, sortField] { return Browser(path, QString::fromLatin1(sortField)); });
        if (!Agree(browser, raw) || !Agree(browser, grid)) {
            state.SkipWithError("the sides found different rows");
            break;
        }
        state.SetIterationTime((browser.openMs + browser.endMs) / 1000.0);
        state.counters["open_ms"] = browser.openMs;
        state.counters["end_ms"] = browser.endMs;
        state.counters["peak_mb"] = browser.peakMb;
        state.counters["faults"] = browser.faults;
        state.counters["raw_open_ms"] = raw.openMs;
        state.counters["raw_end_ms"] = raw.endMs;
        state.counters["raw_peak_mb"] = raw.peakMb;
        state.counters["grid_open_ms"] = grid.openMs;
        state.counters["grid_end_ms"] = grid.endMs;
        state.counters["grid_peak_mb"] = grid.peakMb;
        state.counters["grid_faults"] = grid.faults;
        state.counters["ratio"] = (browser.openMs + browser.endMs) / (raw.openMs + raw.endMs);
        state.counters["grid_ratio"] = (browser.openMs + browser.endMs) / (grid.openMs + grid.endMs);
        if (*sortField) {
            const Figures all = InChild([&path, sortField] { return RawAll(path, sortField); });
            if (!Agree(browser, all)) {
                state.SkipWithError("the plain read found different rows");
                break;
            }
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
    return vestrel::bench::RunBenchmarks(argc, argv);
}
