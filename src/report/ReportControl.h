#pragma once

#include "report/Document.h"
#include "report/ReportResult.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vestrel::report {

class LayoutJob;

// Where a run goes: the preview window (the default), the printer, a PDF file, or nowhere (tests).
enum class ReportDestination { Preview, Printer, File, Capture };

// "<program folder>/Reports/<name>.rpt": the template file name a dialog gives its control.
QString ReportFilePath(const QString &programDir, const QString &templateName);

// The report control a report dialog holds for its lifetime. The dialog sets the template, data files,
// numbered formulas, sort fields and selection formulas, then sets Action to 1 to run the report. Every
// slot keeps its text between runs until the dialog changes it.
class ReportControl
{
public:
    // "<program folder>\Reports\Name.rpt": the template Name.json of that folder, any case.
    QString ReportFileName;
    std::array<QString, 3> DataFiles;
    // "Name= expression"; the empty text clears a slot. Bound by name: the lowest slot naming a formula wins.
    std::array<QString, 16> Formulas;
    // "+{Table.Field}" ascending, "-{Table.Field}" descending.
    std::array<QString, 2> SortFields;
    QString SelectionFormula;
    QString GroupSelectionFormula;
    // The preview window's caption; the template's title when empty.
    QString WindowTitle;
    ReportDestination Destination = ReportDestination::Preview;
    // The PDF file written when Destination is File.
    QString PrintFileName;
    // Where Reports/ and the pictures are; the executable's folder when empty.
    QString ProgramFolder;
    // Pictures handed to the report by name, file (a graph drawn for it): an image item naming one takes it
    // before the program folder's file of that name. A picture that cannot be read fails the run.
    std::map<QString, QString> Pictures;
    // The date PrintDate gives; today when unset.
    std::optional<QDate> PrintDate;

    // Setting Action to 1 runs the report to the destination. Returns the error text for the dialog's
    // message, or the empty text on success. Any other value does nothing.
    [[nodiscard]] QString SetAction(int action);

    // After a run: what it computed and laid out (also on the other destinations; for the preview, as far
    // as the preview has read and laid it out, and only while the preview is open: a closed preview gives
    // its memory back), and its last error.
    const ReportResult *LastResult() const
    {
        return m_result ? m_result.get() : m_previewResult.lock().get();
    }
    const Document *LastDocument() const
    {
        return m_document ? m_document.get() : m_previewDocument.lock().get();
    }
    const QString &LastError() const { return m_error; }
    // How many runs Action 1 started, whatever came of them: with the Capture destination, what tells a test
    // that a dialog printed.
    int Runs() const { return m_runs; }

    // Shows a report in a preview window as it is laid out; installed by the widgets layer (view/). The job
    // has its first page finished; the preview lays out the rest. Returns the error text.
    using PreviewHandler = std::function<QString(std::shared_ptr<LayoutJob> job, const QString &title)>;
    static void SetPreviewHandler(PreviewHandler handler);

private:
    QString Run();
    QString ProgramFolderOrDefault() const;

    std::shared_ptr<const ReportResult> m_result;
    std::shared_ptr<const Document> m_document;
    std::weak_ptr<const ReportResult> m_previewResult;
    std::weak_ptr<const Document> m_previewDocument;
    QString m_error;
    int m_runs = 0;
};

} // namespace vestrel::report
