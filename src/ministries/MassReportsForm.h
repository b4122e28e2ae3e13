#pragma once

#include "ministries/rules/MassReportRules.h"
#include "shared/ReportFrame.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::ministries {

// The report dialog of the mass schedule and of the stipends: one of the schedule's lists, a priest's or
// minister's own schedule (written into the Profile scratch table first), the stipends, or the masses said
// for one intention, each over a date range. It stays open for a further report until Exit.
class MassReportsForm : public shared::ReportFrame
{
    Q_OBJECT
public:
    MassReportsForm(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~MassReportsForm() override;

    // Names the report family ("Stipend" for the stipends, any other text the masses) and loads the dialog;
    // false when Applican.mdb cannot be opened (the error has been shown).
    bool OpenMassReport(const QString &cTable);

    const QString &RangeCondition() const { return m_rangeCondition; }
    const QString &CriterionCondition() const { return m_criterionCondition; }
    const QString &ScopeText() const { return m_scopeText; }
    const QString &RangeText() const { return m_rangeText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ForgetReport() override { m_reportNumber = -1; }

private:
    void ChooseReport(int index);
    void FillNames();
    void FillIntentions();
    void ChooseName(int index);
    void ChooseSchedule(const QString &name);
    void ChooseIntention(int index);
    void ChooseAllRecords();
    void ChooseUserDefined();
    bool LeaveStart();
    bool LeaveFinish();
    void StartDoubleClick();
    void FinishDoubleClick();
    void ShowDescription();
    void Refuse(const ui::Refusal &refusal, QLineEdit *box);
    void Print();

    const startup::AppState &m_state;
    massreport::Family m_family = massreport::Family::Mass;
    int m_reportNumber = -1;
    QString m_rangeCondition;
    QString m_rangeText;
    QString m_scopeText;
    QString m_criterionCondition;
    // The name whose schedule Profile holds, once its rows are in; empty until then.
    QString m_scheduleName;
    bool m_namesFilled = false;
    // A date box holds no date: nothing prints until it does.
    bool m_dateRefused = false;

    QLabel *m_lblReport = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLabel *m_lblName = nullptr;
    QComboBox *m_combo2 = nullptr;
    QGroupBox *m_scopeFrame = nullptr;
    QRadioButton *m_allOption = nullptr;
    QRadioButton *m_userDefinedOption = nullptr;
    QCheckBox *m_chkLetHead = nullptr;
    QCheckBox *m_chkPrintDate = nullptr;
    QGroupBox *m_dateFrame = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_finish = nullptr;
    QLabel *m_lblSQL = nullptr;
    QLabel *m_sqlUDF = nullptr;
    QPushButton *m_acceptButton = nullptr;
};

// Opens the dialog modally for "Mass" or "Stipend".
using MassReportOpener = std::function<void(const QString &cTable)>;
MassReportOpener MakeMassReportOpener(const startup::AppState &state, const ui::Services &services);

} // namespace vestrel::ministries
