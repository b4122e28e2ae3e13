#include "shared/RecordToolbar.h"

#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
#include "shared/rules/RecordTraits.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/Formats.h"
#include "ui/HoverFocus.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace vestrel::shared {

namespace {

// The toolbar's square buttons stand in slots of this pitch from its left edge (twips).
constexpr int kToolLeft = 60;
constexpr int kToolTop = 38;
constexpr int kToolSize = 375;
constexpr int kToolPitch = 390;
// The edit bar covers every record command of the toolbar.
constexpr int kEditBarWidth = kToolLeft + 12 * kToolPitch + 30;

// The tip codes of the help button and of the edit bar's buttons; the toolbar's slots carry their own. The
// note pad's members have tips of their own, member 1's one more than member 0's.
constexpr int kHelpTip = 6;
constexpr int kNotePadTip = 11;
const struct
{
    const char *button;
    int code;
} kEditBarTips[] = {
    {"CalendarButton", 9},
    {"SpCharButton", 10},
};

constexpr char kFocusMark[] = "QToolButton { border: 2px solid #000080; }";

int SlotLeft(int slot)
{
    return kToolLeft + slot * kToolPitch;
}

// A picture button of the toolbar or the edit bar at a left edge (twips); the toolbar watches its tip.
QToolButton *ToolButton(QWidget *bar, const QString &name, int left, QStyle::StandardPixmap icon)
{
    return shared::PictureButton(bar, name, QRect(left, kToolTop, kToolSize, kToolSize), icon, nullptr, 0);
}

} // namespace

RecordToolbar::RecordToolbar(QWidget *window, ToolbarHost &host, const RecordTraits &traits)
    : QObject(window), m_window(window), m_host(host), m_traits(traits)
{
    BuildToolbar();
    BuildEditBar();
}

void RecordToolbar::BuildToolbar()
{
    m_bar = new QWidget(m_window);
    m_bar->setObjectName(QStringLiteral("ToolBarPict"));
    m_bar->setAutoFillBackground(true);
    ui::SetBackColor(m_bar, ui::kLightGrey);
    m_commands = new QWidget(m_bar);
    m_commands->setObjectName(QStringLiteral("ToolBarButtons"));
    m_commands->setGeometry(ui::TwipsRect(0, 0, kEditBarWidth, RecordToolbar::kHeight));

    // Left to right, as the toolbar shows them; a window adds its own (the registers' certificate and
    // transfer) in the free slots.
    const auto run = [this](ToolCommand command) { return [this, command] { m_host.RunTool(command); }; };
    const QString notePad = ui::ArrayName(QStringLiteral("NotePadButton"), m_traits.toolbarNotePad);
    const ToolSlot tools[] = {
        {QStringLiteral("AddButton"), 0, QStyle::SP_FileIcon, 1, 0, run(ToolCommand::Add)},
        {QStringLiteral("EditButton"), 1, QStyle::SP_FileDialogDetailedView, 3, 0, run(ToolCommand::Edit)},
        {QStringLiteral("FindButton"), 2, QStyle::SP_FileDialogContentsView, 4, 0, run(ToolCommand::Find)},
        {QStringLiteral("SortButton"), 3, QStyle::SP_ArrowDown, 5, 0, run(ToolCommand::Sort)},
        {QStringLiteral("DeleteButton"), 4, QStyle::SP_TrashIcon, 2, 0, run(ToolCommand::Delete)},
        {QStringLiteral("ReportButton"), 6, QStyle::SP_FileDialogListView, 8, 0, run(ToolCommand::Report)},
        {notePad, 8, QStyle::SP_FileDialogNewFolder, kNotePadTip + m_traits.toolbarNotePad, 0,
         run(ToolCommand::NotePad)},
        {QStringLiteral("PastYearButton"), 9, QStyle::SP_FileDialogBack, 13, 0, run(ToolCommand::PastYear)},
        {QStringLiteral("CurrentYearButton"), 9, QStyle::SP_FileDialogToParent, 14, 0,
         run(ToolCommand::CurrentYear)},
        {QStringLiteral("HelpButton"), 10, QStyle::SP_MessageBoxQuestion, kHelpTip, 0,
         run(ToolCommand::Help)},
        {QStringLiteral("ExitButton"), 11, QStyle::SP_DialogCloseButton, 7, 0, run(ToolCommand::Exit)},
    };
    for (const ToolSlot &tool : tools)
        AddTool(tool);
    m_addButton = Tool(QStringLiteral("AddButton"));
    m_pastYearButton = Tool(QStringLiteral("PastYearButton"));
    m_currentYearButton = Tool(QStringLiteral("CurrentYearButton"));
    m_findButton = Tool(QStringLiteral("FindButton"));
    m_reportButton = Tool(QStringLiteral("ReportButton"));
    // Its dialog is handed to the form by whoever opens it.
    m_reportButton->setEnabled(false);
    Tool(QStringLiteral("DeleteButton"))->hide();
    m_currentYearButton->hide();

    const int right = SlotLeft(12);
    m_lblPastFiles = new QLabel(m_bar);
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

    auto *records = new QLabel(QStringLiteral("Records:"), m_bar);
    records->setObjectName(QStringLiteral("lblRecords"));
    records->setGeometry(ui::TwipsRect(right + 1440, kToolTop, 780, kToolSize));
    records->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalRecords = new QLabel(m_bar);
    m_totalRecords->setObjectName(QStringLiteral("TotalRecords"));
    m_totalRecords->setGeometry(ui::TwipsRect(right + 2280, kToolTop, 720, kToolSize));
    m_totalRecords->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void RecordToolbar::BuildEditBar()
{
    m_editBar = new QWidget(m_window);
    m_editBar->setObjectName(QStringLiteral("AcceptCancelPict"));
    m_editBar->setGeometry(ui::TwipsRect(0, 0, kEditBarWidth, RecordToolbar::kHeight));
    m_editBar->setAutoFillBackground(true);
    ui::SetBackColor(m_editBar, ui::kLightGrey);
    m_acceptButton =
        shared::CommandButton(m_editBar, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(SlotLeft(0), kToolTop, 900, kToolSize));
    m_cancelButton =
        shared::CommandButton(m_editBar, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                              ui::TwipsRect(SlotLeft(0) + 960, kToolTop, 900, kToolSize));
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { m_host.RunTool(ToolCommand::Accept); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_host.RunTool(ToolCommand::Cancel); });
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
    connect(notePad, &QToolButton::clicked, this, [this] { m_host.RunTool(ToolCommand::NotePad); });
    m_editBar->hide();
}

QToolButton *RecordToolbar::Tool(const QString &name) const
{
    return m_commands->findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly);
}

bool RecordToolbar::Shows(const QString &name) const
{
    const QToolButton *button = Tool(name);
    return button && !button->isHidden();
}

QToolButton *RecordToolbar::AddTool(ToolSlot tool)
{
    QToolButton *button = ToolButton(m_commands, tool.name, SlotLeft(tool.slot), tool.icon);
    connect(button, &QToolButton::clicked, this, tool.command);
    // Tab meets the buttons in the order of their slots, whoever added them.
    QWidget *before = nullptr;
    int beforeSlot = -1;
    for (const ToolSlot &other : m_tools) {
        if (other.slot <= tool.slot && other.slot >= beforeSlot) {
            before = Tool(other.name);
            beforeSlot = other.slot;
        }
    }
    if (before && m_tools.back().slot > tool.slot)
        QWidget::setTabOrder(before, button);
    m_tools.push_back(std::move(tool));
    return button;
}

QPushButton *RecordToolbar::AddAtToolbarEnd(const QString &name, const QString &text, int width,
                                            const std::function<void()> &command)
{
    QPushButton *button =
        shared::CommandButton(m_bar, name, text, ui::TwipsRect(0, kToolTop, width, kToolSize));
    connect(button, &QPushButton::clicked, this, command);
    // Tab comes to it after the toolbar's last button.
    const auto last = std::max_element(m_tools.begin(), m_tools.end(),
                                       [](const ToolSlot &a, const ToolSlot &b) { return a.slot < b.slot; });
    if (last != m_tools.end()) {
        if (QWidget *before = Tool(last->name))
            QWidget::setTabOrder(before, button);
    }
    m_end.emplace_back(button);
    return button;
}

void RecordToolbar::Arrange(const QStringList &leftToRight)
{
    int slot = 0;
    for (const QString &name : leftToRight) {
        QWidget *button = m_commands->findChild<QWidget *>(name);
        if (!button)
            continue;
        button->move(ui::Px(SlotLeft(slot)), button->y());
        if (button == m_pastYearButton)
            m_currentYearButton->move(button->pos());
        ++slot;
    }
}

bool RecordToolbar::RunKey(int key)
{
    for (const ToolSlot &tool : m_tools) {
        const QToolButton *button = tool.key == key ? Tool(tool.name) : nullptr;
        if (button && !button->isHidden()) {
            tool.command();
            return true;
        }
    }
    return false;
}

// Hovering a button starts its tip; the bars hide it. On the one-panel forms a hover also gives the button
// the focus, in view mode only: while a record is typed a mouse move must not run a field's leaving checks or
// close its list.
void RecordToolbar::Ready(ui::ToolTipController &tips, QWidget *other, int otherTip)
{
    m_other = other;
    std::vector<std::pair<QString, int>> codes;
    for (const ToolSlot &tool : m_tools) {
        if (tool.tip > 0)
            codes.emplace_back(tool.name, tool.tip);
    }
    for (const auto &tip : kEditBarTips)
        codes.emplace_back(QString::fromLatin1(tip.button), tip.code);
    if (other)
        codes.emplace_back(other->objectName(), otherTip);
    // The note pad of the edit bar is the member the toolbar does not show.
    const int editNotePad = 1 - m_traits.toolbarNotePad;
    codes.emplace_back(ui::ArrayName(QStringLiteral("NotePadButton"), editNotePad),
                       kNotePadTip + editNotePad);
    std::sort(codes.begin(), codes.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    for (const auto &[name, code] : codes) {
        if (code == kHelpTip && !m_traits.hoverTakesFocus)
            continue;
        // An empty name would match any control.
        if (QWidget *button = name.isEmpty() ? nullptr : m_window->findChild<QWidget *>(name)) {
            tips.WatchButton(button, code);
            if (m_traits.hoverTakesFocus && button != other)
                button->installEventFilter(this);
        }
    }
    for (QWidget *bar : {m_bar, m_editBar})
        tips.WatchHider(bar);
    if (m_traits.hoverTakesFocus) {
        connect(&tips, &ui::ToolTipController::MovedOver, this, [this](int, QWidget *button) {
            if (button != m_other && m_host.ToolbarMode() == ui::RecordMode::ViewMode &&
                button->isEnabled() && button->isVisibleTo(m_window))
                ui::FocusOnHover(button);
        });
    }
}

// The focus mark of the watched buttons.
bool RecordToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button)
        return false;
    const bool focused = event->type() == QEvent::FocusIn;
    button->setStyleSheet(focused ? QString::fromLatin1(kFocusMark) : QString());
    return false;
}

void RecordToolbar::ShowEditBar()
{
    EnableEndButtons(false);
    m_editBar->show();
    m_editBar->raise();
    m_commands->setEnabled(false);
}

void RecordToolbar::HideEditBar()
{
    m_editBar->hide();
    m_commands->setEnabled(true);
}

void RecordToolbar::EnableEndButtons(bool enabled)
{
    for (const QPointer<QPushButton> &button : m_end) {
        if (button)
            button->setEnabled(enabled);
    }
}

void RecordToolbar::ShowCount(int records)
{
    m_totalRecords->setText(ui::FormatCount(records));
}

void RecordToolbar::ShowYear(const QString &pastYear, bool past)
{
    m_lblPastFiles->setText(pastYear + QStringLiteral(" file"));
    m_lblPastFiles->setVisible(past);
    m_currentYearButton->setVisible(past);
    m_pastYearButton->setVisible(!past);
}

void RecordToolbar::SetReportEnabled(bool enabled)
{
    m_reportButton->setEnabled(enabled);
}

void RecordToolbar::FocusAddButton()
{
    if (m_addButton->isVisibleTo(m_window) && m_addButton->isEnabled())
        m_addButton->setFocus();
}

void RecordToolbar::Fit(int width)
{
    m_bar->setGeometry(0, 0, width, ui::Px(RecordToolbar::kHeight));
    for (const QPointer<QPushButton> &button : m_end) {
        if (button)
            button->move(std::max(m_totalRecords->geometry().right() + ui::Px(60),
                                  width - button->width() - ui::Px(60)),
                         button->y());
    }
    m_editBar->raise();
}

} // namespace vestrel::shared
