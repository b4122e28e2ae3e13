#include "ministries/StipendForm.h"

#include "db/Formats.h"
#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

// The window's layout: the toolbar and the Accept bar, the five boxes and the totals, the two lists.

namespace vestrel::ministries {

namespace {

constexpr int kToolTop = 38;
constexpr int kToolSize = 375;
constexpr int kToolPitch = 390;
constexpr int kToolLeft = 60;
constexpr int kToolBarHeight = 450;
constexpr int kBoxLeft = 1560;
constexpr int kBoxWidth = 3840;
constexpr int kBoxTop = 1020;
constexpr int kBoxPitch = 360;
constexpr int kSchedLeft = 5640;
constexpr int kTotalsTop = 2940;
constexpr int kListTop = 3480;
constexpr int kFormWidth = 9840;

// A box's field, its label and how much the field holds.
struct BoxDef
{
    const char *field;
    const char *label;
    int maxLength;
};
constexpr std::array<BoxDef, stipend::kBoxes> kBoxDefs{{
    {"Intention", "Intention:", 30},
    {"Requested By", "Requested By:", 30},
    {"Stipend Paid", "Stipend:", 0},
    {"Payment Date", "Payment Date:", 0},
    {"Masses", "Masses:", 0},
}};

int SlotLeft(int slot)
{
    return kToolLeft + slot * kToolPitch;
}

// A toolbar button's place (twips) in its slot.
QRect ToolPlace(int slot)
{
    return QRect(SlotLeft(slot), kToolTop, kToolSize, kToolSize);
}

QString MoneyCell(const db::FieldValue &field)
{
    return field.IsNull() ? QString() : db::FormatMoney(field.ToCurrency());
}

} // namespace

StipendForm::StipendForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::ModuleWindow(services, parent), m_state(state), m_path(state.gDataDir + state.gApplicantDbFile)
{
    setObjectName(QStringLiteral("StipendForm"));
    setWindowTitle(QStringLiteral("Mass Stipend"));
    SetHelpContextID(1010);
    shared::GreyFace(this);
    QFont face = font();
    face.setPointSizeF(8.25);
    setFont(face);
    shared::EntryHost &entryHost = *this;
    m_entry = std::make_unique<shared::EntryRunner>(this, entryHost, state);
    BuildToolbar();
    BuildBoxes();
    BuildLists();
    m_entry->SetTables(&StipendEntry());
    resize(ui::Px(kFormWidth), ui::Px(kListTop + 3000));
    Load();
}

StipendForm::~StipendForm() = default;

void StipendForm::BuildToolbar()
{
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBarPict"));
    m_toolBar->setAutoFillBackground(true);
    ui::SetBackColor(m_toolBar, ui::kLightGrey);
    m_tips = shared::MakeToolTips(this, this, QRect(0, kToolBarHeight + 45, 435, 255), true);

    const struct
    {
        const char *name;
        QStyle::StandardPixmap icon;
        int tip;
        void (StipendForm::*command)();
    } tools[] = {
        {"AddButton", QStyle::SP_FileIcon, 1, &StipendForm::AddStipend},
        {"EditButton", QStyle::SP_FileDialogDetailedView, 3, &StipendForm::EditStipend},
        {"SortButton", QStyle::SP_ArrowDown, 5, &StipendForm::SortStipends},
        {"DeleteButton", QStyle::SP_TrashIcon, 2, &StipendForm::DeleteStipend},
        {"ReportButton", QStyle::SP_FileDialogListView, 8, &StipendForm::ReportClick},
        {"NotePadButton(0)", QStyle::SP_FileDialogNewFolder, 11, &StipendForm::NotepadClick},
        {"HelpButton", QStyle::SP_MessageBoxQuestion, 6, &StipendForm::HelpClick},
        {"ExitButton", QStyle::SP_DialogCloseButton, 7, &StipendForm::ExitForm},
    };
    int slot = 0;
    for (const auto &tool : tools) {
        QToolButton *button = shared::PictureButton(m_toolBar, QString::fromLatin1(tool.name),
                                                    ToolPlace(slot++), tool.icon, m_tips, tool.tip);
        connect(button, &QToolButton::clicked, this, tool.command);
    }
    m_addButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("AddButton"));
    m_sortButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("SortButton"));
    m_reportButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("ReportButton"));
    m_reportButton->setEnabled(false);

    m_editBar = new QWidget(this);
    m_editBar->setObjectName(QStringLiteral("AcceptCancelPict"));
    m_editBar->setAutoFillBackground(true);
    ui::SetBackColor(m_editBar, ui::kLightGrey);
    QPushButton *accept =
        shared::CommandButton(m_editBar, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(SlotLeft(0), kToolTop, 900, kToolSize));
    QPushButton *cancel =
        shared::CommandButton(m_editBar, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                              ui::TwipsRect(SlotLeft(0) + 960, kToolTop, 900, kToolSize));
    connect(accept, &QPushButton::clicked, this, &StipendForm::AcceptStipend);
    connect(cancel, &QPushButton::clicked, this, &StipendForm::CancelStipend);
    // The calendar and the special characters share one place; the focused box decides which shows.
    const QRect shared = ToolPlace(0).translated(1980, 0);
    m_calendarButton = shared::PictureButton(m_editBar, QStringLiteral("CalendarButton"), shared,
                                             QStyle::SP_FileDialogStart, m_tips, 9);
    m_spCharButton = shared::PictureButton(m_editBar, QStringLiteral("SpCharButton"), shared,
                                           QStyle::SP_DialogHelpButton, m_tips, 10);
    m_calendarButton->hide();
    m_spCharButton->hide();
    connect(m_calendarButton, &QToolButton::clicked, this, [this] {
        if (m_currentField == kPaymentDate)
            Calendar();
    });
    connect(m_spCharButton, &QToolButton::clicked, this, [this] {
        if (TakesText(m_currentField))
            SpecialChars(m_currentField, false);
    });
    QToolButton *notePad1 =
        shared::PictureButton(m_editBar, QStringLiteral("NotePadButton(1)"), ToolPlace(0).translated(2430, 0),
                              QStyle::SP_FileDialogNewFolder, m_tips, 12);
    connect(notePad1, &QToolButton::clicked, this, &StipendForm::NotepadClick);
    m_editBar->hide();
    m_tips->WatchHider(this);
    m_tips->WatchHider(m_toolBar);
    m_tips->WatchHider(m_editBar);
}

void StipendForm::ReportClick()
{
    m_tips->Hide();
    if (m_openReport)
        m_openReport();
}

void StipendForm::NotepadClick()
{
    m_tips->Hide();
    shared::OpenNotepad(m_state, services());
}

void StipendForm::HelpClick()
{
    m_tips->Hide();
    ShowHelp();
}

void StipendForm::BuildBoxes()
{
    m_data1 = new ui::DataControl(services().boxes, QStringLiteral("Data1"), this);
    m_data1->setGeometry(ui::TwipsRect(kBoxLeft, 600, kBoxWidth, 300));
    m_data1->SetEndRule(ui::EndRule::Stay);
    m_tips->WatchHider(m_data1);
    for (int i = 0; i < kBoxes; ++i) {
        const int top = kBoxTop + i * kBoxPitch;
        auto *label = new QLabel(QString::fromLatin1(kBoxDefs[i].label), this);
        label->setGeometry(ui::TwipsRect(120, top, kBoxLeft - 180, 285));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit *box = ui::NameMember(new QLineEdit(this), QStringLiteral("txtStipend"), i);
        box->setGeometry(ui::TwipsRect(kBoxLeft, top, TakesText(i) ? kBoxWidth : 1500, 285));
        if (kBoxDefs[i].maxLength > 0)
            box->setMaxLength(kBoxDefs[i].maxLength);
        box->installEventFilter(this);
        m_tips->WatchHider(box);
        ui::DataControl::Formatter format;
        if (i == kPaid)
            format = [](const db::FieldValue &field) {
                return field.IsNull() ? QString() : field.ToCurrency().ToText(2);
            };
        m_data1->Bind(box, QString::fromLatin1(kBoxDefs[i].field), format);
        m_boxes[i] = box;
    }
    connect(m_data1, &ui::DataControl::Reposition, this, &StipendForm::ShowStipend);
    // A stipend deleted elsewhere while it was changed is added anew from what was typed.
    connect(m_data1, &ui::DataControl::RecordLost, this, [this] { m_mode = ui::AddMode; });

    static const char *const captions[] = {
        "   Records:", "   Total Stipends:", "   Total Masses:", "   Unscheduled Masses:"};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new ui::Panel3D(QString::fromLatin1(captions[i]), this);
        panel->setObjectName(ui::ArrayName(QStringLiteral("TotalPanel"), i));
        panel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->SetBevelWidth(2);
        QLabel *amount = ui::NameMember(new QLabel(panel), QStringLiteral("lblAmount"), i);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::SetForeColor(amount, ui::kDarkRed);
        m_totalPanels[i] = panel;
        m_amounts[i] = amount;
    }
}

void StipendForm::BuildLists()
{
    m_list = new ui::DataGrid(
        *m_data1,
        {{QStringLiteral("Intention"), QStringLiteral("Intention")},
         {QStringLiteral("Stipend"), QStringLiteral("Stipend Paid"), Qt::AlignRight | Qt::AlignVCenter,
          MoneyCell},
         {QStringLiteral("Payment Date"), QStringLiteral("Payment Date")},
         {QStringLiteral("Masses"), QStringLiteral("Masses"), Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("Unsched."), QStringLiteral("UnScheduled"), Qt::AlignRight | Qt::AlignVCenter}},
        QStringLiteral("dbgList"), this);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column)
        m_list->setColumnWidth(column,
                               std::max(ui::Px(1200), m_list->horizontalHeader()->sectionSizeHint(column)));

    auto *frame = new QGroupBox(QStringLiteral("Schedule of Masses"), this);
    frame->setObjectName(QStringLiteral("SchedFrame"));
    frame->setGeometry(ui::TwipsRect(kSchedLeft, 600, kFormWidth - kSchedLeft - 120, kTotalsTop - 700));
    m_schedFrame = frame;
    // The masses of the current stipend; its source is never seen.
    m_data2 = new ui::DataControl(services().boxes, QStringLiteral("Data2"), frame);
    m_data2->hide();
    m_sched = new ui::DataGrid(*m_data2,
                               {{QStringLiteral("Date"), QStringLiteral("Mass Date")},
                                {QStringLiteral("Time"), QStringLiteral("Mass Time")}},
                               QStringLiteral("dbgSched"), frame);
    m_sched->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(m_sched);
}

void StipendForm::resizeEvent(QResizeEvent *event)
{
    ui::ModuleWindow::resizeEvent(event);
    const int bar = ui::Px(kToolBarHeight);
    m_toolBar->setGeometry(0, 0, width(), bar);
    m_editBar->setGeometry(0, 0, width(), bar);
    const int margin = ui::Px(120);
    const int gap = ui::Px(90);
    const int panelWidth = (width() - 2 * margin - 3 * gap) / 4;
    for (int i = 0; i < 4; ++i) {
        m_totalPanels[i]->setGeometry(margin + i * (panelWidth + gap), ui::Px(kTotalsTop), panelWidth,
                                      ui::Px(375));
        m_amounts[i]->setGeometry(panelWidth / 2, 0, panelWidth / 2 - ui::Px(90), ui::Px(375));
    }
    m_list->setGeometry(margin, ui::Px(kListTop), width() - 2 * margin,
                        std::max(ui::Px(1200), height() - ui::Px(kListTop) - margin));
    m_schedFrame->setGeometry(ui::Px(kSchedLeft), ui::Px(600), width() - ui::Px(kSchedLeft) - margin,
                              ui::Px(kTotalsTop - 700));
}

void StipendForm::SetReportOpener(std::function<void()> open)
{
    m_openReport = std::move(open);
    m_reportButton->setEnabled(bool(m_openReport));
}

} // namespace vestrel::ministries
