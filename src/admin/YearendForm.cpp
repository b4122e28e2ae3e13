/*
 * Builds the year-end dialog and runs its steps. The constructor lays out one check box per step,
 * each with a hidden Done label beside it, plus a past-year file box that shows only while the
 * transfer step is ticked. Proceed reads the ticks into a YearendSteps and lets RefuseYearend turn
 * the run down. It then holds the data folder's files alone through TakeFilesAlone and updates the
 * statistics, copies the past-year files and calls CloseYear, showing each step's Done label by
 * object name as it finishes. Each run that gets past taking the files ends through Finish, which
 * unloads the form and then runs restoreMainPanel.
 */
#include "admin/YearendForm.h"

#include "admin/CopyFile.h"

#include "datastore/FilesAlone.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace vestrel::admin {

namespace {

constexpr int kYearendHelpContext = 23;

} // namespace

YearendForm::YearendForm(const startup::AppState &state, const ui::Services &services,
                         std::function<std::optional<QString>()> updateStatistics,
                         std::function<void()> restoreMainPanel, QWidget *parent)
    : ui::FormDialog(services, parent), m_state(state), m_updateStatistics(std::move(updateStatistics)),
      m_restoreMainPanel(std::move(restoreMainPanel))
{
    setObjectName(QStringLiteral("YearendForm"));
    setWindowTitle(QStringLiteral("Yearend Routine"));
    // The form deletes itself when closed and blocks no other window, so the callbacks and the
    // captured `this` in its lambdas live only until the form is unloaded.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    SetHelpContextID(kYearendHelpContext);

    auto *proceed = new QPushButton(QStringLiteral("&Proceed"), this);
    proceed->setObjectName(QStringLiteral("ProceedButton"));
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("HelpButton"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto *buttons = new QHBoxLayout;
    // Auto-default is off on each button, so none becomes a default button that Enter would press
    // while the directory box has focus; Escape goes through PreviewKey instead.
    for (QPushButton *button : {proceed, help, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto *steps = new QGroupBox(QStringLiteral("Yearend Procedures"), this);
    steps->setObjectName(QStringLiteral("SSFrame1"));
    auto *stepGrid = new QGridLayout(steps);
    stepGrid->setColumnMinimumWidth(0, 48);
    // The object names given here are how Steps reads the boxes and ShowDone finds the labels
    // later, so they must match those strings exactly; rows 0 to 6 fix the order shown.
    QCheckBox *summary = AddStep(steps, "chkSummaryTable", "Update Statistics Table", "lblSummaryTable", 0);
    QCheckBox *transfer =
        AddStep(steps, "chkFileTransfer", "Transfer Files to Past Year Directory", "lblFileTransfer", 1);
    QCheckBox *donation =
        AddStep(steps, "chkDonation", "Remove Records from Donation and Weekly Tables", "lblDonation", 2);
    QCheckBox *dormant =
        AddStep(steps, "chkDormant", "Remove Envelope Number from Dormant Users", "lblDormant", 3);
    QCheckBox *totals = AddStep(steps, "chkTotalDonations",
                                "Reset Parishioners Total Donations Field to Zero", "lblTotalDonations", 4);
    QCheckBox *pledges = AddStep(steps, "chkPledges", "Erase Last Year's Pledges", "lblPledges", 5);
    QCheckBox *sacraments =
        AddStep(steps, "chkSacraments", "Remove Records from Sacrament Tables", "lblSacraments", 6);

    m_fileTransfer = new QGroupBox(QStringLiteral("Past Year Files"), this);
    m_fileTransfer->setObjectName(QStringLiteral("FileTransfer"));
    auto *fileGrid = new QGridLayout(m_fileTransfer);
    fileGrid->setColumnMinimumWidth(0, 48);
    auto *label1 = new QLabel(QStringLiteral("Files to transfer:"), m_fileTransfer);
    label1->setObjectName(QStringLiteral("Label1"));
    auto *label2 = new QLabel(QStringLiteral("Past Year Directory:"), m_fileTransfer);
    label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel *label : {label1, label2}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        ui::SetForeColor(label, ui::kNavy);
    }
    fileGrid->addWidget(label1, 0, 0, 1, 2);
    // AddStep fills only columns 0 and 1 of the row it is given, so the two files sit at rows 1
    // and 2, between label1 on row 0 and label2 on row 3.
    QCheckBox *parishio = AddStep(m_fileTransfer, "chkParishio", "Parishio.mdb", "lblParishio", 1);
    QCheckBox *sacramen = AddStep(m_fileTransfer, "chkSacramen", "Sacramen.mdb", "lblSacramen", 2);
    fileGrid->addWidget(label2, 3, 0, 1, 2);
    m_directory = new QLineEdit(m_fileTransfer);
    m_directory->setObjectName(QStringLiteral("txtDirectory"));
    fileGrid->addWidget(m_directory, 4, 0, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(steps);
    layout->addWidget(m_fileTransfer);
    layout->addStretch();

    connect(proceed, &QPushButton::clicked, this, &YearendForm::Proceed);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cancel, &QPushButton::clicked, this, &YearendForm::Cancel);
    // Clearing the transfer clears both files; ticking it again leaves them as they are.
    connect(transfer, &QCheckBox::toggled, this, [this, parishio, sacramen](bool on) {
        if (!on) {
            parishio->setChecked(false);
            sacramen->setChecked(false);
        }
        // The file box is hidden while the transfer is unticked, so its folder and files cannot be
        // edited for a step that will not run.
        m_fileTransfer->setVisible(on);
    });
    // Sacramen.mdb is copied exactly when the registers are emptied; the file box can still be changed.
    connect(sacraments, &QCheckBox::toggled, sacramen, &QCheckBox::setChecked);

    // The connections are made first so that these settings fire them: ticking transfer shows the
    // file box, and ticking sacraments ticks sacramen a second time.
    for (QCheckBox *box : {summary, donation, transfer, parishio, sacramen, sacraments, totals, dormant})
        box->setChecked(true);
    // Erasing pledges starts unticked; setting false on a box that is already unticked emits no
    // toggled signal.
    pledges->setChecked(false);
    // The suggested folder is built from the data folder and today's date from the services clock,
    // so a test clock changes it.
    m_directory->setText(DefaultPastYearFolder(m_state.gDataDir, services.clock.Today()));
    m_typed = new ui::TypedWork(this);

    // The width is at least 440 pixels, and the height follows the layout's size hint.
    resize(ui::FormDialog::sizeHint().expandedTo(QSize(440, 0)));
    const QRect screen = services.screen.AvailableGeometry();
    // Centres the form on the available screen area, then moves it 10 pixels down.
    move(screen.center() - rect().center() + QPoint(0, 10));
}

// Puts a hidden Done label in column 0 and the step's check box in column 1 of the given row of
// the frame's grid. The frame must already carry a QGridLayout, because the layout is cast without
// a check. The hidden label keeps its size, so column 0 stays the same width and the captions do
// not shift when labels show as steps finish.
QCheckBox *YearendForm::AddStep(QWidget *frame, const char *box, const char *caption, const char *label,
                                int row)
{
    auto *grid = static_cast<QGridLayout *>(frame->layout());
    auto *done = new QLabel(QStringLiteral("Done"), frame);
    done->setObjectName(QString::fromLatin1(label));
    done->setAlignment(Qt::AlignCenter);
    done->setAutoFillBackground(true);
    ui::SetBackColor(done, ui::kLightYellow);
    QSizePolicy keep = done->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    done->setSizePolicy(keep);
    done->hide();
    auto *check = new QCheckBox(QString::fromLatin1(caption), frame);
    check->setObjectName(QString::fromLatin1(box));
    grid->addWidget(done, row, 0);
    grid->addWidget(check, row, 1);
    return check;
}

// Searches every descendant for a label with that object name and gives null when none has it;
// ShowDone then does nothing.
QLabel *YearendForm::DoneLabel(const char *name) const
{
    return findChild<QLabel *>(QString::fromLatin1(name));
}

void YearendForm::ShowDone(const char *label)
{
    if (QLabel *done = DoneLabel(label))
        done->show();
}

YearendSteps YearendForm::Steps() const
{
    // The result of findChild is used without a check, so each name here must be one that AddStep
    // gave a box in the constructor.
    const auto ticked = [this](const char *name) {
        return findChild<QCheckBox *>(QString::fromLatin1(name))->isChecked();
    };
    YearendSteps steps;
    steps.summaryTable = ticked("chkSummaryTable");
    steps.fileTransfer = ticked("chkFileTransfer");
    steps.donation = ticked("chkDonation");
    steps.dormant = ticked("chkDormant");
    steps.totalDonations = ticked("chkTotalDonations");
    steps.pledges = ticked("chkPledges");
    steps.sacraments = ticked("chkSacraments");
    steps.parishio = ticked("chkParishio");
    steps.sacramen = ticked("chkSacramen");
    steps.directory = m_directory->text();
    return steps;
}

bool YearendForm::PreviewKey(QKeyEvent *event)
{
    // Escape cancels and closes the form and is reported as handled; any other key goes on as
    // usual.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return false;
}

QString YearendForm::PendingEditExitText() const
{
    // The title is read at call time, so the text names the window as "Yearend Routine".
    return QStringLiteral("Proceed with or cancel the year end in the %1 window before exiting Vestrel.")
        .arg(windowTitle());
}

void YearendForm::Cancel()
{
    Finish();
}

// Unloads the form before handing control back to the main panel; the callback is optional.
void YearendForm::Finish()
{
    Unload();
    if (m_restoreMainPanel)
        m_restoreMainPanel();
}

void YearendForm::Proceed()
{
    const YearendSteps steps = Steps();
    // The place carries the data folder, the year from the app state, the year CatchUpCurrentYear
    // finds from the settings, and the services clock's time.
    const YearendPlace place{m_state.gDataDir, m_state.gCurrentYear,
                             CatchUpCurrentYear(m_state.gDataDir, services().settings),
                             services().clock.Now()};
    // A refusal shows its text and icon and returns before any file is held or changed; one about
    // the folder also puts focus back in the directory box.
    if (const auto refusal = RefuseYearend(steps, place, &db::DBEngine::IsOpenInProgram, &WindowsHolding)) {
        services().boxes.Show(refusal->text, kYearendTitle, refusal->icon);
        if (refusal->focusDirectory)
            m_directory->setFocus();
        return;
    }
    // The year's records go from files that every other running copy of the folder has open: none may be
    // running, nor have those files or the past year's copies open, neither when asked nor while the year is
    // closed.
    QString why;
    std::unique_ptr<datastore::FilesAlone> alone =
        datastore::TakeFilesAlone(m_state.gDataDir, YearendFiles(steps, place), why, [this] {
            return services().boxes.AskYesDefaultNo(
                QStringLiteral(
                    "Make sure you have a recent backup before proceeding.\nProceed with the Yearend?"),
                kYearendTitle, ui::MsgIcon::Stop);
        });
    // No holder means nothing is held; only a non-empty reason is shown, so a run ended without
    // words just returns.
    if (!alone) {
        if (!why.isEmpty())
            services().boxes.Show(why, kYearendTitle, ui::MsgIcon::Exclamation);
        return;
    }

    // The wait cursor stays until Restore, which each ending below calls after releasing the files
    // and before any message box.
    ui::BusyCursor busy;
    if (steps.summaryTable) {
        // A year closed without its figures could never get them again. The failure is shown once the folder
        // is let go, so the box keeps no other copy from starting.
        const std::optional<QString> failure =
            m_updateStatistics ? m_updateStatistics() : std::optional<QString>(QString());
        if (failure) {
            alone.reset();
            busy.Restore();
            if (!failure->isEmpty())
                services().boxes.Error(*failure);
            Finish();
            return;
        }
        ShowDone("lblSummaryTable");
    }
    // The report collects what the copy and CloseYear did, and CompletedText turns it into the
    // closing message.
    YearendReport report;
    try {
        if (steps.fileTransfer) {
            // Each copied file marks its own Done label: a name beginning with Parishio marks
            // lblParishio, and any other name marks lblSacramen.
            CopyPastYearFiles(steps, place, report, [this](const QString &file) {
                ShowDone(file.startsWith(QLatin1String("Parishio")) ? "lblParishio" : "lblSacramen");
            });
            ShowDone("lblFileTransfer");
        }
    } catch (const db::EngineError &error) {
        // A copy failure stops before CloseYear runs, which is why the message can say the current
        // files were not changed.
        alone.reset();
        busy.Restore();
        services().boxes.Error(error.Description() +
                               QStringLiteral("\n\nThe current data files were not changed."));
        Finish();
        return;
    }
    try {
        // The header describes the clearing as one transaction, so an engine error here leaves the
        // data files as they were, and the message says so.
        CloseYear(steps, place, services().settings, report);
    } catch (const db::EngineError &error) {
        alone.reset();
        busy.Restore();
        services().boxes.Error(error.Description() + QStringLiteral("\n\nThe data files are unchanged."));
        Finish();
        return;
    }
    // The clearing steps' Done labels show only after CloseYear returns, since it succeeds or
    // fails as a whole.
    if (steps.donation)
        ShowDone("lblDonation");
    if (steps.dormant)
        ShowDone("lblDormant");
    if (steps.totalDonations)
        ShowDone("lblTotalDonations");
    if (steps.pledges)
        ShowDone("lblPledges");
    if (steps.sacraments)
        ShowDone("lblSacraments");
    // The files and the cursor are released before the completion box, so other copies are not
    // kept waiting while it is open.
    alone.reset();
    busy.Restore();
    services().boxes.Show(CompletedText(report), QStringLiteral("Yearend"), ui::MsgIcon::Information);
    Finish();
}

} // namespace vestrel::admin
