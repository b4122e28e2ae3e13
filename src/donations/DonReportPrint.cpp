/*
 * Turns the choices made on the donations report form into a print job. It checks the required
 * choices, works out the job number, then fills m_report's template, data files, formula slots,
 * sort fields and selection formulas. Control goes from Print to BuildJob to SetUpJob, which calls
 * PrepareReceipt and AskDonorsLeftOut for receipts, or WriteLetterhead for the other reports. A
 * refusal shows a message, may move focus to the box at fault and returns false. Receipt runs also
 * recompute donation totals and may build the tax table before anything prints.
 */
#include "donations/DonReportForm.h"

#include "db/DBEngine.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "donations/TaxTable.h"
#include "donations/UpdateTotalDonations.h"
#include "report/formula/FormulaText.h"
#include "shared/rules/Letterhead.h"
#include "shared/rules/ReportRange.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::donations {

using namespace donreport;

namespace {

// The reports whose From/To range takes part in the selection.
bool UsesRange(int number)
{
    // Entry-date reports carry their own date condition and one-donor receipts select by ID, so
    // neither takes the From/To range.
    return number == kSpecificFund || number == kSpecialFunds || number == kIndividualList ||
           number == kPledges || number == kCompletedPledges ||
           (IsReceipt(number) && !IsOneDonorReceipt(number));
}

} // namespace

void DonReportForm::Print()
{
    // BuildJob is handed to RunJob as a callable rather than run here.
    RunJob([this] { return BuildJob(); });
}

bool DonReportForm::BuildJob()
{
    // The receipt form is checked before the report itself; a form flag without a stored form, as
    // when an option was only unchecked, falls back to the weekly form.
    if ((m_chosenReport == kIndividual || m_chosenReport == kTaxReceipts) && !m_receiptForm) {
        if (m_receiptFormChosen)
            m_receiptForm = ReceiptForm::Weekly;
        else {
            services().boxes.Show(QStringLiteral("Please select a Tax Receipt Form to use."),
                                  QStringLiteral("Tax Form"), ui::MsgIcon::Information);
            return false;
        }
    }
    // A negative m_chosenReport means no report has been picked.
    if (m_chosenReport < 0) {
        services().boxes.Show(QStringLiteral("No report to print"), QStringLiteral("Missing report"),
                              ui::MsgIcon::Exclamation);
        return false;
    }
    return SetUpJob();
}

int DonReportForm::JobNumber() const
{
    // Receipts map to a number from the donor count and the form, the entry-date report with donor
    // names has a number of its own, and any other report prints under its own number.
    if (m_receiptForm && (m_chosenReport == kIndividual || m_chosenReport == kTaxReceipts))
        return ReceiptNumber(m_chosenReport == kIndividual, *m_receiptForm);
    if (m_chosenReport == kByEntryDate && DonorNames())
        return kByEntryDateWithNames;
    return m_chosenReport;
}

bool DonReportForm::SetUpJob()
{
    const int number = JobNumber();
    // scope and range start from the form's stored formulas; each report's branch below narrows or
    // replaces them before JoinSelections combines them with the fund formula.
    QString scope = m_scopeFormula;
    QString range;
    std::optional<RangeResult> envelopes; // the bounds of an envelope range

    // For the entry-date reports the date becomes the scope and the fund chosen in ChooseFund
    // becomes the range; WriteLetterhead does not refill the slots emptied here for these reports.
    if (number == kByEntryDate || number == kByEntryDateWithNames) {
        if (m_text2->text().trimmed().isEmpty()) {
            services().boxes.Show(QStringLiteral("No date selected."), QStringLiteral("Date"),
                                  ui::MsgIcon::Information);
            return false;
        }
        const std::optional<QString> date = EntryDateCondition(m_text2->text());
        if (!date) {
            services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                                  ui::MsgIcon::Information);
            return false;
        }
        m_entryDatePict->hide();
        m_lblName->setText(QStringLiteral("Date: "));
        m_lblName->show();
        m_txtDate->setText(m_text2->text());
        m_txtDate->show();
        m_report.Formulas[kSlotName] = EntryDateSubTitle(m_text2->text(), m_lblFund->text());
        scope = *date;
        range = m_rangeFormula; // the fund chosen
        // Last-name order empties the sort fields.
        if (m_byLastName->isChecked())
            m_report.SortFields = {};
        for (int slot : {kSlotEnvel, kSlotEnvelTitle, kSlot6})
            m_report.Formulas[size_t(slot)].clear();
    }

    // A one-donor receipt selects by the donor's ID from the second combo and replaces any scope;
    // with no donor picked it stops with focus on the combo.
    if (IsOneDonorReceipt(number)) {
        if (m_combo2->currentIndex() < 0) {
            services().boxes.Show(QStringLiteral("Donor not selected."), QStringLiteral("Donations Report"),
                                  ui::MsgIcon::Exclamation);
            m_combo2->setFocus();
            return false;
        }
        scope = QStringLiteral("{Parishioners.ID} = ") + QString::number(m_combo2->currentData().toInt());
    }
    // Pledge lists always keep the pledge condition and add either the chosen fund or the user's
    // condition.
    if (number == kPledges || number == kCompletedPledges) {
        QString other;
        if (m_envelopeOption->isChecked())
            other = m_pledgeFundFormula;
        else if (m_userOption->isChecked())
            other = m_sqlUDF->text();
        scope = Join(m_pledgeFormula, other);
    }

    if (UsesRange(number)) {
        const RangeInput input = RangeInputNow();
        const RangeResult built = BuildRange(input);
        // A refusal says which bound is at fault, and focus goes to that box.
        if (built.refusal) {
            services().boxes.Refuse(*built.refusal);
            (built.refusal->onFinish ? m_finish : m_start)->setFocus();
            return false;
        }
        // A finish found below the start is refused with focus on From.
        if (FinishBelowStart(input)) {
            services().boxes.Refuse(shared::reportrange::OrderWarning());
            m_start->setFocus();
            return false;
        }
        m_rangeFormula = built.condition;
        range = built.condition;
        // The bounds are kept only for an envelope range that yields a condition; receipts use
        // them to count donors left out.
        if (input.order == Order::Envelope && !built.condition.isEmpty())
            envelopes = built;
    }

    if (IsReceipt(number)) {
        // PrepareReceipt runs before the left-out count, so totals are already recomputed when the
        // user answers that question.
        if (!PrepareReceipt(number))
            return false;
        if (envelopes && !IsOneDonorReceipt(number) && !AskDonorsLeftOut(*envelopes))
            return false;
        // Receipts reuse the general slots for church details: the date slot holds the city, the
        // envelope title the signature, and slots 6 and 7 the tax number and purposes.
        const ReceiptSlots church = ReceiptFormulas(m_state, PreprintedForm());
        m_report.Formulas[kSlotChurchName] = church.churchName;
        m_report.Formulas[kSlotChurchAddress] = church.churchAddress;
        m_report.Formulas[kSlotDate] = church.churchCity;
        m_report.Formulas[kSlotEnvelTitle] = church.signature;
        m_report.Formulas[kSlot6] = church.taxRegNo;
        m_report.Formulas[kSlot7] = church.taxPurposes;
        if (IsOneDonorReceipt(number))
            m_report.SortFields = {QStringLiteral("+{Donations.Envelope}"), QString()};
    } else {
        WriteLetterhead(number);
    }

    m_report.ReportFileName =
        report::ReportFilePath(m_state.programDir, TemplateName(number, m_sixYear->isChecked()));
    // The comparison file is asked for only when a past-year folder was accepted.
    const std::array<DataFile, 3> files = DataFiles(number, !m_comparisonFolder.isEmpty());
    for (size_t i = 0; i < files.size(); ++i)
        m_report.DataFiles[i] = DataFilePath(files[i]);
    // The fund list prints with no sort fields.
    if (number == kFundList)
        m_report.SortFields = {};

    const Selections selections = JoinSelections({number, m_fundFormula, scope, range});
    m_report.SelectionFormula = selections.selection;
    m_report.GroupSelectionFormula = selections.groupSelection;
    return true;
}

void DonReportForm::WriteLetterhead(int number)
{
    // Letterhead slots are written first for every non-receipt report; reminders stop after their
    // three message slots, and the other reports get a print date.
    shared::WriteLetterhead(m_report.Formulas, m_state, m_chkLetHead->isChecked(),
                            shared::PostalCode::Trimmed);
    if (number == kReminders) {
        const std::array<QString, 3> parts = ReminderSlots(m_state, TopMessage(), m_text[0]->toPlainText(),
                                                           BottomMessage(), m_text[1]->toPlainText());
        m_report.Formulas[kSlotDate] = parts[0];
        m_report.Formulas[kSlotEnvel] = parts[1];
        m_report.Formulas[kSlotEnvelTitle] = parts[2];
        return;
    }
    m_report.Formulas[kSlotDate] = shared::PrintDateFormula(m_chkPrintDate->isChecked());
    if (number == kIndividualList) {
        // Both the comparison flag and the past year typed go to ComparisonSlots, whose four parts
        // fill slots 6, 7, 8 and the past amount.
        const std::array<QString, 4> parts = ComparisonSlots(!m_comparisonFolder.isEmpty(), m_pastYr->text());
        m_report.Formulas[kSlot6] = parts[0];
        m_report.Formulas[kSlot7] = parts[1];
        m_report.Formulas[kSlot8] = parts[2];
        m_report.Formulas[kSlotPastAmount] = parts[3];
        return;
    }
    // Envelope formulas are written only when the envelope box is shown on the form, and never for
    // the entry-date reports, whose envelope slots SetUpJob cleared.
    if (m_chkEnvel->isVisibleTo(this) && number != kByEntryDate && number != kByEntryDateWithNames) {
        const std::array<QString, 2> envel = EnvelopeFormulas(number, m_chkEnvel->isChecked());
        m_report.Formulas[kSlotEnvel] = envel[0];
        m_report.Formulas[kSlotEnvelTitle] = envel[1];
    }
}

bool DonReportForm::PrepareReceipt(int number)
{
    const ReceiptForm form = ReceiptFormOf(number);
    // The receipts group gifts by month or total them whatever their year: gifts of two years in one folder
    // would print as one year's, so the user decides.
    QList<QPair<int, int>> years;
    // A failed count shows the engine's description and stops the print.
    try {
        years = DonationYearCounts(m_state, m_reportFolder);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    // Each year is listed as year: count, with donation in the singular only for a count of one;
    // the question defaults to No.
    if (years.size() > 1) {
        QStringList counts;
        for (const auto &[year, count] : years)
            counts << QStringLiteral("%1: %2 %3")
                          .arg(year)
                          .arg(count)
                          .arg(count == 1 ? QStringLiteral("donation") : QStringLiteral("donations"));
        const QString question =
            QStringLiteral("The donations of this folder span more than one calendar year:") +
            QLatin1Char('\n') + counts.join(QLatin1Char('\n')) + QLatin1Char('\n') +
            QStringLiteral("Each receipt will add them up as one year. Print the receipts?");
        if (!services().boxes.AskYesDefaultNo(question, QStringLiteral("Tax Receipts")))
            return false;
    }
    // The receipts read each family's total: recompute them from the gifts of the folder printed.
    if (!UpdateTotalDonations(m_state, services(), m_reportFolder))
        return false;
    // Only the weekly and monthly forms build the tax table; the other forms return here.
    if (form != ReceiptForm::Weekly && form != ReceiptForm::Monthly)
        return true;
    std::optional<int> family;
    // A one-donor receipt builds the table for that family only; otherwise no family is passed.
    if (IsOneDonorReceipt(number))
        family = m_combo2->currentData().toInt();
    return BuildTaxTable(m_state, services(), m_reportFolder,
                         form == ReceiptForm::Monthly ? TaxLayout::Month : TaxLayout::Week, family);
}

bool DonReportForm::AskDonorsLeftOut(const RangeResult &envelopes)
{
    // Families without an envelope fall below every envelope range: nobody should lose a receipt unawares.
    int left = 0;
    try {
        // The count runs against the parish database of the folder printed, with the envelope
        // bounds BuildRange returned.
        const db::Database parish =
            db::DBEngine::Workspaces(0).OpenDatabase(m_reportFolder + m_state.gParishDbFile);
        left = DonorsOutsideEnvelopes(parish, envelopes.start, envelopes.finish);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return false;
    }
    // With nobody left out no question is asked.
    if (left == 0)
        return true;
    const QString question =
        (left == 1 ? QStringLiteral("1 donor has") : QStringLiteral("%1 donors have").arg(left)) +
        QStringLiteral(" no envelope number in the range printed and will get no receipt.") +
        QLatin1Char('\n') + QStringLiteral("Print the receipts?");
    return services().boxes.AskYesNo(question, QStringLiteral("Tax Receipts"));
}

QString DonReportForm::DataFilePath(DataFile file) const
{
    // Parish and comparison paths join a folder with the parish database name; None gives an empty
    // path.
    switch (file) {
    case DataFile::Parish:
        return m_reportFolder + m_state.gParishDbFile;
    case DataFile::Comparison:
        return m_comparisonFolder + m_state.gParishDbFile;
    case DataFile::System:
        return m_state.SystemDbPath();
    case DataFile::None:
        break;
    }
    return {};
}

} // namespace vestrel::donations
