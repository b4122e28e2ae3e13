#pragma once

#include "report/ReportControl.h"
#include "shared/RangeBoxes.h"
#include "ui/FormBase.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace vestrel::shared {

// The report dialog frame: the controls the dialogs are built of, and the dialog class they stand on. Its
// From/To boxes are RangeBoxes, over the range rules of ReportRange.h.

// The controls the report dialogs are built of, each named by its documented name and placed. A geometry
// of empty size places the control at its natural size.
QGroupBox *Frame(QWidget *parent, const QString &name, const QString &title, const QRect &geometry);
QRadioButton *Option(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
QLineEdit *Box(QWidget *parent, const QString &name, const QRect &geometry);
// A closed list to choose from (not editable), showing that many entries when it opens.
QComboBox *DropDownList(QWidget *parent, const QString &name, const QRect &geometry, int visibleItems);
// A bold navy caption over a list.
QLabel *ListCaption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);

// One report job at a time: its build sets the control and the data the job reads, then the job runs to its
// destination under the busy cursor. A build may refuse, having said why (false); an engine error it throws
// is a failure of the run. Nothing runs after a refusal or a failure, and a job asked for while one is being
// built (a message box of its build lets clicks through) is not started. ReportFrame::RunJob runs its jobs
// through it, and so does a module window that prints (the Profiles window).
class ReportJob
{
public:
    // The run's error (empty when it ran to its destination); nothing when no job ran.
    std::optional<QString> Run(report::ReportControl &report, const std::function<bool()> &build);

private:
    bool m_running = false;
};

// What every report dialog stands on: the one report control it holds for its life, the run of a job under
// the busy cursor, and Exit, which Escape and the window's close box also give. A failed run shows its error
// (titled "Error", stop icon), forgets the chosen report and closes the dialog: the user starts afresh.
class ReportFrame : public ui::FormDialog
{
    Q_OBJECT
public:
    report::ReportControl &Report1() { return m_report; }

protected:
    ReportFrame(const ui::Services &services, QWidget *parent);
    ~ReportFrame() override;

    // Gives the From and To boxes their keys and the dialog's steps.
    void WatchRange(QLineEdit *start, QLineEdit *finish, RangeBoxes::Steps steps);

    // The user-defined scope: the criterion builder on a table of a file of the folder (empty: the data
    // folder), answering into the dialog's lblSQL and sqlUDF; then its condition and its sentence without the
    // closing full stop, both empty when the user cancelled.
    struct Criterion
    {
        QString condition;
        QString scope;
    };
    Criterion AskCriterion(const QString &dataDir, const QString &folder, const QString &table,
                           const QString &file, QLabel *lblSQL, QLabel *sqlUDF);

    // Runs a job: `build` first sets the control and the data the job reads, then the job runs to its
    // destination under the busy cursor. `build` may refuse, having said why (false); an engine error it
    // throws is a failure of the run. Nothing runs after a refusal or a failure, and a job asked for while
    // one is being built (a message box of its build lets clicks through) is not started. False unless the
    // job ran; a failure has been dealt with (JobFailed).
    bool RunJob(const std::function<bool()> &build = {});
    // After a failed run: the error, then ForgetReport() and Exit().
    void JobFailed(const QString &error);
    // How a failed run's error is shown: titled "Error" with the stop icon unless a dialog says otherwise.
    virtual void ShowJobError(const QString &error);
    // What a failed run forgets before the dialog closes.
    virtual void ForgetReport() {}
    virtual void Exit();

    bool PreviewKey(QKeyEvent *event) override;
    void EscapePressed() override { Exit(); }
    void ExitRequested() override { Exit(); }

    report::ReportControl m_report;

private:
    // Gone before the boxes are, so no step runs on a dialog being destroyed.
    std::unique_ptr<RangeBoxes> m_rangeBoxes;
    ReportJob m_job;
};

} // namespace vestrel::shared
