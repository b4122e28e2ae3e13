// The preview window of the List of Individual Donations over 5,000 families with a year of weekly gifts
// (255,000 gifts, about 6,700 pages): from Print until the whole report is laid out and its last page is
// in sight, against the raw SQLite read of the same rows in the same order, both in each repetition. Run
// with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and read the medians.
//
// Counters: preview_ms from Print to the last page shown; raw_ms the raw read; ratio = preview_ms / raw_ms,
// aimed at 3 or less; pages; peak_mb the process's peak resident size (getrusage) and base_mb its size before
// the first preview, the parish made; aimed at a peak under 150 MB.

#include "DonationList.h"

#include "report/Layout.h"
#include "report/ReportControl.h"
#include "report/view/PreviewWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

namespace {

using namespace vestrel;

bench::DonationListFiles &TheFiles()
{
    static bench::DonationListFiles files;
    return files;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

double BaseMegabytes()
{
    static const double base = [] {
        TheFiles();
        return PeakMegabytes();
    }();
    return base;
}

void PreviewToLastPage(benchmark::State &state)
{
    const double base = BaseMegabytes();
    report::ReportControl control = bench::DonationListControl(TheFiles());
    control.Destination = report::ReportDestination::Preview;
    std::weak_ptr<report::LayoutJob> laidOut;
    QPointer<report::view::PreviewWindow> window;
    report::ReportControl::SetPreviewHandler([&](std::shared_ptr<report::LayoutJob> job, const QString &title) {
        laidOut = job;
        window = new report::view::PreviewWindow(std::move(job), title);
        window->show();
        return QString();
    });
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer raw;
        raw.start();
        bench::ReadDonationListRaw(TheFiles());
        const double rawMs = double(raw.nsecsElapsed()) / 1e6;
        QElapsedTimer preview;
        preview.start();
        const QString error = control.SetAction(1);
        if (!error.isEmpty() || !window) {
            state.SkipWithError(error.isEmpty() ? "no preview" : error.toUtf8().constData());
            break;
        }
        // The window lays the rest out from the event loop, as it does on screen.
        while (window && !laidOut.expired() && !laidOut.lock()->Done())
            QApplication::processEvents();
        if (!window || laidOut.expired()) {
            state.SkipWithError("the preview closed");
            break;
        }
        pages = laidOut.lock()->FinishedPages();
        window->ShowPage(pages - 1);
        const double previewMs = double(preview.nsecsElapsed()) / 1e6;
        state.SetIterationTime(previewMs / 1000);
        state.counters["preview_ms"] = previewMs;
        state.counters["raw_ms"] = rawMs;
        state.counters["ratio"] = previewMs / rawMs;
        state.counters["peak_mb"] = PeakMegabytes();
        state.counters["base_mb"] = base;
        delete window;
        QApplication::processEvents();
    }
    report::ReportControl::SetPreviewHandler({});
    state.counters["pages"] = pages;
}

BENCHMARK(PreviewToLastPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BaseMegabytes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
