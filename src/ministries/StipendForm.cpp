#include "ministries/StipendForm.h"

#include "db/Currency.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "ministries/rules/StipendBook.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/FieldOrder.h"
#include "shared/SacSortForm.h"
#include "shared/ToolTipTable.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/FirstKey.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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
constexpr std::array<BoxDef, StipendForm::kBoxes> kBoxDefs{{
    {"Intention", "Intention:", 30},
    {"Requested By", "Requested By:", 30},
    {"Stipend Paid", "Stipend:", 0},
    {"Payment Date", "Payment Date:", 0},
    {"Masses", "Masses:", 0},
}};
constexpr int kIntention = 0;
constexpr int kRequestedBy = 1;
constexpr int kPaid = 2;
constexpr int kPaymentDate = 3;
constexpr int kMasses = 4;

const QString kStipend = QStringLiteral("Stipend");
const QString kIdOrder = QStringLiteral("Select * FROM Stipend order by ID");

int SlotLeft(int slot)
{
    return kToolLeft + slot * kToolPitch;
}

QString MoneyCell(const db::FieldValue &field)
{
    return field.IsNull() ? QString() : db::FormatMoney(field.ToCurrency());
}

bool TakesText(int index)
{
    return index == kIntention || index == kRequestedBy;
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
    BuildToolbar();
    BuildBoxes();
    BuildLists();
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

    auto *tipBox = new QWidget(this);
    tipBox->setObjectName(QStringLiteral("ToolTipBox"));
    tipBox->setGeometry(ui::TwipsRect(0, kToolBarHeight + 45, 435, 255));
    tipBox->setAutoFillBackground(true);
    ui::SetBackColor(tipBox, ui::kLightYellow);
    tipBox->hide();
    auto *tipText = new QLabel(tipBox);
    tipText->setObjectName(QStringLiteral("txtToolTip"));
    tipText->setAlignment(Qt::AlignCenter);
    tipText->setGeometry(0, 0, tipBox->width(), tipBox->height());
    m_tips = new ui::ToolTipController(this, tipBox, tipText, shared::FormToolTips());
    connect(m_tips, &ui::ToolTipController::Hovered, this, [](int, QWidget *button) { button->setFocus(); });

    const auto makeButton = [this](QWidget *bar, const QString &name, int left, QStyle::StandardPixmap icon,
                                   int tip) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setGeometry(ui::TwipsRect(left, kToolTop, kToolSize, kToolSize));
        button->setIcon(style()->standardIcon(icon));
        button->setFocusPolicy(Qt::StrongFocus);
        m_tips->WatchButton(button, tip);
        return button;
    };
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
        {"ReportButton", QStyle::SP_FileDialogListView, 8, nullptr},
        {"NotePadButton(0)", QStyle::SP_FileDialogNewFolder, 11, nullptr},
        {"HelpButton", QStyle::SP_MessageBoxQuestion, 6, nullptr},
        {"ExitButton", QStyle::SP_DialogCloseButton, 7, &StipendForm::ExitForm},
    };
    int slot = 0;
    for (const auto &tool : tools) {
        QToolButton *button =
            makeButton(m_toolBar, QString::fromLatin1(tool.name), SlotLeft(slot++), tool.icon, tool.tip);
        if (tool.command)
            connect(button, &QToolButton::clicked, this, tool.command);
    }
    m_addButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("AddButton"));
    m_sortButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("SortButton"));
    m_reportButton = m_toolBar->findChild<QToolButton *>(QStringLiteral("ReportButton"));
    m_reportButton->setEnabled(false);
    connect(m_reportButton, &QToolButton::clicked, this, [this] {
        m_tips->Hide();
        if (m_openReport)
            m_openReport();
    });
    const auto notepad = [this] {
        m_tips->Hide();
        shared::OpenNotepad(m_state, services());
    };
    connect(m_toolBar->findChild<QToolButton *>(QStringLiteral("NotePadButton(0)")), &QToolButton::clicked,
            this, notepad);
    connect(m_toolBar->findChild<QToolButton *>(QStringLiteral("HelpButton")), &QToolButton::clicked, this,
            [this] {
                m_tips->Hide();
                ShowHelp();
            });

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
    m_calendarButton = makeButton(m_editBar, QStringLiteral("CalendarButton"), SlotLeft(0) + 1980,
                                  QStyle::SP_FileDialogStart, 9);
    m_spCharButton = makeButton(m_editBar, QStringLiteral("SpCharButton"), SlotLeft(0) + 1980,
                                QStyle::SP_DialogHelpButton, 10);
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
    QToolButton *notePad1 = makeButton(m_editBar, QStringLiteral("NotePadButton(1)"), SlotLeft(0) + 2430,
                                       QStyle::SP_FileDialogNewFolder, 12);
    connect(notePad1, &QToolButton::clicked, this, notepad);
    m_editBar->hide();
    m_tips->WatchHider(this);
    m_tips->WatchHider(m_toolBar);
    m_tips->WatchHider(m_editBar);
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

void StipendForm::Load()
{
    try {
        m_db = db::DBEngine::Workspaces(0).OpenDatabase(m_path);
        m_data1->SetDatabase(m_db);
        m_data2->SetDatabase(m_db);
        ReadStipends(kStipend);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    m_loaded = true;
    LeaveEditMode();
    ShowTotals();
}

void StipendForm::ReadStipends(const QString &source)
{
    m_data1->SetRecordSource(source);
    m_data1->Refresh();
}

bool StipendForm::OnPlaceholder() const
{
    return !m_data1->HasCurrent() || m_data1->Field(QStringLiteral("ID")).ToInt() == 0;
}

void StipendForm::ShowStipend()
{
    m_sched->hide();
    try {
        if (m_data1->HasCurrent() && !m_data1->Field(QStringLiteral("ID")).IsNull()) {
            // By the masses' day and time, not as the times read as text.
            m_data2->SetRecordSource(
                QStringLiteral("Select [Mass Date], [Mass Time] from Mass Where [Stipend ID] = %1 "
                               "Order By [Mass Date], TimeValue([Mass Time])")
                    .arg(m_data1->Field(QStringLiteral("ID")).ToInt()));
            m_data2->Refresh();
            m_sched->show();
        }
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
    }
    if (m_mode == ui::ViewMode)
        FocusAddButton();
}

void StipendForm::ShowTotals()
{
    try {
        const StipendBook::Totals totals = StipendBook(m_db).StipendTotals();
        m_amounts[0]->setText(db::FormatCount(totals.records));
        m_amounts[1]->setText(db::FormatMoney(totals.paid));
        m_amounts[2]->setText(db::FormatCount(totals.masses));
        m_amounts[3]->setText(db::FormatCount(totals.unscheduled));
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
}

void StipendForm::FocusAddButton()
{
    if (m_addButton->isVisibleTo(this) && m_addButton->isEnabled() && !m_toolBar->isHidden())
        m_addButton->setFocus();
}

void StipendForm::EnterEditMode(ui::RecordMode mode)
{
    m_mode = mode;
    m_editBar->show();
    m_editBar->raise();
    m_toolBar->hide();
    // The list and the navigator stay on the stipend being changed.
    m_list->setEnabled(false);
    m_data1->setEnabled(false);
    for (QLineEdit *box : m_boxes)
        box->setReadOnly(false);
}

void StipendForm::LeaveEditMode()
{
    m_mode = ui::ViewMode;
    m_editBar->hide();
    m_toolBar->show();
    m_list->setEnabled(true);
    m_data1->setEnabled(true);
    for (QLineEdit *box : m_boxes) {
        box->setReadOnly(true);
        shared::gHelper.onLostFocus(box);
    }
    m_calendarButton->hide();
    m_spCharButton->hide();
}

void StipendForm::AddStipend()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    try {
        ReadStipends(kIdOrder);
        const std::optional<int> id = StipendBook(m_db).NextStipendId();
        if (!id) {
            services().boxes.Show(NoIdLeftText(kStipend), kStipend, ui::MsgIcon::Exclamation);
            return;
        }
        m_data1->AddNew();
    } catch (const db::EngineError &e) {
        services().boxes.Plain(e.Description());
        return;
    }
    EnterEditMode(ui::AddMode);
    m_boxes[kIntention]->setFocus();
}

void StipendForm::EditStipend()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    if (OnPlaceholder()) {
        services().boxes.Show(QStringLiteral("There is no record to edit."), QStringLiteral("No record"),
                              ui::MsgIcon::Information);
        return;
    }
    try {
        m_data1->Edit();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    EnterEditMode(ui::EditMode);
    m_boxes[kIntention]->setFocus();
}

void StipendForm::AcceptStipend()
{
    m_tips->Hide();
    if (m_mode == ui::ViewMode)
        return;
    const bool adding = m_mode == ui::AddMode;
    // What the fields cannot hold is refused before anything is written, the row kept open.
    for (const int index : {kMasses, kPaid, kPaymentDate}) {
        if (const QString refusal = BoxRefusal(index); !refusal.isEmpty()) {
            services().boxes.Error(refusal);
            return;
        }
    }
    const int masses = m_boxes[kMasses]->text().trimmed().toInt();
    const std::optional<int> editedId =
        adding ? std::nullopt : std::optional<int>(m_data1->Field(QStringLiteral("ID")).ToInt());
    const QByteArray before = adding ? QByteArray() : m_data1->Recordset().Bookmark();
    try {
        StipendBook(m_db).AcceptStipend(editedId, masses, [&](const StipendBook::StipendRow &row) {
            db::Recordset &rows = m_data1->Recordset();
            if (row.adding)
                rows.Field(QStringLiteral("ID")) = row.id;
            rows.Field(QStringLiteral("UnScheduled")) = row.unscheduled;
            m_data1->UpdateRecord();
        });
    } catch (const db::EngineError &e) {
        // The book's rollback ended the change; it is begun again on what the boxes hold, so a corrected
        // Accept saves it.
        m_data1->ResumeChange(adding ? db::EditMode::Add : db::EditMode::InProgress, before);
        services().boxes.Error(e.Description());
        return;
    }
    LeaveEditMode();
    m_data1->NotifyRowsChanged();
    m_data1->ShowCurrent();
    ShowTotals();
    FocusAddButton();
}

void StipendForm::CancelStipend()
{
    m_tips->Hide();
    if (m_mode == ui::ViewMode)
        return;
    m_data1->CancelUpdate();
    LeaveEditMode();
    m_data1->ShowCurrent();
    FocusAddButton();
}

void StipendForm::DeleteStipend()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    if (OnPlaceholder()) {
        services().boxes.Show(QStringLiteral("There is no record to delete."), QStringLiteral("No record"),
                              ui::MsgIcon::Information);
        return;
    }
    const QString intention = m_data1->Field(QStringLiteral("Intention")).ToString();
    if (!services().boxes.AskYesNo(QStringLiteral("Delete ") + intention + QLatin1Char('?'),
                                   QStringLiteral("Delete Record")))
        return;
    try {
        StipendBook(m_db).DeleteStipend(m_data1->Field(QStringLiteral("ID")).ToInt());
        m_data1->Refresh();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    ShowTotals();
}

void StipendForm::SortStipends()
{
    m_tips->Hide();
    if (m_mode != ui::ViewMode)
        return;
    ui::BusyCursor busy;
    int choice = -1;
    QString picked;
    {
        shared::SacSortForm dialog(services(), this);
        dialog.OpenForm(7, kStipend, m_path);
        services().modal.Run(dialog);
        choice = dialog.Choice();
        picked = dialog.SelectedField();
    }
    const QString field = choice == 0   ? QStringLiteral("Intention")
                          : choice == 1 ? QStringLiteral("Payment Date")
                                        : picked;
    if (choice < 0 || field.isEmpty())
        return;
    shared::ApplyOrder(
        services(), busy, field,
        [&] {
            if (field == QLatin1String("Payment Date"))
                ReadStipends(QStringLiteral("Select * From Stipend Order By [Payment Date], Intention"));
            else
                ReadStipends(QStringLiteral("Select * From Stipend Order By ") +
                             shared::QuotedFieldName(field));
        },
        [this] { ReadStipends(kIdOrder); });
    m_sortButton->setFocus();
}

void StipendForm::ExitForm()
{
    m_tips->Hide();
    // Escape while a stipend is changed drops the change, as Cancel does.
    if (m_mode != ui::ViewMode) {
        m_data1->CancelUpdate();
        LeaveEditMode();
    }
    emit Exited();
    Unload();
}

QString StipendForm::BoxRefusal(int index) const
{
    const QString text = m_boxes[index]->text().trimmed();
    switch (index) {
    case kMasses: {
        bool whole = false;
        const int masses = text.toInt(&whole);
        return whole && masses >= -32768 && masses <= 32767 ? QString()
                                                            : QStringLiteral("Masses must be a whole number.");
    }
    case kPaid:
        // A cent is the smallest stipend: "12.345" is no amount, as in every money box.
        return text.isEmpty() || db::ParseMoney(text) ? QString()
                                                      : QStringLiteral("Stipend must be an amount of money.");
    case kPaymentDate:
        return text.isEmpty() || ui::ParseDate(text) ? QString()
                                                     : QStringLiteral("Payment Date must be a date.");
    default:
        return QString();
    }
}

bool StipendForm::LeaveBox(int index)
{
    if (index != kPaid && index != kPaymentDate)
        return true;
    const QString refusal = BoxRefusal(index);
    if (refusal.isEmpty())
        return true;
    services().boxes.Error(refusal);
    m_boxes[index]->setFocus();
    return false;
}

int StipendForm::IndexOf(const QObject *box) const
{
    for (int i = 0; i < kBoxes; ++i)
        if (m_boxes[i] == box)
            return i;
    return -1;
}

void StipendForm::BoxGotFocus(int index)
{
    if (m_mode == ui::ViewMode) {
        // A box takes no keys while a stipend is only shown.
        if (m_addButton->isVisible() && m_addButton->isEnabled())
            m_addButton->setFocus();
        return;
    }
    m_currentField = index;
    shared::gHelper.onGotFocus(this, m_boxes[index], QStringLiteral("T"));
    m_spCharButton->setVisible(TakesText(index));
    m_calendarButton->setVisible(index == kPaymentDate);
}

void StipendForm::SpecialChars(int index, bool atEnd)
{
    QLineEdit *box = m_boxes[index];
    int caret = box->cursorPosition();
    if (atEnd || (!box->text().isEmpty() && caret == 0))
        caret = int(box->text().size());
    shared::ShowSpecialChars(caret, box, services());
    box->setFocus();
}

void StipendForm::Calendar()
{
    QLineEdit *box = m_boxes[kPaymentDate];
    shared::ShowCalendar(box->text(), box, services());
    box->setFocus();
}

bool StipendForm::BoxKey(int index, QKeyEvent *event)
{
    if (m_mode == ui::ViewMode)
        return true;
    QLineEdit *box = m_boxes[index];
    const int key = event->key();
    if (ui::IsEnterKey(key) || key == Qt::Key_Down) {
        if (index == kMasses) {
            shared::gHelper.onLostFocus(box);
            AcceptStipend();
        } else if (LeaveBox(index)) {
            m_boxes[index + 1]->setFocus();
        }
        return true;
    }
    if (key == Qt::Key_Up) {
        if (index > 0 && LeaveBox(index))
            m_boxes[index - 1]->setFocus();
        return true;
    }
    if (key == Qt::Key_F2) {
        if (TakesText(index))
            SpecialChars(index, false);
        else if (index == kPaymentDate)
            Calendar();
        return true;
    }
    // A name starts afresh, in capitals, when typed from the start; a selected text is typed over as it is.
    return ui::TypeFirstKey(box, event,
                            TakesText(index) ? ui::FirstKey::CapitalAccentAtEnd : ui::FirstKey::AccentAtEnd,
                            ui::Caret::Unselected);
}

bool StipendForm::eventFilter(QObject *watched, QEvent *event)
{
    const int index = IndexOf(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            BoxGotFocus(index);
            break;
        case QEvent::FocusOut:
            if (m_mode != ui::ViewMode)
                shared::gHelper.onLostFocus(m_boxes[index]);
            break;
        case QEvent::KeyPress:
            return BoxKey(index, static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonDblClick:
            if (m_mode != ui::ViewMode && TakesText(index)) {
                SpecialChars(index, true);
                return true;
            }
            if (m_mode != ui::ViewMode && index == kPaymentDate) {
                Calendar();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return ui::ModuleWindow::eventFilter(watched, event);
}

bool StipendForm::PreviewKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        ExitForm();
        return true;
    }
    return false;
}

} // namespace vestrel::ministries
