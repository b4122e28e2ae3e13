/*
 * Builds the report dialog's widgets at fixed twip positions and wires their signals to the
 * handlers in ParReportForm.cpp. The report, name format, scope and order lists run down the left.
 * The Include and range boxes sit on the right, with the birthday frame in the range frame's
 * place, and the records description goes below. A button column, hidden labels that other dialogs
 * fill, and four hidden list panels over the name format area complete it. The constructor runs
 * BuildLayout before any OpenForm, so the handlers always find their widgets.
 */
#include "parish/ParReportForm.h"

#include "shared/DialogParts.h"
#include "shared/ReportFrame.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace vestrel::parish {

namespace {

using shared::Caption;

using shared::Box;
using shared::Frame;

// The report dialog's lists show 21 entries when they open.
QComboBox *DropDownList(QWidget *parent, const QString &name, const QRect &geometry)
{
    return shared::DropDownList(parent, name, geometry, 21);
}

// The three Include boxes share left 150, width 2000 and height 270; only their tops differ, 330
// twips apart (270, 600, 930).
QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption, int topTwips)
{
    return shared::Check(parent, name, caption, ui::TwipsRect(150, topTwips, 2000, 270));
}

// A borderless panel with a caption and a sorted list, shown over the other controls when needed.
QFrame *Panel(QWidget *parent, const QString &name, const QString &labelName, const QString &caption,
              const QString &listName, QLabel **label, QListWidget **list)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    // It covers the name format's caption and list whole, so no caption shows half under its own.
    panel->setGeometry(ui::TwipsRect(120, 720, 3480, 1920));
    // The background fill keeps the controls underneath from showing through the panel.
    panel->setAutoFillBackground(true);
    *label = Caption(panel, labelName, caption, ui::TwipsRect(0, 0, 3480, 240));
    *list = new QListWidget(panel);
    (*list)->setObjectName(listName);
    (*list)->setGeometry(ui::TwipsRect(0, 240, 3480, 1680));
    (*list)->setSortingEnabled(true);
    // Stays hidden until a handler shows and raises it.
    panel->hide();
    return panel;
}

} // namespace

void ParReportForm::BuildLayout()
{
    // A fixed-size dialog of 7275 by 4545 twips.
    shared::FixedDialog(this, QStringLiteral("ParReportForm"), QStringLiteral("Parishioners Reports"), 7275,
                        4545);

    Caption(this, QStringLiteral("Label(2)"), QStringLiteral("Report Name:"),
            ui::TwipsRect(120, 90, 3480, 240));
    m_combo[1] = DropDownList(this, QStringLiteral("Combo1"), ui::TwipsRect(120, 330, 3480, 315));
    m_nameCaption = Caption(this, QStringLiteral("Label(0)"), QStringLiteral("Name Format:"),
                            ui::TwipsRect(120, 720, 3480, 240));
    m_combo[2] = DropDownList(this, QStringLiteral("Combo2"), ui::TwipsRect(120, 960, 3480, 315));
    m_scopeCaption = Caption(this, QStringLiteral("lblScope"), QStringLiteral("Scope:"),
                             ui::TwipsRect(120, 1350, 3480, 240));
    m_combo[3] = DropDownList(this, QStringLiteral("Combo3"), ui::TwipsRect(120, 1590, 3480, 315));
    m_orderCaption = Caption(this, QStringLiteral("Label(1)"), QStringLiteral("Order of Printing:"),
                             ui::TwipsRect(120, 1980, 3480, 240));
    m_combo[4] = DropDownList(this, QStringLiteral("Combo4"), ui::TwipsRect(120, 2220, 3480, 315));
    // Starts hidden, as NeutralLayout leaves it.
    m_combo[4]->hide();
    m_orderCaption->hide();

    m_include = Frame(this, QStringLiteral("Frame3D2"), QStringLiteral("Include"),
                      ui::TwipsRect(3780, 90, 2220, 1260));
    m_chkLetHead = Check(m_include, QStringLiteral("chkLetHead"), QStringLiteral("Pa&rish Letterhead"), 270);
    m_chkPrintDate =
        Check(m_include, QStringLiteral("chkPrintDate"), QStringLiteral("&Date of Printing"), 600);
    m_chkEnvel = Check(m_include, QStringLiteral("chkEnvel"), QStringLiteral("&Envelope Number"), 930);

    m_rangeFrame = Frame(this, QStringLiteral("RangeFrame"), QStringLiteral(" Last Name"),
                         ui::TwipsRect(3780, 1440, 2220, 1095));
    m_lblFrom = Caption(m_rangeFrame, QStringLiteral("lblFrom"), QStringLiteral("From:"),
                        ui::TwipsRect(120, 330, 600, 255));
    m_start = Box(m_rangeFrame, QStringLiteral("Start"), ui::TwipsRect(720, 300, 1380, 300));
    m_lblTo = Caption(m_rangeFrame, QStringLiteral("lblTo"), QStringLiteral("To:"),
                      ui::TwipsRect(120, 720, 600, 255));
    m_finish = Box(m_rangeFrame, QStringLiteral("Finish"), ui::TwipsRect(720, 690, 1380, 300));

    // The date frame takes exactly the range frame's rectangle. The report setup hides the range
    // frame for the day-span reports, and the other reports hide the date frame.
    BuildDateFrame();

    m_selectionFrame = Frame(this, QStringLiteral("SelectionFrame"), QStringLiteral("Records Included"),
                             ui::TwipsRect(120, 2640, 5880, 1740));
    m_lblSQL =
        Caption(m_selectionFrame, QStringLiteral("lblSQL"), QString(), ui::TwipsRect(120, 270, 5640, 1380));
    m_lblSQL->setAlignment(Qt::AlignCenter);
    m_lblSQL->setWordWrap(true);

    // The answers other dialogs write: the criterion builder's condition and the form letter's choices.
    m_sqlUDF = Caption(this, QStringLiteral("sqlUDF"), QString(), QRect());
    m_lblDate = Caption(this, QStringLiteral("lblDate"), QString(), QRect());
    m_lblDear = Caption(this, QStringLiteral("lblDear"), QString(), QRect());
    m_lblSalutation = Caption(this, QStringLiteral("lblSalutation"), QString(), QRect());
    for (QLabel *hidden : {m_sqlUDF, m_lblDate, m_lblDear, m_lblSalutation})
        hidden->hide();

    // Buttons stack in one column at left 6120, their tops 540 twips apart.
    const auto button = [this](const char *name, const char *caption, int topTwips) {
        return shared::CommandButton(this, QString::fromLatin1(name), QString::fromLatin1(caption),
                                     ui::TwipsRect(6120, topTwips, 1035, 420));
    };
    m_accept = button("AcceptButton", " &Print", 180);
    auto *help = button("HelpButton", "&Help", 720);
    auto *exit = button("CancelButton", " E&xit", 1260);
    m_tagButton = button("TagButton", "&Tag", 1800);
    m_formLetButton = button("FormLetButton", "&Letter", 2340);
    m_tagButton->hide();
    m_formLetButton->hide();
    connect(m_accept, &QPushButton::clicked, this, &ParReportForm::Print);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(exit, &QPushButton::clicked, this, &ParReportForm::Exit);
    connect(m_tagButton, &QPushButton::clicked, this, &ParReportForm::OpenTagging);
    connect(m_formLetButton, &QPushButton::clicked, this, &ParReportForm::OpenFormLetter);

    // The panels are created after every other control, so as later siblings they stack above the
    // controls they cover.
    BuildPanels();

    // activated fires only on a user's choice, so SetItems and code that sets an index never run
    // these handlers. That is why SetUpReportControls calls ChooseOrder itself.
    connect(m_combo[1], &QComboBox::activated, this, &ParReportForm::ChooseReport);
    connect(m_combo[2], &QComboBox::activated, this, &ParReportForm::ChooseNameFormat);
    connect(m_combo[3], &QComboBox::activated, this, &ParReportForm::ChooseScope);
    connect(m_combo[4], &QComboBox::activated, this, &ParReportForm::ChooseOrder);
    // clicked, unlike toggled, ignores setChecked in code. That is why SetUpReportControls writes
    // the envelope slots itself when it sets up a report.
    connect(m_chkLetHead, &QCheckBox::clicked, this, &ParReportForm::OtherFieldClicked);
    connect(m_chkEnvel, &QCheckBox::clicked, this, &ParReportForm::EnvelopeClicked);
    WatchLists();
}

// The four panels share one rectangle. The Field Name captions of m_fieldPict and m_mailFieldPict
// are not kept.
void ParReportForm::BuildPanels()
{
    QLabel *unused = nullptr;
    m_jobPict = Panel(this, QStringLiteral("JobPict"), QStringLiteral("lblLabelSize"),
                      QStringLiteral("Label Size:"), QStringLiteral("List3"), &m_lblLabelSize, &m_list3);
    m_fieldPict = Panel(this, QStringLiteral("FieldPict"), QStringLiteral("lblFieldName"),
                        QStringLiteral("Field Name:"), QStringLiteral("List1"), &unused, &m_list1);
    m_groupPict = Panel(this, QStringLiteral("GroupPict"), QStringLiteral("lblGroup"), QString(),
                        QStringLiteral("List2"), &m_lblGroup, &m_list2);
    m_mailFieldPict = Panel(this, QStringLiteral("MailFieldPict"), QStringLiteral("lblMailField"),
                            QStringLiteral("Field Name:"), QStringLiteral("List4"), &unused, &m_list4);

    // List3 serves two reports: a label size for mailing labels, a subtitle field for Name and
    // Field.
    connect(m_list3, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (m_reportIndex == parreport::kMailingLabels)
            ChooseLabelSize(parreport::LabelSizes().indexOf(item->text()));
        else
            ChooseSubtitleField(item->text());
    });
    connect(m_list1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { ChooseRangeField(item->text()); });
    connect(m_list2, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { ChooseBasisValue(item->text()); });
    connect(m_list4, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { ChooseOtherField(item->text()); });
    // A single click chooses too, as in the lists of the other dialogs.
    for (QListWidget *list : {m_list1, m_list2, m_list3, m_list4})
        connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
}

void ParReportForm::BuildDateFrame()
{
    m_dateFrame = Frame(this, QStringLiteral("DateFrame"), QStringLiteral("Birthday"),
                        ui::TwipsRect(3780, 1440, 2220, 1095));
    Caption(m_dateFrame, QStringLiteral("lblMonth"), QStringLiteral("Month"),
            ui::TwipsRect(660, 210, 700, 225));
    Caption(m_dateFrame, QStringLiteral("lblDay"), QStringLiteral("Day"), ui::TwipsRect(1440, 210, 500, 225));
    for (int row = 0; row < 2; ++row) {
        // Row 0 (From) is at top 450, row 1 (To) at 780.
        const int top = 450 + row * 330;
        Caption(m_dateFrame, QStringLiteral("lblDateRow(%1)").arg(row),
                row == 0 ? QStringLiteral("From:") : QStringLiteral("To:"),
                ui::TwipsRect(90, top + 30, 540, 255));
        m_monthCombo[row] = DropDownList(m_dateFrame, QStringLiteral("MonthCombo(%1)").arg(row),
                                         ui::TwipsRect(630, top, 780, 300));
        m_bDay[row] =
            Box(m_dateFrame, QStringLiteral("bDay(%1)").arg(row), ui::TwipsRect(1440, top, 450, 300));
        m_daySpin[row] = new QSpinBox(m_dateFrame);
        m_daySpin[row]->setObjectName(QStringLiteral("DaySpin(%1)").arg(row));
        m_daySpin[row]->setGeometry(ui::TwipsRect(1890, top, 240, 300));
        // At rest the value is 0, so the up arrow gives 1 and the down arrow -1. Resetting to 0
        // keeps both arrows able to step again.
        m_daySpin[row]->setRange(-1, 1);
        m_daySpin[row]->setValue(0);
        // The spinner never takes the focus, so the focus stays in the day box while the arrows
        // are clicked.
        m_daySpin[row]->setFocusPolicy(Qt::NoFocus);
        // Only the arrows show: each step is applied to the day box and the spinner goes back to rest.
        m_daySpin[row]->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
        connect(m_daySpin[row], &QSpinBox::valueChanged, this, [this, row](int value) {
            if (value == 0)
                return;
            StepDay(row, value);
            // The reset is made with signals blocked, so it does not call the handler again.
            const QSignalBlocker block(m_daySpin[row]);
            m_daySpin[row]->setValue(0);
        });
        // A new month rebuilds that row's day part. The focus moves to the day box only when the
        // frame is on screen.
        connect(m_monthCombo[row], &QComboBox::activated, this, [this, row] {
            RebuildDayPart(row);
            if (m_dateFrame->isVisible())
                m_bDay[row]->setFocus();
            ShowDayDescription();
        });
        // Enter in the From day moves to the To month; Enter in the To day moves to Print.
        connect(m_bDay[row], &QLineEdit::returnPressed, this, [this, row] {
            if (row == 0)
                m_monthCombo[1]->setFocus();
            else
                m_accept->setFocus();
        });
    }
    // Hidden until the report setup shows it for a day-span report.
    m_dateFrame->hide();
}

} // namespace vestrel::parish
