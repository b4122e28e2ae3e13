#pragma once

#include "db/Database.h"
#include "shared/ModuleOpener.h"
#include "ui/FormBase.h"

#include <functional>

class QListWidget;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::donations {

// "Delete Fund Pledges": the funds that have pledges, and every pledge of the one picked deleted at once.
class DelFundPledgeForm : public ui::FormDialog
{
    Q_OBJECT
public:
    DelFundPledgeForm(const startup::AppState &state, const ui::Services &services,
                      QWidget *parent = nullptr);

    // Opens Parishio.mdb of the data folder and lists the funds with pledges; an error is shown, false then.
    bool Load();
    void DeleteClick();

private:
    // Lists the funds with pledges as they now stand, the one of `chosen` code chosen where it is listed.
    void FillList(const QString &chosen = QString());

    const startup::AppState &m_state;
    db::Database m_parish;
    QListWidget *m_list = nullptr;
};

// Delete Fund Pledges from the menu: the one window over host.owner, made and loaded at the first opening and
// brought forward at the next ones.
std::function<void()> MakeDelFundPledgeOpener(const startup::AppState &state, const ui::Services &services,
                                              shared::WindowHost host);

} // namespace vestrel::donations
