/*
 * Builds the donation report dialog's controls, placed in twips, and wires them to the form's
 * behaviour. BuildLayout makes the report and donor lists, the button column and the criterion
 * captions, then calls BuildFrames, BuildPanels and Connect in that order. BuildFrames lays the
 * four option frames out as a two-by-two grid with the range frame under them. BuildPanels adds
 * the lists, the comments frame and the teal panels, which sit in front of those frames in the
 * same places and start hidden. Connect runs last because it reaches every control the other
 * builders made.
 */
#include "donations/DonReportForm.h"

#include "shared/DialogParts.h"
#include "shared/RangeBoxes.h"
#include "shared/ReportFrame.h"
#include "ui/Colours.h"
#include "ui/DropList.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vestrel::donations {

namespace {

using shared::Caption;
using ui::TwipsRect;

using shared::Box;
using shared::Frame;

// The report dialog's lists show 16 entries when they open.
QComboBox *DropDownList(QWidget *parent, const QString &name, const QRect &geometry)
{
    return shared::DropDownList(parent, name, geometry, 16);
}

// Options and boxes of a frame stand one under the other, 270 twips apart.
QRect Row(QGroupBox *frame, int row)
{
    // Each row is 270 twips below the last, starting 270 down to clear the frame's caption, 150 in
    // from the left and 240 narrower than the frame. frame->width() is in pixels, so it is taken
    // back to twips at 15 a pixel. The frame must already have its size. Example: in a frame 2900
    // twips wide, row 2 has its top at 270 + 2 * 270 = 810 and is about 2660 wide, leaving 150 at
    // the left and 90 at the right.
    return TwipsRect(150, 270 + row * 270, frame->width() * 15 - 240, 255);
}

QRadioButton *Option(QGroupBox *frame, const QString &name, const QString &caption, int row)
{
    return shared::Option(frame, name, caption, Row(frame, row));
}

QCheckBox *Check(QGroupBox *frame, const QString &name, const QString &caption, int row)
{
    return shared::Check(frame, name, caption, Row(frame, row));
}

// The teal panels shown in front of the frames.
QFrame *TealPanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    // The panels are hidden until something shows them. They fill their own background, so the
    // frames they cover do not show through.
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ui::BgrColor(0x00808000));
    palette.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(palette);
    panel->hide();
    return panel;
}

} // namespace

void DonReportForm::BuildLayout()
{
    // The dialog is fixed at 9000 by 4950 twips. The lists below end at 7440, and the button
    // column starts at 7560.
    shared::FixedDialog(this, QStringLiteral("DonReportForm"), QStringLiteral("Donations Reports"), 9000,
                        4950);

    Caption(this, QStringLiteral("Label1"), QStringLiteral("Report Name:"), TwipsRect(120, 90, 2400, 240));
    m_combo1 = DropDownList(this, QStringLiteral("Combo1"), TwipsRect(120, 330, 4400, 315));
    // The list's caption names a chosen fund too: as wide as the list under it.
    m_lblName = Caption(this, QStringLiteral("lblName"), QString(), TwipsRect(120, 720, 7440 - 120, 240));
    // The date and fund captions share lblName's line at top 720, over the part of it that runs
    // from 1420 to 6020.
    m_txtDate = Caption(this, QStringLiteral("txtDate"), QString(), TwipsRect(1420, 720, 1500, 240));
    m_lblFund = Caption(this, QStringLiteral("lblFund"), QString(), TwipsRect(2920, 720, 3100, 240));
    // A donor reads with the family's place: the list reaches to the buttons, and a donor longer still is
    // whole in the open list and under the pointer.
    m_combo2 = DropDownList(this, QStringLiteral("Combo2"), TwipsRect(120, 960, 7440 - 120, 315));
    ui::DropsDownWhole(m_combo2);

    // The buttons stand in one column at left 7560, each 420 high and 510 apart (tops 120, 630 and
    // 1140).
    const auto button = [this](const char *name, const char *caption, int top) {
        return shared::CommandButton(this, QString::fromLatin1(name), QString::fromLatin1(caption),
                                     TwipsRect(7560, top, 1260, 420));
    };
    m_accept = button("AcceptButton", "&Print", 120);
    auto *help = button("HelpButton", "&Help", 630);
    auto *exit = button("CancelButton", " E&xit", 1140);
    connect(m_accept, &QPushButton::clicked, this, &DonReportForm::Print);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(exit, &QPushButton::clicked, this, &DonReportForm::Exit);

    // The criterion builder's answer; the condition doubles as the chosen fund's caption on the pledge lists.
    m_lblSQL = Caption(this, QStringLiteral("lblSQL"), QString(), QRect());
    m_lblSQL->hide();
    // The builder's text wraps from the top left, in a 2640 by 1200 area under the receipt frame,
    // which ends at 1680 + 1440 = 3120.
    m_sqlUDF = Caption(this, QStringLiteral("sqlUDF"), QString(), TwipsRect(6240, 3300, 2640, 1200));
    m_sqlUDF->setWordWrap(true);
    m_sqlUDF->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    // Siblings made later are drawn over earlier ones, so the panels, which are built after the
    // frames, cover them. Connect uses widgets from both builders, so it must come after both.
    BuildFrames();
    BuildPanels();
    Connect();
}

void DonReportForm::BuildFrames()
{
    // The frames form a grid of 2900 by 1140 boxes: columns at 120 and 3120, rows at 1380 and
    // 2580. The range frame spans both columns at 3780.
    m_nameFrame = Frame(this, QStringLiteral("Frame3D1"), QStringLiteral("Name Format"),
                        TwipsRect(120, 1380, 2900, 1140));
    m_firstName =
        Option(m_nameFrame, QStringLiteral("FirstNameOption"), QStringLiteral("First and Last Name"), 0);
    m_lastName =
        Option(m_nameFrame, QStringLiteral("LastNameOption"), QStringLiteral("Last, and First Name"), 1);
    m_salutation = Option(m_nameFrame, QStringLiteral("SalutationOption"), QStringLiteral("Salutation"), 2);

    m_include =
        Frame(this, QStringLiteral("Frame3D2"), QStringLiteral("Include"), TwipsRect(3120, 1380, 2900, 1140));
    m_chkLetHead = Check(m_include, QStringLiteral("chkLetHead"), QStringLiteral("Pa&rish Letterhead"), 0);
    m_chkPrintDate = Check(m_include, QStringLiteral("chkPrintDate"), QStringLiteral("&Date of Printing"), 1);
    m_chkEnvel = Check(m_include, QStringLiteral("chkEnvel"), QStringLiteral("&Envelope Number"), 2);

    m_scopeFrame =
        Frame(this, QStringLiteral("Frame3D4"), QStringLiteral("Scope"), TwipsRect(120, 2580, 2900, 1140));
    m_allOption = Option(m_scopeFrame, QStringLiteral("AllOption"), QStringLiteral("All Parishioners"), 0);
    m_envelopeOption =
        Option(m_scopeFrame, QStringLiteral("EnvelopeOption"), QStringLiteral("Envelope Users Only"), 1);
    m_userOption =
        Option(m_scopeFrame, QStringLiteral("UserDefinedOption"), QStringLiteral("User Defined Query"), 2);

    m_orderFrame = Frame(this, QStringLiteral("Frame3D5"), QStringLiteral("Order of Printing"),
                         TwipsRect(3120, 2580, 2900, 1140));
    m_byEnvelope =
        Option(m_orderFrame, QStringLiteral("ByEnvelopeOption"), QStringLiteral("By Envelope Number"), 0);
    m_byLastName =
        Option(m_orderFrame, QStringLiteral("ByLastNameOption"), QStringLiteral("By Last Name"), 1);
    m_byOther = Option(m_orderFrame, QStringLiteral("ByOtherOption"), QStringLiteral("By Other Field"), 2);

    // The caption starts on the same field as m_rangeField's default.
    m_rangeFrame = Frame(this, QStringLiteral("RangeFrame"), QStringLiteral(" Last Name"),
                         TwipsRect(120, 3780, 5900, 720));
    m_lblFrom = Caption(m_rangeFrame, QStringLiteral("lblFrom"), QStringLiteral("From:"),
                        TwipsRect(120, 330, 700, 255));
    m_start = Box(m_rangeFrame, QStringLiteral("Start"), TwipsRect(840, 300, 1980, 300));
    m_lblTo =
        Caption(m_rangeFrame, QStringLiteral("lblTo"), QStringLiteral("To:"), TwipsRect(3000, 330, 500, 255));
    m_finish = Box(m_rangeFrame, QStringLiteral("Finish"), TwipsRect(3540, 300, 1980, 300));

    m_receiptFrame = Frame(this, QStringLiteral("ReceiptFormFrame"), QStringLiteral("Tax Receipt Form"),
                           TwipsRect(6120, 1680, 2760, 1440));
    // Each entry holds an object name and a caption. The loop index is both the option's row and
    // its place in m_receiptOption.
    const char *receipts[4][2] = {{"WeeklyOption", "Weekly Donations"},
                                  {"MonthlyOption", "Monthly Donations"},
                                  {"YearlyOption", "Year's Total Donations"},
                                  {"SummaryOption", "Detailed List"}};
    for (int i = 0; i < 4; ++i)
        m_receiptOption[i] = Option(m_receiptFrame, QString::fromLatin1(receipts[i][0]),
                                    QString::fromLatin1(receipts[i][1]), i);
    // The receipt frame and the pledge-paid frame take the same place at 6120, 1680; both start
    // hidden.
    m_receiptFrame->hide();

    m_pledgePaidFrame = Frame(this, QStringLiteral("PledgePaidFrame"), QStringLiteral("Amount Paid Included"),
                              TwipsRect(6120, 1680, 2760, 900));
    m_oneYear =
        Option(m_pledgePaidFrame, QStringLiteral("OneYearOption"), QStringLiteral("Total to-date"), 0);
    m_sixYear =
        Option(m_pledgePaidFrame, QStringLiteral("SixYearOption"), QStringLiteral("Past 6 years "), 1);
    m_pledgePaidFrame->hide();
}

void DonReportForm::BuildPanels()
{
    // The field list covers the order frame and the right half of the range frame, from 3120, 2580
    // to the range frame's bottom at 4500.
    m_fieldPict = new QFrame(this);
    m_fieldPict->setObjectName(QStringLiteral("FieldPict"));
    m_fieldPict->setGeometry(TwipsRect(3120, 2580, 2900, 1920));
    m_fieldPict->setAutoFillBackground(true);
    m_lblFieldName = Caption(m_fieldPict, QStringLiteral("lblFieldName"), QStringLiteral("Field Name:"),
                             TwipsRect(0, 0, 2900, 255));
    m_list1 = new QListWidget(m_fieldPict);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setGeometry(TwipsRect(0, 270, 2900, 1650));
    // Sorting reorders the entries as they are added, so a row does not follow the order of
    // filling. That is why Connect passes the item's text to ChooseRangeField and not its row.
    m_list1->setSortingEnabled(true);
    m_fieldPict->hide();

    // The fund list covers the scope frame and the left half of the range frame. It is not sorted,
    // so ChooseFund is given the row.
    m_fundList = new QListWidget(this);
    m_fundList->setObjectName(QStringLiteral("FundList"));
    m_fundList->setGeometry(TwipsRect(120, 2580, 2900, 1920));
    m_fundList->hide();

    // The comments frame covers the scope, order and range frames together, 5900 by 1920 from 120,
    // 2580.
    m_commentsFrame =
        Frame(this, QStringLiteral("CommentsFrame"), QString(), TwipsRect(120, 2580, 5900, 1920));
    Caption(m_commentsFrame, QStringLiteral("Label5"), QStringLiteral("Top Message"),
            TwipsRect(120, 180, 3000, 240));
    Caption(m_commentsFrame, QStringLiteral("Label6"), QStringLiteral("Bottom Message"),
            TwipsRect(120, 1020, 3000, 240));
    // Text(0) is the top message at 420, and Text(1) the bottom message at 1260. Lines do not
    // wrap, so each shows a scroll bar. Tab moves the focus rather than typing a tab.
    for (int i = 0; i < 2; ++i) {
        m_text[i] = new QPlainTextEdit(m_commentsFrame);
        m_text[i]->setObjectName(QStringLiteral("Text(%1)").arg(i));
        m_text[i]->setGeometry(TwipsRect(120, i == 0 ? 420 : 1260, 5660, 560));
        m_text[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_text[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_text[i]->setTabChangesFocus(true);
    }
    m_commentsFrame->hide();

    // The entry date panel lies over the name and include frames.
    m_entryDatePict = TealPanel(this, QStringLiteral("EntryDatePict"), TwipsRect(1200, 1380, 4200, 1140));
    Caption(m_entryDatePict, QStringLiteral("Label9"), QStringLiteral("Entry Date:"),
            TwipsRect(240, 270, 1140, 255));
    m_text2 = Box(m_entryDatePict, QStringLiteral("Text2"), TwipsRect(1380, 240, 1500, 300));
    auto *calendar = shared::CommandButton(m_entryDatePict, QStringLiteral("CalendarButton"),
                                           QStringLiteral("..."), TwipsRect(2940, 240, 420, 300));
    calendar->setToolTip(QStringLiteral("Calendar"));
    m_dateAccept = shared::CommandButton(m_entryDatePict, QStringLiteral("DateAcceptButton"),
                                         QStringLiteral("&Accept"), TwipsRect(1020, 660, 1100, 360));
    auto *dateCancel = shared::CommandButton(m_entryDatePict, QStringLiteral("DateCancelButton"),
                                             QStringLiteral("&Cancel"), TwipsRect(2220, 660, 1100, 360));
    connect(calendar, &QPushButton::clicked, this, &DonReportForm::DateEnter);
    connect(m_dateAccept, &QPushButton::clicked, this, &DonReportForm::AcceptDate);
    connect(dateCancel, &QPushButton::clicked, this, &DonReportForm::CancelDate);

    // The past-year panel covers parts of the name, include, scope and order frames, from 600,
    // 1380 down to 3540.
    m_pastFilePict = TealPanel(this, QStringLiteral("PastFilePict"), TwipsRect(600, 1380, 5200, 2160));
    auto *heading = Caption(m_pastFilePict, QStringLiteral("Label4"), QStringLiteral("Parishio.mdb File"),
                            TwipsRect(0, 120, 5200, 360));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSize(12);
    heading->setFont(headingFont);
    QPalette headingColour = heading->palette();
    headingColour.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    heading->setPalette(headingColour);
    Caption(m_pastFilePict, QStringLiteral("Label3"), QStringLiteral("Past Year:"),
            TwipsRect(240, 660, 1080, 255));
    m_pastYr = Box(m_pastFilePict, QStringLiteral("PastYr"), TwipsRect(1380, 630, 900, 300));
    Caption(m_pastFilePict, QStringLiteral("Label2"), QStringLiteral("Location:"),
            TwipsRect(240, 1080, 1080, 255));
    m_pastDir = Box(m_pastFilePict, QStringLiteral("PastDir"), TwipsRect(1380, 1050, 3600, 300));
    auto *pyAccept = shared::CommandButton(m_pastFilePict, QStringLiteral("PYAcceptButton"),
                                           QStringLiteral("&Accept"), TwipsRect(600, 1560, 1200, 400));
    auto *browse = shared::CommandButton(m_pastFilePict, QStringLiteral("BrowseButton"),
                                         QStringLiteral("&Browse"), TwipsRect(2000, 1560, 1200, 400));
    auto *pyCancel = shared::CommandButton(m_pastFilePict, QStringLiteral("PYCancelButton"),
                                           QStringLiteral("&Cancel"), TwipsRect(3400, 1560, 1200, 400));
    connect(pyAccept, &QPushButton::clicked, this, &DonReportForm::AcceptPastYear);
    connect(browse, &QPushButton::clicked, this, &DonReportForm::BrowsePastYear);
    connect(pyCancel, &QPushButton::clicked, this, [this] { CancelPastYear(false); });
}

void DonReportForm::Connect()
{
    // activated is emitted only when the user picks an entry, even the same one, and not when code
    // sets the index. Filling or resetting the lists therefore does not choose anything.
    connect(m_combo1, &QComboBox::activated, this, &DonReportForm::ChooseReport);
    connect(m_combo2, &QComboBox::activated, this, &DonReportForm::ChooseInList);
    // The index passed is the option's position: 0 is first and last name, 1 is last and first, 2
    // is the salutation.
    QRadioButton *names[] = {m_firstName, m_lastName, m_salutation};
    for (int i = 0; i < 3; ++i)
        connect(names[i], &QRadioButton::clicked, this, [this, i] { ChooseNameFormat(i); });
    for (QRadioButton *option : {m_allOption, m_envelopeOption, m_userOption})
        connect(option, &QRadioButton::clicked, this, [this, option] { ChooseScope(option); });
    for (QRadioButton *option : {m_byEnvelope, m_byLastName, m_byOther})
        connect(option, &QRadioButton::clicked, this, [this, option] { ChooseOrder(option); });
    for (QRadioButton *option : m_receiptOption)
        connect(option, &QRadioButton::clicked, this, [this, option] { ChooseReceiptForm(option); });
    // ChoosePledgePaid takes no argument, so both options run the same slot.
    for (QRadioButton *option : {m_oneYear, m_sixYear})
        connect(option, &QRadioButton::clicked, this, &DonReportForm::ChoosePledgePaid);
    // clicked comes only from the user, not from setChecked. Code that ticks or unticks these
    // boxes does not reach the handlers.
    connect(m_chkEnvel, &QCheckBox::clicked, this, &DonReportForm::EnvelopeClicked);
    connect(m_chkPrintDate, &QCheckBox::clicked, this, &DonReportForm::PrintDateClicked);
    connect(m_list1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { ChooseRangeField(item->text()); });
    connect(m_fundList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { ChooseFund(m_fundList->row(item)); });
    // Forwarding a single click to itemActivated makes one click choose a fund. The field list
    // chooses on a double click or on activation.
    connect(m_fundList, &QListWidget::itemClicked, m_fundList, &QListWidget::itemActivated);
    connect(m_list1, &QListWidget::itemDoubleClicked, m_list1, &QListWidget::itemActivated);

    // Events on these widgets pass first through this dialog's eventFilter.
    for (QWidget *watched : std::initializer_list<QWidget *>{m_combo1, m_combo2, m_text2, m_pastYr, m_pastDir,
                                                             m_list1, m_fundList, m_text[0], m_text[1]})
        watched->installEventFilter(this);
    for (QComboBox *combo : {m_combo1, m_combo2})
        ui::DropsOpenOnFocus(combo);
    // Double-clicking a range box runs the same step as entering it. The leave steps hand back
    // LeaveRangeBox's answer for that box.
    shared::RangeBoxes::Steps steps;
    steps.mayEnter = [this] { return MayEnterRange(); };
    steps.enterStart = [this] { StartEnter(); };
    steps.enterFinish = [this] { FinishEnter(); };
    steps.leaveStart = [this] { return LeaveRangeBox(m_start); };
    steps.leaveFinish = [this] { return LeaveRangeBox(m_finish); };
    steps.doubleClickStart = [this] { StartEnter(); };
    steps.doubleClickFinish = [this] { FinishEnter(); };
    steps.fieldKind = QStringLiteral(" ");
    WatchRange(m_start, m_finish, std::move(steps));
}

} // namespace vestrel::donations
