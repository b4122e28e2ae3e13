/*
 * Sacrament report dialog that adds an order-of-printing frame, a field list for ordering by any
 * field, and a starting page box to the shared report dialog. Each report option resets the shared
 * state through ResetReportSelection, sets m_reportNumber to a value from 0 to 3 and shows the
 * frames that report uses. Each order option sets sort entry 0 and puts its field into the range
 * frame. eventFilter turns Enter and focus loss on the list and the page box into ChooseField,
 * LeavePageNumber and Print focus. MakeSacReportOpener builds the dialog on the stack and runs it
 * modally only when OpenForm succeeds.
 */
#include "sacraments/SacReportForm.h"

#include "sacraments/rules/ReportJob.h"
#include "sacraments/rules/ReportTexts.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/ReportFrame.h"
#include "startup/AppState.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace vestrel::sacraments {

namespace {

QRadioButton *OrderOption(QWidget *frame, const QString &name, const QString &caption, int topTwips)
{
    // Left, width and height are fixed, so only the top differs between the order options.
    return shared::Option(frame, name, caption, ui::TwipsRect(180, topTwips, 2880, 285));
}

} // namespace

SacReportForm::SacReportForm(const startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ReportDialog(state, services, {}, state.gSacramentDbFile, parent)
{
    setObjectName(QStringLiteral("SacReportForm"));
    shared::FixedDialog(this, QStringLiteral("SacReportForm"), QStringLiteral("Sacrament Reports"), 7200,
                        5940);
    // Only the first four report options are connected below, so the fifth is hidden.
    m_reportOptions[4]->hide();

    m_orderFrame = shared::Frame(this, QStringLiteral("OrderFrame"), QStringLiteral("Order of Printing"),
                                 ui::TwipsRect(3720, 120, 3240, 1200));
    m_byLastNameOption =
        OrderOption(m_orderFrame, QStringLiteral("ByLastNameOption"), QStringLiteral("By Last Name"), 300);
    m_bySacramentDateOption = OrderOption(m_orderFrame, QStringLiteral("BySacramentDateOption"),
                                          QStringLiteral("By Sacrament Date"), 570);
    m_byOtherOption =
        OrderOption(m_orderFrame, QStringLiteral("ByOtherOption"), QStringLiteral("By Other Field"), 840);

    // One plain widget holds the caption and the list, so both are shown, hidden and raised
    // together.
    m_fieldPict = new QWidget(this);
    m_fieldPict->setObjectName(QStringLiteral("FieldPict"));
    m_fieldPict->setGeometry(ui::TwipsRect(3720, 2700, 3240, 1380));
    // It lies over the Include frame while a field is being chosen.
    m_fieldPict->setAutoFillBackground(true);
    shared::Caption(m_fieldPict, QStringLiteral("lblFieldName"), QStringLiteral("Field Name:"),
                    ui::TwipsRect(60, 0, 3120, 255));
    m_list1 = new QListWidget(m_fieldPict);
    m_list1->setObjectName(QStringLiteral("List1"));
    // The list sorts itself, so fields appear in name order rather than in table order.
    m_list1->setSortingEnabled(true);
    m_list1->setGeometry(ui::TwipsRect(60, 255, 3120, 1110));
    // The filter watches the list for arrow keys, Enter and losing the focus.
    m_list1->installEventFilter(this);
    m_fieldPict->hide();

    m_lblPageNumber =
        shared::Caption(this, QStringLiteral("lblPageNumber"), QStringLiteral("Starting Page Number:"),
                        ui::TwipsRect(3720, 3780, 2160, 285));
    m_pageNum = shared::Box(this, QStringLiteral("PageNum"), ui::TwipsRect(5940, 3720, 1020, 330));
    // The page starts at 1, and the box stays hidden until the register is chosen.
    m_pageNum->setText(QStringLiteral("1"));
    m_pageNum->installEventFilter(this);
    m_lblPageNumber->hide();
    m_pageNum->hide();

    connect(m_reportOptions[0], &QRadioButton::clicked, this, &SacReportForm::ChooseCertificates);
    connect(m_reportOptions[1], &QRadioButton::clicked, this, &SacReportForm::ChooseList);
    connect(m_reportOptions[2], &QRadioButton::clicked, this, &SacReportForm::ChooseRegister);
    connect(m_reportOptions[3], &QRadioButton::clicked, this, &SacReportForm::ChooseNotifications);
    connect(m_byLastNameOption, &QRadioButton::clicked, this, &SacReportForm::ByLastName);
    connect(m_bySacramentDateOption, &QRadioButton::clicked, this, &SacReportForm::BySacramentDate);
    connect(m_byOtherOption, &QRadioButton::clicked, this, &SacReportForm::ByOtherField);
    connect(m_list1, &QListWidget::itemClicked, this, &SacReportForm::ChooseField);
}

void SacReportForm::LoadChoices()
{
    // Captions missing from the list come back empty from value(), and an empty fourth caption
    // hides the notifications option.
    const QStringList captions = SacReportCaptions(m_sacTable);
    for (int i = 0; i < 4; ++i)
        m_reportOptions[size_t(i)]->setText(captions.value(i));
    m_reportOptions[3]->setVisible(!captions.value(3).isEmpty());
    const bool marriage = IsTable(m_sacTable, "Marriage");
    m_byLastNameOption->setText(marriage ? QStringLiteral("By Groom's Last Name")
                                         : QStringLiteral("By Last Name"));
    m_rangeFrame->setTitle(marriage ? QStringLiteral("Groom's Last Name") : QStringLiteral(" Last Name"));
    m_chkPrintDate->setText(QStringLiteral("&Date of Printing"));
    // Report 0 is set at load time, so Print works before any report option is clicked.
    m_reportNumber = 0;
    // The church defaults as stored; a certificate choice writes them trimmed.
    SetCertificateFormulas(false);
}

bool SacReportForm::OrdersByLastName() const
{
    return m_byLastNameOption->isChecked();
}

// "By Other Field" with no field taken yet: back to the field list.
void SacReportForm::FocusWithoutRange()
{
    // Any order other than By Other Field goes straight to Print.
    if (!m_byOtherOption->isChecked()) {
        FocusPrint();
        return;
    }
    m_fieldPict->show();
    m_fieldPict->raise();
    m_list1->setFocus(Qt::OtherFocusReason);
}

void SacReportForm::ResetReportSelection()
{
    // Every report choice starts here, so the page widgets are hidden again and only the register
    // shows them.
    ResetCommon();
    m_lblPageNumber->hide();
    m_pageNum->hide();
}

void SacReportForm::ChooseCertificates()
{
    ResetReportSelection();
    m_scopeFrame->show();
    m_nameFrame->show();
    m_reportNumber = 0;
    // For certificates the print-date box is relabelled Remarks. WriteLetterheadAndDate reads it
    // to choose between reports 0 and 4.
    m_chkPrintDate->setText(QStringLiteral("Remarks"));
    SetCertificateFormulas(true);
    FocusStart();
}

void SacReportForm::ChooseList()
{
    ResetReportSelection();
    m_chkPrintDate->setText(QStringLiteral("&Date of Printing"));
    m_reportNumber = 1;
    m_nameFrame->show();
    FocusStart();
}

void SacReportForm::ChooseRegister()
{
    ResetReportSelection();
    m_chkPrintDate->setText(QStringLiteral("&Date of Printing"));
    // The register shows the page box, whose value LeavePageNumber writes into the start-page
    // slot.
    m_reportNumber = 2;
    m_scopeFrame->show();
    m_nameFrame->hide();
    m_lblPageNumber->show();
    m_pageNum->show();
    FocusStart();
}

void SacReportForm::ChooseNotifications()
{
    ResetReportSelection();
    m_scopeFrame->show();
    m_rangeFrame->show();
    m_fieldPict->hide();
    m_nameFrame->hide();
    m_chkPrintDate->setChecked(false);
    m_chkPrintDate->hide();
    // Sorting is by the current range field first and the last name second. ResetCommon has just
    // cleared every formula slot, so the signature is rewritten here.
    m_report.SortFields[0] = SortEntry(m_sacTable, m_rangeField);
    m_report.SortFields[1] = SortEntry(m_sacTable, LastNameField(m_sacTable));
    m_report.Formulas[kSignature] = SignatureFormula(m_state.gPastor.trimmed(), QLatin1Char('\''));
    // The name frame is hidden, but both partners print in the order it shows.
    SetNameFormula();
    m_reportNumber = 3;
    // The frame names the field its range applies to.
    m_rangeFrame->setTitle(OrdersByLastName() || m_rangeField == LastNameField(m_sacTable)
                               ? LastNameWords(m_sacTable)
                               : m_rangeField);
    FocusStart();
}

void SacReportForm::ByLastName()
{
    const QString field = LastNameField(m_sacTable);
    if (IsTable(m_sacTable, "Marriage")) {
        // Marriage sorts on a single Couple entry and leaves entry 1 as it was. Other tables sort
        // by last name, then first name.
        m_report.SortFields[0] = SortEntry(m_sacTable, QStringLiteral("Couple"));
    } else {
        m_report.SortFields[0] = SortEntry(m_sacTable, field);
        m_report.SortFields[1] = SortEntry(m_sacTable, QStringLiteral("First Name"));
    }
    SetDescription(QString());
    m_fieldPict->hide();
    SetRangeField(field, LastNameWords(m_sacTable));
    m_rangeFrame->show();
    // This range is A to Zzz rather than the A to Zzzz that DefaultRange gives.
    m_start->setText(QStringLiteral("A"));
    m_finish->setText(QStringLiteral("Zzz"));
}

void SacReportForm::BySacramentDate()
{
    SetDescription(QString());
    // The last-name option is now unchecked, so ChosenRangeField uses the sacrament date field,
    // and DefaultRange fills in the defaults for that field's kind.
    SetRangeField(SacramentDateField(m_sacTable), m_sacTable + QStringLiteral(" Date"));
    m_report.SortFields[0] = SortEntry(m_sacTable, m_rangeField);
    DefaultRange();
    m_fieldPict->hide();
    m_rangeFrame->show();
    FocusStart();
}

void SacReportForm::ByOtherField()
{
    SetDescription(QString());
    // The range frame stays hidden until a field is picked, so LeaveStart and LeaveFinish skip
    // their checks meanwhile.
    m_rangeFrame->hide();
    m_list1->clear();
    // The list is refilled each time from the names that OpenForm read.
    m_list1->addItems(m_fieldNames);
    m_fieldPict->show();
    m_fieldPict->raise();
    m_list1->setFocus(Qt::OtherFocusReason);
}

void SacReportForm::ChooseField()
{
    // Clears the flag that the arrow keys set in the list.
    m_arrowMove = false;
    QListWidgetItem *item = m_list1->currentItem();
    // With no current item nothing changes, and the range frame stays as it was.
    if (!item)
        return;
    const QString field = item->text();
    SetRangeField(field, field);
    m_report.SortFields[0] = SortEntry(m_sacTable, field);
    m_start->clear();
    m_finish->clear();
    m_rangeFrame->show();
    // The focus goes to Start only for a ranged field. For a single-value field it stays where it
    // is.
    if (!shared::reportrange::IsSingleValue(ChosenRangeField().kind))
        m_start->setFocus(Qt::OtherFocusReason);
}

void SacReportForm::LeavePageNumber()
{
    bool ok = false;
    // The text is trimmed before conversion, so " 5 " gives 5, and the slot becomes "StartPage=
    // 5".
    const int page = m_pageNum->text().trimmed().toInt(&ok);
    // A non-number keeps the focus in the box and leaves the start-page slot unchanged.
    if (!ok) {
        services().boxes.Plain(QStringLiteral("Enter a whole number for the starting page."));
        m_pageNum->setFocus(Qt::OtherFocusReason);
        return;
    }
    int startPage = page;
    // Zero or a negative number is reset to 1: "0" shows the message, the box shows 1, and the
    // slot becomes "StartPage= 1".
    if (page <= 0) {
        services().boxes.Show(QStringLiteral("Page Number must be greater than 0"),
                              QStringLiteral("Page Number"), ui::MsgIcon::Information);
        m_pageNum->setText(QStringLiteral("1"));
        startPage = 1;
    }
    m_report.Formulas[kStartPage] = QStringLiteral("StartPage= ") + QString::number(startPage);
    // The focus helper is told of the loss only once a number has been accepted.
    shared::gHelper.onLostFocus(m_pageNum);
}

void SacReportForm::WriteLetterheadAndDate()
{
    // Notifications (report 3) write the church name, the address and the contact line into the
    // fax slot, empty the print date and skip the base letterhead.
    const bool notification = m_reportNumber == 3;
    if (notification) {
        const NotificationLetterhead head =
            NotificationLetterheadFormulas(m_state, m_chkLetHead->isChecked());
        m_report.Formulas[kChurchName] = head.churchName;
        m_report.Formulas[kChurchAddress] = head.churchAddress;
        m_report.Formulas[kFax] = head.contact;
        m_report.Formulas[kPrintingDate].clear();
        return;
    }
    ReportDialog::WriteLetterheadAndDate();
    // Certificates: the box chooses the remarks, and no print date goes to the template.
    if (m_chkPrintDate->isVisibleTo(this) && m_reportNumber != 1 && m_reportNumber != 2) {
        // Remarks ticked with the certificates option chosen gives report 4. Unticked gives 0.
        // Lists (1) and registers (2) never reach this line.
        m_reportNumber = m_chkPrintDate->isChecked() && m_reportOptions[0]->isChecked() ? 4 : 0;
        if (m_reportOptions[0]->isChecked())
            m_report.Formulas[kPrintingDate].clear();
    }
}

bool SacReportForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list or the page box is consumed by returning true. Other events pass on, and
    // objects other than these two go to the base filter.
    if (watched == m_list1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The arrow keys set the flag that ChooseField clears.
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                m_arrowMove = true;
            if (ui::IsEnterKey(key)) {
                if (QListWidgetItem *item = m_list1->currentItem())
                    m_rangeFrame->setTitle(item->text());
                ChooseField();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && ui::LeavesField(static_cast<QFocusEvent *>(event))) {
            // Hiding the field panel uncovers the Include frame it lay over.
            m_fieldPict->hide();
        }
        return false;
    }
    if (watched == m_pageNum) {
        if (event->type() == QEvent::FocusIn)
            shared::gHelper.onGotFocus(this, m_pageNum, QStringLiteral("E"));
        else if (event->type() == QEvent::FocusOut && ui::LeavesField(static_cast<QFocusEvent *>(event)))
            LeavePageNumber();
        else if (event->type() == QEvent::KeyPress &&
                 ui::IsEnterKey(static_cast<QKeyEvent *>(event)->key())) {
            // Enter moves the focus to Print, and LeavePageNumber then runs when the box loses the
            // focus.
            FocusPrint();
            return true;
        }
        return false;
    }
    return ReportDialog::eventFilter(watched, event);
}

SacReportOpener MakeSacReportOpener(const startup::AppState &state, const ui::Services &services)
{
    // state and services are captured by reference, so they must outlive the returned function.
    // The dialog lives only for one call and is not run when OpenForm fails, because its error has
    // already been shown.
    return [&state, &services](const QString &SacTable, const QString &PastDir) {
        SacReportForm dialog(state, services, QApplication::activeWindow());
        if (dialog.OpenForm(SacTable, PastDir))
            services.modal.Run(dialog);
    };
}

} // namespace vestrel::sacraments
