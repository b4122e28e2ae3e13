#pragma once

#include "sacraments/RegisterForm.h"

namespace vestrel::sacraments {

// "Death": the death and burial register on the register frame, one record panel with the field array
// Text, the dates of death and burial and the next of kin. It works on the register file and Lookup.mdb
// alone: no applicants, no delete, no transfer and no family link.
class DeathForm : public RegisterForm
{
    Q_OBJECT
public:
    DeathForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
};

} // namespace vestrel::sacraments
