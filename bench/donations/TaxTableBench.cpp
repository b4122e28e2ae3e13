// The Tax table of the weekly receipts for every donor of a generated parish (5,000 families, 52 Sundays of
// the regular fund and four special-fund gifts each), built by the service against the same sums from raw
// prepared SQLite (one walk of Donations by ID, a plain loop, one insert per family), each in one
// transaction; then the 5,000 weekly receipts to a PDF file, against a plain QPainter loop that draws the
// same pages from one raw query. Run with --benchmark_repetitions=5 and compare the medians.
//
// The receipts, the same 5,000 pages of the same texts, lines and embedded fonts both ways (their text is the
// same page by page): ours, the control's Print to a file, which reads the rows through the template's
// joins, selection and sort, lays out the whole document and writes it with the program's renderer; the
// plain loop, one raw query of the same rows in the same order, each receipt painted as it is read, text by
// text with QPainter::drawText (the template's fonts, unhinted and unkerned; single lines, unclipped, as the
// layout fitted them) into a QPdfWriter. Each repetition writes them both ways, each way in a child process
// of its own (a fresh application, so neither inherits the other's state), both under the program's
// allocator policy. Counters: ours_ms and plain_ms from the control's Print (or the query) to the file
// closed, ratio = ours_ms / plain_ms, aimed at 1.0 or less; cpu_ms, each side's user and
// system time (what it did, apart from waiting on a loaded machine); faults, the minor page faults of each
// side's work (the memory it takes fresh from the system); peak_mb, each side's peak resident size.

#include "ChildProcess.h"
#include "ParishGenerator.h"

#include "datastore/SystemDbMaker.h"
#include "db/DBEngine.h"
#include "db/Formats.h"
#include "db/SqlExtensions.h"
#include "donations/rules/TaxRows.h"
#include "os/AllocatorPolicy.h"
#include "report/ReportControl.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>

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

// The Tax rows the receipts print, written once by the service.
void WriteTaxOnce(const Files &files)
{
    static const bool written = [&files] {
        donations::WriteTaxRows(db::DBEngine::Workspaces(0).OpenDatabase(files.system),
                                db::DBEngine::Workspaces(0).OpenDatabase(files.parish),
                                donations::TaxLayout::Week, std::nullopt);
        return true;
    }();
    (void)written;
}

// The weekly receipts as the dialog prints them to a file; the receipts written.
int OurReceipts()
{
    Files &files = TheFiles();
    const QString program = files.dir.filePath(QStringLiteral("program"));
    report::ReportControl control;
    control.ProgramFolder = program;
    control.ReportFileName = program + QStringLiteral("\\Reports\\Taxrec10.rpt");
    control.DataFiles = {files.parish, files.parish, files.system};
    control.Formulas[0] = QStringLiteral("ChurchName= \"St. Mary's Parish\"");
    control.Formulas[5] = QStringLiteral("Signature= \"Fr. John Doyle\"");
    control.SortFields[0] = QStringLiteral("+{Parishioners.Envelope}");
    control.SelectionFormula = QStringLiteral("{Parishioners.Total Donations} > 0");
    control.PrintDate = QDate(2026, 12, 31);
    control.Destination = report::ReportDestination::File;
    control.PrintFileName = files.dir.filePath(QStringLiteral("receipts.pdf"));
    const QString error = control.SetAction(1);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    return control.LastDocument() ? int(control.LastDocument()->pages.size()) : 0;
}

QString Money(double amount)
{
    return db::FormatMoney(db::Currency::FromUnits(std::llround(amount * 10000)));
}

QString Text(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column))
        .trimmed();
}

// The receipts' pages as the template draws them (Letter, 36-point margins, one receipt a page), painted
// text by text with QPainter::drawText from one query of the same rows, in the same order.
int PlainReceipts()
{
    Files &files = TheFiles();
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const monthNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    // Per month: week 1 to 5 and the other funds, from column 12 on.
    QByteArray sql = "SELECT p.\"First Name\", p.\"Last Name\", p.\"PO Box\", p.\"Street No\", "
                     "p.\"Street Name\", p.\"Apt No\", p.City, p.Province, p.\"Postal Code\", p.Envelope, "
                     "t.FirstGift, t.LastGift, t.DonTotal";
    for (const char *month : months)
        for (const char *column : {"", " Wk2", " Wk3", " Wk4", " Wk5", " Other"})
            sql += ", t.\"" + QByteArray(month) + column + "\"";
    sql += ", p.ID FROM Parishioners p JOIN Donations d ON d.ID = p.ID JOIN sys.Tax t ON t.ID = p.ID"
           " WHERE p.ID <> 0 AND p.\"Total Donations\" > 0 AND d.\"Donation Date\" = t.FirstGift"
           " ORDER BY p.ID, d.\"Donation Date\"";
    const auto font = [](const char *family, qreal size, bool bold) {
        QFont f(QString::fromLatin1(family));
        f.setPointSizeF(size);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        return f;
    };
    const QFont title = font("DejaVu Serif", 16, true), body = font("DejaVu Sans", 9, false),
                small = font("DejaVu Sans", 8, false), heading = font("DejaVu Sans", 10, true);
    const QDate day(2026, 12, 31);
    const QString printed = db::FormatLongDate(day);
    int pages = 0;
    {
        sqlite3 *db = nullptr;
        Check(sqlite3_open_v2(files.parish.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
        db::RegisterSqlExtensions(db);
        Check(sqlite3_exec(db, ("ATTACH DATABASE '" + files.system.toUtf8() + "' AS sys").constData(),
                           nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt *stmt = nullptr;
        Check(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), db);
        QPdfWriter writer(files.dir.filePath(QStringLiteral("plain.pdf")));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        const qreal k = writer.resolution() / 72.0;
        const auto text = [&](const QFont &f, qreal x, qreal y, qreal w, const QString &s,
                              Qt::Alignment align = Qt::AlignLeft) {
            if (s.isEmpty())
                return;
            painter.setFont(f);
            painter.drawText(QRectF((36 + x) * k, (36 + y) * k, w * k, 16 * k),
                             int(align | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip, s);
        };
        const auto line = [&](qreal x1, qreal y, qreal x2, qreal width) {
            QPen pen(Qt::black);
            pen.setWidthF(width * k);
            painter.setPen(pen);
            painter.drawLine(QLineF((36 + x1) * k, (36 + y) * k, (36 + x2) * k, (36 + y) * k));
        };
        const qreal xs[] = {70, 132, 194, 256, 318, 380, 458}, ws[] = {58, 58, 58, 58, 58, 74, 78};
        const char *const captions[] = {"Week 1", "Week 2",      "Week 3",     "Week 4",
                                        "Week 5", "Other Funds", "Month Total"};
        pages = 0;
        sqlite3_int64 last = -1;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const sqlite3_int64 family = sqlite3_column_int64(stmt, 13 + 72);
            if (family == last)
                continue; // a second gift on the first day: the same receipt
            last = family;
            if (pages++ > 0)
                writer.newPage();
            text(title, 0, 0, 340, QStringLiteral("St. Mary's Parish"));
            line(0, 54, 540, 0.75);
            text(heading, 0, 62, 540, QStringLiteral("Official Receipt for Income Tax Purposes"),
                 Qt::AlignHCenter);
            text(small, 0, 90, 150, QStringLiteral("Received from:"));
            text(heading, 0, 102, 320, Text(stmt, 0) + QLatin1Char(' ') + Text(stmt, 1));
            const QString box = Text(stmt, 2);
            const QString street = (Text(stmt, 3) + QLatin1Char(' ') + Text(stmt, 4)).trimmed() +
                                   QLatin1Char(' ') + Text(stmt, 5);
            const QString city = Text(stmt, 6).isEmpty() ? QString() : Text(stmt, 6) + QStringLiteral(", ");
            const QString town = (city + Text(stmt, 7) + QStringLiteral("  ") + Text(stmt, 8)).trimmed();
            const bool collapse = box.isEmpty() && street.trimmed().isEmpty();
            if (!collapse)
                text(body, 0, 116, 320, box.isEmpty() ? street.trimmed() : box);
            text(body, 0, collapse ? 116 : 129, 320, town);
            text(small, 340, 90, 80, QStringLiteral("Envelope:"));
            text(body, 420, 89, 120, Text(stmt, 9), Qt::AlignRight);
            text(small, 340, 104, 80, QStringLiteral("First gift:"));
            text(body, 420, 103, 120,
                 db::FormatDate(QDate::fromJulianDay(JulianOfDayZero + sqlite3_column_int64(stmt, 10))),
                 Qt::AlignRight);
            text(small, 340, 118, 80, QStringLiteral("Last gift:"));
            text(body, 420, 117, 120,
                 db::FormatDate(QDate::fromJulianDay(JulianOfDayZero + sqlite3_column_int64(stmt, 11))),
                 Qt::AlignRight);
            text(small, 0, 166, 540,
                 QStringLiteral(
                     "Regular Sunday collection by week of the month (days 1-7, 8-14, 15-21, 22-28, "
                     "29-31) and gifts to other funds"));
            text(heading, 0, 182, 70, QStringLiteral("Month"));
            for (int c = 0; c < 7; ++c)
                text(heading, xs[c], 182, ws[c], QString::fromLatin1(captions[c]), Qt::AlignRight);
            line(0, 196, 540, 0.5);
            for (int m = 0; m < 12; ++m) {
                const qreal y = 200 + 14 * m;
                text(body, 0, y, 70, QString::fromLatin1(monthNames[m]));
                double total = 0;
                for (int c = 0; c < 6; ++c) {
                    const double amount = sqlite3_column_double(stmt, 13 + 6 * m + c);
                    total += amount;
                    if (amount != 0)
                        text(body, xs[c], y, ws[c], Money(amount), Qt::AlignRight);
                }
                if (total != 0)
                    text(body, xs[6], y, ws[6], Money(total), Qt::AlignRight);
            }
            line(0, 370, 540, 0.5);
            const QString total = Money(sqlite3_column_double(stmt, 12));
            text(heading, 0, 374, 70, QStringLiteral("Total"));
            for (int c = 0; c < 6; ++c) {
                double sum = 0;
                for (int m = 0; m < 12; ++m)
                    sum += sqlite3_column_double(stmt, 13 + 6 * m + c);
                if (sum != 0)
                    text(heading, xs[c], 374, ws[c], Money(sum), Qt::AlignRight);
            }
            text(heading, 458, 374, 78, total, Qt::AlignRight);
            line(0, 400, 540, 0.75);
            text(heading, 0, 406, 300, QStringLiteral("Total donations received"));
            text(heading, 380, 406, 160, total, Qt::AlignRight);
            line(380, 421, 540, 0.5);
            text(small, 0, 440, 80, QStringLiteral("Date issued:"));
            text(body, 80, 439, 200, printed);
            line(320, 486, 540, 0.5);
            text(body, 320, 489, 220, QStringLiteral("Fr. John Doyle"), Qt::AlignHCenter);
            text(small, 320, 502, 220, QStringLiteral("Authorized signature"), Qt::AlignHCenter);
        }
        painter.end();
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    return pages;
}

struct Output
{
    double ms = 0;
    double cpuMs = 0;
    double faults = 0;
    double peakMb = 0;
    int receipts = 0;
};

// One way of writing the receipts in a child process of its own.
Output Written(int (*write)())
{
    return bench::InChild<Output>([write] {
        int argc = 1;
        char name[] = "bench_tax_receipts";
        char *argv[] = {name, nullptr};
        QGuiApplication app(argc, argv); // fonts for the PDF
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer timer;
        timer.start();
        Output output;
        output.receipts = write();
        output.ms = double(timer.nsecsElapsed()) / 1e6;
        getrusage(RUSAGE_SELF, &after);
        output.faults = double(after.ru_minflt - before.ru_minflt);
        const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
        output.cpuMs = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
        output.peakMb = bench::PeakMegabytes();
        return output;
    });
}

void ReceiptsToPdf(benchmark::State &state)
{
    Files &files = TheFiles();
    WriteTaxOnce(files);
    const QString program = files.dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/Reports"));
    QFile::copy(QStringLiteral(VESTREL_SOURCE_DIR "/reports/Taxrec10.json"),
                program + QStringLiteral("/Reports/Taxrec10.json"));
    for (auto _ : state) {
        const Output plain = Written(PlainReceipts);
        const Output ours = Written(OurReceipts);
        if (ours.receipts != plain.receipts) {
            state.SkipWithError("the two ways wrote different receipts");
            break;
        }
        state.SetIterationTime(ours.ms / 1000);
        state.counters["ours_ms"] = ours.ms;
        state.counters["plain_ms"] = plain.ms;
        state.counters["ratio"] = ours.ms / plain.ms;
        state.counters["ours_cpu_ms"] = ours.cpuMs;
        state.counters["plain_cpu_ms"] = plain.cpuMs;
        state.counters["ours_faults"] = ours.faults;
        state.counters["plain_faults"] = plain.faults;
        state.counters["ours_peak_mb"] = ours.peakMb;
        state.counters["plain_peak_mb"] = plain.peakMb;
        state.counters["receipts"] = ours.receipts;
    }
}

BENCHMARK(BuildWithService)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BuildWithRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReceiptsToPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
