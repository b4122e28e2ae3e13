#pragma once

#include "db/Database.h"
#include "donations/rules/DonReportRules.h"
#include "shared/ReportFrame.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::donations {

// The donation report dialog: the user picks a report, then a fund, donor or schedule, the name format,
// scope, order, range and the report's own options; each choice writes its part of the job into the one
// report control the dialog holds, and Print adds the letterhead, template, data files and selections and
// runs it. Modeless; it stays open for further reports until Exit.
//
// The dialog is written in files by behaviour: DonReportFormLayout (its controls), DonReportForm (loading,
// the report choice and the lists), DonReportSelection (scope, order and range), DonReportPanels (the
// include boxes, the receipt form, the pledge years and the date, past-year and comment panels) and
// DonReportPrint (the job); what each choice writes is in DonReportRules.
class DonReportForm : public shared::ReportFrame
{
    Q_OBJECT
public:
    DonReportForm(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~DonReportForm() override;

    // The folder whose Parishio.mdb the reports and lists read (empty: the data folder). An open dialog
    // moves to the new folder and resets its report. False when the file cannot be opened (shown).
    bool OpenForm(const QString &PastDir);

    int ChosenReport() const { return m_chosenReport; }
    const QString &ReportFolder() const { return m_reportFolder; }
    const QString &ScopeFormula() const { return m_scopeFormula; }
    const QString &RangeFormula() const { return m_rangeFormula; }
    const QString &ComparisonFolder() const { return m_comparisonFolder; }

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ForgetReport() override
    {
        m_chosenReport = -1;
        m_receiptForm.reset();
    }

private:
    // Layout (DonReportFormLayout.cpp).
    void BuildLayout();
    void BuildFrames();
    void BuildPanels();
    void Connect();

    // Life cycle and report choice (DonReportForm.cpp).
    bool Load();
    void ResetReportOptions();
    void ChooseReport(int index);
    void ChooseInList(int index);
    void FillFunds(QComboBox *combo);
    void FillDonors();
    void FillSchedules();
    void ChooseNameFormat(int option);
    // The range boxes may be entered once a report is chosen.
    bool MayEnterRange();

    // Scope, order and range (DonReportSelection.cpp).
    void ChooseScope(QRadioButton *option);
    void AskUserQuery();
    void ShowFundList();
    void ChooseFund(int row);
    void ChooseOrder(QRadioButton *option);
    void ChooseRangeField(const QString &field);
    donreport::RangeInput RangeInputNow() const;
    bool RebuildRange(bool tell);
    bool LeaveRangeBox(QLineEdit *box);
    void StartEnter();
    void FinishEnter();

    // Panels (DonReportPanels.cpp).
    void EnvelopeClicked();
    void PrintDateClicked();
    void AcceptDate();
    void CancelDate();
    void DateEnter();
    void AcceptPastYear();
    void CancelPastYear(bool untick);
    void BrowsePastYear();
    void ChooseReceiptForm(QRadioButton *option);
    void ChoosePledgePaid();

    // The Include boxes some reports caption anew, read by what they mean there: the print date box is the
    // receipts' "Preprinted Form" and the reminders' "Top Message"; the envelope box is "Name of Donor" on
    // the entries by date, "Past Year" on the individual list and the reminders' "Bottom Message".
    bool PreprintedForm() const;
    bool TopMessage() const;
    bool DonorNames() const;
    bool ComparePastYear() const;
    bool BottomMessage() const;

    // Printing (DonReportPrint.cpp).
    void Print();
    // What the job needs chosen, then SetUpJob; false when something is missing, having said so.
    bool BuildJob();
    // Sets the control for the chosen report (and the tables the receipts read); false when the user or a
    // check stopped it, having said why.
    bool SetUpJob();
    // All-donor receipts in an envelope range: asks whether to print when donors who gave fall outside it.
    bool AskDonorsLeftOut(const donreport::RangeResult &envelopes);
    // The number the job is made for (template, data files, selections): the chosen report, the receipt
    // of its chosen form for reports 3 and 8, report 2 with the donors' names when they are asked for.
    int JobNumber() const;
    bool PrepareReceipt(int number);
    void WriteLetterhead(int number);
    QString DataFilePath(donreport::DataFile file) const;

    const startup::AppState &m_state;
    db::Database m_database;
    bool m_loaded = false;
    bool m_resetting = false;

    QString m_reportFolder;
    int m_chosenReport = -1; // the position in the report list; -1 while none is chosen
    std::optional<donreport::ReceiptForm> m_receiptForm; // the receipt form chosen for reports 3 and 8
    QString m_scopeFormula;
    QString m_rangeFormula;
    QString m_fundFormula; // report 0's fund, kept beside the scope
    QString m_pledgeFormula;
    QString m_pledgeFundFormula;
    QString m_comparisonFolder;
    bool m_receiptFormChosen = false;
    donreport::Order m_order = donreport::Order::None;
    QString m_rangeField = QStringLiteral("Last Name");
    db::FieldType m_rangeType = db::FieldType::Text;

    QComboBox *m_combo1 = nullptr;
    QComboBox *m_combo2 = nullptr;
    QLabel *m_lblName = nullptr;
    QLabel *m_txtDate = nullptr;
    QLabel *m_lblFund = nullptr;
    QLabel *m_lblSQL = nullptr;
    QLabel *m_sqlUDF = nullptr;
    QPushButton *m_accept = nullptr;

    QGroupBox *m_nameFrame = nullptr;
    QRadioButton *m_firstName = nullptr;
    QRadioButton *m_lastName = nullptr;
    QRadioButton *m_salutation = nullptr;
    QGroupBox *m_include = nullptr;
    QCheckBox *m_chkLetHead = nullptr;
    QCheckBox *m_chkPrintDate = nullptr;
    QCheckBox *m_chkEnvel = nullptr;
    QGroupBox *m_scopeFrame = nullptr;
    QRadioButton *m_allOption = nullptr;
    QRadioButton *m_envelopeOption = nullptr;
    QRadioButton *m_userOption = nullptr;
    QGroupBox *m_orderFrame = nullptr;
    QRadioButton *m_byEnvelope = nullptr;
    QRadioButton *m_byLastName = nullptr;
    QRadioButton *m_byOther = nullptr;
    QGroupBox *m_rangeFrame = nullptr;
    QLabel *m_lblFrom = nullptr;
    QLabel *m_lblTo = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_finish = nullptr;
    QFrame *m_fieldPict = nullptr;
    QLabel *m_lblFieldName = nullptr;
    QListWidget *m_list1 = nullptr;
    QListWidget *m_fundList = nullptr;
    QGroupBox *m_receiptFrame = nullptr;
    QRadioButton *m_receiptOption[4] = {};
    QGroupBox *m_pledgePaidFrame = nullptr;
    QRadioButton *m_oneYear = nullptr;
    QRadioButton *m_sixYear = nullptr;
    QGroupBox *m_commentsFrame = nullptr;
    QPlainTextEdit *m_text[2] = {};
    QFrame *m_entryDatePict = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_dateAccept = nullptr;
    QFrame *m_pastFilePict = nullptr;
    QLineEdit *m_pastYr = nullptr;
    QLineEdit *m_pastDir = nullptr;
};

// The opener Reports > Donations and the donation form's Report button share: one dialog at a time; a
// second opening moves the open dialog to the new folder and brings it forward.
std::function<void(const QString &folder)> MakeDonReportOpener(const startup::AppState &state,
                                                               const ui::Services &services);

} // namespace vestrel::donations
