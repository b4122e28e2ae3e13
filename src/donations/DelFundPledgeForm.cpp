/*
 * Dialog that lists the funds having pledges and deletes every pledge of the fund picked. Load
 * opens the parish file into m_parish and fills the list, so it must succeed before DeleteClick is
 * used. DeleteClick first reads the fund's pledge rows, then asks the user, then finds the fund's
 * Funds row by code and passes those rows to DeleteFundPledges. When that call refuses, the list
 * is filled again as it now stands. The opener builds and loads one form and discards it if Load
 * fails.
 */
#include "donations/DelFundPledgeForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/FundCodes.h"
#include "donations/rules/FundPledges.h"
#include "shared/DialogParts.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace vestrel::donations {

DelFundPledgeForm::DelFundPledgeForm(const startup::AppState &state, const ui::Services &services,
                                     QWidget *parent)
    : ui::FormDialog(services, parent), m_state(state)
{
    shared::FixedDialog(this, QStringLiteral("DelFundPledgeForm"), QStringLiteral("Delete Fund Pledges"),
                        4200, 3300);
    SetHelpContextID(1009);
    auto *caption = new QLabel(QStringLiteral("Fund Name"), this);
    caption->setGeometry(ui::TwipsRect(240, 120, 2400, 255));
    ui::SetForeColor(caption, ui::kNavy);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setGeometry(ui::TwipsRect(240, 420, 2400, 2400));
    const struct
    {
        const char *name;
        const char *caption;
        int top;
    } buttons[] = {
        {"DeleteButton", "&Delete", 420}, {"HelpButton", "&Help", 900}, {"ExitButton", "E&xit", 1380}};
    for (const auto &button : buttons) {
        QPushButton *pushed =
            shared::CommandButton(this, QString::fromLatin1(button.name), QString::fromLatin1(button.caption),
                                  ui::TwipsRect(2880, button.top, 1080, 375));
        // The buttons are told apart by their top value, so changing a top in the table above also
        // changes which handler that button gets.
        if (button.top == 420)
            connect(pushed, &QPushButton::clicked, this, &DelFundPledgeForm::DeleteClick);
        else if (button.top == 900)
            connect(pushed, &QPushButton::clicked, this, [this] { ShowHelp(); });
        else
            connect(pushed, &QPushButton::clicked, this, [this] { Unload(); });
    }
    shared::CentreForm(*this, services.screen);
}

bool DelFundPledgeForm::Load()
{
    try {
        m_parish = db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gParishDbFile);
        FillList();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return false;
    }
    return true;
}

void DelFundPledgeForm::FillList(const QString &chosen)
{
    m_list->clear();
    for (const auto &[name, code] : FundsWithPledges(m_parish)) {
        auto *item = new QListWidgetItem(FundShownName(name, code), m_list);
        // Only the fund code's first character is kept, as its character code, with a space for an
        // empty code; DeleteClick rebuilds the one-character code from it, so "B" is stored as 66
        // and becomes "B" again.
        item->setData(Qt::UserRole, static_cast<int>(code.isEmpty() ? ' ' : code.at(0).unicode()));
        // When the list is filled again after a refusal, the fund still listed with that code is
        // chosen again.
        if (!chosen.isEmpty() && code == chosen)
            m_list->setCurrentItem(item);
    }
}

void DelFundPledgeForm::DeleteClick()
{
    QListWidgetItem *item = m_list->currentItem();
    // Nothing chosen: there is no fund to ask about.
    if (!item || !item->isSelected())
        return;
    const QString name = item->text();
    const QString code(QChar(item->data(Qt::UserRole).toInt()));
    // The pledges the question is about, as they stand when it is asked: the delete takes those or none.
    datastore::AskedRows asked;
    try {
        asked = FundPledgeRows(m_parish, code);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    if (!services().boxes.AskYesDefaultNo(QStringLiteral("Delete ") + name + QStringLiteral(" pledges?"),
                                          QStringLiteral("Delete Fund Pledges")))
        return;
    FundPledgesDeleted done;
    try {
        db::Recordset funds = m_parish.OpenRecordset(QStringLiteral("Funds"), db::RecordsetType::Table);
        funds.SetIndex(QStringLiteral("Fund"));
        funds.Seek(QStringLiteral("="), code);
        if (funds.NoMatch()) {
            services().boxes.Plain(QStringLiteral("Delete operation failed. "));
            return;
        }
        // The code goes as the Funds row stores it, not as the one-character list data, along with
        // the rows read before the question.
        done = DeleteFundPledges(m_parish, funds.Field("Code").ToString(), asked);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    // When the delete is refused, the list is filled again and the item is left in place, because
    // the fund may still have pledges.
    if (done.refusal) {
        services().boxes.Show(*done.refusal + QStringLiteral(" The funds are listed as they now stand."),
                              QStringLiteral("Delete Fund Pledges"), ui::MsgIcon::Exclamation);
        try {
            FillList(code);
        } catch (const db::EngineError &error) {
            services().boxes.Error(error.Description());
        }
        return;
    }
    services().boxes.Plain(name + QStringLiteral(" pledges deleted."));
    // Deleting the item takes it out of the list, and this happens only after the pledges were
    // deleted.
    delete item;
}

std::function<void()> MakeDelFundPledgeOpener(const startup::AppState &state, const ui::Services &services,
                                              shared::WindowHost host)
{
    shared::OwnWindowMaker maker;
    // state and services are captured by reference, so they must outlive the returned opener.
    maker.make = [&state, &services](const shared::WindowHost &window) -> ui::FormDialog * {
        auto form = std::make_unique<DelFundPledgeForm>(state, services, window.owner);
        // When Load fails, the unique_ptr destroys the form and null is returned; on success the
        // caller takes ownership of the released form.
        return form->Load() ? form.release() : nullptr;
    };
    return shared::MakeModuleOpener(std::move(host), std::move(maker));
}

} // namespace vestrel::donations
