#pragma once

#include "sacraments/RegisterForm.h"

namespace vestrel::sacraments {

// "First Eucharist": the first eucharist register and its applicants on one record panel, with the
// field array Text and the church of baptism as a block of four lines.
class FirstEucForm : public RegisterForm
{
    Q_OBJECT
public:
    FirstEucForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

    // The dispatcher's open member: the register the form shows ("First Eucharist").
    void OpenFirstEuc(const QString &cTable) { SetFileMode(cTable); }
};

} // namespace vestrel::sacraments
