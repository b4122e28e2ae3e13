/*
 * Runs a report for a dialog's control and sends it to the destination the control names.
 * SetAction(1) counts the run and keeps Run's error text. Run first clears the last run's result
 * and document, then finds the template in the program folder's Reports directory. It builds a
 * RunRequest and layout options from the control's public slots. For the preview it starts a feed
 * and lays out only until the first page is finished; for every other destination it computes and
 * lays out the whole report. One static preview handler serves every control, and a preview run
 * with none installed fails with an error text.
 */
#include "report/ReportControl.h"

#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>

#include <utility>

namespace vestrel::report {

namespace {

// Rows laid out between looks at whether the first page is done.
constexpr int kRowsPerStep = 32;

// A function-local static, so the handler exists on first use, whatever the order of static
// initialization.
ReportControl::PreviewHandler &Preview()
{
    static ReportControl::PreviewHandler handler;
    return handler;
}

} // namespace

// Plain concatenation with no check that the file exists: "C:/App" and "Gifts" give
// "C:/App/Reports/Gifts.rpt".
QString ReportFilePath(const QString &programDir, const QString &templateName)
{
    return programDir + QStringLiteral("/Reports/") + templateName + QStringLiteral(".rpt");
}

void ReportControl::SetPreviewHandler(PreviewHandler handler)
{
    Preview() = std::move(handler);
}

QString ReportControl::ProgramFolderOrDefault() const
{
    return ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder;
}

QString ReportControl::SetAction(int action)
{
    // Any other action leaves m_runs and m_error alone, so LastError still gives the previous
    // run's text.
    if (action != 1)
        return {};
    // Counted before the run, so a run that fails still counts.
    ++m_runs;
    m_error = Run();
    return m_error;
}

QString ReportControl::Run()
{
    // Cleared first, so a run that fails leaves LastResult and LastDocument null rather than
    // showing the previous run.
    m_result.reset();
    m_document.reset();
    m_previewResult.reset();
    m_previewDocument.reset();
    const QString folder = ProgramFolderOrDefault();
    const QString name = TemplateName(ReportFileName);
    if (name.isEmpty())
        return QStringLiteral("No report template is set.");
    const QString path = FindTemplateFile(ReportFileName, QDir(folder).filePath(QStringLiteral("Reports")));
    if (path.isEmpty())
        return QStringLiteral("The report template %1 was not found in %2.")
            .arg(name, QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Reports"))));
    std::shared_ptr<LayoutJob> job;
    try {
        RunRequest request;
        request.tmpl = std::make_shared<const Template>(LoadTemplate(path));
        request.templateName = name;
        request.dataFiles = DataFiles;
        request.formulaSlots.assign(Formulas.begin(), Formulas.end());
        request.sortFields.assign(SortFields.begin(), SortFields.end());
        request.selection = SelectionFormula;
        request.groupSelection = GroupSelectionFormula;
        request.printDate = PrintDate.value_or(QDate::currentDate());
        LayoutOptions options;
        options.programFolder = folder;
        options.pictures = Pictures;
        if (Destination == ReportDestination::Preview) {
            // The preview opens as soon as its first page is laid out and lays out (and reads) the rest as
            // it shows.
            StartedReport started = StartReport(request);
            m_result = started.result;
            job = std::make_shared<LayoutJob>(started.result, std::move(started.feed), options);
            // Stops once a page is finished or Step returns true, looking every kRowsPerStep rows;
            // a short report may be laid out whole here.
            while (job->FinishedPages() < 1 && !job->Step(kRowsPerStep)) {
            }
            // Not the job: closing the preview ends the job and whatever reading it still had to do.
            m_document = job->SharedDoc();
        } else {
            auto result = std::make_shared<ReportResult>(RunReport(request));
            m_result = result;
            m_document = std::make_shared<const Document>(LayOut(*result, options));
        }
    } catch (const ReportError &e) {
        return e.Message();
    } catch (const FormulaError &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QStringLiteral("The report %1 could not be printed: %2")
            .arg(name, QString::fromUtf8(e.what()));
    }

    // m_document is set on every path that reaches here, because each failure above has already
    // returned.
    const QString title = WindowTitle.isEmpty() ? m_document->title : WindowTitle;
    switch (Destination) {
    case ReportDestination::Capture:
        // Nothing is output; m_result and m_document stay for LastResult and LastDocument.
        return {};
    case ReportDestination::File:
        if (PrintFileName.trimmed().isEmpty())
            return QStringLiteral("No file is named for the report.");
        return WritePdf(*m_document, PrintFileName);
    case ReportDestination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        if (!printer.isValid())
            return QStringLiteral("No printer is available to print the report.");
        return PrintDocument(*m_document, printer);
    }
    case ReportDestination::Preview: {
        // The preview holds the report; the control only looks at it while the preview is open.
        m_previewResult = std::exchange(m_result, nullptr);
        m_previewDocument = std::exchange(m_document, nullptr);
        if (!Preview())
            return QStringLiteral("No preview window is available to show the report.");
        return Preview()(std::move(job), title);
    }
    }
    // Reached only when Destination holds a value outside its enumerators.
    return {};
}

} // namespace vestrel::report
