// The Tax table of the weekly receipts for every donor of a generated parish (5,000 families, 52 Sundays of
// the regular fund and four special-fund gifts each), built by the service against the same sums from raw
// prepared SQLite (one walk of Donations by ID, a plain loop, one insert per family), each in one
// transaction; then the 5,000 weekly receipts to a PDF file, against a plain QPainter loop that draws the
// same pages from one raw query. Run with --benchmark_repetitions=5 and compare the medians.
//
// The receipts, the same 5,000 pages of the same texts and lines, with the same fonts embedded, both ways
// (pdftotext reads the same lines off each page, checked once): ours, the control's Print to a file, which
// reads the rows through the template's joins, selection and sort, lays out the whole document and writes it
// with the program's renderer; the plain loop, one raw query of the same rows in the same order, each receipt
// drawn as it is read, as tight as a plain program draws it: the texts every receipt has shaped and placed
// once, each font's glyphs and advances for the ASCII letters looked up once (texts the font joins letters
// in shaped whole), numbers and dates written into a buffer of its own, the texts placed as the template
// places them (single lines, unhinted and unkerned), and each font's glyphs of a page drawn as one run into
// a QPdfWriter. Each repetition writes them both ways, each way in a child process of its own (a fresh
// application, so neither inherits the other's state), both under the program's allocator policy.
// Counters: ours_ms and plain_ms from the control's Print (or the query) to the file closed, ratio = ours_ms
// / plain_ms; cpu_ms, each side's user and system time (what it did, apart from waiting on a loaded
// machine), and cpu_ratio; faults, the minor page faults of each side's work (the memory it takes fresh from
// the system); peak_mb, each side's peak resident size.

#include "BenchMain.h"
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
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

// The Tax rows as they stand, in ID order, each value to the ten-thousandth (an empty one as nought): what
// the service and the raw side must both have written.
std::vector<qint64> TaxValues(const Files &files)
{
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(files.system.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt *stmt = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT * FROM \"Tax\" ORDER BY \"ID\"", -1, &stmt, nullptr), db);
    std::vector<qint64> values;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            values.push_back(std::llround(sqlite3_column_double(stmt, c) * 10000));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

void BuildWithRawSqlite(benchmark::State &state)
{
    Files &files = TheFiles();
    donations::WriteTaxRows(db::DBEngine::Workspaces(0).OpenDatabase(files.system),
                            db::DBEngine::Workspaces(0).OpenDatabase(files.parish),
                            donations::TaxLayout::Week, std::nullopt);
    const std::vector<qint64> expected = TaxValues(files);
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
    if (TaxValues(files) != expected)
        state.SkipWithError("the raw side's Tax rows are not the service's");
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

// Number texts written into a buffer of the caller's, as the report shows them.
struct Chars
{
    char text[256];
    int size = 0;
    void Put(char c)
    {
        if (size < int(sizeof text))
            text[size++] = c;
    }
    void Put(const char *s, int n)
    {
        n = std::min(n, int(sizeof text) - size);
        std::memcpy(text + size, s, size_t(n));
        size += n;
    }
};

// $#,###,##0.00 of an amount read as a double, rounded to ten-thousandths as the program stores it.
void PutMoney(Chars &out, double amount)
{
    const qint64 units = std::llround(amount * 10000);
    quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    const quint64 cents = magnitude / 100 + (magnitude % 100 * 2 >= 100 ? 1 : 0);
    const quint64 whole = cents / 100;
    if (units < 0 && cents != 0)
        out.Put('-');
    out.Put('$');
    char digits[24];
    int n = 0;
    for (quint64 w = whole; w != 0; w /= 10)
        digits[n++] = char('0' + w % 10);
    if (n == 0)
        digits[n++] = '0';
    for (int i = n - 1; i >= 0; --i) {
        out.Put(digits[i]);
        if (i > 0 && i % 3 == 0)
            out.Put(',');
    }
    out.Put('.');
    out.Put(char('0' + cents % 100 / 10));
    out.Put(char('0' + cents % 10));
}

// dd/MM/yyyy of a day number.
void PutDate(Chars &out, qint64 day)
{
    const QDate date = QDate::fromJulianDay(JulianOfDayZero + day);
    const int parts[] = {date.day(), date.month()};
    for (const int part : parts) {
        out.Put(char('0' + part / 10));
        out.Put(char('0' + part % 10));
        out.Put('/');
    }
    const int year = date.year();
    out.Put(char('0' + year / 1000));
    out.Put(char('0' + year / 100 % 10));
    out.Put(char('0' + year / 10 % 10));
    out.Put(char('0' + year % 10));
}

// A face of the plain loop: the font as the writer resolves it, each ASCII letter's glyph and advance looked
// up once, and the glyphs of the page being drawn, which go out as one run at the page's end.
struct PlainFace
{
    QFont font; // as the writer resolves it
    QRawFont raw;
    qreal ascent = 0;
    std::array<quint32, 128> glyph{};
    std::array<qreal, 128> advance{};
    QList<quint32> glyphs;
    QList<QPointF> positions;

    PlainFace(QPainter &painter, const QFont &wanted)
    {
        painter.setFont(wanted);
        font = painter.font();
        const QGlyphRun run = Shape(QStringLiteral("x")).first.value(0);
        raw = run.rawFont();
        ascent = run.positions().value(0).y();
        for (char16_t c = 32; c < 127; ++c) {
            const QChar letter(c);
            int count = 1;
            raw.glyphIndexesForChars(&letter, 1, &glyph[c], &count);
            QPointF step;
            raw.advancesForGlyphIndexes(&glyph[c], &step, 1, QRawFont::UseDesignMetrics);
            advance[c] = step.x();
        }
        glyphs.reserve(1024);
        positions.reserve(1024);
    }

    // A text shaped whole on one line, as drawText shapes it (ligatures included): its runs and its width.
    std::pair<QList<QGlyphRun>, qreal> Shape(const QString &text) const
    {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        return {layout.glyphRuns(), line.horizontalAdvance()};
    }

    // A text shaped whole, its glyphs placed in a box w wide at (x, y) in device units and added to
    // these lists.
    void PutShaped(qreal x, qreal y, qreal w, const QString &text, Qt::Alignment align,
                   QList<quint32> &toGlyphs, QList<QPointF> &toPositions) const
    {
        const auto [runs, width] = Shape(text);
        if (align == Qt::AlignRight)
            x += w - width;
        else if (align == Qt::AlignHCenter)
            x += (w - width) / 2;
        for (const QGlyphRun &run : runs) {
            toGlyphs.append(run.glyphIndexes());
            for (const QPointF &at : run.positions())
                toPositions.append(QPointF(x + at.x(), y + at.y()));
        }
    }

    // A single line of text, its box's top left at (x, y) in device units, aligned in a box w wide. ASCII
    // goes letter by letter, but for the pairs the font joins (ff, fi, fl), which are shaped whole.
    void Put(qreal x, qreal y, qreal w, const char *text, int size, Qt::Alignment align)
    {
        const auto joined = [text, size] {
            for (int i = 0; i + 1 < size; ++i)
                if (text[i] == 'f' && (text[i + 1] == 'f' || text[i + 1] == 'i' || text[i + 1] == 'l'))
                    return true;
            return false;
        };
        if (std::any_of(text, text + size, [](char c) { return uchar(c) >= 0x80; }) || joined()) {
            PutShaped(x, y, w, QString::fromUtf8(text, size), align, glyphs, positions);
            return;
        }
        qreal width = 0;
        for (int i = 0; i < size; ++i)
            width += advance[uchar(text[i]) & 0x7F];
        if (align == Qt::AlignRight)
            x += w - width;
        else if (align == Qt::AlignHCenter)
            x += (w - width) / 2;
        y += ascent;
        for (int i = 0; i < size; ++i) {
            const uchar c = uchar(text[i]) & 0x7F;
            glyphs.append(glyph[c]);
            positions.append(QPointF(x, y));
            x += advance[c];
        }
    }

    void Flush(QPainter &painter)
    {
        if (glyphs.isEmpty())
            return;
        {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
        glyphs.clear();
        positions.clear();
    }
};

// A text without the blanks around it.
std::pair<const char *, int> Stripped(const char *text, int size)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (size > 0 && blank(*text))
        ++text, --size;
    while (size > 0 && blank(text[size - 1]))
        --size;
    return {text, size};
}

std::pair<const char *, int> Stripped(const Chars &chars)
{
    return Stripped(chars.text, chars.size);
}

// A column's text without the blanks around it.
std::pair<const char *, int> Trimmed(sqlite3_stmt *stmt, int column)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? Stripped(text, sqlite3_column_bytes(stmt, column)) : std::pair<const char *, int>{"", 0};
}

// The receipts' pages as the template draws them (Letter, 36-point margins, one receipt a page) from one
// query of the same rows, in the same order.
int PlainReceipts()
{
    Files &files = TheFiles();
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const monthNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    // Per month: week 1 to 5 and the other funds, from column 13 on.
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
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(files.parish.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    db::RegisterSqlExtensions(db);
    Check(sqlite3_exec(db, ("ATTACH DATABASE '" + files.system.toUtf8() + "' AS sys").constData(), nullptr,
                       nullptr, nullptr),
          db);
    sqlite3_stmt *stmt = nullptr;
    Check(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), db);
    QPdfWriter writer(files.dir.filePath(QStringLiteral("plain.pdf")));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const qreal k = writer.resolution() / 72.0;
    PlainFace title(painter, font("DejaVu Serif", 16, true)), body(painter, font("DejaVu Sans", 9, false)),
        small(painter, font("DejaVu Sans", 8, false)), heading(painter, font("DejaVu Sans", 10, true));
    PlainFace *const faces[] = {&title, &body, &small, &heading};
    // Points from the page's top left margin of 36 points, as the template places its boxes.
    const auto text = [k](PlainFace &face, qreal x, qreal y, qreal w, const char *s, int size,
                          Qt::Alignment align = Qt::AlignLeft) {
        if (size > 0)
            face.Put((36 + x) * k, (36 + y) * k, w * k, s, size, align);
    };
    // The texts every receipt has, shaped and placed once: each page adds their glyphs to its fonts' runs.
    struct Fixed
    {
        PlainFace *face;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<Fixed> fixed;
    const auto literal = [&fixed, k](PlainFace &face, qreal x, qreal y, qreal w, const QString &s,
                                     Qt::Alignment align = Qt::AlignLeft) {
        Fixed placed{&face, {}, {}};
        face.PutShaped((36 + x) * k, (36 + y) * k, w * k, s, align, placed.glyphs, placed.positions);
        fixed.push_back(std::move(placed));
    };
    const auto chars = [&text](PlainFace &face, qreal x, qreal y, qreal w, const Chars &s,
                               Qt::Alignment align = Qt::AlignLeft) {
        text(face, x, y, w, s.text, s.size, align);
    };
    QPen thin(Qt::black), thick(Qt::black);
    thin.setWidthF(0.5 * k);
    thick.setWidthF(0.75 * k);
    const auto line = [&painter, k](const QPen &pen, qreal x1, qreal y, qreal x2) {
        painter.setPen(pen);
        painter.drawLine(QLineF((36 + x1) * k, (36 + y) * k, (36 + x2) * k, (36 + y) * k));
    };
    const qreal xs[] = {70, 132, 194, 256, 318, 380, 458}, ws[] = {58, 58, 58, 58, 58, 74, 78};
    const char *const captions[] = {"Week 1", "Week 2",      "Week 3",     "Week 4",
                                    "Week 5", "Other Funds", "Month Total"};
    literal(title, 0, 0, 340, QStringLiteral("St. Mary's Parish"));
    literal(heading, 0, 62, 540, QStringLiteral("Official Receipt for Income Tax Purposes"),
            Qt::AlignHCenter);
    literal(small, 0, 90, 150, QStringLiteral("Received from:"));
    literal(small, 340, 90, 80, QStringLiteral("Envelope:"));
    literal(small, 340, 104, 80, QStringLiteral("First gift:"));
    literal(small, 340, 118, 80, QStringLiteral("Last gift:"));
    literal(small, 0, 166, 540,
            QStringLiteral("Regular Sunday collection by week of the month (days 1-7, 8-14, 15-21, 22-28, "
                           "29-31) and gifts to other funds"));
    literal(heading, 0, 182, 70, QStringLiteral("Month"));
    for (int c = 0; c < 7; ++c)
        literal(heading, xs[c], 182, ws[c], QString::fromLatin1(captions[c]), Qt::AlignRight);
    for (int m = 0; m < 12; ++m)
        literal(body, 0, 200 + 14 * m, 70, QString::fromLatin1(monthNames[m]));
    literal(heading, 0, 374, 70, QStringLiteral("Total"));
    literal(heading, 0, 406, 300, QStringLiteral("Total donations received"));
    literal(small, 0, 440, 80, QStringLiteral("Date issued:"));
    literal(body, 80, 439, 200, db::FormatLongDate(QDate(2026, 12, 31)));
    literal(body, 320, 489, 220, QStringLiteral("Fr. John Doyle"), Qt::AlignHCenter);
    literal(small, 320, 502, 220, QStringLiteral("Authorized signature"), Qt::AlignHCenter);
    int pages = 0;
    sqlite3_int64 last = -1;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const sqlite3_int64 family = sqlite3_column_int64(stmt, 13 + 72);
        if (family == last)
            continue; // a second gift on the first day: the same receipt
        last = family;
        if (pages++ > 0)
            writer.newPage();
        for (const Fixed &placed : fixed) {
            placed.face->glyphs.append(placed.glyphs);
            placed.face->positions.append(placed.positions);
        }
        line(thick, 0, 54, 540);
        Chars name;
        const auto [first, firstSize] = Trimmed(stmt, 0);
        const auto [lastName, lastSize] = Trimmed(stmt, 1);
        name.Put(first, firstSize);
        name.Put(' ');
        name.Put(lastName, lastSize);
        chars(heading, 0, 102, 320, name);
        // The street: number and name, then the apartment; the box instead where there is one.
        const auto [box, boxSize] = Trimmed(stmt, 2);
        Chars street;
        const auto [number, numberSize] = Trimmed(stmt, 3);
        const auto [streetName, streetSize] = Trimmed(stmt, 4);
        const auto [apartment, apartmentSize] = Trimmed(stmt, 5);
        street.Put(number, numberSize);
        if (numberSize > 0 && streetSize > 0)
            street.Put(' ');
        street.Put(streetName, streetSize);
        if (street.size > 0 && apartmentSize > 0)
            street.Put(' ');
        street.Put(apartment, apartmentSize);
        Chars town;
        const auto [city, citySize] = Trimmed(stmt, 6);
        const auto [province, provinceSize] = Trimmed(stmt, 7);
        const auto [postal, postalSize] = Trimmed(stmt, 8);
        if (citySize > 0) {
            town.Put(city, citySize);
            town.Put(", ", 2);
        }
        town.Put(province, provinceSize);
        town.Put("  ", 2);
        town.Put(postal, postalSize);
        const bool collapse = boxSize == 0 && street.size == 0;
        if (!collapse) {
            if (boxSize > 0)
                text(body, 0, 116, 320, box, boxSize);
            else
                chars(body, 0, 116, 320, street);
        }
        const auto [shownTown, shownTownSize] = Stripped(town);
        text(body, 0, collapse ? 116 : 129, 320, shownTown, shownTownSize);
        const auto [envelope, envelopeSize] = Trimmed(stmt, 9);
        text(body, 420, 89, 120, envelope, envelopeSize, Qt::AlignRight);
        Chars date;
        PutDate(date, sqlite3_column_int64(stmt, 10));
        chars(body, 420, 103, 120, date, Qt::AlignRight);
        date.size = 0;
        PutDate(date, sqlite3_column_int64(stmt, 11));
        chars(body, 420, 117, 120, date, Qt::AlignRight);
        line(thin, 0, 196, 540);
        double columnSums[6] = {};
        for (int m = 0; m < 12; ++m) {
            const qreal y = 200 + 14 * m;
            double total = 0;
            for (int c = 0; c < 6; ++c) {
                const double amount = sqlite3_column_double(stmt, 13 + 6 * m + c);
                total += amount;
                columnSums[c] += amount;
                if (amount != 0) {
                    Chars money;
                    PutMoney(money, amount);
                    chars(body, xs[c], y, ws[c], money, Qt::AlignRight);
                }
            }
            if (total != 0) {
                Chars money;
                PutMoney(money, total);
                chars(body, xs[6], y, ws[6], money, Qt::AlignRight);
            }
        }
        line(thin, 0, 370, 540);
        Chars total;
        PutMoney(total, sqlite3_column_double(stmt, 12));
        for (int c = 0; c < 6; ++c) {
            if (columnSums[c] != 0) {
                Chars money;
                PutMoney(money, columnSums[c]);
                chars(heading, xs[c], 374, ws[c], money, Qt::AlignRight);
            }
        }
        chars(heading, 458, 374, 78, total, Qt::AlignRight);
        line(thick, 0, 400, 540);
        chars(heading, 380, 406, 160, total, Qt::AlignRight);
        line(thin, 380, 421, 540);
        line(thin, 320, 486, 540);
        for (PlainFace *face : faces)
            face->Flush(painter);
    }
    painter.end();
    sqlite3_finalize(stmt);
    sqlite3_close(db);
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

// The lines pdftotext reads off a PDF file, page by page, each page's sorted (the order it reads a page's
// columns in follows the texts' exact places); empty when it cannot be read.
QList<QByteArrayList> TextOf(const QString &pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-q"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(-1) || reader.exitCode() != 0)
        return {};
    QList<QByteArrayList> pages;
    for (const QByteArray &page : reader.readAllStandardOutput().split('\f')) {
        QByteArrayList lines = page.split('\n');
        lines.removeAll(QByteArray());
        std::sort(lines.begin(), lines.end());
        pages.append(lines);
    }
    return pages;
}

void ReceiptsToPdf(benchmark::State &state)
{
    Files &files = TheFiles();
    WriteTaxOnce(files);
    const QString program = files.dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/Reports"));
    QFile::copy(QStringLiteral(VESTREL_SOURCE_DIR "/reports/Taxrec10.json"),
                program + QStringLiteral("/Reports/Taxrec10.json"));
    bool compared = false;
    for (auto _ : state) {
        const Output plain = Written(PlainReceipts);
        const Output ours = Written(OurReceipts);
        if (ours.receipts != plain.receipts) {
            state.SkipWithError("the two ways wrote different receipts");
            break;
        }
        // In a child of its own, so what the reading takes stays out of the next sides' resident sizes.
        if (!compared && !bench::InChild<bool>([&files] {
                const QList<QByteArrayList> text = TextOf(files.dir.filePath(QStringLiteral("receipts.pdf")));
                return text.size() > 1 && text == TextOf(files.dir.filePath(QStringLiteral("plain.pdf")));
            })) {
            state.SkipWithError("the two ways wrote different pages");
            break;
        }
        compared = true;
        state.SetIterationTime(ours.ms / 1000);
        state.counters["ours_ms"] = ours.ms;
        state.counters["plain_ms"] = plain.ms;
        state.counters["ratio"] = ours.ms / plain.ms;
        state.counters["ours_cpu_ms"] = ours.cpuMs;
        state.counters["plain_cpu_ms"] = plain.cpuMs;
        state.counters["cpu_ratio"] = ours.cpuMs / plain.cpuMs;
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
    return vestrel::bench::RunBenchmarks(argc, argv);
}
