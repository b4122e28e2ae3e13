// The controls of the family record form: title, toolbar, edit bar, navigation bar, the five tabs with their
// fields, and the side panel; the data controls and what their boxes are bound to.

#include "parish/ParForm.h"

#include "parish/FamilyDonationsPanel.h"
#include "parish/FamilyMinistriesPanel.h"
#include "parish/FamilyPledgesTab.h"

#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"
#include "ui/WholeValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

namespace {

// Where the form's parts stand (twips).
constexpr int kTitleHeight = 300;
// The bars begin where the 300-twip title ends. The tips sit at 720, the bars' foot (300 + 420).
// The navigation bar runs from 960 to 1260, just above the tabs at 1290.
constexpr int kBarTop = 300;
constexpr int kBarHeight = 420;
constexpr int kTipTop = 720;
constexpr int kNavTop = 960;
constexpr int kNavWidth = 6915;
constexpr int kTabsTop = 1290;
constexpr int kTabsHeight = 4380;
constexpr int kListLeft = 6900;
constexpr int kListWidth = 2580;
constexpr int kButton = 375;
constexpr int kRow = 285;

// The tool tips of this form's buttons: code, button, width and caption; the list panel's tips stand lower
// and further right, under the panel's buttons. The codes are the form's own: the toolbar watches its buttons
// under them, as it does under any window's table.
std::vector<ui::ToolTipEntry> ParFormTips()
{
    // Codes 16 to 19 are the side panel's buttons. BuildListPanel watches those buttons under the
    // same codes.
    const struct
    {
        int code;
        const char *button;
        int width;
        const char *caption;
    } rows[] = {
        {2, "AddButton", 400, "New"},
        {4, "DeleteButton", 550, "Delete"},
        {5, "EditButton", 325, "Edit"},
        {6, "FindButton", 380, "Find"},
        {7, "ReportButton", 620, "Reports"},
        {8, "SpCharButton", 1455, "Special Characters"},
        {9, "CalendarButton", 735, "Calendar"},
        {11, "ExitButton", 375, "Exit"},
        {12, "PastYearButton", 745, "Past Year"},
        {13, "CurrentYearButton", 975, "Current Year"},
        {14, "NotepadButton(0)", 745, "Note Pad"},
        {15, "NotepadButton(1)", 745, "Note Pad"},
        {16, "MinAddButton", 375, "Add"},
        {17, "MinDeleteButton", 555, "Delete"},
        {18, "MinEditButton", 325, "Edit"},
        {19, "PLDeleteButton", 500, "Delete"},
        {20, "SortButton", 325, "Sort"},
        {21, "HelpButton", 385, "Help"},
    };
    std::vector<ui::ToolTipEntry> table;
    for (const auto &row : rows) {
        // Tips of the side panel stand at 7045 across and 1440 down. Every other tip is at the
        // left edge on the tip row 720.
        const bool listPanel = row.code >= 16 && row.code <= 19;
        table.push_back({row.code, QString::fromLatin1(row.button), row.width,
                         QString::fromLatin1(row.caption), listPanel ? 7045 : 0, listPanel ? 1440 : kTipTop});
    }
    return table;
}

// A picture button of the side panel at a left edge (twips).
QToolButton *PictureButton(QWidget *bar, const QString &name, int left, QStyle::StandardPixmap icon)
{
    // The top of 22 is replaced by BuildListPanel, which moves each button to its own left edge at
    // 120 twips down.
    return shared::PictureButton(bar, name, QRect(left, 22, kButton, kButton), icon, nullptr, 0);
}

QGroupBox *Frame(QWidget *page, const QString &title, const QRect &rect)
{
    auto *frame = new QGroupBox(title, page);
    frame->setGeometry(rect);
    return frame;
}

ui::Panel3D *TogglePanel(QWidget *parent, const QString &name, const QString &caption, const QRect &rect)
{
    auto *panel = new ui::Panel3D(caption, parent);
    panel->setObjectName(name);
    panel->setGeometry(rect);
    return panel;
}

} // namespace

// The order of the steps matters. The tips must exist before the toolbar is made ready. The data
// controls must exist before the Children grid and the pledges tab bind to Data(2), Data(4) and
// Data(5). The toolbar must come before PledgesTab, which takes m_addButton. The list panel needs
// Data(1) and Data(6), and BindFields needs every box already made.
void ParForm::BuildForm()
{
    setObjectName(QStringLiteral("ParForm"));
    setWindowTitle(QStringLiteral("Parishioner Record"));
    // The smallest size covers the side panel's right edge and the foot of the tabs: 6900 + 2580 =
    // 9480 twips wide and 1290 + 4380 = 5670 twips high.
    setMinimumSize(ui::Px(kListLeft + kListWidth), ui::Px(kTabsTop + kTabsHeight));
    shared::GreyFace(this);
    QFont face = font();
    face.setPointSizeF(8.25);
    setFont(face);

    m_title = new QLabel(QStringLiteral("Parishioner Record"), this);
    m_title->setObjectName(QStringLiteral("SSPanel1"));
    m_title->setGeometry(ui::TwipsRect(0, 0, kListLeft + kListWidth, kTitleHeight));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFrameShape(QFrame::Panel);
    m_title->setFrameShadow(QFrame::Raised);
    QFont bold = face;
    bold.setBold(true);
    m_title->setFont(bold);

    m_tips = shared::MakeToolTips(this, this, QRect(0, kTipTop, 435, 255), true, ParFormTips());
    m_tips->WatchHider(m_title);

    BuildToolbar();
    BuildDataControls();

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setGeometry(ui::TwipsRect(0, kTabsTop, kNavWidth, kTabsHeight));
    m_tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The table's order gives the tab indexes 0 to 4. NextTab's modulo 5 and the kChildrenTab and
    // kParishionerTab constants depend on that order. Pledges has no build step because PledgesTab
    // makes its page.
    const struct
    {
        const char *caption;
        const char *picture;
        void (ParForm::*build)(QWidget *);
    } tabs[] = {{"Parishioner", "pctParishio", &ParForm::BuildParishionerTab},
                {"Details", "pctDetails", &ParForm::BuildDetailsTab},
                {"Spouse", "pctSpouse", &ParForm::BuildSpouseTab},
                {"Children", "pctChildren", &ParForm::BuildChildrenTab},
                {"Pledges", "pctPledges", nullptr}};
    for (const auto &tab : tabs) {
        // A page with a build step starts empty and is filled below. The Pledges page arrives
        // already built from PledgesTab.
        QWidget *page = tab.build ? new QWidget : PledgesTab();
        page->setObjectName(QString::fromLatin1(tab.picture));
        if (tab.build)
            (this->*tab.build)(page);
        m_tabs->addTab(page, QString::fromLatin1(tab.caption));
        m_tips->WatchHider(page);
    }
    m_tips->WatchHider(m_tabs->tabBar());
    // A click off any tab gives -1, and a disabled tab is ignored, so TabClicked only ever sees a
    // valid, enabled index.
    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0 && m_tabs->isTabEnabled(tab))
            TabClicked(tab);
    });

    BuildListPanel();
    WireListPanel();
    BindFields();
    m_tips->WatchHider(this);
    CollectFields();
    // The Tab key walks the fields in the order CollectFields gathered them. The fields start
    // unable to take the focus, and the form opens in view mode.
    for (size_t i = 1; i < m_fields.size(); ++i)
        setTabOrder(m_fields[i - 1], m_fields[i]);
    SetFieldsFocusable(false);
}

void ParForm::BuildToolbar()
{
    using shared::ToolCommand;
    // Each entry places a command at a slot on the bar. PastYear and CurrentYear both take slot 7,
    // and CurrentYear is the one flagged with true.
    static constexpr shared::ToolAt kTools[] = {
        {ToolCommand::Add, 0},     {ToolCommand::Delete, 1},   {ToolCommand::Edit, 2},
        {ToolCommand::Find, 3},    {ToolCommand::Sort, 4},     {ToolCommand::Report, 5},
        {ToolCommand::NotePad, 6}, {ToolCommand::PastYear, 7}, {ToolCommand::CurrentYear, 7, true},
        {ToolCommand::Help, 8},    {ToolCommand::Exit, 9},
    };
    shared::ToolbarHost &host = *this;
    // The form's tips give a button the pointer moves over the focus, the side panel's buttons too; the past
    // year's label stands on the Parishioner tab.
    m_toolbar = new shared::RecordToolbar(
        this, host, kTools,
        {.left = 270, .top = 22, .size = kButton, .notePadName = "NotepadButton", .countLeft = 4170});
    // Both bars stand under the title, across the tabs and the side panel; the edit bar covers the toggles.
    for (QWidget *bar : {m_toolbar->Bar(), m_toolbar->EditBar()})
        bar->setGeometry(ui::TwipsRect(0, kBarTop, kListLeft + kListWidth, kBarHeight));
    m_addButton = m_toolbar->Button(ToolCommand::Add);
    m_deleteButton = m_toolbar->Button(ToolCommand::Delete);
    m_editButton = m_toolbar->Button(ToolCommand::Edit);
    m_findButton = m_toolbar->Button(ToolCommand::Find);
    m_acceptButton = m_toolbar->AcceptButton();
    m_cancelButton = m_toolbar->CancelButton();
    m_calendarButton = m_toolbar->CalendarButton();
    m_spCharButton = m_toolbar->SpCharButton();
    // Special characters are offered until a field that takes none has the focus.
    m_spCharButton->show();
    connect(m_calendarButton, &QToolButton::clicked, this, &ParForm::CalendarClicked);
    connect(m_spCharButton, &QToolButton::clicked, this, &ParForm::SpCharClicked);

    QWidget *bar = m_toolbar->Bar();
    // The toggles are children of the main bar, so they hide with it, as when FindRecords hides
    // the bar. Ministries spans 5700 to 6795 twips and Donations 6855 to 7950.
    m_ministryPanel = TogglePanel(bar, QStringLiteral("MinistryPanel"), QStringLiteral("Ministries"),
                                  ui::TwipsRect(5700, 45, 1095, 330));
    m_donationPanel = TogglePanel(bar, QStringLiteral("DonationPanel"), QStringLiteral("Donations"),
                                  ui::TwipsRect(6855, 45, 1095, 330));
    for (ui::Panel3D *panel : {m_ministryPanel, m_donationPanel})
        connect(panel, &ui::Panel3D::MouseMoved, this, [this] { HideTip(false); });
    connect(m_ministryPanel, &ui::Panel3D::Clicked, this, &ParForm::MinistryPanelClick);
    connect(m_donationPanel, &ui::Panel3D::Clicked, this, &ParForm::DonationPanelClick);
    // Ready is called last, once every button and toggle on the bar exists.
    m_toolbar->Ready(*m_tips, nullptr, 0);
}

// Maps each toolbar command, the edit bar's Accept and Cancel included, to the form's handler.
void ParForm::RunTool(shared::ToolCommand command)
{
    using shared::ToolCommand;
    switch (command) {
    case ToolCommand::Add:
        return AddRecord();
    case ToolCommand::Edit:
        return EditRecord();
    case ToolCommand::Find:
        return FindRecords();
    case ToolCommand::Sort:
        return SortRecords();
    case ToolCommand::Delete:
        return DeleteRecord();
    case ToolCommand::Report:
        return Reports();
    case ToolCommand::NotePad:
        return Notepad();
    case ToolCommand::PastYear:
        return PastYear();
    case ToolCommand::CurrentYear:
        return CurrentYear();
    case ToolCommand::Help:
        return Help();
    case ToolCommand::Exit:
        return ExitForm();
    case ToolCommand::Accept:
        return AcceptRecord();
    case ToolCommand::Cancel:
        return CancelRecord();
    }
}

void ParForm::BuildDataControls()
{
    // Six controls are made, named Data1 to Data6 and stored from index 0. Only the first is
    // shown, as the family navigation bar. The rest only feed bound boxes, grids and panels.
    for (int i = 0; i < 6; ++i) {
        m_data[static_cast<size_t>(i)] =
            new ui::DataControl(services().boxes, QStringLiteral("Data%1").arg(i + 1), this);
        m_data[static_cast<size_t>(i)]->hide();
    }
    ui::DataControl &data1 = Data(1);
    data1.setGeometry(ui::TwipsRect(0, kNavTop, kNavWidth, 300));
    data1.show();
    m_tips->WatchHider(&data1);
    connect(&data1, &ui::DataControl::Reposition, this, &ParForm::ShowFamily);
    connect(&data1, &ui::DataControl::RecordLost, this, &ParForm::AddLostFamily);
    // Pressing the bar over an empty family table only gives a warning. Nothing moves.
    connect(&data1, &ui::DataControl::BarPressed, this, [this] {
        if (Data(1).RecordCount() == 0)
            services().boxes.Show(QStringLiteral("No current record."), QStringLiteral("Data error"),
                                  ui::MsgIcon::Exclamation);
    });
    // Repositioning the children's control refreshes the child's sex options. A lost child record
    // is passed to AddLostChild, just as families go to AddLostFamily.
    connect(&Data(2), &ui::DataControl::Reposition, this, &ParForm::ShowChildSex);
    connect(&Data(2), &ui::DataControl::RecordLost, this, &ParForm::AddLostChild);
    // Only Data5 is set to a dynaset. The others keep the DataControl's default type.
    Data(5).SetRecordsetType(db::RecordsetType::Dynaset);
}

void ParForm::WireOptions(QRadioButton *male, QRadioButton *female)
{
    // The form keeps the pair exclusive itself, so a family of neither sex can show neither.
    for (QRadioButton *option : {male, female}) {
        option->setAutoExclusive(false);
        // Each click passes the clicked button to OptionChosen, which then sets its partner.
        connect(option, &QRadioButton::clicked, this, [this, option] { OptionChosen(option); });
    }
}

QLabel *ParForm::Caption(QWidget *page, const QString &text, const QRect &rect, bool right)
{
    return PanelCaption(page, text, rect, right);
}

// An index of 0 or more names the box as a member of a control array. An index of -1 gives it the
// plain name. A maxLength of 0 leaves typing unlimited. The event filter lets the form see the
// box's focus and key events.
QLineEdit *ParForm::EntryBox(QWidget *page, const QString &name, int index, int maxLength, const QRect &rect)
{
    auto *box = new QLineEdit(page);
    if (index >= 0)
        ui::NameMember(box, name, index);
    else
        box->setObjectName(name);
    if (maxLength > 0)
        ui::SetTypingLimit(box, maxLength);
    box->setGeometry(rect);
    box->installEventFilter(this);
    m_tips->WatchHider(box);
    return box;
}

// Used for radio buttons and check boxes. Unlike EntryBox, it does not register the button as a
// tip hider.
template <class Button>
Button *ParForm::EntryButton(QWidget *page, const QString &name, const QString &caption, const QRect &rect)
{
    auto *button = new Button(caption, page);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->installEventFilter(this);
    return button;
}

QPlainTextEdit *ParForm::RemarksBox(QWidget *page, const QString &name, int index, const QRect &rect)
{
    auto *box = new QPlainTextEdit(page);
    if (index >= 0)
        ui::NameMember(box, name, index);
    else
        box->setObjectName(name);
    box->setGeometry(rect);
    // Tab moves to the next field instead of typing a tab into the remarks.
    box->setTabChangesFocus(true);
    box->installEventFilter(this);
    // Mouse events reach a QPlainTextEdit through its viewport, so the viewport is filtered as
    // well.
    box->viewport()->installEventFilter(this);
    return box;
}

QLabel *ParForm::NamedLabel(QWidget *page, const QString &name, const QRect &rect)
{
    auto *label = new QLabel(page);
    label->setObjectName(name);
    label->setGeometry(rect);
    return label;
}

QLineEdit *ParForm::DateBox(QWidget *page, const QString &name, const QRect &rect)
{
    // Dates get no array index and no typing limit here. The child's birth date is limited later.
    return EntryBox(page, name, -1, 0, rect);
}

void ParForm::BuildParishionerTab(QWidget *page)
{
    using ui::TwipsRect;
    QGroupBox *name = Frame(page, QStringLiteral("Name"), TwipsRect(90, 60, 4410, 2010));
    const char *nameLabels[] = {"Last Name", "First Name", "Spouse's Last Name", "Spouse's First Name",
                                "Salutation"};
    const int nameSizes[] = {20, 20, 20, 20, 40};
    // The loop indexes nameLabels and nameSizes with the same i as m_text, which needs kLastName
    // to be 0. Rows stand 345 twips apart, so Salutation (i = 4) sits at 270 + 4 × 345 = 1650.
    for (size_t i = kLastName; i <= kSalutation; ++i) {
        const int top = 270 + static_cast<int>(i) * 345;
        Caption(name, QString::fromLatin1(nameLabels[i]), TwipsRect(60, top, 1680, kRow));
        m_text[i] = EntryBox(name, QStringLiteral("Text"), static_cast<int>(i), nameSizes[i],
                             TwipsRect(1800, top, 2490, kRow));
    }

    QGroupBox *other = Frame(page, QString(), TwipsRect(4590, 60, 2190, 2010));
    Caption(other, QStringLiteral("Envelope"), TwipsRect(120, 150, 1800, 240), false);
    m_text[kEnvelope] =
        EntryBox(other, QStringLiteral("Text"), kEnvelope, 6, TwipsRect(120, 390, 1110, kRow));
    Caption(other, QStringLiteral("Telephone"), TwipsRect(120, 750, 1800, 240), false);
    m_text[kTelephone] =
        EntryBox(other, QStringLiteral("Text"), kTelephone, 20, TwipsRect(120, 990, 1995, kRow));
    Caption(other, QStringLiteral("Date Registered"), TwipsRect(120, 1350, 1800, 240), false);
    m_fRegDate = DateBox(other, QStringLiteral("fRegDate"), TwipsRect(120, 1590, 1380, kRow));

    QGroupBox *address = Frame(page, QStringLiteral("Address"), TwipsRect(90, 2130, 6690, 1440));
    // Each address box with its caption: the caption's left and width, then the box's, on one of three rows.
    const struct
    {
        const char *caption;
        TextField index;
        int size, row, captionLeft, captionWidth, left, width;
    } addressBoxes[] = {
        {"Street No.", kStreetNo, 7, 0, 60, 930, 1050, 795},
        {"Street Name", kStreetName, 30, 0, 1860, 1140, 3060, 1950},
        {"Apt. No.", kAptNo, 7, 0, 5040, 720, 5820, 780},
        {"Mailing Address", kMailingAddress, 40, 1, 60, 1380, 1500, 5100},
        {"City", kCity, 30, 2, 60, 420, 540, 2310},
        {"State/Prov.", kStateProv, 3, 2, 2880, 960, 3900, 540},
        {"Postal Code", kPostalCode, 10, 2, 4470, 1020, 5550, 1080},
    };
    for (const auto &box : addressBoxes) {
        // Rows are 375 twips apart: row 0 at 270, row 1 (Mailing Address) at 645 and row 2 at
        // 1020.
        const int top = 270 + box.row * 375;
        Caption(address, QString::fromLatin1(box.caption),
                TwipsRect(box.captionLeft, top, box.captionWidth, kRow));
        m_text[box.index] = EntryBox(address, QStringLiteral("Text"), box.index, box.size,
                                     TwipsRect(box.left, top, box.width, kRow));
    }

    Caption(page, QStringLiteral("ID Number: "), TwipsRect(90, 3600, 1020, 240));
    m_lblId = NamedLabel(page, QStringLiteral("lblID"), TwipsRect(1140, 3600, 900, 240));
    Caption(page, QStringLiteral("Last Update:"), TwipsRect(2100, 3600, 1080, 240));
    m_lblChanged = NamedLabel(page, QStringLiteral("lblChanged"), TwipsRect(3210, 3600, 1200, 240));
    // The label stays hidden until PastYear fills it with the year followed by " Files", and
    // CurrentYear hides it again.
    m_lblPastFiles = NamedLabel(page, QStringLiteral("lblPastFiles"), TwipsRect(4500, 3600, 2250, 240));
    m_lblPastFiles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::SetForeColor(m_lblPastFiles, ui::kDarkRed);
    m_lblPastFiles->hide();
}

void ParForm::BuildDetailsTab(QWidget *page)
{
    using ui::TwipsRect;
    const struct
    {
        const char *label;
        int index; // -1 the birth date
    } left[] = {{"Religion:", kReligion},
                {"Birth Date:", -1},
                {"Occupation:", kOccupation},
                {"Work Phone:", kWorkPhone},
                {"Language:", kLanguage},
                {"Group:", kGroup},
                {"Team: ", kTeam}};
    // Seven rows match the seven table entries at 345-twip steps. The birth date row (top 465)
    // gets a box of 1380 twips instead of 2250.
    for (int row = 0; row < 7; ++row) {
        const int top = 120 + row * 345;
        Caption(page, QString::fromLatin1(left[row].label), TwipsRect(60, top, 1230, kRow));
        const QRect rect = TwipsRect(1350, top, 2250, kRow);
        if (left[row].index < 0)
            m_fBirthDate = DateBox(page, QStringLiteral("fBirthDate"), TwipsRect(1350, top, 1380, kRow));
        else
            m_text[static_cast<size_t>(left[row].index)] =
                EntryBox(page, QStringLiteral("Text"), left[row].index, 20, rect);
    }

    QGroupBox *gender = Frame(page, QStringLiteral("Gender"), TwipsRect(3780, 60, 3000, 600));
    m_optionMale = EntryButton<QRadioButton>(gender, QStringLiteral("OptionMale"), QStringLiteral("Male"),
                                             TwipsRect(240, 270, 1100, 255));
    m_optionFemale = EntryButton<QRadioButton>(gender, QStringLiteral("OptionFemale"),
                                               QStringLiteral("Female"), TwipsRect(1560, 270, 1200, 255));
    // This hidden, unfocusable box is bound to the family's Sex field in BindFields. The visible
    // option pair stands in for it.
    m_tSex = new QLineEdit(gender);
    m_tSex->setObjectName(QStringLiteral("tSex"));
    m_tSex->hide();
    m_tSex->setFocusPolicy(Qt::NoFocus);

    QGroupBox *sacraments = Frame(page, QStringLiteral("Sacraments"), TwipsRect(3780, 720, 3000, 1590));
    m_checkBaptized = EntryButton<QCheckBox>(sacraments, QStringLiteral("CheckBaptized"),
                                             QStringLiteral("Baptized"), TwipsRect(240, 270, 1200, 255));
    m_checkConfirmed = EntryButton<QCheckBox>(sacraments, QStringLiteral("CheckConfirmed"),
                                              QStringLiteral("Confirmed"), TwipsRect(1560, 270, 1380, 255));
    Caption(sacraments, QStringLiteral("Marital Status:"), TwipsRect(60, 660, 1290, kRow));
    m_text[kMaritalStatus] =
        EntryBox(sacraments, QStringLiteral("Text"), kMaritalStatus, 20, TwipsRect(1410, 660, 1500, kRow));
    Caption(sacraments, QStringLiteral("Wedding Date:"), TwipsRect(60, 1050, 1290, kRow));
    m_fWedDate = DateBox(sacraments, QStringLiteral("fWedDate"), TwipsRect(1410, 1050, 1380, kRow));

    // Both options must exist before the pair is wired.
    WireOptions(m_optionMale, m_optionFemale);

    Caption(page, QStringLiteral("Remarks:"), TwipsRect(60, 2565, 1230, kRow), false);
    // m_mlText[0] and m_mlText[1] are both bound to the family's Remarks field, so the same
    // remarks show on the Details and Spouse tabs.
    m_mlText[0] = RemarksBox(page, QStringLiteral("mlText"), 0, TwipsRect(60, 2850, 6720, 960));
}

void ParForm::BuildSpouseTab(QWidget *page)
{
    using ui::TwipsRect;
    Caption(page, QStringLiteral("Last Name:"), TwipsRect(60, 120, 1230, kRow));
    m_lblSpLName = NamedLabel(page, QStringLiteral("lblSpLName"), TwipsRect(1350, 120, 2250, kRow));
    Caption(page, QStringLiteral("First Name:"), TwipsRect(60, 465, 1230, kRow));
    m_lblSpFName = NamedLabel(page, QStringLiteral("lblSpFName"), TwipsRect(1350, 465, 2250, kRow));
    for (QLabel *label : {m_lblSpLName, m_lblSpFName}) {
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
    }
    const char *labels[] = {"Occupation:", "Work Phone:", "Language:", "Religion:"};
    // Each label is taken by its offset from kSpouseOccupation, while m_sText and the array name
    // keep the enum value itself. The rows fall at 810, 1155, 1500 and 1845 twips.
    for (size_t i = kSpouseOccupation; i <= kSpouseReligion; ++i) {
        const int top = 810 + static_cast<int>(i - kSpouseOccupation) * 345;
        Caption(page, QString::fromLatin1(labels[i - kSpouseOccupation]), TwipsRect(60, top, 1230, kRow));
        m_sText[i] = EntryBox(page, QStringLiteral("SText"), static_cast<int>(i), 20,
                              TwipsRect(1350, top, 2250, kRow));
    }
    m_chkSBaptized = EntryButton<QCheckBox>(page, QStringLiteral("ChkSBaptized"), QStringLiteral("Baptized"),
                                            TwipsRect(3900, 810, 1200, 255));
    m_chkSConfirmed = EntryButton<QCheckBox>(page, QStringLiteral("ChkSConfirmed"),
                                             QStringLiteral("Confirmed"), TwipsRect(5250, 810, 1440, 255));
    Caption(page, QStringLiteral("Birth Date:"), TwipsRect(3900, 1155, 1080, kRow), false);
    m_sBirthDate = DateBox(page, QStringLiteral("sBirthDate"), TwipsRect(5010, 1155, 1380, kRow));

    Caption(page, QStringLiteral("Remarks:"), TwipsRect(60, 2280, 1230, kRow), false);
    m_mlText[1] = RemarksBox(page, QStringLiteral("mlText"), 1, TwipsRect(60, 2580, 6720, 1230));
}

void ParForm::BuildChildrenTab(QWidget *page)
{
    using ui::TwipsRect;
    // Every column takes its caption and its field from the same name, drawn from the children's
    // control Data(2).
    m_childrenGrid = new ui::DataGrid(Data(2),
                                      {{QStringLiteral("Last Name"), QStringLiteral("Last Name")},
                                       {QStringLiteral("First Name"), QStringLiteral("First Name")},
                                       {QStringLiteral("Sex"), QStringLiteral("Sex")},
                                       {QStringLiteral("Date of Birth"), QStringLiteral("Date of Birth")},
                                       {QStringLiteral("FamilyID"), QStringLiteral("FamilyID")}},
                                      QStringLiteral("ChildrenGrid"), page);
    m_childrenGrid->setGeometry(TwipsRect(60, 60, 6720, 1560));
    m_childrenGrid->horizontalHeader()->setStretchLastSection(true);
    // The names widest, the sex code narrow; a name longer than its column widens it, the family's number
    // taking what is left, and the grid scrolls sideways rather than cut a name.
    const int widths[] = {1500, 1500, 525, 1350};
    for (int column = 0; column < 4; ++column)
        m_childrenGrid->setColumnWidth(column, ui::Px(widths[column]));
    for (int column : {0, 1, 3})
        ui::WidenToWidest(m_childrenGrid, column);
    m_childrenGrid->installEventFilter(this);
    // Choosing a grid row goes to ChooseChildRow.
    connect(m_childrenGrid, &ui::DataGrid::RowChosen, this, &ParForm::ChooseChildRow);

    Caption(page, QStringLiteral("Last Name:"), TwipsRect(60, 1740, 1050, kRow));
    m_chText[kChildLastName] =
        EntryBox(page, QStringLiteral("ChText"), kChildLastName, 20, TwipsRect(1170, 1740, 2250, kRow));
    Caption(page, QStringLiteral("First Name:"), TwipsRect(60, 2085, 1050, kRow));
    m_chText[kChildFirstName] =
        EntryBox(page, QStringLiteral("ChText"), kChildFirstName, 20, TwipsRect(1170, 2085, 2250, kRow));
    Caption(page, QStringLiteral("Birth Date:"), TwipsRect(60, 2430, 1050, kRow));
    m_chBirthDate = DateBox(page, QStringLiteral("ChBirthDate"), TwipsRect(1170, 2430, 1380, kRow));
    // DateBox sets no limit, so the child's birth date gets its own limit of 20 characters here.
    ui::SetTypingLimit(m_chBirthDate, 20);
    const char *sacraments[] = {"Baptized", "First Eucharist", "Confirmed", "Catechism"};
    // The check boxes form a 2 × 2 block: i % 2 picks the column and i / 2 the row. Catechism (i =
    // 3) lands at 3600 + 1620 = 5220 across and 1740 + 345 = 2085 down.
    for (int i = 0; i < 4; ++i) {
        m_chkChild[static_cast<size_t>(i)] = EntryButton<QCheckBox>(
            page, ui::ArrayName(QStringLiteral("ChkChild"), i), QString::fromLatin1(sacraments[i]),
            TwipsRect(3600 + (i % 2) * 1620, 1740 + (i / 2) * 345, 1590, 255));
    }
    QGroupBox *gender = Frame(page, QStringLiteral("Gender"), TwipsRect(3600, 2400, 3180, 570));
    m_optionChMale = EntryButton<QRadioButton>(gender, QStringLiteral("OptionChMale"), QStringLiteral("Male"),
                                               TwipsRect(240, 255, 1100, 255));
    m_optionChFemale = EntryButton<QRadioButton>(gender, QStringLiteral("OptionChFemale"),
                                                 QStringLiteral("Female"), TwipsRect(1560, 255, 1200, 255));
    WireOptions(m_optionChMale, m_optionChFemale);
    m_chSex = new QLineEdit(gender);
    m_chSex->setObjectName(QStringLiteral("ChSex"));
    m_chSex->hide();
    m_chSex->setFocusPolicy(Qt::NoFocus);

    Caption(page, QStringLiteral("Remarks"), TwipsRect(60, 3030, 1050, kRow), false);
    m_chMlText = RemarksBox(page, QStringLiteral("ChmlText"), -1, TwipsRect(60, 3300, 6720, 510));
}

QWidget *ParForm::PledgesTab()
{
    // The pledges tab asks the form whether a record is being edited, and it is given the
    // toolbar's Add button. BuildToolbar therefore has to run before this.
    m_pledges =
        new FamilyPledgesTab(services(), Data(4), Data(5), {[this] { return Editing(); }, m_addButton});
    for (QWidget *hider : m_pledges->TipHiders())
        m_tips->WatchHider(hider);
    // The tab's own edit, accept and cancel requests go through the form's edit mode, so the
    // toolbar and bars change as they do for a family record.
    connect(m_pledges, &FamilyPledgesTab::EditBegan, this, &ParForm::EnterEditMode);
    connect(m_pledges, &FamilyPledgesTab::AcceptAsked, this, &ParForm::AcceptRecord);
    connect(m_pledges, &FamilyPledgesTab::CancelAsked, this, &ParForm::CancelRecord);
    return m_pledges;
}

void ParForm::BuildListPanel()
{
    using ui::TwipsRect;
    m_listPanel = new QWidget(this);
    m_listPanel->setObjectName(QStringLiteral("ListPanel"));
    // The panel runs from the navigation bar's top to the foot of the tabs: 1290 + 4380 − 960 =
    // 4710 twips high.
    m_listPanel->setGeometry(TwipsRect(kListLeft, kNavTop, kListWidth, kTabsTop + kTabsHeight - kNavTop));
    m_tips->WatchHider(m_listPanel);

    m_fieldName = new QLabel(m_listPanel);
    m_fieldName->setObjectName(QStringLiteral("FieldName"));
    // FieldName and ListName share one rectangle above the lists. FindRecords shows ListName with
    // the find caption.
    m_fieldName->setGeometry(TwipsRect(120, 540, 2340, 240));
    // An edit line over a list that is always open, reaching down to the foot of the panel.
    for (int i = 0; i < 5; ++i) {
        auto *combo = new ui::SimpleCombo(m_listPanel);
        ui::NameMember(combo, QStringLiteral("Combo"), i);
        combo->setGeometry(TwipsRect(120, 810, 2340, 3750));
        combo->hide();
        m_combo[static_cast<size_t>(i)] = combo;
    }
    m_fieldName->hide();

    m_listOnOff = TogglePanel(m_listPanel, QStringLiteral("ListOnOff"), QStringLiteral("Lookup Table"),
                              TwipsRect(120, 120, 1200, 330));
    m_listOnOff->hide();

    m_listName = new QLabel(m_listPanel);
    m_listName->setObjectName(QStringLiteral("ListName"));
    m_listName->setGeometry(TwipsRect(120, 540, 2340, 240));
    m_listName->hide();
    // The find list can be typed into. AcceptFind matches typed text against the entries by
    // prefix.
    m_findCombo = new QComboBox(m_listPanel);
    m_findCombo->setObjectName(QStringLiteral("FindCombo"));
    m_findCombo->setEditable(true);
    m_findCombo->setGeometry(TwipsRect(120, 810, 2340, 315));
    m_findCombo->hide();

    const struct
    {
        QToolButton **button;
        const char *name;
        int left;
        QStyle::StandardPixmap icon;
        // Each tip code matches an entry of ParFormTips (16 to 19), so these buttons get their
        // tips at the side panel's position.
        int tip;
    } buttons[] = {{&m_minAddButton, "MinAddButton", 1380, QStyle::SP_FileIcon, 16},
                   {&m_minDeleteButton, "MinDeleteButton", 1770, QStyle::SP_TrashIcon, 17},
                   {&m_plDeleteButton, "PLDeleteButton", 1980, QStyle::SP_TrashIcon, 19},
                   {&m_minEditButton, "MinEditButton", 2160, QStyle::SP_FileDialogDetailedView, 18}};
    for (const auto &button : buttons) {
        *button.button =
            PictureButton(m_listPanel, QString::fromLatin1(button.name), button.left, button.icon);
        (*button.button)->move(ui::Px(button.left), ui::Px(120));
        (*button.button)->hide();
        m_tips->WatchButton(*button.button, button.tip);
    }

    m_lstAcceptButton = shared::CommandButton(m_listPanel, QStringLiteral("LstAcceptButton"),
                                              QStringLiteral("&Accept"), TwipsRect(120, 4080, 1080, kButton));
    m_lstCancelButton =
        shared::CommandButton(m_listPanel, QStringLiteral("LstCancelButton"), QStringLiteral("&Cancel"),
                              TwipsRect(1320, 4080, 1080, kButton));
    m_lstAcceptButton->hide();
    m_lstCancelButton->hide();

    // Both panels are handed this one set of side-panel buttons.
    const SidePanelButtons panelButtons{m_minAddButton, m_minDeleteButton, m_minEditButton, m_lstAcceptButton,
                                        m_lstCancelButton};
    // The callbacks read the form's members when they are called, not when the panel is made, so a
    // past year opened later is seen by the panel.
    m_ministries = new FamilyMinistriesPanel(
        m_state, services(), panelButtons,
        {[this] { return PersonNumber(); }, [this] { return PersonNames(); }, [this] { return PersonRow(); },
         [this](int person) { ShowPersonAgain(person); }, [this] { return m_pastYearDir; }, [this] { return m_familyDb; }},
        m_listPanel);
    m_tips->WatchHider(m_ministries);
    // The donations panel works with Data(6) and with the family control Data(1).
    m_donations = new FamilyDonationsPanel(m_state, services(), Data(6), Data(1), panelButtons, m_listPanel);
    m_tips->WatchHider(m_donations);
    for (QWidget *hider : m_donations->TipHiders())
        m_tips->WatchHider(hider);
    // The panels span the side panel; its buttons, which serve them all, stay above them.
    for (QWidget *button : std::initializer_list<QWidget *>{
             m_minAddButton, m_minDeleteButton, m_minEditButton, m_lstAcceptButton, m_lstCancelButton})
        button->raise();
}

void ParForm::BindFields()
{
    ui::DataControl &data1 = Data(1);
    const struct
    {
        int text;
        const char *field;
    } family[] = {{0, "Last Name"},       {1, "First Name"}, {4, "Salutation"},  {5, "Envelope"},
                  {6, "Telephone"},       {7, "Street No"},  {8, "Street Name"}, {9, "Apt No"},
                  {10, "PO Box"},         {11, "City"},      {12, "Province"},   {13, "Postal Code"},
                  {14, "Marital Status"}, {15, "Religion"},  {16, "Occupation"}, {17, "Work Phone"},
                  {18, "Language"},       {19, "Group"},     {20, "Team"}};
    // The numbers are m_text indexes. 0, 1 and 4 are the last name, first name and salutation set
    // up in BuildParishionerTab.
    for (const auto &bound : family)
        data1.Bind(m_text[static_cast<size_t>(bound.text)], QString::fromLatin1(bound.field));
    data1.Bind(m_fRegDate, QStringLiteral("Date Registered"));
    data1.Bind(m_fBirthDate, QStringLiteral("Birth Date"));
    data1.Bind(m_fWedDate, QStringLiteral("Wedding Date"));
    // Both remarks boxes write to the same field, one on the Details tab and one on the Spouse
    // tab.
    data1.Bind(m_mlText[0], QStringLiteral("Remarks"));
    data1.Bind(m_mlText[1], QStringLiteral("Remarks"));
    // The ID and Last Update labels show their fields and cannot be typed into.
    data1.Bind(m_lblId, QStringLiteral("ID"));
    data1.Bind(m_lblChanged, QStringLiteral("Last Update"));
    data1.Bind(m_tSex, QStringLiteral("Sex"));

    ui::DataControl &data2 = Data(2);
    data2.Bind(m_chText[kChildLastName], QStringLiteral("Last Name"));
    data2.Bind(m_chText[kChildFirstName], QStringLiteral("First Name"));
    data2.Bind(m_chBirthDate, QStringLiteral("Date of Birth"));
    // The field names follow the same order as the check boxes built in BuildChildrenTab, so
    // m_chkChild[i] gets its matching sacrament.
    const char *sacraments[] = {"Baptized", "First Eucharist", "Confirmed", "Catechism"};
    for (int i = 0; i < 4; ++i)
        data2.Bind(m_chkChild[static_cast<size_t>(i)], QString::fromLatin1(sacraments[i]));
    data2.Bind(m_chSex, QStringLiteral("Sex"));
    data2.Bind(m_chMlText, QStringLiteral("Remarks"));
}

} // namespace vestrel::parish
