// The preview window of the List of Individual Donations over 5,000 families with a year of weekly gifts
// (255,000 gifts, about 6,700 pages), as the user waits for it: Print in a fresh program (a child process
// with its application up and a window shown), the program's own preview window laying the report out from
// the event loop a slice at a time, its page count shown between slices, until the whole report is laid out
// and End has brought its last page into sight; against the raw SQLite read of the same rows in the same
// order, in a fresh child process of its own. Each repetition runs both sides anew. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and read the medians.
//
// Counters: preview_ms from Print to the last page shown; raw_ms the raw read; ratio = preview_ms / raw_ms,
// aimed at 3 or less; pages; peak_mb the preview side's peak resident size, aimed under 150 MB; base_mb its
// size before Print; kept_mb what it still holds beyond base_mb once the preview has closed, aimed near 0.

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
    double pages = 0;
    double peakMb = 0;
    double baseMb = 0;
    double keptMb = 0;
};

PreviewFigures Preview()
{
    int argc = 1;
    char name[] = "bench_preview";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    report::view::InstallPreviewWindow();
    // The dialog Print is pressed in.
    QWidget dialog;
    dialog.resize(600, 400);
    dialog.show();
    QApplication::processEvents();
    report::ReportControl control = bench::DonationListControl(TheFiles());
    control.Destination = report::ReportDestination::Preview;

    PreviewFigures figures;
    figures.baseMb = bench::ResidentMegabytes();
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

    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    if (preview)
        throw std::runtime_error("the preview stayed");
    figures.keptMb = bench::ResidentMegabytes() - figures.baseMb;
    return figures;
}

void PreviewToLastPage(benchmark::State &state)
{
    TheFiles();
    PreviewFigures figures;
    for (auto _ : state) {
        const double rawMs = bench::InChild<double>([] {
            QElapsedTimer raw;
            raw.start();
            bench::ReadDonationListRaw(TheFiles());
            return double(raw.nsecsElapsed()) / 1e6;
        });
        figures = bench::InChild<PreviewFigures>(Preview);
        state.SetIterationTime(figures.previewMs / 1000);
        state.counters["preview_ms"] = figures.previewMs;
        state.counters["raw_ms"] = rawMs;
        state.counters["ratio"] = figures.previewMs / rawMs;
        state.counters["peak_mb"] = figures.peakMb;
        state.counters["base_mb"] = figures.baseMb;
        state.counters["kept_mb"] = figures.keptMb;
    }
    state.counters["pages"] = figures.pages;
}

BENCHMARK(PreviewToLastPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
