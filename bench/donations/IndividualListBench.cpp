// The donation report dialog's List of Individual Donations over a generated parish of 5,000 families with a
// year of weekly gifts (255,000 gifts): from Print, with the control set as the dialog sets it, to its first
// page painted in the preview, against the raw SQLite read of the same rows in the same order. Run with
// --benchmark_repetitions=5 and compare the medians. The preview reads the rows as it lays them out: its
// counter says how many it had read when page 1 was painted.

#include "ParishGenerator.h"
#include "ParishHouseholds.h"

#include "db/SqlExtensions.h"
#include "donations/rules/DonReportRules.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/ReportControl.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace vestrel;
namespace donreport = donations::donreport;

constexpr int Families = 5000;
constexpr int Sundays = 51;

// The parish with a gift from every family every Sunday of the year (now and then to fund A), and a program
// folder with the report's template; made once.
struct Files
{
    QTemporaryDir dir;
    QString parish, program;

    Files()
    {
        parish = bench::GenerateParish(dir.path(), {Families});
        program = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Reports"));
        const QString name = donreport::TemplateName(donreport::kIndividualList, false);
        QFile::copy(QStringLiteral(VESTREL_SOURCE_DIR "/reports/") + name + QStringLiteral(".json"),
                    program + QStringLiteral("/Reports/") + name + QStringLiteral(".json"));
        sqlite3 *db = nullptr;
        bench::CheckSqlite(sqlite3_open_v2(parish.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                           db);
        db::RegisterSqlExtensions(db);
        bench::CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt *gift = nullptr;
        bench::CheckSqlite(
            sqlite3_prepare_v2(db,
                               "INSERT INTO \"Donations\" (\"ID\", \"Envelope\", \"Donation Date\", "
                               "\"Amount\", \"Fund\") VALUES (?1, ?2, ?3, ?4, ?5)",
                               -1, &gift, nullptr),
            db);
        const QDate first(2026, 1, 4);
        for (int week = 0; week < Sundays; ++week) {
            const double day = bench::DayNumber(first.addDays(7LL * week));
            for (int id = 1; id <= Families; ++id) {
                const QByteArray envelope = QString::number(id).rightJustified(6, u' ').toUtf8();
                sqlite3_bind_int(gift, 1, id);
                sqlite3_bind_text(gift, 2, envelope.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(gift, 3, day);
                sqlite3_bind_double(gift, 4, 5 + (id * 7 + week) % 40 + 0.25);
                sqlite3_bind_text(gift, 5, week % 13 == 12 ? "A" : " ", -1, SQLITE_STATIC);
                bench::CheckSqlite(sqlite3_step(gift), db);
                sqlite3_reset(gift);
            }
        }
        sqlite3_finalize(gift);
        bench::CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

Files &TheFiles()
{
    static Files files;
    return files;
}

// The control as the dialog sets it for the list with its first options (all parishioners, no range, the
// letterhead and the date of printing, no past year).
report::ReportControl DialogControl(const Files &files)
{
    using namespace donreport;
    report::ReportControl control;
    control.ProgramFolder = files.program;
    control.ReportFileName = report::ReportFilePath(files.program, TemplateName(kIndividualList, false));
    const auto kinds = DataFiles(kIndividualList, false);
    for (size_t i = 0; i < kinds.size(); ++i)
        control.DataFiles[i] = kinds[i] == DataFile::None ? QString() : files.parish;
    control.Formulas[kSlotChurchName] = QStringLiteral("ChurchName= 'St. Mary''s Parish'");
    control.Formulas[kSlotChurchAddress] =
        QStringLiteral("ChurchAddress= '1 Church St, Kingston, ON  K7L 2B2'");
    control.Formulas[kSlotDate] = QStringLiteral("Printing Date= PrintDate");
    control.Formulas[kSlotName] = NameFormula(0);
    const auto comparison = ComparisonSlots(false, QString());
    control.Formulas[kSlot6] = comparison[0];
    control.Formulas[kSlot7] = comparison[1];
    control.Formulas[kSlot8] = comparison[2];
    control.Formulas[kSlotPastAmount] = comparison[3];
    const Selections selections = JoinSelections({kIndividualList, QString(), QString(), QString()});
    control.SelectionFormula = selections.selection;
    control.GroupSelectionFormula = selections.groupSelection;
    control.PrintDate = QDate(2026, 12, 15);
    return control;
}

// Print to the first page painted as the preview window paints it (96 dots per inch).
void PrintToFirstPreviewPage(benchmark::State &state)
{
    Files &files = TheFiles();
    report::ReportControl control = DialogControl(files);
    control.Destination = report::ReportDestination::Preview;
    std::shared_ptr<report::LayoutJob> shown;
    report::ReportControl::SetPreviewHandler([&shown](std::shared_ptr<report::LayoutJob> job,
                                                      const QString &) {
        const report::Document &doc = job->Doc();
        QImage page(QSize(qRound(doc.pageSize.width() * 96 / 72), qRound(doc.pageSize.height() * 96 / 72)),
                    QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setDotsPerMeterX(qRound(96 / 0.0254));
        page.setDotsPerMeterY(qRound(96 / 0.0254));
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        report::PaintPage(painter, doc, 0, 96);
        shown = std::move(job);
        return QString();
    });
    for (auto _ : state) {
        const QString error = control.SetAction(1);
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
        state.PauseTiming();
        shown.reset(); // the preview closed: what it held goes, outside the time
        state.ResumeTiming();
    }
    report::ReportControl::SetPreviewHandler({});
    state.counters["rowsReadForPage1"] = double(control.LastResult() ? control.LastResult()->rows.size() : 0);
}

// The same rows, joined, selected and ordered as the report reads them, each column read once.
void RawRead(benchmark::State &state)
{
    Files &files = TheFiles();
    const QByteArray sql = "SELECT p.\"First Name\", p.\"Last Name\", p.\"Envelope\", d.\"Donation Date\", "
                           "d.\"Fund\", d.\"Amount\", "
                           "f.\"Name\", q.\"Total Donations\", p.\"ID\" FROM \"Parishioners\" AS p"
                           " LEFT JOIN \"Donations\" AS d ON p.\"ID\" = d.\"ID\" LEFT JOIN \"Funds\" AS f ON "
                           "d.\"Fund\" = f.\"Code\""
                           " LEFT JOIN \"Parishioners\" AS q ON p.\"ID\" = q.\"ID\" WHERE p.\"ID\" <> 0 "
                           "ORDER BY p.\"Last Name\" COLLATE " +
                           report::DataSource::TextCollation().toUtf8() + ", p.\"First Name\" COLLATE " +
                           report::DataSource::TextCollation().toUtf8() +
                           ", p.\"ID\", d.\"Donation Date\", p.rowid, d.rowid, f.rowid, q.rowid";
    int64_t rows = 0;
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        bench::CheckSqlite(
            sqlite3_open_v2(files.parish.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
        db::RegisterSqlExtensions(db);
        sqlite3_stmt *stmt = nullptr;
        bench::CheckSqlite(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), db);
        rows = 0;
        double sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < 9; ++c)
                sum += sqlite3_column_type(stmt, c) == SQLITE_TEXT ? double(sqlite3_column_bytes(stmt, c))
                                                                   : sqlite3_column_double(stmt, c);
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(PrintToFirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
