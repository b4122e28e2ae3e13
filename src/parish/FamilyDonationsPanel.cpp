/*
 * Shows one family's donations inside a family form: a grid and three boxes bound to the donations
 * data control, a total line and, for levels that may not post, a count line. Open lays the panel
 * out by permission and loads the rows, while ShowFamily reloads only while the panel shows. Add
 * and Change set m_mode and lock the grid. PostDonation checks the boxes and writes through the
 * donation rules before returning to view mode, and Cancel returns without writing. The event
 * filter routes the boxes' focus, keys and clicks by mode, and signals tell the form when
 * commands, changes and totals happen.
 */
#include "parish/FamilyDonationsPanel.h"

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
#include "ui/Twips.h"
#include "ui/TypingLimit.h"
#include "ui/WholeValues.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::parish {

namespace {

using enum ui::RecordMode;

// Caption of the messages that ask for a selected row first.
const QString kNoRecord = QStringLiteral("No record");

} // namespace

FamilyDonationsPanel::FamilyDonationsPanel(startup::AppState &state, const ui::Services &services,
                                           ui::DataControl &donations, const ui::DataControl &families,
                                           SidePanelButtons buttons, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services), m_donations(donations), m_families(families),
      m_buttons(buttons)
{
    using ui::TwipsRect;
    setObjectName(QStringLiteral("DonationsPanel"));
    // The geometry is read from the parent's rect, so parent must not be null.
    setGeometry(parent->rect());
    m_dbGrid1 = new ui::DataGrid(
        donations,
        {{QStringLiteral("ID"), QStringLiteral("ID"), Qt::AlignLeft, {}, true},
         {QStringLiteral("Envelope"), QStringLiteral("Envelope"), Qt::AlignLeft, {}, true},
         {QStringLiteral("Date"), QStringLiteral("Donation Date")},
         {QStringLiteral("Amount"), QStringLiteral("Amount"), Qt::AlignRight | Qt::AlignVCenter, MoneyColumn},
         {QStringLiteral("Fnd"), QStringLiteral("Fund")}},
        QStringLiteral("DBGrid1"), this);
    // The grid spans the panel, with no row numbers. The date and the fund are as wide as what they list;
    // the amount takes the rest, but never less than its widest amount: a gift too large for the panel
    // scrolls the grid sideways rather than lose its digits.
    m_dbGrid1->setGeometry(TwipsRect(45, 540, ui::Twips(width()) - 90, 1935));
    m_dbGrid1->verticalHeader()->hide();
    m_dbGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A minimum of one lets the contents-sized columns shrink to their text.
    m_dbGrid1->horizontalHeader()->setMinimumSectionSize(1);
    // Sections count from 0 in the column list: 2 is the date and 4 is the fund.
    m_dbGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_dbGrid1->horizontalHeader()->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    ui::StretchWithoutCutting(m_dbGrid1, 3);
    // The three boxes share left edge, width and height and differ only in their top; each entry
    // names the member that receives the box made for it.
    const struct
    {
        QLineEdit **box;
        const char *name;
        int top;
    } boxes[] = {
        {&m_donDate, "DonDate", 2565}, {&m_donAmount, "DonAmount", 2910}, {&m_donFund, "DonFund", 3255}};
    for (const auto &box : boxes)
        *box.box = PanelBox(this, QString::fromLatin1(box.name), TwipsRect(120, box.top, 1500, 285), this);
    // The fund takes one typed character.
    ui::SetTypingLimit(m_donFund, 1);
    m_donTotalPanel = new ui::Panel3D(QStringLiteral("  Total:"), this);
    m_donTotalPanel->setObjectName(QStringLiteral("DonTotalPanel"));
    m_donTotalPanel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The total label sits inside the total panel; LayOut places it to the right of the caption.
    m_donTotal = new QLabel(m_donTotalPanel);
    m_donTotal->setObjectName(QStringLiteral("DonTotal"));
    m_donTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_donCount = new QLabel(this);
    m_donCount->setObjectName(QStringLiteral("DonCount"));
    // The count line is placed once here, and only LayOut shows it.
    m_donCount->setGeometry(TwipsRect(120, 3945, ui::Twips(width()) - 240, 285));
    m_donCount->hide();
    hide();

    // The bound boxes show the donations control's current row.
    donations.Bind(m_donDate, QStringLiteral("Donation Date"));
    donations.Bind(m_donAmount, QStringLiteral("Amount"));
    donations.Bind(m_donFund, QStringLiteral("Fund"));
}

std::vector<QWidget *> FamilyDonationsPanel::TipHiders() const
{
    return {m_donDate, m_donAmount, m_donFund, m_donTotalPanel};
}

void FamilyDonationsPanel::Open(int familyId)
{
    // Every Open starts in view mode, whatever mode the panel was in before.
    m_familyId = familyId;
    m_mode = ViewMode;
    LayOut(MayChangeDonations(m_state));
    show();
    // The busy cursor lasts until Load returns.
    ui::BusyCursor busy;
    Load();
}

void FamilyDonationsPanel::LayOut(bool posting)
{
    using ui::TwipsRect;
    // Positions are in twips, so the panel's pixel width is converted first.
    const int width = ui::Twips(this->width());
    // A level that may not open Donations sees the gifts without the commands and the boxes that change them:
    // the list takes their room, with its total on one line and how many gifts it lists below.
    m_buttons.ShowCommands(posting);
    for (QLineEdit *box : {m_donDate, m_donAmount, m_donFund})
        box->setVisible(posting);
    m_donCount->setVisible(!posting);
    // The total has a line of its own across the panel, below the boxes where they show, so the largest a
    // family's total reaches shows whole beside its caption.
    m_dbGrid1->setGeometry(TwipsRect(45, 540, width - 90, posting ? 1935 : 2880));
    // Without posting, the grid grows into the boxes' room and the total line moves up.
    m_donTotalPanel->setGeometry(TwipsRect(45, posting ? 3630 : 3510, width - 90, 330));
    // The value starts Px(60) past the end of the caption text and ends Px(45) short of the
    // panel's right edge.
    const int caption = m_donTotalPanel->CaptionRect().left() +
                        m_donTotalPanel->fontMetrics().horizontalAdvance(m_donTotalPanel->Caption()) +
                        ui::Px(60);
    m_donTotal->setGeometry(caption, ui::Px(45), m_donTotalPanel->width() - caption - ui::Px(45),
                            ui::Px(240));
}

void FamilyDonationsPanel::Close()
{
    hide();
    m_buttons.ShowCommands(false);
}

// While the panel is hidden, only the number is kept; Open loads it.
void FamilyDonationsPanel::ShowFamily(int familyId)
{
    m_familyId = familyId;
    if (!isHidden())
        Load();
}

void FamilyDonationsPanel::ShowTotal(db::Currency total)
{
    m_donTotal->setText(ui::FormatMoney(total));
    // The count is the donations control's record count at the time of the call.
    m_donCount->setText(QStringLiteral("Donations: ") + ui::FormatCount(m_donations.RecordCount()));
}

void FamilyDonationsPanel::Load()
{
    try {
        // For family 42 the source reads "Select * from Donations where ID = 42 Order by [Donation
        // Date]".
        m_donations.SetRecordSource(
            QStringLiteral("Select * from Donations where ID = %1 Order by [Donation Date]").arg(m_familyId));
        m_donations.Refresh();
        // The total is the family row's stored Total Donations. It is used only when the family
        // has donation rows and the family control has a current row; otherwise, and for a null,
        // it stays the default Currency.
        db::Currency total;
        if (m_donations.RecordCount() > 0 && m_families.HasCurrent()) {
            const db::FieldValue stored = m_families.Field(QStringLiteral("Total Donations"));
            total = stored.IsNull() ? db::Currency() : stored.ToCurrency();
        }
        ShowTotal(total);
    } catch (const db::EngineError &error) {
        // A missing current row empties the boxes and shows a default total; any other engine
        // error is shown and returns with the total and the boxes untouched.
        if (!error.Is(db::ErrorNumber::NoCurrentRecord)) {
            m_services.boxes.Error(error.Description());
            return;
        }
        for (QLineEdit *box : {m_donDate, m_donAmount, m_donFund})
            box->clear();
        ShowTotal(db::Currency());
    }
}

void FamilyDonationsPanel::BeginChange()
{
    // ChangeBegan goes out first; then the grid is disabled so the row cannot be changed from it
    // while typing.
    emit ChangeBegan();
    m_dbGrid1->setEnabled(false);
    m_buttons.ShowWriting(true);
    m_donDate->setFocus();
}

void FamilyDonationsPanel::EndChange()
{
    // The mode is view before ChangeEnded goes out, so its handlers see the change closed.
    m_mode = ViewMode;
    emit ChangeEnded();
    m_dbGrid1->setEnabled(true);
    m_buttons.ShowWriting(false);
}

void FamilyDonationsPanel::AddDonation()
{
    // CommandStarted goes out before the permission check, so it is sent even when nothing
    // follows.
    emit CommandStarted();
    if (!MayChangeDonations(m_state))
        return;
    m_mode = AddMode;
    for (QLineEdit *box : {m_donDate, m_donAmount, m_donFund})
        box->clear();
    BeginChange();
}

void FamilyDonationsPanel::ChangeDonation()
{
    emit CommandStarted();
    if (!MayChangeDonations(m_state))
        return;
    try {
        // A row with a null amount counts as no row selected.
        if (m_donations.RecordCount() == 0 || !m_donations.HasCurrent() ||
            m_donations.Field(QStringLiteral("Amount")).IsNull()) {
            m_services.boxes.Show(QStringLiteral("Select a donation entry to edit."), kNoRecord,
                                  ui::MsgIcon::Information);
            return;
        }
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
        return;
    }
    m_mode = EditMode;
    BeginChange();
}

void FamilyDonationsPanel::CancelDonation()
{
    emit CommandStarted();
    EndChange();
    m_donations.UpdateControls();
    m_buttons.add->setFocus();
}

void FamilyDonationsPanel::PostDonation()
{
    emit CommandStarted();
    // Checks run in order: both boxes filled, the date readable, then the amount. Each failure
    // shows a message and writes nothing.
    if (m_donDate->text().trimmed().isEmpty() || m_donAmount->text().trimmed().isEmpty()) {
        m_services.boxes.Show(QStringLiteral("Enter a value on Date and Amount."),
                              QStringLiteral("Missing value"), ui::MsgIcon::Information);
        return;
    }
    // Nothing is written for a date or an amount that is none.
    const std::optional<QDate> date = ui::ParseDate(m_donDate->text());
    if (!date) {
        m_services.boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                              ui::MsgIcon::Information);
        m_donDate->setFocus();
        return;
    }
    // A change that leaves the amount as shown keeps the stored amount, even one of more than two decimals.
    std::optional<db::Currency> amount;
    try {
        if (m_mode == EditMode && m_donations.Unchanged(m_donAmount) && m_donations.HasCurrent())
            amount = donations::ReadDonation(m_donations.Recordset()).amount;
    } catch (const db::EngineError &) {
        // The stored row cannot be read: the amount as typed is used, and the change below, which reads the
        // same row, says what failed.
    }
    if (!amount)
        amount = ui::ParseMoney(m_donAmount->text());
    if (!amount) {
        m_services.boxes.Show(QStringLiteral("Invalid currency value."), QStringLiteral("Amount"),
                              ui::MsgIcon::Information);
        m_donAmount->setFocus();
        return;
    }
    // The written row's bookmark, used after the refresh to land on it.
    QByteArray posted;
    try {
        donations::Donation donation;
        donation.familyId = m_familyId;
        donation.envelope = m_families.Field(QStringLiteral("Envelope")).ToString();
        donation.date = *date;
        donation.amount = *amount;
        donation.fund = donations::FundCode(m_donFund->text());
        db::Recordset &rows = m_donations.Recordset();
        const db::Database parish = m_donations.Database();
        // The rules write the row and return the total that ShowTotal then shows.
        const db::Currency total = m_mode == AddMode ? donations::AddDonation(parish, rows, donation)
                                                     : donations::ChangeDonation(parish, rows, donation);
        posted = rows.LastModified();
        ShowTotal(total);
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
        // Nothing was written: the rows are read again and the change stays open with what was typed.
        const QString typed[] = {m_donDate->text(), m_donAmount->text(), m_donFund->text()};
        try {
            // The current row's bookmark is taken before Refresh so the list can return to it;
            // with no current row this step is skipped.
            const QByteArray current =
                m_donations.HasCurrent() ? m_donations.Recordset().Bookmark() : QByteArray();
            m_donations.Refresh();
            if (!current.isEmpty())
                m_donations.GoTo(current);
        } catch (const db::EngineError &) {
            // The message above says what failed; the list shows what it could read, and Cancel reads again.
        }
        m_donDate->setText(typed[0]);
        m_donAmount->setText(typed[1]);
        m_donFund->setText(typed[2]);
        return;
    }
    // The change closes before the rows are read again; a failing refresh is shown, but the
    // donation stays written.
    EndChange();
    try {
        m_donations.Refresh();
        m_donations.GoTo(posted);
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
    }
    // TotalsChanged goes out after every write that got this far, even when the refresh failed.
    emit TotalsChanged();
    m_buttons.add->setFocus();
}

void FamilyDonationsPanel::DeleteDonation()
{
    emit CommandStarted();
    if (!MayChangeDonations(m_state))
        return;
    if (m_donations.RecordCount() == 0 || !m_donations.HasCurrent()) {
        m_services.boxes.Show(QStringLiteral("Select a donation entry to delete."), kNoRecord,
                              ui::MsgIcon::Information);
        return;
    }
    try {
        const donations::Donation donation = donations::ReadDonation(m_donations.Recordset());
        // The question is worded from the row read here and defaults to No; a No returns without
        // any signal.
        if (!m_services.boxes.AskYesDefaultNo(donations::DeleteQuestion(donation),
                                              QStringLiteral("Delete Donation")))
            return;
        const db::Currency total = donations::DeleteDonation(m_donations.Database(), m_donations.Recordset());
        m_donations.Refresh();
        // With no rows left, the total shows as the default Currency rather than the returned
        // value.
        ShowTotal(m_donations.RecordCount() > 0 ? total : db::Currency());
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
        try {
            m_donations.Refresh();
        } catch (const db::EngineError &) {
            // The message above says what failed; nothing was deleted, and the list shows what it could read.
        }
    }
    // This is reached after a delete or a failed one, so TotalsChanged also follows an error.
    emit TotalsChanged();
}

void FamilyDonationsPanel::OpenFunds()
{
    // The fund picker renames funds: only for a gift being written, by a level that may.
    if (m_mode == ViewMode || !MayChangeDonations(m_state))
        return;
    // The fund picker opens the parish file named by joining the data folder and the file name.
    donations::FundsForm picker(m_services, m_state.gDataDir + m_state.gParishDbFile, FormOf(this));
    if (!picker.Loaded())
        return;
    // The regular fund's code is a blank, which the box shows as empty.
    picker.OpenForm([this](const QString &code) { m_donFund->setText(code.trimmed()); });
    m_services.modal.Run(picker);
    m_donFund->setFocus();
}

void FamilyDonationsPanel::OpenCalendar()
{
    // The calendar opens only while a gift is being written.
    if (m_mode != ViewMode)
        OpenDateCalendar(m_donDate, m_services);
}

bool FamilyDonationsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the three boxes are handled here; everything else goes to QWidget's filter.
    for (QLineEdit *box : {m_donDate, m_donAmount, m_donFund})
        if (watched == box)
            return FieldEvent(box, event);
    return QWidget::eventFilter(watched, event);
}

bool FamilyDonationsPanel::FieldEvent(QLineEdit *box, QEvent *event)
{
    // Focus leaving a box is reported to the shared helper in every mode.
    if (event->type() == QEvent::FocusOut)
        shared::gHelper.onLostFocus(box);
    // In view mode a box that gains focus hands it on to Edit when Edit shows, and key presses are
    // eaten so nothing can be typed.
    if (m_mode == ViewMode) {
        if (event->type() == QEvent::FocusIn) {
            if (box == m_donDate)
                emit DateFocused(m_donDate);
            if (m_buttons.edit->isVisible())
                m_buttons.edit->setFocus();
        }
        return event->type() == QEvent::KeyPress;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        shared::gHelper.onGotFocus(FormOf(this), box, QStringLiteral("N"));
        if (box == m_donDate)
            emit DateFocused(m_donDate);
        return false;
    case QEvent::FocusOut:
        // On leaving the date, text that is present but not a date gets a message and is replaced
        // by today. An empty date passes here and is caught by PostDonation.
        if (box == m_donDate && ui::LeavesField(static_cast<QFocusEvent *>(event)) &&
            !m_donDate->text().trimmed().isEmpty() && !ui::ParseDate(m_donDate->text())) {
            m_services.boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                                  ui::MsgIcon::Information);
            m_donDate->setText(ui::FormatDate(m_services.clock.Today()));
            m_donDate->setFocus();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (box == m_donDate)
            OpenCalendar();
        else if (box == m_donFund)
            OpenFunds();
        // Double-clicks are consumed only on the date and the fund.
        return box == m_donDate || box == m_donFund;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        // Enter acts as Down: from the date it moves to the amount, from the amount to the fund,
        // and from the fund it posts.
        if (ui::IsEnterKey(code))
            code = Qt::Key_Down;
        // PageDown posts from any box.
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
        // Up walks back from the fund to the amount to the date; on the date it falls through to
        // the box.
        if (code == Qt::Key_Up && box != m_donDate) {
            (box == m_donFund ? m_donAmount : m_donDate)->setFocus();
            return true;
        }
        if (code == Qt::Key_F2 && box == m_donDate) {
            OpenCalendar();
            return true;
        }
        // The fund box's keys go to TypeCapital, whose result decides whether the key is consumed.
        if (box == m_donFund)
            return ui::TypeCapital(box, key);
        return false;
    }
    default:
        return false;
    }
}

} // namespace vestrel::parish
