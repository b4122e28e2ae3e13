/*
 * The family form's pledges tab. It shows a grid over the pledges data control and boxes bound to
 * that control's fields, with a fund combo filled from the funds control and a schedule combo
 * filled from schedules already stored. ShowTab fills the choices and hands the family to
 * ShowFamily, which reloads the pledges through Load. Each Reposition of the control runs
 * ShowPledge, which sets the fund and the balance for the current row. The form calls the Add,
 * Edit, Accept, Cancel and Delete commands. Accept builds a donations::Pledge from the boxes, lets
 * the donations store write it, then reloads and returns to the written row. One event filter over
 * the fields moves the focus by key and asks the form to accept or cancel.
 */
#include "parish/FamilyPledgesTab.h"

#include "parish/rules/PanelTexts.h"

#include "db/EngineError.h"
#include "donations/rules/FundCodes.h"
#include "donations/rules/PledgeStore.h"
#include "shared/CUI.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"
#include "ui/Formats.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace vestrel::parish {

FamilyPledgesTab::FamilyPledgesTab(const ui::Services &services, ui::DataControl &pledges,
                                   ui::DataControl &funds, Hooks hooks)
    : m_services(services), m_pledges(pledges), m_funds(funds), m_hooks(std::move(hooks))
{
    using ui::TwipsRect;
    // Every caption and box row is kRow twips high. The Pledge caption and box start at
    // kPledgeLeft, and the fund combo is cut to end 60 twips short of that edge.
    constexpr int kRow = 285;
    constexpr int kPledgeLeft = 4260;
    // Amount and Paid are right-aligned through MoneyColumn, so a Null shows empty. Fund shows the
    // stored code and Pledge the pledge's words.
    m_pledgeGrid = new ui::DataGrid(
        pledges,
        {{QStringLiteral("Amount"), QStringLiteral("Amount"), Qt::AlignRight | Qt::AlignVCenter, MoneyColumn},
         {QStringLiteral("Paid"), QStringLiteral("Paid"), Qt::AlignRight | Qt::AlignVCenter, MoneyColumn},
         {QStringLiteral("Fund"), QStringLiteral("Fund")},
         {QStringLiteral("Pledge"), QStringLiteral("Pledge")}},
        QStringLiteral("PledgeGrid"), this);
    m_pledgeGrid->setGeometry(TwipsRect(60, 60, 6720, 1800));
    m_pledgeGrid->horizontalHeader()->setStretchLastSection(true);
    // The figures' columns are as wide as the largest a pledge holds; the pledge's words take the rest.
    const QString widest[] = {ui::WidestMoney(), ui::WidestMoney(), QStringLiteral("W")};
    // Only the first three columns get a fixed width. Pledge, the last one, takes what is left
    // through the stretch set just above.
    for (int column = 0; column < 3; ++column)
        m_pledgeGrid->setColumnWidth(column, ui::ColumnWidthFor(m_pledgeGrid, column, widest[column]));
    // The fund's code is one letter under a wider heading, which the grid's own face sets once it is shown.
    ui::WidenToWidest(m_pledgeGrid, 2);

    // The captions are wide enough for "Payment Schedule:" whole; the boxes start right of them.
    PanelCaption(this, QStringLiteral("Fund:"), TwipsRect(60, 1980, 1740, kRow));
    // Each item's text is a fund's name and its data is the fund's code. ShowFund finds an item by
    // that code, and AcceptPledge reads the code back.
    m_dbComboFund = new QComboBox(this);
    m_dbComboFund->setObjectName(QStringLiteral("DBComboFund"));
    // A fund's name is 20 letters: the box reaches to the pledge's words for it, and a name longer still is
    // whole in the open list and under the pointer.
    m_dbComboFund->setGeometry(TwipsRect(1860, 1980, kPledgeLeft - 60 - 1860, 315));
    ui::DropsDownWhole(m_dbComboFund);
    PanelCaption(this, QStringLiteral("Payment Schedule:"), TwipsRect(60, 2355, 1740, kRow));
    m_schedCombo = new QComboBox(this);
    m_schedCombo->setObjectName(QStringLiteral("SchedCombo"));
    // The combo is editable so a schedule not yet stored can be typed. AcceptPledge reads it
    // through currentText.
    m_schedCombo->setEditable(true);
    m_schedCombo->setGeometry(TwipsRect(1860, 2355, 2010, 315));
    // Each entry gives the member the new box is stored in, plus its object name, caption and top.
    // Each box gets its caption at the left and a right-aligned box at 1860, with this tab
    // watching its events.
    const struct
    {
        QLineEdit **box;
        const char *name;
        const char *caption;
        int top;
    } boxes[] = {{&m_txAmount, "txAmount", "Amount:", 2730},
                 {&m_txPaid, "txPaid", "Paid:", 3075},
                 {&m_txOwed, "txOwed", "Balance:", 3420}};
    for (const auto &box : boxes) {
        PanelCaption(this, QString::fromLatin1(box.caption), TwipsRect(60, box.top, 1740, kRow));
        *box.box = PanelBox(this, QString::fromLatin1(box.name), TwipsRect(1860, box.top, 1500, kRow), this);
        (*box.box)->setAlignment(Qt::AlignRight);
    }
    // Balance is not bound to a field: ShowBalance writes it. When a change is being written,
    // FieldEvent passes any focus it gets on to Amount.
    m_txOwed->setReadOnly(true);
    PanelCaption(this, QStringLiteral("Pledge:"), TwipsRect(kPledgeLeft, 1980, 900, kRow), false);
    m_txPledge = PanelBox(this, QStringLiteral("txPledge"),
                          TwipsRect(kPledgeLeft, 2280, 6780 - kPledgeLeft, kRow), this);
    // PanelBox already made this tab the filter of the text boxes; the two combos join them here.
    for (QComboBox *combo : {m_dbComboFund, m_schedCombo})
        combo->installEventFilter(this);

    // The fund combo and Balance are left unbound. ShowFund sets the combo and AcceptPledge reads
    // it, so the pledge's fund is never written through the control.
    const auto money = [](const db::FieldValue &field) { return PledgeMoney(field); };
    pledges.Bind(m_txAmount, QStringLiteral("Amount"), money);
    pledges.Bind(m_txPaid, QStringLiteral("Paid"), money);
    pledges.Bind(m_txPledge, QStringLiteral("Pledge"));
    pledges.Bind(m_schedCombo, QStringLiteral("Schedule"));
    // Every move of the pledges control, including a reload, shows the fund and balance of the row
    // it lands on.
    connect(&pledges, &ui::DataControl::Reposition, this, &FamilyPledgesTab::ShowPledge);
    // A row chosen in the grid puts the focus in Amount, ready for Edit.
    connect(m_pledgeGrid, &ui::DataGrid::RowChosen, this, [this] {
        ShowBalance();
        m_txAmount->setFocus();
    });
}

std::vector<QWidget *> FamilyPledgesTab::TipHiders() const
{
    return {m_txAmount, m_txPaid, m_txOwed, m_txPledge};
}

void FamilyPledgesTab::ShowTab(int familyId)
{
    m_pledgeGrid->setEnabled(true);
    try {
        // Funds whose trimmed name is empty are left out of the list. A pledge to one of them
        // still shows its fund, because ShowFund appends it.
        m_funds.SetRecordSource(QStringLiteral("Select * from Funds where Trim$(Name) <> ''"));
        m_funds.Refresh();
        // The fund combo lists the named funds and stands for their codes.
        m_dbComboFund->clear();
        // clear() also drops any appended unnamed fund, so its remembered place must be forgotten
        // with it.
        m_unnamedFund = -1;
        db::Recordset &funds = m_funds.Recordset();
        for (funds.MoveFirst(); !funds.Eof(); funds.MoveNext())
            m_dbComboFund->addItem(funds.Field("Name").ToString(), funds.Field("Code").ToString());
        // The schedules are read only while the combo is empty, so later ShowTab calls keep the
        // list built the first time.
        if (m_schedCombo->count() == 0) {
            db::Recordset schedules = m_pledges.Database().OpenRecordset(
                QStringLiteral("Select Distinct Schedule From Pledges"), db::RecordsetType::Snapshot);
            for (; !schedules.Eof(); schedules.MoveNext())
                if (!schedules.Field("Schedule").IsNull())
                    m_schedCombo->addItem(schedules.Field("Schedule").ToString());
        }
    } catch (const db::EngineError &error) {
        // No current record, as on an empty table, is passed over silently. Whatever fails here,
        // the family's pledges are still loaded below.
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            m_services.boxes.Error(error.Description());
    }
    ShowFamily(familyId);
}

void FamilyPledgesTab::ShowFamily(int familyId)
{
    // Kept for Load and for the family ID that AcceptPledge writes into each pledge.
    m_familyId = familyId;
    Load();
}

void FamilyPledgesTab::Load()
{
    try {
        m_pledges.SetRecordSource(
            QStringLiteral("Select * from Pledges Where [Parishioner ID] = %1").arg(std::max(m_familyId, 0)));
        m_pledges.Refresh();
    } catch (const db::EngineError &error) {
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            m_services.boxes.Error(error.Description());
    }
}

void FamilyPledgesTab::ShowPledge()
{
    try {
        // With no current pledge, the money boxes, the schedule text and the fund choice are
        // blanked. ShowFund with an empty code leaves the combo at -1.
        if (!m_pledges.HasCurrent()) {
            for (QLineEdit *box : {m_txAmount, m_txPaid, m_txOwed})
                box->clear();
            m_schedCombo->setEditText(QString());
            ShowFund(QString());
            return;
        }
        // While a pledge is being added, the blank boxes AddPledge prepared are left as they are.
        if (m_pledges.EditMode() == db::EditMode::Add)
            return;
        ShowFund(m_pledges.Field(QStringLiteral("Fund")).ToString());
        ShowBalance();
    } catch (const db::EngineError &error) {
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            m_services.boxes.Error(error.Description());
    }
}

void FamilyPledgesTab::ShowFund(const QString &code)
{
    // A fund without a name is not offered, but a pledge to one shows it, so a change or an add again keeps
    // it.
    if (m_unnamedFund >= 0)
        m_dbComboFund->removeItem(m_unnamedFund);
    m_unnamedFund = -1;
    // findData matches on the code held as item data. For example, a code found among no named
    // funds is appended under FundShownName's text for an empty name, and its index is remembered
    // so the next call removes it first.
    int at = m_dbComboFund->findData(code);
    // An empty code stays at -1, so the combo shows no fund.
    if (at < 0 && !code.isEmpty()) {
        m_dbComboFund->addItem(donations::FundShownName(QString(), code), code);
        at = m_unnamedFund = m_dbComboFund->count() - 1;
    }
    m_dbComboFund->setCurrentIndex(at);
}

void FamilyPledgesTab::ShowBalance()
{
    // The same money value whichever way the pledge was reached: amount less paid.
    if (!m_pledges.HasCurrent() || m_pledges.EditMode() != db::EditMode::None)
        return;
    // The balance is shown only outside an add or edit, so typed amounts are never overwritten
    // mid-change. PledgeBalance works from the two stored fields.
    m_txOwed->setText(
        PledgeBalance(m_pledges.Field(QStringLiteral("Amount")), m_pledges.Field(QStringLiteral("Paid"))));
}

bool FamilyPledgesTab::AddPledge()
{
    try {
        // If AddNew fails, the message is shown and false tells the form that no add began.
        m_pledges.AddNew();
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
        return false;
    }
    // The new row starts with no fund and no balance. The focus goes to the fund combo, the first
    // stop in the Enter order.
    ShowFund(QString());
    m_txOwed->clear();
    m_dbComboFund->setFocus();
    return true;
}

bool FamilyPledgesTab::EditPledge()
{
    // Without a current pledge there is nothing to change, so the form stays in view mode.
    if (!m_pledges.HasCurrent())
        return false;
    m_pledges.Edit();
    // Signalled only after Edit succeeds, so the form enters its edit mode over an open change.
    emit EditBegan();
    m_dbComboFund->setFocus();
    return true;
}

bool FamilyPledgesTab::AcceptPledge()
{
    // Read once, before anything below changes the control's mode.
    const bool adding = m_pledges.EditMode() == db::EditMode::Add;
    // An added pledge with no amount is not stored: Load drops the new row, and true lets the form
    // leave writing as after an accept.
    if (adding && m_txAmount->text().trimmed().isEmpty()) {
        Load();
        return true;
    }
    // What a change leaves as shown stays as stored (money kept to the ten-thousandth, an amount left Null
    // stays Null); typed money has at most two decimals, an emptied amount being 0.
    const auto typed = [&](QWidget *box) { return adding || !m_pledges.Unchanged(box); };
    // While adding, every box counts as typed. While changing, only a box the user altered counts.
    // For example, a Paid box emptied during an edit becomes "0", while an untouched Paid that
    // showed empty for Null stays Null.
    for (QLineEdit *box : {m_txAmount, m_txPaid})
        if (typed(box) && box->text().trimmed().isEmpty())
            box->setText(QStringLiteral("0"));
    for (QLineEdit *box : {m_txAmount, m_txPaid}) {
        // ParseMoney gives no value for text that is not money. The first such box takes the focus
        // and false keeps the pledge open.
        if (typed(box) && !ui::ParseMoney(box->text())) {
            m_services.boxes.Show(QStringLiteral("Invalid currency value."), QStringLiteral("Amount"),
                                  ui::MsgIcon::Information);
            box->setFocus();
            return false;
        }
    }
    // A field that was not typed is left as a default-built Pledge holds it.
    donations::Pledge pledge;
    pledge.familyId = m_familyId;
    // The fund is taken whenever one is chosen, typed or not. An index of -1 leaves it unset.
    if (m_dbComboFund->currentIndex() >= 0)
        pledge.fund = m_dbComboFund->currentData().toString();
    if (typed(m_schedCombo))
        pledge.schedule = m_schedCombo->currentText();
    if (typed(m_txAmount))
        pledge.amount = ui::ParseMoney(m_txAmount->text());
    if (typed(m_txPaid))
        pledge.paid = ui::ParseMoney(m_txPaid->text());
    if (typed(m_txPledge))
        pledge.note = m_txPledge->text();
    // The store writes the row; the tab's pending change only held the boxes.
    const db::EditMode mode = m_pledges.EditMode();
    db::Recordset &rows = m_pledges.Recordset();
    QByteArray before;
    QByteArray written;
    try {
        // The bookmark is taken before the store moves the recordset, so it still marks the row
        // being changed.
        if (!adding && m_pledges.HasCurrent())
            before = rows.Bookmark();
        // A change stays open into the store's, so its save still compares with the row as it began.
        if (adding)
            rows.CancelUpdate();
        // Both store calls give the bookmark of the row they wrote, and the reload below returns
        // to it.
        written = adding ? donations::AddPledge(rows, pledge) : donations::ChangePledge(rows, pledge);
    } catch (const db::EngineError &error) {
        try {
            // If reopening fails too, that failure is swallowed so the save's own error is the one
            // reported.
            m_pledges.ResumeChange(mode, before);
        } catch (const db::EngineError &) {
            // the message below says what failed; Cancel still ends the change
        }
        m_services.boxes.Error(m_pledges.SaveFailureText(error));
        return false;
    }
    try {
        // The pledge is already stored by now, so a failure to reload or to reach the row is only
        // reported, and the accept still succeeds.
        m_pledges.Refresh();
        m_pledges.GoTo(written);
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
    }
    // The mode is back to None here, so ShowBalance shows amount less paid for the stored row.
    ShowBalance();
    return true;
}

void FamilyPledgesTab::CancelPledge()
{
    // Reloading drops any pending add or edit, and the control's Reposition refreshes the fields.
    Load();
}

void FamilyPledgesTab::DeletePledge()
{
    try {
        // The question names the current pledge's amount and fund code. Answering No leaves
        // everything as it is.
        const QString question = DeletePledgeQuestion(m_pledges.Field(QStringLiteral("Amount")),
                                                      m_pledges.Field(QStringLiteral("Fund")).ToString());
        if (!m_services.boxes.AskYesDefaultNo(question, QStringLiteral("Delete Pledge")))
            return;
        donations::DeletePledge(m_pledges.Recordset());
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
        // Changed elsewhere, the pledge stays in view as it now stands (its data control shows it so).
        if (error.Is(db::ErrorNumber::RecordChanged))
            return;
    }
    // The list is reread after a delete, or after any failure other than RecordChanged.
    Load();
}

bool FamilyPledgesTab::eventFilter(QObject *watched, QEvent *event)
{
    // Only the tab's six fields are handled here; every other watched object goes to QWidget.
    for (QWidget *field : std::initializer_list<QWidget *>{m_txAmount, m_txPaid, m_txOwed, m_txPledge,
                                                           m_dbComboFund, m_schedCombo})
        if (watched == field)
            return FieldEvent(field, event);
    return QWidget::eventFilter(watched, event);
}

bool FamilyPledgesTab::FieldEvent(QWidget *field, QEvent *event)
{
    // Read on each event, so the form's mode is always current.
    const bool editing = m_hooks.editing();
    QWidget *newButton = m_hooks.newButton;
    auto *box = qobject_cast<QLineEdit *>(field);
    switch (event->type()) {
    case QEvent::FocusIn:
        // While pledges are only viewed, the focus rests on New when it is visible and enabled. If
        // New is hidden, focus on Balance moves to Amount. Returning false lets the focus event
        // itself proceed.
        if (!editing) {
            if (field == m_txOwed && newButton->isHidden())
                m_txAmount->setFocus();
            else if (newButton->isVisible() && newButton->isEnabled())
                newButton->setFocus();
            return false;
        }
        // While writing, Balance hands its focus to Amount. Amount and Pledge are registered with
        // gHelper for the module window FormOf finds, with the letters as given.
        if (field == m_txOwed)
            m_txAmount->setFocus();
        else if (field == m_txAmount)
            shared::gHelper.onGotFocus(FormOf(this), field, QStringLiteral("N"));
        else if (field == m_txPledge)
            shared::gHelper.onGotFocus(FormOf(this), field, QStringLiteral("T"));
        return false;
    case QEvent::FocusOut:
        // Leaving Amount or Pledge is reported to gHelper. While writing, Amount or Paid is
        // reformatted through PledgeMoney only when it parses; text that is not money stays as
        // typed so Accept can refuse it.
        if (field == m_txAmount || field == m_txPledge)
            shared::gHelper.onLostFocus(field);
        if (editing && (field == m_txAmount || field == m_txPaid))
            if (const std::optional<db::Currency> money = ui::ParseMoney(box->text()))
                box->setText(PledgeMoney(*money));
        return false;
    case QEvent::KeyPress: {
        const bool textBox = field == m_txAmount || field == m_txPaid || field == m_txPledge;
        // While viewing, the key presses of the text boxes and Balance are swallowed so nothing
        // can be typed there; the combos still take keys.
        if (!editing)
            return textBox || field == m_txOwed;
        int code = static_cast<QKeyEvent *>(event)->key();
        // Enter walks the fields: fund, then schedule, then Amount. In a text box, Enter is
        // handled as Down.
        if (ui::IsEnterKey(code)) {
            if (field == m_dbComboFund) {
                m_schedCombo->setFocus();
                return true;
            }
            if (field == m_schedCombo) {
                m_txAmount->setFocus();
                return true;
            }
            // For example, Enter in Paid becomes Down and moves the focus to Pledge.
            code = Qt::Key_Down;
        }
        // The combos keep every key other than Enter for themselves.
        if (!textBox)
            return false;
        // PageDown and Escape reach the form only from Amount, Paid and Pledge.
        if (code == Qt::Key_PageDown) {
            emit AcceptAsked();
            return true;
        }
        if (code == Qt::Key_Escape) {
            emit CancelAsked();
            return true;
        }
        // Down from Amount or Paid jumps to Pledge. Up goes from Amount to the fund combo and from
        // Paid to Amount. In Pledge, both keys act as usual.
        if (code == Qt::Key_Down && field != m_txPledge) {
            m_txPledge->setFocus();
            return true;
        }
        if (code == Qt::Key_Up && field != m_txPledge) {
            (field == m_txAmount ? static_cast<QWidget *>(m_dbComboFund) : m_txAmount)->setFocus();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace vestrel::parish
