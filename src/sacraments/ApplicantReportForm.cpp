/*
 * Runs the sacrament applicant report dialog on top of ReportDialog. Each of the five report
 * options resets the shared selection, sets m_reportNumber and shows the frames that report needs.
 * For the school schedule report of tables other than Marriage and Baptism, and for the teacher
 * course report of Confirmation and First Eucharist, a drop list filled with the distinct values
 * of that field replaces the range frame, and choosing an entry sets the heading, the condition
 * and the scope text. PrintChecks blocks those heading reports until a heading is chosen.
 * MakeApplicantReportOpener returns a function that builds the dialog and runs it modally only
 * when OpenForm succeeds.
 */
#include "sacraments/ApplicantReportForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Recordset.h"
#include "sacraments/rules/ReportJob.h"
#include "sacraments/rules/ReportTexts.h"
#include "shared/DialogParts.h"
#include "shared/ReportFrame.h"
#include "startup/AppState.h"
#include "ui/DropList.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace vestrel::sacraments {

ApplicantReportForm::ApplicantReportForm(const startup::AppState &state, const ui::Services &services,
                                         std::function<void()> restoreMainPanel, QWidget *parent)
    : ReportDialog(state, services, std::move(restoreMainPanel), state.gApplicantDbFile, parent)
{
    shared::FixedDialog(this, QStringLiteral("ApplicantReportForm"), QStringLiteral("Sacrament Applicants"),
                        7200, 5940);
    m_lblReport = shared::Caption(this, QStringLiteral("lblReport"), QStringLiteral("School"),
                                  ui::TwipsRect(3720, 240, 3240, 285));
    m_combo1 = shared::DropDownList(this, QStringLiteral("Combo1"), ui::TwipsRect(3720, 540, 3240, 330), 10);
    // Filtering the combo's keys lets eventFilter tell arrow moves from Enter.
    m_combo1->installEventFilter(this);
    ui::DropsOpenOnFocus(m_combo1);
    m_lblReport->hide();
    m_combo1->hide();

    // The five option buttons map in order to report numbers 5, 6, 7, 8 and 0.
    connect(m_reportOptions[0], &QRadioButton::clicked, this, &ApplicantReportForm::ChooseList);
    connect(m_reportOptions[1], &QRadioButton::clicked, this, &ApplicantReportForm::ChooseSchedule);
    connect(m_reportOptions[2], &QRadioButton::clicked, this, &ApplicantReportForm::ChooseCourse);
    connect(m_reportOptions[3], &QRadioButton::clicked, this, &ApplicantReportForm::ChooseAttendance);
    connect(m_reportOptions[4], &QRadioButton::clicked, this, &ApplicantReportForm::ChooseCertificate);
    // eventFilter sets m_arrowMove on Up and Down, so ChooseHeading ignores the activation that
    // follows an arrow move.
    connect(m_combo1, &QComboBox::activated, this, &ApplicantReportForm::ChooseHeading);
}

void ApplicantReportForm::LoadChoices()
{
    m_combo1->clear();
    // The captions depend on the sacrament table; QStringList::value gives an empty caption for
    // any index past the end of the list.
    const QStringList captions = ApplicantReportCaptions(m_sacTable);
    for (size_t i = 0; i < m_reportOptions.size(); ++i)
        m_reportOptions[i]->setText(captions.value(int(i)));
    // 5 is the list report, the same number that ChooseList sets.
    m_reportNumber = 5;
}

bool ApplicantReportForm::UsesHeadingList() const
{
    return IsTable(m_sacTable, "Confirmation") || IsTable(m_sacTable, "First Eucharist");
}

void ApplicantReportForm::ResetReportSelection()
{
    // Back to the opening's order, so a choice that sets no order of its own does not keep another's.
    m_report.SortFields[0] = SortEntry(m_sacTable, LastNameField(m_sacTable));
    ResetCommon();
    // Marriage records sort second on the bride's last name; other tables sort second on first
    // name.
    m_report.SortFields[1] = IsTable(m_sacTable, "Marriage")
                                 ? SortEntry(m_sacTable, QStringLiteral("Bride Last Name"))
                                 : SortEntry(m_sacTable, QStringLiteral("First Name"));
    // Clearing the flag makes PrintChecks ask for a heading again after every change of option.
    m_headingChosen = false;
    m_chkPrintDate->setText(QStringLiteral("Printing Date"));
    m_rangeFrame->show();
}

void ApplicantReportForm::FocusWithoutRange()
{
    // isVisibleTo is used rather than isVisible, so the check also holds before the dialog itself
    // is shown.
    if (m_combo1->isVisibleTo(this))
        m_combo1->setFocus(Qt::OtherFocusReason);
    else
        FocusPrint();
}

void ApplicantReportForm::ChooseList()
{
    ResetReportSelection();
    // The list report sorts on last name only.
    m_report.SortFields[1].clear();
    m_combo1->hide();
    m_lblReport->hide();
    m_scopeFrame->show();
    m_nameFrame->show();
    m_rangeFrame->hide();
    m_reportNumber = 5;
    FocusStart();
}

void ApplicantReportForm::ChooseSchedule()
{
    ResetReportSelection();
    m_reportNumber = 6;
    m_combo1->hide();
    m_lblReport->hide();
    // Marriage and Baptism schedules use a date range; other tables choose a school instead.
    if (IsTable(m_sacTable, "Marriage")) {
        SetRangeField(QStringLiteral("Wedding Date"), QStringLiteral("Wedding Date"));
        m_report.SortFields[0] = SortEntry(m_sacTable, QStringLiteral("Wedding Date"));
        m_report.SortFields[1] = SortEntry(m_sacTable, QStringLiteral("Groom Last Name"));
    } else if (IsTable(m_sacTable, "Baptism")) {
        SetRangeField(QStringLiteral("Baptism Date"), QStringLiteral("Baptism Date"));
    } else {
        m_rangeFrame->hide();
        m_scopeFrame->hide();
        ShowHeadingList(QStringLiteral("School"));
        // Returning here skips DefaultRange and FocusStart, because ShowHeadingList has already
        // given the focus to the combo.
        return;
    }
    DefaultRange();
    FocusStart();
}

void ApplicantReportForm::ChooseCourse()
{
    ResetReportSelection();
    m_reportNumber = 7;
    m_combo1->hide();
    m_lblReport->hide();
    if (UsesHeadingList()) {
        m_rangeFrame->hide();
        m_scopeFrame->hide();
        ShowHeadingList(QStringLiteral("Teacher"));
        return;
    }
    SetRangeField(QStringLiteral("Course Date"), QStringLiteral("Course Date"));
    // Sorted by course date first, then by last name.
    m_report.SortFields[0] = SortEntry(m_sacTable, QStringLiteral("Course Date"));
    m_report.SortFields[1] = SortEntry(m_sacTable, LastNameField(m_sacTable));
    DefaultRange();
    FocusStart();
}

void ApplicantReportForm::ChooseAttendance()
{
    ResetReportSelection();
    m_combo1->hide();
    m_lblReport->hide();
    m_scopeFrame->show();
    m_nameFrame->show();
    m_rangeFrame->show();
    // The attendance report has no printing-date option.
    m_chkPrintDate->hide();
    m_reportNumber = 8;
    FocusStart();
}

void ApplicantReportForm::ChooseCertificate()
{
    ResetReportSelection();
    m_report.SortFields[1].clear();
    m_combo1->hide();
    m_lblReport->hide();
    m_chkPrintDate->hide();
    m_scopeFrame->show();
    m_nameFrame->show();
    m_reportNumber = 0;
    SetCertificateFormulas(true);
    FocusStart();
}

void ApplicantReportForm::ShowHeadingList(const QString &field)
{
    m_lblReport->setText(field);
    m_lblReport->show();
    m_combo1->clear();
    try {
        // A database handle is opened just for this query; an engine error is shown through
        // ChoiceError and leaves the list empty or partly filled.
        const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(m_pastDir + m_dataFile);
        db::Recordset names = database.OpenRecordset(
            QStringLiteral("Select DISTINCT %1 as Name FROM [%2] ORDER BY %1").arg(field, m_sacTable),
            db::RecordsetType::Snapshot);
        for (; !names.Eof(); names.MoveNext()) {
            const db::FieldValue name = names.Field("Name");
            // Null and blank names are left out, so no empty choice appears.
            if (!name.IsNull() && !name.ToString().trimmed().isEmpty())
                m_combo1->addItem(name.ToString());
        }
    } catch (const db::EngineError &e) {
        ChoiceError(e.Description());
    }
    // No entry starts selected, so a heading must be picked explicitly.
    m_combo1->setCurrentIndex(-1);
    m_combo1->show();
    m_combo1->setFocus(Qt::OtherFocusReason);
}

void ApplicantReportForm::ChooseHeading(int index)
{
    // An arrow key in the closed combo changes the selection and fires activated; that move is
    // ignored until Enter or a mouse choice confirms it.
    if (m_arrowMove) {
        m_arrowMove = false;
        return;
    }
    // Enter with nothing selected gives index -1.
    if (index < 0 || !UsesHeadingList())
        return;
    const ListHeading heading =
        ListHeadingFor(m_sacTable, m_reportNumber == 6 ? HeadingKind::School : HeadingKind::Teacher,
                       m_combo1->itemText(index));
    m_criterionCondition = heading.condition;
    m_scopeText = heading.scopeText;
    // A heading replaces the date range in the description.
    m_rangeText.clear();
    m_report.Formulas[kHeading] = heading.formula;
    m_headingChosen = true;
    ShowDescription();
}

bool ApplicantReportForm::PrintChecks()
{
    // Only heading-list reports need a choice before printing.
    if (!UsesHeadingList() || m_headingChosen)
        return true;
    if (m_reportNumber == 7) {
        services().boxes.Show(QStringLiteral("Enter the teacher's name."), QStringLiteral("Missing teacher"),
                              ui::MsgIcon::Question);
        return false;
    }
    if (m_reportNumber == 6) {
        services().boxes.Show(QStringLiteral("Enter the school."), QStringLiteral("Missing school"),
                              ui::MsgIcon::Question);
        return false;
    }
    // Other report numbers never need a heading.
    return true;
}

bool ApplicantReportForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The flag is set before the combo handles the key, so the activation that key causes
            // is skipped.
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                m_arrowMove = true;
            else if (ui::IsEnterKey(key)) {
                m_arrowMove = false;
                ChooseHeading(m_combo1->currentIndex());
                // Returning true consumes Enter, so neither the combo nor the dialog acts on it.
                return true;
            }
        }
        // All other combo events go on to the combo unchanged.
        return false;
    }
    return ReportDialog::eventFilter(watched, event);
}

ApplicantReportOpener MakeApplicantReportOpener(const startup::AppState &state, const ui::Services &services,
                                                std::function<void()> restoreMainPanel)
{
    // state and services are captured by reference, so both must outlive the returned opener.
    return [&state, &services, restore = std::move(restoreMainPanel)](const QString &SacTable,
                                                                      const QString &PastDir) {
        // The dialog lives on the stack and is destroyed when the opener returns.
        ApplicantReportForm dialog(state, services, restore, QApplication::activeWindow());
        // When OpenForm returns false, the dialog is never shown.
        if (dialog.OpenForm(SacTable, PastDir))
            services.modal.Run(dialog);
    };
}

} // namespace vestrel::sacraments
