// The preview window of the List of Individual Donations over 5,000 families with a year of weekly gifts
// (255,000 gifts, about 6,700 pages), as the user waits for it: Print in a fresh program (a child process
// with its application up and a window shown), the program's own preview window laying the report out from
// the event loop a slice at a time, its page count shown between slices, until the whole report is laid out
// and End has brought its last page into sight; against the raw SQLite read of the same rows in the same
// order, in a fresh child process of its own. Each repetition runs both sides anew, and both must have read
// the same rows: as many, with the same sum of gifts. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true and read the medians.
//
// The second case prints a few pages to a PDF file in the same program first, as a session does, and must
// take no longer. Counters: preview_ms from Print to the last page shown; raw_ms the raw read; ratio =
// preview_ms / raw_ms, aimed at 3 or less; pages; peak_mb the preview side's peak resident size, aimed under
// 150 MB; base_mb its size before Print; kept_mb what it still holds beyond base_mb once the report has been
// saved as a PDF file from the preview and the preview has closed (what the first preview and print of a
// session leave for the rest of it: fonts, caches); again_mb what a second Print, save and close leaves
// beyond that, aimed near 0.

#include "BenchMain.h"
#include "ChildProcess.h"
#include "DonationList.h"
#include "ShownPreview.h"

#include "os/AllocatorPolicy.h"
#include "report/ReportControl.h"
#include "report/view/PreviewWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace vestrel;

bench::DonationListFiles &TheFiles()
{
    static bench::DonationListFiles files;
    return files;
}

struct PreviewFigures
{
    double previewMs = 0;
    qint64 rows = 0;
    qint64 amountUnits = 0;
    double pages = 0;
    double peakMb = 0;
    double baseMb = 0;
    double keptMb = 0;
    double againMb = 0;
};

// A report of a few pages written to a PDF file, as a session's first print.
void WriteFirstPdf()
{
    report::ReportControl control = bench::DonationListControl(TheFiles());
    control.Destination = report::ReportDestination::File;
    control.SelectionFormula = QStringLiteral("{Parishioners.ID} <= 20");
    control.GroupSelectionFormula.clear();
    control.PrintFileName = TheFiles().dir.filePath(QStringLiteral("first.pdf"));
    const QString error = control.SetAction(1);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

// Print with the preview as the destination, until the whole report is laid out and End has brought its last
// page into sight: the time it took and the rows it read go into the figures. Then, untimed, the report is
// saved as a PDF file from the preview and the preview closed.
void ShowSaveAndClose(report::ReportControl &control, PreviewFigures &figures)
{
    QElapsedTimer timer;
    timer.start();
    const QString error = control.SetAction(1);
    QPointer<report::view::PreviewWindow> preview = bench::ShownPreview();
    if (!error.isEmpty() || !preview)
        throw std::runtime_error(error.isEmpty() ? "no preview" : error.toStdString());
    // The window lays the report out from the event loop; a look now and then tells when it is done.
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!preview || bench::LaidOut(*preview))
            QApplication::exit();
    });
    look.start();
    QApplication::exec();
    look.stop();
    if (!preview)
        throw std::runtime_error("the preview closed");
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(preview, &end);
    preview->repaint();
    figures.previewMs = double(timer.nsecsElapsed()) / 1e6;
    figures.pages = preview->CurrentPage() + 1;
    figures.peakMb = bench::PeakMegabytes();
    if (const report::ReportResult *result = control.LastResult()) {
        const bench::DonationListRows read = bench::RowsOf(*result);
        figures.rows = read.rows;
        figures.amountUnits = read.amountUnits;
    }
    const QString saveError = preview->SaveAsPdf(TheFiles().dir.filePath(QStringLiteral("saved.pdf")));
    if (!saveError.isEmpty())
        throw std::runtime_error(saveError.toStdString());
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    if (preview)
        throw std::runtime_error("the preview stayed");
}

PreviewFigures Preview(bool afterPdf)
{
    int argc = 1;
    char name[] = "bench_preview";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    report::view::InstallPreviewWindow();
    if (afterPdf)
        WriteFirstPdf();
    // The dialog Print is pressed in.
    QWidget dialog;
    dialog.resize(600, 400);
    dialog.show();
    QApplication::processEvents();
    report::ReportControl control = bench::DonationListControl(TheFiles());
    control.Destination = report::ReportDestination::Preview;

    PreviewFigures figures;
    figures.baseMb = bench::ResidentMegabytes();
    ShowSaveAndClose(control, figures);
    const double afterFirst = bench::ResidentMegabytes();
    figures.keptMb = afterFirst - figures.baseMb;
    // The same again: what the first left is the session's for good, and nothing more is to stay.
    PreviewFigures again;
    ShowSaveAndClose(control, again);
    figures.againMb = bench::ResidentMegabytes() - afterFirst;
    return figures;
}

void PreviewToLastPage(benchmark::State &state, bool afterPdf)
{
    TheFiles();
    PreviewFigures figures;
    for (auto _ : state) {
        struct RawFigures
        {
            double ms = 0;
            bench::DonationListRows read;
        };
        const RawFigures raw = bench::InChild<RawFigures>([] {
            QElapsedTimer timer;
            timer.start();
            RawFigures read;
            read.read = bench::ReadDonationListRaw(TheFiles());
            read.ms = double(timer.nsecsElapsed()) / 1e6;
            return read;
        });
        const double rawMs = raw.ms;
        figures = bench::InChild<PreviewFigures>([afterPdf] { return Preview(afterPdf); });
        if (figures.rows != raw.read.rows || figures.amountUnits != raw.read.amountUnits) {
            state.SkipWithError("the preview and the raw read read different rows");
            break;
        }
        state.SetIterationTime(figures.previewMs / 1000);
        state.counters["preview_ms"] = figures.previewMs;
        state.counters["raw_ms"] = rawMs;
        state.counters["ratio"] = figures.previewMs / rawMs;
        state.counters["peak_mb"] = figures.peakMb;
        state.counters["base_mb"] = figures.baseMb;
        state.counters["kept_mb"] = figures.keptMb;
        state.counters["again_mb"] = figures.againMb;
    }
    state.counters["pages"] = figures.pages;
    state.counters["rows"] = double(figures.rows);
}

BENCHMARK_CAPTURE(PreviewToLastPage, first, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
// The same after a first print in the session, which must leave the preview as fast.
BENCHMARK_CAPTURE(PreviewToLastPage, afterPdf, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return vestrel::bench::RunBenchmarks(argc, argv);
}
