// The donation report dialog's List of Individual Donations over a generated parish of 5,000 families with a
// year of weekly gifts (255,000 gifts): from Print, with the control set as the dialog sets it, to its first
// page painted in the preview, against the raw SQLite read of the same rows in the same order. Run with
// --benchmark_repetitions=5 and compare the medians. The preview reads the rows as it lays them out: its
// counter says how many it had read when page 1 was painted.

#include "BenchMain.h"
#include "DonationList.h"

#include "os/AllocatorPolicy.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/ReportControl.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vestrel;

bench::DonationListFiles &TheFiles()
{
    static bench::DonationListFiles files;
    return files;
}

// Print to the first page painted as the preview window paints it (96 dots per inch).
void PrintToFirstPreviewPage(benchmark::State &state)
{
    report::ReportControl control = bench::DonationListControl(TheFiles());
    control.Destination = report::ReportDestination::Preview;
    std::shared_ptr<report::LayoutJob> shown;
    size_t rowsRead = 0;
    report::ReportControl::SetPreviewHandler([&](std::shared_ptr<report::LayoutJob> job, const QString &) {
        rowsRead = control.LastResult() ? control.LastResult()->rows.size() : 0;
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
    state.counters["rowsReadForPage1"] = double(rowsRead);
}

// The same rows, joined, selected and ordered as the report reads them, each column read once.
void RawRead(benchmark::State &state)
{
    int64_t rows = 0;
    for (auto _ : state)
        rows = bench::ReadDonationListRaw(TheFiles()).rows;
    state.counters["rows"] = double(rows);
}

BENCHMARK(PrintToFirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    vestrel::os::SetAllocatorPolicy();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vestrel::bench::RunBenchmarks(argc, argv);
}
