#pragma once

#include "sacraments/RegisterForm.h"

namespace vestrel::sacraments {

// "Confirmation": the confirmation register and its applicants on one record panel, with the field
// array Text and the church of baptism as a block of four lines.
class ConfirmForm : public RegisterForm
{
    Q_OBJECT
public:
    ConfirmForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

    // The dispatcher's open member: the register the form shows ("Confirmation").
    void OpenConfirm(const QString &cTable) { SetFileMode(cTable); }
};

} // namespace vestrel::sacraments
