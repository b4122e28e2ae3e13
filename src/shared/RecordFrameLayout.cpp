#include "shared/RecordFrame.h"

#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace vestrel::shared {

namespace {

// The toolbar's square buttons stand in slots of this pitch from its left edge (twips).
constexpr int kToolLeft = 60;
constexpr int kToolTop = 38;
constexpr int kToolSize = 375;
constexpr int kToolPitch = 390;
constexpr int kToolBarHeight = 450;
constexpr int kTitleHeight = 360;
// The edit bar covers every record command of the toolbar.
constexpr int kEditBarWidth = kToolLeft + 12 * kToolPitch + 30;
constexpr int kPickListLeft = 6900;
constexpr int kPickListWidth = 2520;

int SlotLeft(int slot)
{
    return kToolLeft + slot * kToolPitch;
}

// A picture button of the toolbar or the edit bar at a left edge (twips); the frame watches its tip.
QToolButton *ToolButton(QWidget *bar, const QString &name, int left, QStyle::StandardPixmap icon)
{
    return shared::PictureButton(bar, name, QRect(left, kToolTop, kToolSize, kToolSize), icon, nullptr, 0);
}

} // namespace

RecordFrame::RecordFrame(const RecordTraits &traits, startup::AppState &state, const ui::Services &services,
                         QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state), m_traits(traits)
{
    EntryHost &entryHost = *this;
    m_entry = std::make_unique<EntryRunner>(this, entryHost, state);
    setObjectName(traits.formName);
    setWindowTitle(traits.caption);
    SetHelpContextID(traits.helpContext);
    shared::GreyFace(this);
    QFont face = font();
    face.setPointSizeF(8.25);
    setFont(face);
    BuildFrame();
}

RecordFrame::~RecordFrame() = default;

void RecordFrame::BuildFrame()
{
    BuildToolbar();
    BuildEditBar();
    BuildTitleAndData();
    BuildPickListPanel();
    resize(ui::Px(kPickListLeft + kPickListWidth + 60), ui::Px(kRecordTop + kRecordHeight + 60));
}

void RecordFrame::BuildToolbar()
{
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBarPict"));
    m_toolBar->setAutoFillBackground(true);
    ui::SetBackColor(m_toolBar, ui::kLightGrey);
    // The record commands lie under the edit bar; while it is shown they take neither clicks nor the focus.
    m_commandButtons = new QWidget(m_toolBar);
    m_commandButtons->setObjectName(QStringLiteral("ToolBarButtons"));
    m_commandButtons->setGeometry(ui::TwipsRect(0, 0, kEditBarWidth, kToolBarHeight));

    // Left to right, as the toolbar shows them; a window adds its own (the registers' certificate and
    // transfer) in the free slots.
    const QString notePad = ui::ArrayName(QStringLiteral("NotePadButton"), m_traits.toolbarNotePad);
    const ToolSlot tools[] = {
        {QStringLiteral("AddButton"), 0, QStyle::SP_FileIcon, 1, 0, [this] { AddRecord(); }},
        {QStringLiteral("EditButton"), 1, QStyle::SP_FileDialogDetailedView, 3, 0, [this] { EditRecord(); }},
        {QStringLiteral("FindButton"), 2, QStyle::SP_FileDialogContentsView, 4, 0, [this] { FindClick(); }},
        {QStringLiteral("SortButton"), 3, QStyle::SP_ArrowDown, 5, 0, [this] { SortClick(); }},
        {QStringLiteral("DeleteButton"), 4, QStyle::SP_TrashIcon, 2, 0, [this] { DeleteRecord(); }},
        {QStringLiteral("ReportButton"), 6, QStyle::SP_FileDialogListView, 8, 0, [this] { ReportClick(); }},
        {notePad, 8, QStyle::SP_FileDialogNewFolder, kNotePadTip + m_traits.toolbarNotePad, 0,
         [this] { NotepadClick(); }},
        {QStringLiteral("PastYearButton"), 9, QStyle::SP_FileDialogBack, 13, 0, [this] { PastYearClick(); }},
        {QStringLiteral("CurrentYearButton"), 9, QStyle::SP_FileDialogToParent, 14, 0,
         [this] { CurrentYearClick(); }},
        {QStringLiteral("HelpButton"), 10, QStyle::SP_MessageBoxQuestion, 6, 0, [this] { HelpClick(); }},
        {QStringLiteral("ExitButton"), 11, QStyle::SP_DialogCloseButton, 7, 0, [this] { ExitForm(); }},
    };
    for (const ToolSlot &tool : tools)
        AddTool(tool);
    m_addButton = m_commandButtons->findChild<QToolButton *>(QStringLiteral("AddButton"));
    m_deleteButton = m_commandButtons->findChild<QToolButton *>(QStringLiteral("DeleteButton"));
    m_pastYearButton = m_commandButtons->findChild<QToolButton *>(QStringLiteral("PastYearButton"));
    m_currentYearButton = m_commandButtons->findChild<QToolButton *>(QStringLiteral("CurrentYearButton"));
    m_findButton = m_commandButtons->findChild<QToolButton *>(QStringLiteral("FindButton"));
    m_reportButton = m_commandButtons->findChild<QToolButton *>(QStringLiteral("ReportButton"));
    // Its dialog is handed to the form by whoever opens it.
    m_reportButton->setEnabled(false);
    m_deleteButton->hide();
    m_currentYearButton->hide();

    const int right = SlotLeft(12);
    m_lblPastFiles = new QLabel(m_toolBar);
    m_lblPastFiles->setObjectName(QStringLiteral("lblPastFiles"));
    m_lblPastFiles->setGeometry(ui::TwipsRect(right, kToolTop, 1380, kToolSize));
    m_lblPastFiles->setAlignment(Qt::AlignCenter);
    m_lblPastFiles->setFrameShape(QFrame::Box);
    QFont pastFont = m_lblPastFiles->font();
    pastFont.setPointSize(12);
    pastFont.setBold(true);
    m_lblPastFiles->setFont(pastFont);
    ui::SetForeColor(m_lblPastFiles, ui::kDarkRed);
    m_lblPastFiles->hide();

    m_recordsLabel = new QLabel(QStringLiteral("Records:"), m_toolBar);
    m_recordsLabel->setObjectName(QStringLiteral("lblRecords"));
    m_recordsLabel->setGeometry(ui::TwipsRect(right + 1440, kToolTop, 780, kToolSize));
    m_recordsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalRecords = new QLabel(m_toolBar);
    m_totalRecords->setObjectName(QStringLiteral("TotalRecords"));
    m_totalRecords->setGeometry(ui::TwipsRect(right + 2280, kToolTop, 720, kToolSize));
    m_totalRecords->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QToolButton *RecordFrame::AddTool(ToolSlot tool)
{
    QToolButton *button = ToolButton(m_commandButtons, tool.name, SlotLeft(tool.slot), tool.icon);
    connect(button, &QToolButton::clicked, this, tool.command);
    // Tab meets the buttons in the order of their slots, whoever added them.
    QWidget *before = nullptr;
    int beforeSlot = -1;
    for (const ToolSlot &other : m_tools) {
        if (other.slot <= tool.slot && other.slot >= beforeSlot) {
            before = m_commandButtons->findChild<QToolButton *>(other.name, Qt::FindDirectChildrenOnly);
            beforeSlot = other.slot;
        }
    }
    if (before && m_tools.back().slot > tool.slot)
        setTabOrder(before, button);
    m_tools.push_back(std::move(tool));
    return button;
}

QPushButton *RecordFrame::AddAtToolbarEnd(const QString &name, const QString &text, int width,
                                          const std::function<void()> &command)
{
    QPushButton *button =
        shared::CommandButton(m_toolBar, name, text, ui::TwipsRect(0, kToolTop, width, kToolSize));
    connect(button, &QPushButton::clicked, this, command);
    // Tab comes to it after the toolbar's last button.
    const auto last = std::max_element(m_tools.begin(), m_tools.end(),
                                       [](const ToolSlot &a, const ToolSlot &b) { return a.slot < b.slot; });
    if (last != m_tools.end()) {
        if (QWidget *before =
                m_commandButtons->findChild<QToolButton *>(last->name, Qt::FindDirectChildrenOnly))
            setTabOrder(before, button);
    }
    m_toolbarEnd.emplace_back(button);
    return button;
}

void RecordFrame::ArrangeToolbar(const QStringList &leftToRight)
{
    int slot = 0;
    for (const QString &name : leftToRight) {
        QWidget *button = m_commandButtons->findChild<QWidget *>(name);
        if (!button)
            continue;
        button->move(ui::Px(SlotLeft(slot)), button->y());
        if (button == m_pastYearButton)
            m_currentYearButton->move(button->pos());
        ++slot;
    }
}

void RecordFrame::BuildEditBar()
{
    m_editBar = new QWidget(this);
    m_editBar->setObjectName(QStringLiteral("AcceptCancelPict"));
    m_editBar->setGeometry(ui::TwipsRect(0, 0, kEditBarWidth, kToolBarHeight));
    m_editBar->setAutoFillBackground(true);
    ui::SetBackColor(m_editBar, ui::kLightGrey);
    m_acceptButton =
        shared::CommandButton(m_editBar, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(SlotLeft(0), kToolTop, 900, kToolSize));
    m_cancelButton =
        shared::CommandButton(m_editBar, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                              ui::TwipsRect(SlotLeft(0) + 960, kToolTop, 900, kToolSize));
    connect(m_acceptButton, &QPushButton::clicked, this, &RecordFrame::AcceptRecord);
    connect(m_cancelButton, &QPushButton::clicked, this, &RecordFrame::CancelRecord);
    // The calendar and the special characters share one place; the focused field decides which shows.
    QToolButton *calendar = ToolButton(m_editBar, QStringLiteral("CalendarButton"), SlotLeft(0) + 1980,
                                          QStyle::SP_FileDialogStart);
    QToolButton *special = ToolButton(m_editBar, QStringLiteral("SpCharButton"), SlotLeft(0) + 1980,
                                         QStyle::SP_DialogHelpButton);
    calendar->hide();
    special->hide();
    QToolButton *notePad =
        ToolButton(m_editBar, ui::ArrayName(QStringLiteral("NotePadButton"), 1 - m_traits.toolbarNotePad),
                      SlotLeft(0) + 2430, QStyle::SP_FileDialogNewFolder);
    connect(notePad, &QToolButton::clicked, this, &RecordFrame::NotepadClick);
    m_editBar->hide();
}

void RecordFrame::BuildTitleAndData()
{
    m_title = new ui::Panel3D(this);
    m_title->setObjectName(QStringLiteral("Panel3D1"));
    m_title->SetCaption(m_traits.table + QStringLiteral(" Record"));
    m_title->SetBevelOuter(ui::Panel3D::Raised);
    m_title->SetBevelWidth(2);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    // The tool tip lies in the title panel, right under the toolbar.
    m_tips = shared::MakeToolTips(this, m_title, QRect(0, 45, 435, 255), false);

    auto *data1 = new ui::DataControl(services().boxes, QStringLiteral("Data1"), this);
    data1->SetEndRule(ui::EndRule::Stay);
    connect(data1, &ui::DataControl::Reposition, this, &RecordFrame::Reposition);
    connect(data1, &ui::DataControl::RecordLost, this, &RecordFrame::AddLostRecord);
    // The find list's source is never seen; the find list shows its rows.
    auto *data2 = new ui::DataControl(services().boxes, QStringLiteral("Data2"), m_title);
    data2->hide();
    NavigatorHost &navigatorHost = *this;
    m_nav = std::make_unique<RecordNavigator>(m_traits, m_state, services(), navigatorHost, *data1, *data2);
}

void RecordFrame::BuildPickListPanel()
{
    m_pickListPanel = new QWidget(this);
    m_pickListPanel->setObjectName(QStringLiteral("PickListPanel"));
    m_pickListPanel->setGeometry(ui::TwipsRect(kPickListLeft, kRecordTop, kPickListWidth, kRecordHeight));
    m_listOnOff = new ui::Panel3D(QStringLiteral("Lookup Table"), m_pickListPanel);
    m_listOnOff->setObjectName(QStringLiteral("ListOnOff"));
    m_listOnOff->setGeometry(ui::TwipsRect(0, 0, kPickListWidth, 375));
    m_listOnOff->SetBevelWidth(2);
    m_listOnOff->hide();
    m_fieldName = new QLabel(m_pickListPanel);
    m_fieldName->setObjectName(QStringLiteral("FieldName"));
    m_fieldName->setGeometry(ui::TwipsRect(0, 435, kPickListWidth, 285));
    ui::SetForeColor(m_fieldName, ui::kNavy);
    m_fieldName->hide();
    // The find list comes with the pick lists, which hide it while they show.
    BuildPickLists();
}

void RecordFrame::DrawListOnOff(bool on)
{
    m_listOnOff->SetBevelInner(on ? ui::Panel3D::Inset : ui::Panel3D::Raised);
    m_listOnOff->SetBackColor(on ? ui::kWhite : ui::kLightGrey);
}

void RecordFrame::resizeEvent(QResizeEvent *event)
{
    ModuleWindow::resizeEvent(event);
    const int w = width();
    m_toolBar->setGeometry(0, 0, w, ui::Px(kToolBarHeight));
    m_title->setGeometry(0, ui::Px(kToolBarHeight), w, ui::Px(kTitleHeight));
    for (const QPointer<QPushButton> &button : m_toolbarEnd) {
        if (button)
            button->move(
                std::max(m_totalRecords->geometry().right() + ui::Px(60), w - button->width() - ui::Px(60)),
                button->y());
    }
    m_editBar->raise();
}

void RecordFrame::Register(QWidget *control)
{
    m_recordControls.emplace_back(control);
    control->installEventFilter(this);
}

bool RecordFrame::IsRecordControl(const QObject *control) const
{
    return std::any_of(m_recordControls.begin(), m_recordControls.end(),
                       [control](const QPointer<QWidget> &own) { return own == control; });
}

QLineEdit *RecordFrame::Box(QWidget *parent, const QString &name, const QString &field, const QRect &twips,
                            int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (!field.isEmpty())
        Data1().Bind(box, field);
    Register(box);
    return box;
}

QLineEdit *RecordFrame::Member(QWidget *parent, int index, const QString &field, const QRect &twips,
                               int maxLength)
{
    return Box(parent, m_traits.Member(index), field, twips, maxLength);
}

QLabel *RecordFrame::Caption(QWidget *parent, const QString &text, const QRect &twips, bool right)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QLabel *RecordFrame::LeftCaption(QWidget *parent, const QString &text, int y)
{
    return Caption(parent, text, QRect(kCaption1, y, kCaption1Width, kRowHeight));
}

QLabel *RecordFrame::RightCaption(QWidget *parent, const QString &text, int y)
{
    return Caption(parent, text, QRect(kCaption2, y, kCaption2Width, kRowHeight));
}

QCheckBox *RecordFrame::Check(QWidget *parent, const QString &name, const QString &text, const QString &field,
                              const QRect &twips)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(name);
    check->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (!field.isEmpty())
        Data1().Bind(check, field);
    Register(check);
    return check;
}

QRadioButton *RecordFrame::Option(QWidget *parent, const QString &name, const QString &text,
                                  const QRect &twips)
{
    auto *option = new QRadioButton(text, parent);
    option->setObjectName(name);
    option->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    Register(option);
    return option;
}

QPlainTextEdit *RecordFrame::Remarks(QWidget *parent, const QRect &twips, const QString &field)
{
    auto *remarks = new QPlainTextEdit(parent);
    remarks->setObjectName(QStringLiteral("mlText"));
    remarks->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    remarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remarks->setTabChangesFocus(true);
    Data1().Bind(remarks, field);
    Register(remarks);
    return remarks;
}

QGroupBox *RecordFrame::Frame(QWidget *parent, const QString &title, const QRect &twips)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return frame;
}

QWidget *RecordFrame::NameLines(QWidget *parent, int top, const QString &dateCaption, int nameLength,
                                int otherLength, const QString &secondBox, const QString &secondField,
                                int secondLength)
{
    // Inside the band the columns stand where they stand on the page.
    constexpr int left = 30;
    auto *band = new QWidget(parent);
    band->setGeometry(ui::TwipsRect(left, top, kBox2 + kBoxWidth + 60 - left, 2 * kRowPitch + 60));
    band->setAutoFillBackground(true);
    ui::SetColours(band, ui::kWhite, ui::kTeal);
    const int line1 = 45;
    const int line2 = line1 + kRowPitch;
    Caption(band, QStringLiteral("Last Name:"), QRect(kCaption1 - left, line1, kCaption1Width, kRowHeight));
    Member(band, m_traits.lastNameIndex, m_traits.lastNameField,
           QRect(kBox1 - left, line1, kBoxWidth, kRowHeight), nameLength);
    Caption(band, QStringLiteral("Other Names:"), QRect(kCaption2 - left, line1, kCaption2Width, kRowHeight));
    Member(band, 2, QStringLiteral("Middle Name"), QRect(kBox2 - left, line1, kBoxWidth, kRowHeight),
           otherLength);
    Caption(band, QStringLiteral("First Name:"), QRect(kCaption1 - left, line2, kCaption1Width, kRowHeight));
    Member(band, m_traits.firstNameIndex, m_traits.firstNameField,
           QRect(kBox1 - left, line2, kBoxWidth, kRowHeight), nameLength);
    Caption(band, dateCaption, QRect(kCaption2 - left, line2, kCaption2Width, kRowHeight));
    Box(band, secondBox, secondField.isEmpty() ? m_traits.dateField : secondField,
        QRect(kBox2 - left, line2, kDateWidth, kRowHeight), secondLength);
    // The band's colours are its captions'; its boxes are black on white like every other.
    for (QLineEdit *box : band->findChildren<QLineEdit *>())
        ui::SetColours(box, ui::kBlack, ui::kWhite);
    return band;
}

QWidget *RecordFrame::RecordPanel()
{
    auto *panel = new ui::Panel3D(this);
    panel->setObjectName(QStringLiteral("Panel3D3"));
    panel->setGeometry(ui::TwipsRect(kRecordLeft, kRecordTop, kRecordWidth, kRecordHeight));
    Data1().setParent(panel);
    Data1().setGeometry(ui::TwipsRect(30, 30, kRecordWidth - 60, 300));
    return panel;
}

void RecordFrame::FinishLayout()
{
    for (const auto &dependent : m_traits.dependents) {
        if (auto *check = qobject_cast<QCheckBox *>(Named(dependent.first)))
            connect(check, &QCheckBox::toggled, this, &RecordFrame::UpdateDependents);
    }
    Data1().raise();
    ReadyToolbar();
    SetFieldsEditable(false);
    UpdateDependents();
    ReadyEntry();
}

bool RecordFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (m_findCombo && watched == m_findCombo->LineEdit())
        return FindListEvent(event) || ModuleWindow::eventFilter(watched, event);
    if (MarkFocus(watched, event))
        return true;
    // Focus, keys and double-clicks of the record's fields and the pick lists (RecordFrameEntry.cpp).
    if (EntryEvent(watched, event))
        return true;
    // A shown record takes no changes: its check boxes and options ignore the mouse and the space bar until
    // a record is added or edited (text boxes are read-only meanwhile). The toolbar's buttons, watched for
    // their focus mark, keep their clicks.
    if (RecordMode() != EditMode && RecordMode() != AddMode && qobject_cast<QAbstractButton *>(watched) &&
        IsRecordControl(watched)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)
                return true;
            break;
        default:
            break;
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

} // namespace vestrel::shared
