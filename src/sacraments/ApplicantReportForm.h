#pragma once

#include "sacraments/ReportDialog.h"

class QComboBox;

namespace vestrel::sacraments {

// The reports on the applicants of one sacrament: lists, schedules, lists by school or teacher,
// attendance sheets and certificates, chosen by scope, range, school or teacher.
class ApplicantReportForm : public ReportDialog
{
    Q_OBJECT
public:
    ApplicantReportForm(const startup::AppState &state, const ui::Services &services,
                        std::function<void()> restoreMainPanel, QWidget *parent = nullptr);

protected:
    void LoadChoices() override;
    bool PrintChecks() override;
    bool StartHasKeys() const override { return false; }
    void FocusWithoutRange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResetReportSelection();
    void ChooseList();
    void ChooseSchedule();
    void ChooseCourse();
    void ChooseAttendance();
    void ChooseCertificate();
    // Fills the school or teacher list from the applicants of the dialog's folder and shows it.
    void ShowHeadingList(const QString &field);
    void ChooseHeading(int index);
    bool UsesHeadingList() const;

    QComboBox *m_combo1 = nullptr;
    QLabel *m_lblReport = nullptr;
    bool m_headingChosen = false;
};

using ApplicantReportOpener = std::function<void(const QString &SacTable, const QString &PastDir)>;
ApplicantReportOpener MakeApplicantReportOpener(const startup::AppState &state, const ui::Services &services,
                                                std::function<void()> restoreMainPanel);

} // namespace vestrel::sacraments
