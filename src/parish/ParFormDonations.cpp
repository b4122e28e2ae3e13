// The donation panel of the family record form: the family's donations, and a single donation added,
// changed or deleted there with every total that moves with it.

#include "parish/ParForm.h"

#include "db/EngineError.h"
#include "donations/FundsForm.h"
#include "donations/rules/DonationPosting.h"
#include "shared/CUI.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

namespace {

const QString kNoRecord = QStringLiteral("No record");

} // namespace

// The same click opens and closes the panel: from any other side panel it shows the donations, and
// from the donations it goes back to the pick lists.
void ParForm::DonationPanelClick()
{
    HideTip(true);
    if (m_sidePanel != SidePanel::Donations) {
        SetHelpContextID(1006);
        DrawPanel(m_donationPanel, true);
        m_donationMode = ViewMode;
        // This is checked before m_sidePanel is set to Donations below, so the ministry panel's
        // own click still sees itself as the panel shown.
        if (m_sidePanel == SidePanel::Ministries)
            MinistryPanelClick();
        m_sidePanel = SidePanel::Donations;
        for (QWidget *widget : std::initializer_list<QWidget *>{m_donDate, m_donAmount, m_donFund})
            widget->show();
        // A level that may not open Donations sees the gifts without the commands that change them.
        for (QWidget *widget :
             std::initializer_list<QWidget *>{m_minAddButton, m_minDeleteButton, m_minEditButton})
            widget->setVisible(MayChangeDonations());
        {
            // The busy cursor lives only in this block and is gone before the grid and the total
            // are shown.
            ui::BusyCursor busy;
            LoadDonations();
        }
        for (QWidget *widget : std::initializer_list<QWidget *>{m_dbGrid1, m_donTotalPanel, m_donTotal})
            widget->show();
        m_listOnOff->hide();
        // The pledges are read again each time the donation panel opens.
        LoadPledges();
        m_addButton->setFocus();
        return;
    }
    SetHelpContextID(1000);
    DrawPanel(m_donationPanel, false);
    m_sidePanel = SidePanel::Lists;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{m_dbGrid1, m_donTotalPanel, m_minAddButton, m_minDeleteButton,
                                          m_minEditButton, m_donDate, m_donAmount, m_donFund})
        widget->hide();
    m_addButton->setFocus();
}

// Reads the family's donations in date order into Data(6). The total is not summed from those
// rows: it is the family row's "Total Donations" field, shown only when the family has at least
// one donation row and a current family row.
void ParForm::LoadDonations()
{
    ui::DataControl &data6 = Data(6);
    try {
        data6.SetRecordSource(
            QStringLiteral("Select * from Donations where ID = %1 Order by [Donation Date]").arg(FamilyId()));
        data6.Refresh();
        db::Currency total;
        if (data6.RecordCount() > 0 && Data(1).HasCurrent()) {
            const db::FieldValue stored = Data(1).Field(QStringLiteral("Total Donations"));
            // A Null total is shown as zero.
            total = stored.IsNull() ? db::Currency() : stored.ToCurrency();
        }
        m_donTotal->setText(ui::FormatMoney(total));
    } catch (const db::EngineError &error) {
        // Any error other than "no current record" is shown, and the total keeps what it showed
        // before. With no current record, the boxes are emptied and the total reads zero.
        if (!error.Is(db::ErrorNumber::NoCurrentRecord)) {
            services().boxes.Error(error.Description());
            return;
        }
        for (QLineEdit *box : {m_donDate, m_donAmount, m_donFund})
            box->clear();
        m_donTotal->setText(ui::FormatMoney(db::Currency()));
    }
}

// Hides the toolbar and disables the family list and the donation grid, so neither the family nor
// the donation row can change while a gift is written. The panel's Add, Edit and Delete give way
// to Accept and Cancel.
void ParForm::BeginDonationChange()
{
    m_toolBar->hide();
    Data(1).setEnabled(false);
    m_dbGrid1->setEnabled(false);
    for (QWidget *button : {m_minAddButton, m_minEditButton, m_minDeleteButton})
        button->hide();
    m_lstAcceptButton->show();
    m_lstCancelButton->show();
    m_donDate->setFocus();
}

// Undoes BeginDonationChange and puts the mode back to ViewMode, so the field events below again
// treat the boxes as read only.
void ParForm::EndDonationChange()
{
    m_donationMode = ViewMode;
    m_toolBar->show();
    Data(1).setEnabled(true);
    m_dbGrid1->setEnabled(true);
    m_lstAcceptButton->hide();
    m_lstCancelButton->hide();
    for (QWidget *button : {m_minAddButton, m_minEditButton, m_minDeleteButton})
        button->show();
}

void ParForm::AddDonation()
{
    HideTip(true);
    // A level that may not change donations gets nothing, not even a message.
    if (!MayChangeDonations())
        return;
    m_donationMode = AddMode;
    for (QLineEdit *box : {m_donDate, m_donAmount, m_donFund})
        box->clear();
    BeginDonationChange();
}

void ParForm::ChangeDonation()
{
    HideTip(true);
    if (!MayChangeDonations())
        return;
    const ui::DataControl &data6 = Data(6);
    try {
        if (data6.RecordCount() == 0 || !data6.HasCurrent() ||
            data6.Field(QStringLiteral("Amount")).IsNull()) {
            services().boxes.Show(QStringLiteral("Select a donation entry to edit."), kNoRecord,
                                  ui::MsgIcon::Information);
            return;
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    m_donationMode = EditMode;
    BeginDonationChange();
}

void ParForm::CancelDonation()
{
    HideTip(true);
    EndDonationChange();
    // Puts the current row's stored values back in the boxes, over whatever was typed.
    Data(6).UpdateControls();
    m_minAddButton->setFocus();
}

void ParForm::PostDonation()
{
    HideTip(true);
    // The checks run in this order: both boxes filled, then the date, then the amount. Each
    // failure leaves the change open.
    if (m_donDate->text().trimmed().isEmpty() || m_donAmount->text().trimmed().isEmpty()) {
        services().boxes.Show(QStringLiteral("Enter a value on Date and Amount."),
                              QStringLiteral("Missing value"), ui::MsgIcon::Information);
        return;
    }
    // Nothing is written for a date or an amount that is none.
    const std::optional<QDate> date = ui::ParseDate(m_donDate->text());
    if (!date) {
        services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                              ui::MsgIcon::Information);
        m_donDate->setFocus();
        return;
    }
    ui::DataControl &data6 = Data(6);
    // A change that leaves the amount as shown keeps the stored amount, even one of more than two decimals.
    std::optional<db::Currency> amount;
    try {
        // For example, a stored 10.125 shown as 10.13 and left untouched is written back as
        // 10.125, not 10.13.
        if (m_donationMode == EditMode && data6.Unchanged(m_donAmount) && data6.HasCurrent())
            amount = donations::ReadDonation(data6.Recordset()).amount;
    } catch (const db::EngineError &) {
        // The stored row cannot be read: the amount as typed is used, and the change below, which reads the
        // same row, says what failed.
    }
    if (!amount)
        amount = ui::ParseMoney(m_donAmount->text());
    if (!amount) {
        services().boxes.Show(QStringLiteral("Invalid currency value."), QStringLiteral("Amount"),
                              ui::MsgIcon::Information);
        m_donAmount->setFocus();
        return;
    }
    QByteArray posted;
    try {
        donations::Donation donation;
        donation.familyId = FamilyId();
        donation.envelope = Data(1).Field(QStringLiteral("Envelope")).ToString();
        donation.date = *date;
        donation.amount = *amount;
        donation.fund = donations::FundCode(m_donFund->text());
        // AddDonation and ChangeDonation write through this recordset and return the family's new
        // total, which is shown as it comes back.
        db::Recordset &rows = data6.Recordset();
        const db::Currency total = m_donationMode == AddMode
                                       ? donations::AddDonation(m_familyDb, rows, donation)
                                       : donations::ChangeDonation(m_familyDb, rows, donation);
        // The bookmark of the row just written, which is used after the refresh below to select it
        // again.
        posted = rows.LastModified();
        m_donTotal->setText(ui::FormatMoney(total));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        // Nothing was written: the rows are read again and the change stays open with what was typed.
        const QString typed[] = {m_donDate->text(), m_donAmount->text(), m_donFund->text()};
        try {
            // The bookmark is read before Refresh, so that the same row can be selected again
            // after it.
            const QByteArray current = data6.HasCurrent() ? data6.Recordset().Bookmark() : QByteArray();
            data6.Refresh();
            if (!current.isEmpty())
                data6.GoTo(current);
        } catch (const db::EngineError &) {
            // The message above says what failed; the list shows what it could read, and Cancel reads again.
        }
        m_donDate->setText(typed[0]);
        m_donAmount->setText(typed[1]);
        m_donFund->setText(typed[2]);
        return;
    }
    // The change is ended before the refresh, so the grid and the family list are enabled again
    // before Data(6) moves.
    EndDonationChange();
    try {
        data6.Refresh();
        data6.GoTo(posted);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
    // The pledges tab is read again only while it is the tab shown.
    if (m_tabs->currentIndex() == kPledgesTab)
        LoadPledges();
    m_minAddButton->setFocus();
}

void ParForm::DeleteDonation()
{
    HideTip(true);
    if (!MayChangeDonations())
        return;
    ui::DataControl &data6 = Data(6);
    if (data6.RecordCount() == 0 || !data6.HasCurrent()) {
        services().boxes.Show(QStringLiteral("Select a donation entry to delete."), kNoRecord,
                              ui::MsgIcon::Information);
        return;
    }
    try {
        const donations::Donation donation = donations::ReadDonation(data6.Recordset());
        // The question is built from the stored row, not from the boxes.
        const QString question = QStringLiteral("Delete Date: ") + ui::FormatDate(donation.date) +
                                 QStringLiteral("\n       Amount: ") + ui::FormatMoney(donation.amount) +
                                 QStringLiteral("\n           Fund: ") + donation.fund;
        if (!services().boxes.AskYesNo(question, QStringLiteral("Delete Donation")))
            return;
        const db::Currency total = donations::DeleteDonation(m_familyDb, data6.Recordset());
        data6.Refresh();
        // When the last donation is gone, zero is shown whatever total came back.
        m_donTotal->setText(ui::FormatMoney(data6.RecordCount() > 0 ? total : db::Currency()));
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        try {
            // The list is read again after a failure, so it shows what is stored.
            data6.Refresh();
        } catch (const db::EngineError &) {
            // The message above says what failed; nothing was deleted, and the list shows what it could read.
        }
    }
    if (m_tabs->currentIndex() == kPledgesTab)
        LoadPledges();
}

void ParForm::OpenFunds()
{
    // The fund picker renames funds: only for a gift being written, by a level that may.
    if (m_donationMode == ViewMode || !MayChangeDonations())
        return;
    // The picker opens on the parish database file, made from the data folder followed by the file
    // name.
    donations::FundsForm picker(services(), m_state.gDataDir + m_state.gParishDbFile, this);
    if (!picker.Loaded())
        return;
    // The regular fund's code is a blank, which the box shows as empty.
    picker.OpenForm([this](const QString &code) { m_donFund->setText(code.trimmed()); });
    services().modal.Run(picker);
    m_donFund->setFocus();
}

// Handles the events of the three donation boxes; true consumes the event. The cast holds only
// while this handler serves just those QLineEdit boxes.
bool ParForm::DonationFieldEvent(QWidget *field, QEvent *event)
{
    auto *box = static_cast<QLineEdit *>(field);
    // The helper hears of every focus loss, whatever the mode.
    if (event->type() == QEvent::FocusOut)
        shared::gHelper.onLostFocus(box);
    // Outside a change the boxes are read only: focus is passed on to the panel's Edit button when
    // it is shown, and every key press is swallowed. The date box is still recorded as the field
    // the calendar serves.
    if (m_donationMode == ViewMode) {
        if (event->type() == QEvent::FocusIn) {
            if (box == m_donDate)
                m_dateField = m_donDate;
            if (m_minEditButton->isVisible())
                m_minEditButton->setFocus();
        }
        return event->type() == QEvent::KeyPress;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        shared::gHelper.onGotFocus(this, box, QStringLiteral("N"));
        if (box == m_donDate)
            m_dateField = m_donDate;
        return false;
    case QEvent::FocusOut:
        // The date is checked only when focus truly leaves the box. An empty box passes here,
        // because PostDonation refuses it. A date that cannot be read is replaced with today's.
        if (box == m_donDate && ui::LeavesField(static_cast<QFocusEvent *>(event)) &&
            !m_donDate->text().trimmed().isEmpty() && !ui::ParseDate(m_donDate->text())) {
            services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                                  ui::MsgIcon::Information);
            m_donDate->setText(ui::FormatDate(services().clock.Today()));
            m_donDate->setFocus();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (box == m_donDate)
            OpenCalendar(m_donDate);
        else if (box == m_donFund)
            OpenFunds();
        // A double click is consumed only on the date and fund boxes.
        return box == m_donDate || box == m_donFund;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        // Enter acts as Down. So Enter in the amount box moves to the fund box, and Enter in the
        // fund box posts the gift.
        if (ui::IsEnterKey(code))
            code = Qt::Key_Down;
        // Page Down posts from any of the three boxes.
        if (code == Qt::Key_PageDown || (box == m_donFund && code == Qt::Key_Down)) {
            PostDonation();
            return true;
        }
        if (code == Qt::Key_Escape) {
            CancelDonation();
            return true;
        }
        if (code == Qt::Key_Down) {
            (box == m_donDate ? m_donAmount : m_donFund)->setFocus();
            return true;
        }
        // Up in the date box is not consumed and falls through to the default handling.
        if (code == Qt::Key_Up && box != m_donDate) {
            (box == m_donFund ? m_donAmount : m_donDate)->setFocus();
            return true;
        }
        if (code == Qt::Key_F2 && box == m_donDate) {
            OpenCalendar(m_donDate);
            return true;
        }
        // The fund box's own typing goes through TypeCapital, which decides whether the key is
        // consumed.
        if (box == m_donFund)
            return ui::TypeCapital(box, key);
        return false;
    }
    default:
        return false;
    }
}

} // namespace vestrel::parish
