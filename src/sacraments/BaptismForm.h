#pragma once

#include "sacraments/RegisterForm.h"

class QTabWidget;

namespace vestrel::sacraments {

// "Baptism": the baptism register and its applicants, each record on two pages of SSTab1 ("Main Page"
// and "Second Page") with the field array bText, the Gender options and the Convert and Course boxes.
class BaptismForm : public RegisterForm
{
    Q_OBJECT
public:
    BaptismForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

    // The dispatcher's open member: the register the form shows ("Baptism").
    void OpenBaptism(const QString &cTable) { SetFileMode(cTable); }

protected:
    void ShowFirstPage() override;
    bool SwitchPage() override;

private:
    void BuildMainPage(QWidget *page);
    void BuildSecondPage(QWidget *page);

    QTabWidget *m_tabs = nullptr;
};

} // namespace vestrel::sacraments
