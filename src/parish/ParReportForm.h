#pragma once

#include "db/Database.h"
#include "parish/rules/ParReportRules.h"
#include "shared/ReportFrame.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::parish {

// The report dialog of the parish register: the user works down it (report, name format, scope, order,
// From/To range) and each step writes its settings into the one report control the dialog holds; Print
// adds the letterhead, the data files and the selection and runs the report. Modeless; it stays open for
// further reports until Exit.
class ParReportForm : public shared::ReportFrame
{
    Q_OBJECT
public:
    ParReportForm(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~ParReportForm() override;

    // The folder whose Parishio.mdb the reports read (empty: the data folder). The first call also loads
    // the dialog; false when the file cannot be opened (the error has been shown).
    bool OpenForm(const QString &PastDir);

    int ReportIndex() const { return m_reportIndex; }
    const QString &PastDir() const { return m_pastDir; }
    const QString &ScopeFormula() const { return m_scopeFormula; }
    const QString &RangeFormula() const { return m_rangeFormula; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ForgetReport() override { m_reportIndex = -1; }

private:
    // Layout (ParReportLayout.cpp).
    void BuildLayout();
    void BuildPanels();
    void BuildDateFrame();
    void WatchLists();

    // Life cycle and printing (ParReportForm.cpp).
    void Load();
    void NeutralLayout();
    void ChooseReport(int index);
    void SetUpReportControls();
    void ChooseLabelSize(int index);
    void ChooseSubtitleField(const QString &field);
    // The letterhead box is the mailing labels' "Other Field".
    bool WithOtherField() const;
    void OtherFieldClicked();
    void ChooseOtherField(const QString &field);
    void EnvelopeClicked();
    void WriteEnvelopeSlots();
    void Print();
    // What the chosen report needs before it prints (a label size, the ministry file); false when it lacks
    // it, having said so.
    bool ReadyToPrint();
    // Writes the list of unused envelope numbers under the progress form; false when it could not be written
    // because the preview of the last list still reads it (the user is told to close the preview).
    bool ListUnused();
    // Sets the control for the chosen report and writes the data it reads (throws db::EngineError).
    void BuildJob();
    void WriteLetterhead();
    void OpenTagging();
    void OpenFormLetter();
    QString DataFile(parreport::DataFile file) const;
    // The ministry file a report reads: the folder's own, else the data folder's ("" when neither exists).
    QString MinistryFile() const;

    // Selection (ParReportSelection.cpp).
    void ChooseNameFormat(int index);
    void FillScopeList();
    void ChooseScope(int index);
    void ChooseBasisValue(const QString &value);
    void AskUserQuery();
    void ChooseOccupation(const QString &occupation);
    void ChooseOrder(int index);
    void ChooseRangeField(const QString &field);
    bool ShowRefusal(const parreport::RangeBound &bound);
    bool LeaveStart();
    bool LeaveFinish();
    void StartActivated();
    void FinishActivated();
    void StartDoubleClick();
    void FinishDoubleClick();
    void ShowDescription();
    void FocusAfterScope();

    // Day spans (ParReportDays.cpp).
    void SetUpDateFrame();
    void RebuildDayPart(int row);
    bool LeaveDay(int row);
    void StepDay(int row, int step);
    void ShowDayDescription();
    int MonthOf(int row) const;

    const startup::AppState &m_state;
    db::Database m_database;
    bool m_loaded = false;

    QString m_pastDir;
    int m_reportIndex = -1;
    int m_scopeIndex = 0;
    int m_orderIndex = 0;
    QString m_fieldPrefix = QStringLiteral("{Parishioners.");
    parreport::RangeField m_range;
    parreport::Scope m_scope;
    QString m_occupation;
    QString m_scopeFormula, m_rangeFormula;
    QString m_recordsText, m_rangeText;
    QString m_dayPart[2];
    bool m_scopeLocked = false;
    bool m_labelChosen = false;

    QComboBox *m_combo[5] = {};
    QLabel *m_nameCaption = nullptr;
    QLabel *m_scopeCaption = nullptr;
    QLabel *m_orderCaption = nullptr;
    QGroupBox *m_include = nullptr;
    QCheckBox *m_chkLetHead = nullptr;
    QCheckBox *m_chkPrintDate = nullptr;
    QCheckBox *m_chkEnvel = nullptr;
    QGroupBox *m_rangeFrame = nullptr;
    QLabel *m_lblFrom = nullptr;
    QLabel *m_lblTo = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_finish = nullptr;
    QGroupBox *m_dateFrame = nullptr;
    QComboBox *m_monthCombo[2] = {};
    QLineEdit *m_bDay[2] = {};
    QSpinBox *m_daySpin[2] = {};
    QGroupBox *m_selectionFrame = nullptr;
    QLabel *m_lblSQL = nullptr;
    QLabel *m_sqlUDF = nullptr;
    QLabel *m_lblDate = nullptr;
    QLabel *m_lblDear = nullptr;
    QLabel *m_lblSalutation = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_tagButton = nullptr;
    QPushButton *m_formLetButton = nullptr;
    QFrame *m_jobPict = nullptr;
    QLabel *m_lblLabelSize = nullptr;
    QListWidget *m_list3 = nullptr;
    QFrame *m_fieldPict = nullptr;
    QListWidget *m_list1 = nullptr;
    QFrame *m_groupPict = nullptr;
    QLabel *m_lblGroup = nullptr;
    QListWidget *m_list2 = nullptr;
    QFrame *m_mailFieldPict = nullptr;
    QListWidget *m_list4 = nullptr;
};

// The opener the main window's Reports > Parishioners and the family record form's Reports command share:
// one dialog at a time; a second opening stores the new folder and brings the open dialog forward.
std::function<void(const QString &folder)> MakeParReportOpener(const startup::AppState &state,
                                                               const ui::Services &services);

} // namespace vestrel::parish
