// The pledges tab of the family record form: the family's pledges in a grid, the fields of the current one,
// and a pledge added, changed or deleted with the form's commands.

#include "parish/ParForm.h"

#include "db/EngineError.h"
#include "shared/CUI.h"
#include "startup/AccessLevels.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

namespace {

const QString kRowMoney = QStringLiteral("$#,###,###.00");

db::Currency MoneyOf(const db::FieldValue &field)
{
    return field.IsNull() ? db::Currency() : field.ToCurrency();
}

} // namespace

QString ParForm::PledgeMoney(const db::FieldValue &field)
{
    return field.IsNull() ? QString() : ui::FormatCurrency(field.ToCurrency(), kRowMoney);
}

// The toolbar's New, Change and Delete act on the pledges while their tab shows; a level that may not
// change them finds the three off there, and as they were on every other tab.
void ParForm::ShowPledgeRights(int tab)
{
    const bool readOnly = tab == kPledgesTab && !MayChangeDonations(m_state);
    if (readOnly == m_pledgesReadOnly)
        return;
    m_pledgesReadOnly = readOnly;
    for (QToolButton *button : {m_addButton, m_editButton, m_deleteButton}) {
        if (readOnly) {
            button->setProperty("EnabledOffPledges", button->isEnabled());
            button->setEnabled(false);
        } else {
            button->setEnabled(button->property("EnabledOffPledges").toBool());
        }
    }
}

void ParForm::ShowPledgesTab()
{
    ShowTab(kPledgesTab);
    m_recordMode = ViewMode;
    m_pledgeGrid->setEnabled(true);
    try {
        ui::DataControl &data5 = Data(5);
        data5.SetRecordSource(QStringLiteral("Select * from Funds where Trim$(Name) <> ''"));
        data5.Refresh();
        // The fund combo lists the named funds and stands for their codes.
        m_dbComboFund->clear();
        db::Recordset &funds = data5.Recordset();
        for (funds.MoveFirst(); !funds.Eof(); funds.MoveNext())
            m_dbComboFund->addItem(funds.Field("Name").ToString(), funds.Field("Code").ToString());
        if (m_schedCombo->count() == 0) {
            db::Recordset schedules = m_familyDb.OpenRecordset(
                QStringLiteral("Select Distinct Schedule From Pledges"), db::RecordsetType::Snapshot);
            for (; !schedules.Eof(); schedules.MoveNext())
                if (!schedules.Field("Schedule").IsNull())
                    m_schedCombo->addItem(schedules.Field("Schedule").ToString());
        }
    } catch (const db::EngineError &error) {
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Error(error.Description());
    }
    LoadPledges();
    if (m_addButton->isVisible() && m_addButton->isEnabled())
        m_addButton->setFocus();
}

void ParForm::LoadPledges()
{
    try {
        ui::DataControl &data4 = Data(4);
        data4.SetRecordSource(
            QStringLiteral("Select * from Pledges Where [Parishioner ID] = %1").arg(std::max(FamilyId(), 0)));
        data4.Refresh();
    } catch (const db::EngineError &error) {
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Error(error.Description());
    }
}

void ParForm::ShowPledge()
{
    const ui::DataControl &data4 = Data(4);
    try {
        if (!data4.HasCurrent()) {
            for (QLineEdit *box : {m_txAmount, m_txPaid, m_txOwed})
                box->clear();
            m_schedCombo->setEditText(QString());
            m_dbComboFund->setCurrentIndex(-1);
            return;
        }
        if (data4.EditMode() == db::EditMode::Add)
            return;
        m_dbComboFund->setCurrentIndex(
            m_dbComboFund->findData(data4.Field(QStringLiteral("Fund")).ToString()));
        ShowBalance();
    } catch (const db::EngineError &error) {
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Error(error.Description());
    }
}

void ParForm::ShowBalance()
{
    // The same money value whichever way the pledge was reached: amount less paid.
    const ui::DataControl &data4 = Data(4);
    if (!data4.HasCurrent() || data4.EditMode() != db::EditMode::None)
        return;
    const db::FieldValue amount = data4.Field(QStringLiteral("Amount"));
    if (amount.IsNull()) {
        m_txOwed->clear();
        return;
    }
    m_txOwed->setText(
        ui::FormatCurrency(MoneyOf(amount) - MoneyOf(data4.Field(QStringLiteral("Paid"))), kRowMoney));
}

bool ParForm::AddPledge()
{
    try {
        Data(4).AddNew();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return false;
    }
    m_dbComboFund->setCurrentIndex(-1);
    m_txOwed->clear();
    m_dbComboFund->setFocus();
    return true;
}

bool ParForm::EditPledge()
{
    if (!Data(4).HasCurrent())
        return false;
    Data(4).Edit();
    EnterEditMode();
    m_dbComboFund->setFocus();
    return true;
}

void ParForm::AcceptPledge()
{
    ui::DataControl &data4 = Data(4);
    const bool adding = data4.EditMode() == db::EditMode::Add;
    if (adding && m_txAmount->text().trimmed().isEmpty()) {
        LoadPledges();
        LeaveEditMode();
        m_addButton->setFocus();
        return;
    }
    if (m_txAmount->text().trimmed().isEmpty())
        m_txAmount->setText(QStringLiteral("0"));
    if (m_txPaid->text().trimmed().isEmpty())
        m_txPaid->setText(QStringLiteral("0"));
    // Typed money has at most two decimals; a box left as shown keeps the stored amount.
    for (QLineEdit *box : {m_txAmount, m_txPaid}) {
        if ((adding || !data4.Unchanged(box)) && !ui::ParseMoney(box->text())) {
            services().boxes.Show(QStringLiteral("Invalid currency value."), QStringLiteral("Amount"),
                                  ui::MsgIcon::Information);
            box->setFocus();
            return;
        }
    }
    try {
        db::Recordset &pledge = data4.Recordset();
        pledge.Field("Parishioner ID") = FamilyId();
        if (m_dbComboFund->currentIndex() >= 0)
            pledge.Field("Fund") = m_dbComboFund->currentData().toString();
        data4.UpdateRecord();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    LeaveEditMode();
    ShowBalance();
    m_addButton->setFocus();
}

void ParForm::CancelPledge()
{
    LoadPledges();
}

void ParForm::DeletePledge()
{
    ui::DataControl &data4 = Data(4);
    try {
        const QString question = QStringLiteral("Delete pledge of ") +
                                 ui::FormatMoney(MoneyOf(data4.Field(QStringLiteral("Amount")))) +
                                 QStringLiteral(" for fund ") +
                                 data4.Field(QStringLiteral("Fund")).ToString() + QLatin1Char('?');
        if (!services().boxes.AskYesNo(question, QStringLiteral("Delete Pledge")))
            return;
        data4.DeleteRecord();
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    LoadPledges();
}

bool ParForm::PledgeFieldEvent(QWidget *field, QEvent *event)
{
    const bool editing = Editing();
    auto *box = qobject_cast<QLineEdit *>(field);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!editing) {
            if (field == m_txOwed && m_addButton->isHidden())
                m_txAmount->setFocus();
            else if (m_addButton->isVisible() && m_addButton->isEnabled())
                m_addButton->setFocus();
            return false;
        }
        if (field == m_txOwed)
            m_txAmount->setFocus();
        else if (field == m_txAmount)
            shared::gHelper.onGotFocus(this, field, QStringLiteral("N"));
        else if (field == m_txPledge)
            shared::gHelper.onGotFocus(this, field, QStringLiteral("T"));
        return false;
    case QEvent::FocusOut:
        if (field == m_txAmount || field == m_txPledge)
            shared::gHelper.onLostFocus(field);
        if (editing && (field == m_txAmount || field == m_txPaid))
            if (const std::optional<db::Currency> money = ui::ParseMoney(box->text()))
                box->setText(ui::FormatCurrency(*money, kRowMoney));
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool textBox = field == m_txAmount || field == m_txPaid || field == m_txPledge;
        if (!editing)
            return textBox || field == m_txOwed;
        int code = key->key();
        if (ui::IsEnterKey(code)) {
            if (field == m_dbComboFund) {
                m_schedCombo->setFocus();
                return true;
            }
            if (field == m_schedCombo) {
                m_txAmount->setFocus();
                return true;
            }
            code = Qt::Key_Down;
        }
        if (!textBox)
            return false;
        if (code == Qt::Key_PageDown) {
            AcceptRecord();
            return true;
        }
        if (code == Qt::Key_Escape) {
            CancelRecord();
            return true;
        }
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
