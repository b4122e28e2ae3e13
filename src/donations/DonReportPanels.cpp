/*
 * Handles the option panels of the donations report form: the check boxes whose meaning changes
 * with the chosen report, the entry-date panel, the past-year comparison panel, the receipt-form
 * radio buttons and the pledge fund columns. Each handler reads m_chosenReport to decide what a
 * click means. It then stores the result in form state, such as m_comparisonFolder, m_receiptForm
 * and m_report.Formulas, which the print code reads later. A panel opened here is closed by its
 * accept or cancel handler, which also moves focus back to the accept button or the first combo.
 */
#include "donations/DonReportForm.h"

#include "db/DBEngine.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "shared/FileAssist.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::donations {

using namespace donreport;

// Reads the print-date box, which receipts take as the preprinted-form choice; TopMessage reads
// the same box for reminders.
bool DonReportForm::PreprintedForm() const
{
    return m_chkPrintDate->isChecked();
}

bool DonReportForm::TopMessage() const
{
    return m_chkPrintDate->isChecked();
}

// The envelope box is read under three names: donor names for the entry-date report, past-year
// comparison for the individual list and the bottom message for reminders.
bool DonReportForm::DonorNames() const
{
    return m_chkEnvel->isChecked();
}

bool DonReportForm::ComparePastYear() const
{
    return m_chkEnvel->isChecked();
}

bool DonReportForm::BottomMessage() const
{
    return m_chkEnvel->isChecked();
}

void DonReportForm::EnvelopeClicked()
{
    switch (m_chosenReport) {
    case kIndividualList:
        // Ticking opens the past-year panel with focus on the year box; unticking drops any folder
        // accepted before, so printing no longer asks DataFiles for the comparison file.
        if (ComparePastYear()) {
            m_pastFilePict->show();
            m_pastFilePict->raise();
            m_pastYr->setFocus();
        } else {
            m_comparisonFolder.clear();
        }
        return;
    case kReminders:
        // Only a tick opens the comments frame, with focus on the second text, the bottom message;
        // unticking leaves the frame and its text as they are.
        if (BottomMessage()) {
            m_commentsFrame->show();
            m_text[1]->setFocus();
        }
        return;
    default:
        break;
    }
}

void DonReportForm::PrintDateClicked()
{
    // The first text box of the comments frame holds the top message.
    if (m_chosenReport == kReminders && TopMessage()) {
        m_commentsFrame->show();
        m_text[0]->setFocus();
    }
}

void DonReportForm::DateEnter()
{
    // The calendar writes its pick into m_text2, and the text is checked afterwards; a bad date is
    // only reported, not cleared.
    shared::ShowCalendar(m_text2->text(), m_text2, services());
    if (!db::ParseDateText(m_text2->text().trimmed()))
        services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                              ui::MsgIcon::Information);
}

void DonReportForm::AcceptDate()
{
    m_lblName->setText(QStringLiteral("Date: "));
    m_lblName->show();
    m_txtDate->setText(m_text2->text());
    m_txtDate->show();
    // No fund name is given here; SetUpJob writes the subtitle again with the fund label at print
    // time.
    m_report.Formulas[kSlotName] = EntryDateSubTitle(m_text2->text(), {});
    m_accept->setFocus();
    m_entryDatePict->hide();
}

void DonReportForm::CancelDate()
{
    // Cancelling drops the scope formula as well as the typed date.
    m_scopeFormula.clear();
    m_text2->clear();
    m_combo1->setFocus();
    m_entryDatePict->hide();
}

void DonReportForm::AcceptPastYear()
{
    const QString folder = m_pastDir->text().trimmed();
    // An empty folder counts as giving up: the panel closes and the envelope box is unticked.
    if (folder.isEmpty()) {
        CancelPastYear(true);
        return;
    }
    // A bad year empties the year box and keeps the panel open.
    if (!ValidPastYear(m_pastYr->text())) {
        m_pastYr->clear();
        m_pastYr->setFocus();
        return;
    }
    QString problem;
    QString title = QStringLiteral("Invalid Path");
    if (!QDir(folder).exists()) {
        problem = folder + QStringLiteral(" is an invalid path.");
    } else {
        // The database is opened only as a test and dropped at once.
        try {
            const db::Database past =
                db::DBEngine::Workspaces(0).OpenDatabase(folder + m_state.gParishDbFile);
            (void)past;
        } catch (const db::EngineError &e) {
            // Error 3024 gets its own message and title; any other engine error marks the folder
            // as not valid.
            if (e.Number() == 3024) {
                problem = QStringLiteral("Parishio.mdb file is not in ") + folder + QStringLiteral(".");
                title = QStringLiteral("File not found");
            } else {
                problem = folder + QStringLiteral(" is not valid.");
            }
        }
    }
    if (!problem.isEmpty()) {
        services().boxes.Show(problem, title, ui::MsgIcon::Exclamation);
        m_pastDir->clear();
        m_pastDir->setFocus();
        return;
    }
    // Only a folder that passed every check is kept; printing then adds its parish database as the
    // comparison file.
    m_comparisonFolder = folder;
    m_accept->setFocus();
    m_pastFilePict->hide();
}

void DonReportForm::CancelPastYear(bool untick)
{
    m_pastYr->clear();
    m_comparisonFolder.clear();
    if (untick) {
        // The blocker keeps the programmatic unticking from emitting the box's signals.
        const QSignalBlocker block(m_chkEnvel);
        m_chkEnvel->setChecked(false);
    }
    m_accept->setFocus();
    m_pastFilePict->hide();
}

void DonReportForm::BrowsePastYear()
{
    const QString folder = shared::FileAssist::ChooseFolder(services(), this);
    m_pastDir->setText(folder);
    m_pastDir->setFocus();
}

void DonReportForm::ChooseReceiptForm(QRadioButton *option)
{
    // Set before the checked test, because unchecking the old option also lands here; BuildJob
    // falls back to the weekly form when this flag is set but no form was stored.
    m_receiptFormChosen = true;
    if (!option->isChecked())
        return;
    const bool oneDonor = m_chosenReport == kIndividual;
    int form = 0;
    // The form is the option's index among the four buttons: the third button gives
    // ReceiptForm(2).
    while (form < 4 && m_receiptOption[form] != option)
        ++form;
    m_receiptForm = ReceiptForm(form);
    if (oneDonor) {
        m_lblName->setText(QStringLiteral("Name:"));
        m_lblName->show();
    }
    m_accept->setFocus();
}

void DonReportForm::ChoosePledgePaid()
{
    // The fund column names a fund by its code on the six-year form, by its name on the other.
    if (m_allOption->isChecked()) {
        // Only the all-funds scope sets the columns here; a single fund sets its own columns in
        // ChooseFund.
        const std::array<QString, 2> columns = PledgeFundColumns(true, m_sixYear->isChecked());
        m_report.Formulas[kSlot6] = columns[0];
        m_report.Formulas[kSlot7] = columns[1];
    }
}

} // namespace vestrel::donations
