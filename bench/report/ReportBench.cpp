// A 5,000-family list report to PDF, against a plain loop that paints the same rows' text with QPainter on
// the same pages; its run and layout alone, against the same rows read and laid out as plain texts.
#include "os/AllocatorPolicy.h"
#include "report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace {

// Family count. The generator's loop runs from 0 to this value inclusive, so each table holds one
// row more, and the plain readers' WHERE ID <> 0 leaves exactly this many.
constexpr int kFamilies = 5000;

// Runs SQL that returns no rows. On failure it frees SQLite's message and throws
// std::runtime_error with it, or with "?" when SQLite gave none.
void Exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// A program folder with the list template and a data file of generated families.
struct Parish
{
    // Holds both the program folder and the data file; everything inside is removed along with the
    // temporary folder.
    QTemporaryDir dir;
    QString dataFile;
    QString programFolder;

    Parish()
    {
        programFolder = dir.filePath(QStringLiteral("program"));
        // mkpath makes the program folder and its Reports folder in one call.
        QDir().mkpath(programFolder + QStringLiteral("/Reports"));
        QFile::copy(QStringLiteral(VESTREL_SOURCE_DIR "/reports/Parish4.json"),
                    programFolder + QStringLiteral("/Reports/Parish4.json"));
        dataFile = dir.filePath(QStringLiteral("Parishio.mdb"));
        sqlite3 *db = nullptr;
        sqlite3_open(dataFile.toUtf8().constData(), &db);
        Exec(db, "CREATE TABLE Parishioners (ID SMALLINT, \"Last Name\" TEXT, \"First Name\" TEXT, "
                 "Salutation TEXT,"
                 " Envelope TEXT, Telephone TEXT, \"Street No\" TEXT, \"Street Name\" TEXT, \"Apt No\" TEXT,"
                 " \"PO Box\" TEXT, City TEXT, Province TEXT, \"Postal Code\" TEXT)");
        Exec(db, "CREATE TABLE Spouse (ID SMALLINT, \"Last Name\" TEXT, \"First Name\" TEXT)");
        // One transaction wraps every insert, so SQLite commits once instead of once per row.
        Exec(db, "BEGIN");
        // Eight last names and nine first names. Since 8 and 9 share no factor, a pairing repeats
        // only every 72 IDs, and the accented names put non-ASCII UTF-8 text in the data.
        static const char *lasts[] = {"Smith",  "Martin",  "Tremblay", "O'Brien",
                                      "Nguyen", "Lefèvre", "Kowalski", "Rossi"};
        static const char *firsts[] = {"Anna",  "Paul", "Marie",  "Sean", "Linh",
                                       "Élise", "Jan",  "Giulia", "Tom"};
        sqlite3_stmt *family = nullptr, *spouse = nullptr;
        // Apt No and PO Box are always NULL and Province always 'ON'; the ten placeholders fill
        // the other columns.
        sqlite3_prepare_v2(
            db, "INSERT INTO Parishioners VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULL, NULL, ?9, 'ON', ?10)",
            -1, &family, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Spouse VALUES (?1, ?2, ?3)", -1, &spouse, nullptr);
        // IDs run from 0 to kFamilies, which makes 5,001 rows in Parishioners.
        for (int id = 0; id <= kFamilies; ++id) {
            // The id / 8 suffix makes each last name unique per ID. For example, ID 13 gives
            // lasts[5] with suffix 1.
            const QByteArray last = QByteArray(lasts[id % 8]) + QByteArray::number(id / 8);
            const QByteArray first = firsts[id % 9];
            // The envelope is the ID right-justified to six characters, so 42 becomes four spaces
            // followed by 42.
            const QByteArray envelope = QByteArray::number(id).rightJustified(6, ' ');
            const QByteArray phone = "613-555-" + QByteArray::number(1000 + id);
            const QByteArray number = QByteArray::number(id % 400 + 1);
            const QByteArray street = QByteArray("Maple Street ") + QByteArray::number(id % 37);
            sqlite3_bind_int(family, 1, id);
            sqlite3_bind_text(family, 2, last.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(family, 3, first.constData(), -1, SQLITE_TRANSIENT);
            // The concatenated salutation is a temporary destroyed at the end of this statement,
            // before the step, so SQLITE_TRANSIENT makes SQLite copy it.
            sqlite3_bind_text(family, 4, ("Mr. and Mrs. " + last).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(family, 5, envelope.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(family, 6, phone.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(family, 7, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(family, 8, street.constData(), -1, SQLITE_TRANSIENT);
            // String literals outlive the statement, so SQLITE_STATIC lets SQLite use them without
            // a copy.
            sqlite3_bind_text(family, 9, "Kingston", -1, SQLITE_STATIC);
            sqlite3_bind_text(family, 10, "K7L 1A1", -1, SQLITE_STATIC);
            sqlite3_step(family);
            // Reset readies the statement for the next ID. Every parameter is bound again, so no
            // old value carries over.
            sqlite3_reset(family);
            // Two families in three, those whose ID is not divisible by 3, get a spouse with the
            // family's last name.
            if (id % 3 != 0) {
                sqlite3_bind_int(spouse, 1, id);
                sqlite3_bind_text(spouse, 2, last.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(spouse, 3, "Chris", -1, SQLITE_STATIC);
                sqlite3_step(spouse);
                sqlite3_reset(spouse);
            }
        }
        sqlite3_finalize(family);
        sqlite3_finalize(spouse);
        Exec(db, "COMMIT");
        sqlite3_close(db);
    }
};

// This function-local static builds the fixture once, on first use, and shares it with every
// benchmark. Each benchmark calls this before its loop, so the build never lands in timed code.
Parish &Data()
{
    static Parish parish;
    return parish;
}

// Shared body of the two report benchmarks. It sets up the list report's control once, then times
// one SetAction(1) per iteration with the given destination.
void ListReport(benchmark::State &state, vestrel::report::ReportDestination destination)
{
    Parish &parish = Data();
    vestrel::report::ReportControl control;
    control.ProgramFolder = parish.programFolder;
    control.ReportFileName = parish.programFolder + QStringLiteral("\\Reports\\Parish4.rpt");
    control.DataFiles[0] = parish.dataFile;
    control.DataFiles[1] = parish.dataFile;
    control.Formulas[0] = QStringLiteral("ChurchName= \"St. Anne\"");
    control.Formulas[3] = QStringLiteral("Name= {Parishioners.Last Name} + ', ' + {Parishioners.First Name}");
    control.Formulas[4] = QStringLiteral("Envel= {Parishioners.Envelope}");
    // Sorts by last name, then first name, the same order the plain benchmarks' query uses.
    control.SortFields[0] = QStringLiteral("+{Parishioners.Last Name}");
    control.SortFields[1] = QStringLiteral("+{Parishioners.First Name}");
    control.Destination = destination;
    control.PrintFileName = parish.dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        // An empty string means the run succeeded; any other text is reported as the benchmark's
        // error.
        const QString error = control.SetAction(1);
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
    // Counters come from the last iteration. When there is no document, pages is 0.
    state.counters["pages"] = double(control.LastDocument() ? control.LastDocument()->pages.size() : 0);
    // The size of the print file; QFileInfo reports 0 when the file does not exist.
    state.counters["bytes"] = double(QFileInfo(control.PrintFileName).size());
}

// The template's page: landscape Letter, 36-point margins, 9-point rows 13 points apart, four columns with
// their captions on top and "Page n of m" below.
constexpr qreal kTop = 36 + 20, kBottom = 612 - 36 - 16, kRow = 13;
// Rows per page: (560 - 56) / 13 is about 38.8, so 38. This matches the loops' break: a row at y
// fits only while y + 13 stays at or under 560.
constexpr int kPerPage = int((kBottom - kTop) / kRow);
// Column left edges and widths, in points. The last column ends at 756, 36 points inside the
// 792-point page width, and so does the footer at 489 + 267.
constexpr qreal kXs[] = {36, 263, 585, 703}, kWs[] = {220, 315, 118, 53};

// The column must be 0 to 3; the fourth column, the envelope, has an empty caption.
QString Caption(int column)
{
    static const QString captions[] = {QStringLiteral("Name"), QStringLiteral("Address"),
                                       QStringLiteral("Telephone"), QString()};
    return captions[column];
}

// The rows of the list with one query, each as the texts of its four columns: the row count first, then the
// rows.
struct RawRows
{
    // Opens the file read-only and counts the rows first, so the page total is known before any
    // row is laid out. It then leaves the ordered row query prepared in stmt for the caller to
    // step.
    explicit RawRows(const QString &file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT count(*) FROM Parishioners WHERE ID <> 0", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        // Each column's text is built in SQL. A NULL part would turn the whole concatenation NULL,
        // but every part used here is filled by the generator. The order matches the report's sort
        // fields.
        sqlite3_prepare_v2(
            db,
            "SELECT \"Last Name\" || ', ' || \"First Name\", \"Street No\" || ' ' || \"Street Name\" || '  ' "
            "||"
            " City || ', ' || Province || '  ' || \"Postal Code\", Telephone, Envelope FROM Parishioners"
            " WHERE ID <> 0 ORDER BY \"Last Name\", \"First Name\"",
            -1, &stmt, nullptr);
    }
    // The statement is finalized before the close, because SQLite will not close a connection that
    // still has statements open.
    ~RawRows()
    {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    // A copy would finalize and close the same handles twice.
    RawRows(const RawRows &) = delete;
    RawRows &operator=(const RawRows &) = delete;

    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    int count = 0;
};

// Reads a column of the current row as UTF-8. The pointer is valid only until the next step, so it
// is converted at once.
QString ColumnText(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)));
}

// The same rows' text on the template's page, fetched with one query and painted line by line.
void PlainPainterToPdf(benchmark::State &state)
{
    Parish &parish = Data();
    int pages = 0;
    for (auto _ : state) {
        // Each iteration reopens the database and writes a fresh PDF, so reading, painting and
        // writing all count in the time.
        RawRows raw(parish.dataFile);
        sqlite3_stmt *stmt = raw.stmt;
        const int rows = raw.count;
        QPdfWriter writer(parish.dir.filePath(QStringLiteral("plain.pdf")));
        // No page margins: every position below is absolute, in points, with the template's
        // margins built into the constants.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        // Converts points to device units. For example, at 1200 dpi k is about 16.67, so the
        // Address column's x of 263 points becomes about 4383.
        const qreal k = writer.resolution() / 72.0;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        painter.setFont(font);
        // The page total rounds up: 5,000 rows at 38 per page make 132 pages, and the last page
        // holds 22 rows.
        const int total = (rows + kPerPage - 1) / kPerPage;
        // Paints a page's captions at y 38 and its right-aligned "Page n of m" just below the
        // bottom row band.
        const auto frame = [&](int page) {
            for (int c = 0; c < 4; ++c)
                painter.drawText(QRectF(kXs[c] * k, 38 * k, kWs[c] * k, kRow * k),
                                 Qt::AlignLeft | Qt::AlignTop, Caption(c));
            painter.drawText(QRectF(489 * k, (kBottom + 2) * k, 267 * k, kRow * k),
                             Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("Page %1 of %2").arg(page).arg(total));
        };
        pages = 1;
        frame(pages);
        qreal y = kTop;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Starts a new page before any row that would pass the bottom edge.
            if (y + kRow > kBottom) {
                writer.newPage();
                frame(++pages);
                y = kTop;
            }
            for (int c = 0; c < 4; ++c)
                painter.drawText(QRectF(kXs[c] * k, (y + 1) * k, kWs[c] * k, kRow * k),
                                 Qt::AlignLeft | Qt::AlignTop, ColumnText(stmt, c));
            y += kRow;
        }
        // Ending the painting finishes the PDF before the writer is destroyed and before the file
        // size is read.
        painter.end();
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(QFileInfo(parish.dir.filePath(QStringLiteral("plain.pdf"))).size());
}

// The floor of the run and the layout: the same rows read with one query and laid out as plain texts on the
// template's pages, each fitted to its column's width (cut with an ellipsis where wider) by the metrics of
// its 9-point font, and each page's "Page n of m".
void PlainReadAndLayout(benchmark::State &state)
{
    Parish &parish = Data();
    // A 1x1 image at 72 dots per inch (2834.6 dots per metre, rounded to 2835) makes the metrics
    // measure in points, the same unit as the column widths.
    QImage points(1, 1, QImage::Format_RGB32);
    points.setDotsPerMeterX(qRound(72 / 0.0254));
    points.setDotsPerMeterY(qRound(72 / 0.0254));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    const QFontMetricsF metrics(font, &points);
    struct Text
    {
        QRectF rect;
        QString text;
    };
    // Declared outside the loop so the last iteration's layout survives for the counter; it is
    // cleared at the start of each iteration.
    std::vector<std::vector<Text>> pages;
    for (auto _ : state) {
        RawRows raw(parish.dataFile);
        const int total = (raw.count + kPerPage - 1) / kPerPage;
        pages.clear();
        // Opens a new page with its four captions and footer. The page number is read after
        // emplace_back, so the first page is 1.
        const auto frame = [&] {
            pages.emplace_back();
            // Room for 38 rows of four texts (152) plus four captions and the footer (5).
            pages.back().reserve(size_t(kPerPage) * 4 + 5);
            for (int c = 0; c < 4; ++c)
                pages.back().push_back({QRectF(kXs[c], 38, kWs[c], kRow), Caption(c)});
            pages.back().push_back({QRectF(489, kBottom + 2, 267, kRow),
                                    QStringLiteral("Page %1 of %2").arg(pages.size()).arg(total)});
        };
        frame();
        qreal y = kTop;
        while (sqlite3_step(raw.stmt) == SQLITE_ROW) {
            if (y + kRow > kBottom) {
                frame();
                y = kTop;
            }
            for (int c = 0; c < 4; ++c)
                pages.back().push_back({QRectF(kXs[c], y + 1, kWs[c], kRow),
                                        metrics.elidedText(ColumnText(raw.stmt, c), Qt::ElideRight, kWs[c])});
            y += kRow;
        }
    }
    state.counters["pages"] = double(pages.size());
}

void ListReportToPdf(benchmark::State &state)
{
    ListReport(state, vestrel::report::ReportDestination::File);
}

// The run and the layout alone, to show where the time goes; its floor is PlainReadAndLayout.
void ListReportComputeAndLayout(benchmark::State &state)
{
    ListReport(state, vestrel::report::ReportDestination::Capture);
}

// Each benchmark runs exactly five iterations, reported in milliseconds.
BENCHMARK(ListReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ListReportComputeAndLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainReadAndLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The allocator policy is set first, before the Qt application or any benchmark allocates.
    vestrel::os::SetAllocatorPolicy();
    // The offscreen platform is used unless one is already chosen, so no display is needed; the
    // QGuiApplication is still required for fonts and PDF painting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
