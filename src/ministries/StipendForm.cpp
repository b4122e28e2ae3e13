/*
 * Builds the Mass Stipend window's widgets and places them: the record toolbar with its tool tips,
 * a navigator bound to five entry boxes, four total panels, the stipend grid, and the schedule
 * grid inside its frame. The constructor runs the builders in a fixed order and calls Load last,
 * once both navigators exist. Positions are fixed in the units ui::TwipsRect and ui::Px take.
 * resizeEvent re-lays the totals, the list and the schedule frame to the window's size.
 */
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
#include "ui/TypingLimit.h"
#include "ui/WholeValues.h"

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

// Left edge shared by the navigator and every box; each label ends 60 before it (120 + 1380 =
// 1500).
constexpr int kBoxLeft = 1560;
constexpr int kBoxWidth = 3840;
// Box i sits at kBoxTop + i * kBoxPitch: the fifth box at 1020 + 4 * 360 = 2460, ending at 2745,
// above the totals row at kTotalsTop.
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
// The order must follow stipend::Box, since entries are reached by the indices kPaid and the rest,
// and box i is bound to kBoxDefs[i].field. A maxLength of 0 sets no typing limit.
constexpr std::array<BoxDef, stipend::kBoxes> kBoxDefs{{
    {"Intention", "Intention:", 30},
    {"Requested By", "Requested By:", 30},
    {"Stipend Paid", "Stipend:", 0},
    {"Payment Date", "Payment Date:", 0},
    {"Masses", "Masses:", 0},
}};

// A Null stipend shows as an empty cell rather than a formatted zero.
QString MoneyCell(const db::FieldValue &field)
{
    return field.IsNull() ? QString() : db::FormatMoney(field.ToCurrency());
}

} // namespace

// m_path joins the data folder and the file name as they stand, with nothing put between them.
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
    // The runner is made before the boxes install this window as their event filter, since
    // eventFilter hands every event to m_entry first.
    shared::EntryHost &entryHost = *this;
    m_entry = std::make_unique<shared::EntryRunner>(this, entryHost, state);
    // The builders run in this order because BuildBoxes uses the tool tips made in BuildToolbar,
    // and BuildLists binds its grid to the navigator made in BuildBoxes.
    BuildToolbar();
    BuildBoxes();
    BuildLists();
    m_entry->SetTables(&StipendEntry());
    // Every widget exists before this resize, since resizeEvent places the toolbar, the total
    // panels, the list and the schedule frame.
    resize(ui::Px(kFormWidth), ui::Px(kListTop + 3000));
    Load();
}

StipendForm::~StipendForm() = default;

void StipendForm::BuildToolbar()
{
    m_tips = shared::MakeToolTips(this, this, QRect(0, shared::RecordToolbar::kHeight + 45, 435, 255), false);
    // Each command is paired with its slot on the toolbar; Accept and Cancel are not among them
    // but still reach RunTool.
    static constexpr shared::ToolAt kTools[] = {
        {shared::ToolCommand::Add, 0},    {shared::ToolCommand::Edit, 1},   {shared::ToolCommand::Sort, 2},
        {shared::ToolCommand::Delete, 3}, {shared::ToolCommand::Report, 4}, {shared::ToolCommand::NotePad, 5},
        {shared::ToolCommand::Help, 6},   {shared::ToolCommand::Exit, 7},
    };
    shared::ToolbarHost &host = *this;
    m_toolbar =
        new shared::RecordToolbar(this, host, kTools, {.hoverTakesFocus = true, .yearAndCount = false});
    // The calendar and the special characters serve the box that has the focus.
    connect(m_toolbar->CalendarButton(), &QToolButton::clicked, this, [this] {
        // m_currentField is set by FieldEntered, so the button acts only when Payment Date was the
        // last box entered.
        if (m_currentField == kPaymentDate)
            Calendar();
    });
    connect(m_toolbar->SpCharButton(), &QToolButton::clicked, this, [this] {
        if (TakesText(m_currentField))
            SpecialChars(m_currentField, false);
    });
    m_toolbar->Ready(*m_tips, nullptr, 0);
    m_tips->WatchHider(this);
}

void StipendForm::RunTool(shared::ToolCommand command)
{
    using enum shared::ToolCommand;
    switch (command) {
    case Add:
        return AddStipend();
    case Edit:
        return EditStipend();
    case Sort:
        return SortStipends();
    case Delete:
        return DeleteStipend();
    case Report:
        return ReportClick();
    case NotePad:
        return NotepadClick();
    case Help:
        return HelpClick();
    case Exit:
        return ExitForm();
    case Accept:
        return AcceptStipend();
    case Cancel:
        return CancelStipend();
    // These commands are ignored here.
    case Find:
    case PastYear:
    case CurrentYear:
        return;
    }
}

void StipendForm::ReportClick()
{
    m_tips->Hide();
    // Without an opener nothing happens; SetReportOpener also disables the button in that case.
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
        // Boxes for which TakesText holds are 3840 wide, the others 1500.
        box->setGeometry(ui::TwipsRect(kBoxLeft, top, TakesText(i) ? kBoxWidth : 1500, 285));
        if (kBoxDefs[i].maxLength > 0)
            ui::SetTypingLimit(box, kBoxDefs[i].maxLength);
        // Every box is filtered through this window, whose eventFilter hands the events to the
        // entry runner first.
        box->installEventFilter(this);
        m_tips->WatchHider(box);
        ui::DataControl::Formatter format;
        // Only the stipend gets a formatter, showing two decimals and Null as empty; the other
        // boxes are bound with the default.
        if (i == kPaid)
            format = [](const db::FieldValue &field) {
                return field.IsNull() ? QString() : field.ToCurrency().ToText(2);
            };
        m_data1->Bind(box, QString::fromLatin1(kBoxDefs[i].field), format);
        m_boxes[i] = box;
    }
    // Each move of the navigator reloads the current stipend's masses through ShowStipend.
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
    // Each figure's column is as wide as the widest its field holds.
    const QString widest[] = {ui::WidestMoney(), ui::WidestDate(), ui::WidestNumber(), ui::WidestNumber()};
    // Column c uses widest[c - 1], the largest value of its kind, and is never narrower than 1200.
    for (int column = 1; column < 5; ++column)
        m_list->setColumnWidth(
            column, std::max(ui::Px(1200), ui::ColumnWidthFor(m_list, column, widest[column - 1])));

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
    m_toolbar->Fit(width());
    const int margin = ui::Px(120);
    const int gap = ui::Px(90);
    // Each panel is as wide as its caption and the largest figure it shows; what the window has over is
    // shared out evenly.
    const QString widest[] = {ui::WidestNumber(), ui::WidestMoney(), ui::WidestNumber(), ui::WidestNumber()};
    std::array<int, 4> captions{};
    std::array<int, 4> panelWidths{};
    // spare starts as the width less both margins and the three gaps between the four panels; each
    // panel's natural width is then taken from it.
    int spare = width() - 2 * margin - 3 * gap;
    for (int i = 0; i < 4; ++i) {
        const auto *panel = static_cast<const ui::Panel3D *>(m_totalPanels[i]);
        // captions[i] is the x inside the panel where the amount label begins: the caption's end
        // plus 60.
        captions[i] = panel->CaptionRect().left() + panel->fontMetrics().horizontalAdvance(panel->Caption()) +
                      ui::Px(60);
        panelWidths[i] = captions[i] + ui::LabelWidthFor(m_amounts[i], widest[i]) + ui::Px(90);
        spare -= panelWidths[i];
    }
    int left = margin;
    for (int i = 0; i < 4; ++i) {
        // What is left is split four ways by integer division. A spare of 203 px gives each panel
        // 50 more and leaves 3 unused. A negative spare adds nothing, so the panels keep their
        // natural widths.
        const int panelWidth = panelWidths[i] + std::max(spare, 0) / 4;
        m_totalPanels[i]->setGeometry(left, ui::Px(kTotalsTop), panelWidth, ui::Px(375));
        m_amounts[i]->setGeometry(captions[i], 0, panelWidth - captions[i] - ui::Px(90), ui::Px(375));
        left += panelWidth + gap;
    }
    // The list fills the width below kListTop and is never shorter than 1200, even in a short
    // window.
    m_list->setGeometry(margin, ui::Px(kListTop), width() - 2 * margin,
                        std::max(ui::Px(1200), height() - ui::Px(kListTop) - margin));
    m_schedFrame->setGeometry(ui::Px(kSchedLeft), ui::Px(600), width() - ui::Px(kSchedLeft) - margin,
                              ui::Px(kTotalsTop - 700));
}

void StipendForm::SetReportOpener(std::function<void()> open)
{
    m_openReport = std::move(open);
    // An empty function turns the Report button off.
    m_toolbar->SetReportEnabled(bool(m_openReport));
}

} // namespace vestrel::ministries
