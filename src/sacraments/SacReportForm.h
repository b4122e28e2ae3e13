#pragma once

#include "sacraments/ReportDialog.h"

class QListWidget;

namespace vestrel::sacraments {

// The reports of one sacramental register: certificates for many records, a list of names, the register
// book with numbered pages, and for confirmations and marriages the notification letters, chosen by
// scope, order and range.
class SacReportForm : public ReportDialog
{
    Q_OBJECT
public:
    SacReportForm(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

protected:
    void LoadChoices() override;
    void WriteLetterheadAndDate() override;
    bool OrdersByLastName() const override;
    void FocusWithoutRange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResetReportSelection();
    void ChooseCertificates();
    void ChooseList();
    void ChooseRegister();
    void ChooseNotifications();
    void ByLastName();
    void BySacramentDate();
    void ByOtherField();
    void ChooseField();
    void LeavePageNumber();

    QGroupBox *m_orderFrame = nullptr;
    QRadioButton *m_byLastNameOption = nullptr;
    QRadioButton *m_bySacramentDateOption = nullptr;
    QRadioButton *m_byOtherOption = nullptr;
    QWidget *m_fieldPict = nullptr;
    QListWidget *m_list1 = nullptr;
    QLabel *m_lblPageNumber = nullptr;
    QLineEdit *m_pageNum = nullptr;
};

// Opens the register's report dialog modally on a register's table and folder (empty: the data folder).
using SacReportOpener = std::function<void(const QString &SacTable, const QString &PastDir)>;
SacReportOpener MakeSacReportOpener(const startup::AppState &state, const ui::Services &services);

} // namespace vestrel::sacraments
