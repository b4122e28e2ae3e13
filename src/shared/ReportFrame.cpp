/*
 * Builds the named, placed controls the report dialogs are made of, and runs their report jobs.
 * ReportJob::Run refuses to start while a job is running, calls the build, then runs the report
 * control under the busy cursor and turns an engine error into its description.
 * ReportFrame::RunJob reads that result three ways: no result means no run, empty text means
 * success, and any other text goes to JobFailed, which shows the error, forgets the report and
 * closes the dialog as rejected.
 */
#include "shared/ReportFrame.h"

#include "db/EngineError.h"
#include "shared/DialogParts.h"
#include "shared/UserDefinedCriterionForm.h"
#include "ui/BusyCursor.h"
#include "ui/Services.h"
#include "ui/WholeValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

namespace vestrel::shared {

namespace {

template <typename Control> Control *Placed(Control *control, const QString &name, const QRect &geometry)
{
    control->setObjectName(name);
    // An empty size moves the control only, so it keeps whatever size it already has.
    if (geometry.size().isEmpty())
        control->move(geometry.topLeft());
    else
        control->setGeometry(geometry);
    return control;
}

} // namespace

QGroupBox *Frame(QWidget *parent, const QString &name, const QString &title, const QRect &geometry)
{
    return Placed(new QGroupBox(title, parent), name, geometry);
}

QRadioButton *Option(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    return Placed(new QRadioButton(caption, parent), name, geometry);
}

QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    return Placed(new QCheckBox(caption, parent), name, geometry);
}

QLineEdit *Box(QWidget *parent, const QString &name, const QRect &geometry)
{
    return Placed(new QLineEdit(parent), name, geometry);
}

QComboBox *DropDownList(QWidget *parent, const QString &name, const QRect &geometry, int visibleItems)
{
    auto *combo = Placed(new QComboBox(parent), name, geometry);
    combo->setEditable(false);
    combo->setMaxVisibleItems(visibleItems);
    // A report's or a donor's name longer than the box is whole in the open list and under the pointer.
    ui::DropsDownWhole(combo);
    return combo;
}

QLabel *ListCaption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    QLabel *label = Caption(parent, name, text, geometry);
    label->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    return label;
}

ReportFrame::ReportFrame(const ui::Services &services, QWidget *parent) : ui::FormDialog(services, parent) {}

ReportFrame::~ReportFrame() = default;

void ReportFrame::WatchRange(QLineEdit *start, QLineEdit *finish, RangeBoxes::Steps steps)
{
    m_rangeBoxes = std::make_unique<RangeBoxes>(this, start, finish, std::move(steps));
}

ReportFrame::Criterion ReportFrame::AskCriterion(const QString &dataDir, const QString &folder,
                                                 const QString &table, const QString &file, QLabel *lblSQL,
                                                 QLabel *sqlUDF)
{
    UserDefinedCriterionForm::Ask(
        services(), dataDir, folder, table, file, criterion::Form::Formula,
        [lblSQL, sqlUDF](const QString &description, const QString &condition) {
            lblSQL->setText(description);
            sqlUDF->setText(condition);
        },
        this);
    const QString shown = lblSQL->text();
    // The scope drops the last character of the sentence, its closing full stop: "Donors in
    // Leeds." becomes "Donors in Leeds", and an empty sentence stays empty. Both values are read
    // from the labels after Ask returns, so they are whatever the callback last wrote there.
    return {sqlUDF->text(), shown.isEmpty() ? QString() : shown.left(shown.size() - 1)};
}

std::optional<QString> ReportJob::Run(report::ReportControl &report, const std::function<bool()> &build)
{
    // A second job asked for during the first one's build returns no result, so RunJob reports
    // that nothing ran.
    if (m_running)
        return std::nullopt;
    m_running = true;
    // The guard clears the flag on every way out, including a refusal and a thrown engine error.
    const auto done = qScopeGuard([this] { m_running = false; });
    try {
        // An empty build is skipped, and a refusing build ends the job with no result.
        if (build && !build())
            return std::nullopt;
        const ui::BusyCursor busy;
        // The control's answer is the run's error text, which is empty when the job reached its
        // destination.
        return report.SetAction(1);
    } catch (const db::EngineError &failure) {
        return failure.Description();
    }
}

bool ReportFrame::RunJob(const std::function<bool()> &build)
{
    const std::optional<QString> error = m_job.Run(m_report, build);
    if (!error)
        return false;
    // An empty error means the job ran.
    if (error->isEmpty())
        return true;
    JobFailed(*error);
    return false;
}

void ReportFrame::JobFailed(const QString &error)
{
    ShowJobError(error);
    ForgetReport();
    Exit();
}

void ReportFrame::ShowJobError(const QString &error)
{
    services().boxes.Error(error);
}

void ReportFrame::Exit()
{
    Unload(QDialog::Rejected);
}

bool ReportFrame::PreviewKey(QKeyEvent *event)
{
    // Only Escape is taken; any other key returns false and goes on.
    if (event->key() != Qt::Key_Escape)
        return false;
    Exit();
    return true;
}

} // namespace vestrel::shared
