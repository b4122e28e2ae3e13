#pragma once

#include "db/Database.h"
#include "ministries/rules/MinistryReportRules.h"
#include "shared/ReportFrame.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::ministries {

// "Ministries Reports": for one ministry its member list with addresses and telephones, a member list with
// three columns of the user's choice, mailing labels and a form letter; for all of them the list of
// ministries. It stays open for a further report until Exit, which gives the main panel back.
class MinistryReportForm : public shared::ReportFrame
{
    Q_OBJECT
public:
    MinistryReportForm(const startup::AppState &state, const ui::Services &services,
                       std::function<void()> restoreMainPanel, QWidget *parent = nullptr);
    ~MinistryReportForm() override;

    // Names the ministry (none from the menu and the ministry table) and loads the dialog, making
    // Ministry.mdb when it is missing; false when it cannot be opened (the error has been shown).
    bool OpenForm(const std::optional<minreport::MinistryRef> &ministry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Exit() override;

private:
    void ChooseKind(int index);
    void FillPickers();
    void ChoosePicker(int picker, int index);
    void OpenFormLetter();
    // The kind of the entry chosen in the list; none when the list's text was typed.
    std::optional<minreport::Kind> ChosenKind() const;
    QString DataFile(minreport::DataFile file) const;
    void Print();

    const startup::AppState &m_state;
    std::function<void()> m_restoreMainPanel;
    std::optional<minreport::MinistryRef> m_ministry;
    db::Database m_db;
    std::vector<minreport::Picker> m_pickers;

    QPushButton *m_formLetButton = nullptr;
    QComboBox *m_nameCombo = nullptr;
    QGroupBox *m_excludeFrame = nullptr;
    QRadioButton *m_optionActive = nullptr;
    QRadioButton *m_optionInactive = nullptr;
    std::array<QLabel *, 4> m_fieldCaptions{};
    std::array<QComboBox *, 3> m_fieldsCombo{};
    QLabel *m_labelSize = nullptr;
    QComboBox *m_labelCombo = nullptr;
    QGroupBox *m_includeFrame = nullptr;
    QCheckBox *m_chkLetHead = nullptr;
    QCheckBox *m_chkPrintDate = nullptr;
    QGroupBox *m_formatFrame = nullptr;
    QRadioButton *m_lastNameOption = nullptr;
    QRadioButton *m_firstNameOption = nullptr;
    QRadioButton *m_salutationOption = nullptr;
    QLabel *m_lblDate = nullptr;
    QLabel *m_lblDear = nullptr;
    QLabel *m_lblSalutation = nullptr;
    QPushButton *m_acceptButton = nullptr;
};

// Opens the dialog modally, on a ministry or on none.
using MinistryReportOpener = std::function<void(const std::optional<minreport::MinistryRef> &ministry)>;
MinistryReportOpener MakeMinistryReportOpener(const startup::AppState &state, const ui::Services &services,
                                              std::function<void()> restoreMainPanel);

} // namespace vestrel::ministries
