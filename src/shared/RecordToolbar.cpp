#include "shared/RecordToolbar.h"

#include "shared/DialogParts.h"
#include "shared/ToolBarParts.h"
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

// The edit bar covers the slots of every record command of the toolbar.
constexpr int kCommandSlots = 12;

// The edit bar's picture buttons beside its note pad.
const char *const kEditBarButtons[] = {"CalendarButton", "SpCharButton"};

constexpr char kFocusMark[] = "QToolButton { border: 2px solid #000080; }";

// The button of each toolbar command: its name and picture (the note pad's name is the look's). Its tip is
// the one the window's table gives that name.
const struct
{
    ToolCommand command;
    const char *name;
    QStyle::StandardPixmap icon;
} kCommandButtons[] = {
    {ToolCommand::Add, "AddButton", QStyle::SP_FileIcon},
    {ToolCommand::Edit, "EditButton", QStyle::SP_FileDialogDetailedView},
    {ToolCommand::Find, "FindButton", QStyle::SP_FileDialogContentsView},
    {ToolCommand::Sort, "SortButton", QStyle::SP_ArrowDown},
    {ToolCommand::Delete, "DeleteButton", QStyle::SP_TrashIcon},
    {ToolCommand::Report, "ReportButton", QStyle::SP_FileDialogListView},
    {ToolCommand::NotePad, "NotePadButton", QStyle::SP_FileDialogNewFolder},
    {ToolCommand::PastYear, "PastYearButton", QStyle::SP_FileDialogBack},
    {ToolCommand::CurrentYear, "CurrentYearButton", QStyle::SP_FileDialogToParent},
    {ToolCommand::Help, "HelpButton", QStyle::SP_MessageBoxQuestion},
    {ToolCommand::Exit, "ExitButton", QStyle::SP_DialogCloseButton},
};

} // namespace

// A picture button of the toolbar or the edit bar at a left edge (twips); the toolbar watches its tip.
QToolButton *RecordToolbar::ToolButton(QWidget *bar, const QString &name, int left,
                                       QStyle::StandardPixmap icon) const
{
    return shared::PictureButton(bar, name, QRect(left, m_look.top, m_look.size, m_look.size), icon, nullptr,
                                 0);
}

QString RecordToolbar::NotePadName(int member) const
{
    return ui::ArrayName(QString::fromLatin1(m_look.notePadName), member);
}

RecordToolbar::RecordToolbar(QWidget *window, ToolbarHost &host, std::span<const ToolAt> tools,
                             ToolbarLook look)
    : QObject(window), m_window(window), m_host(host), m_look(look)
{
    BuildToolbar(tools);
    if (m_look.editBar)
        BuildEditBar();
}

void RecordToolbar::BuildToolbar(std::span<const ToolAt> tools)
{
    m_bar = new QWidget(m_window);
    m_bar->setObjectName(QStringLiteral("ToolBarPict"));
    m_bar->setAutoFillBackground(true);
    ui::SetBackColor(m_bar, ui::kLightGrey);
    m_commands = new QWidget(m_bar);
    m_commands->setObjectName(QStringLiteral("ToolBarButtons"));
    // Deep enough for buttons that stand lower than the bar's usual height.
    m_commands->setGeometry(ui::TwipsRect(0, 0, SlotLeft(kCommandSlots) + 30,
                                          std::max(RecordToolbar::kHeight, m_look.top + m_look.size)));

    // Left to right, as the window states them; a window adds its own (the registers' certificate and
    // transfer) in the free slots.
    for (const ToolAt &at : tools) {
        const auto *button = std::find_if(std::begin(kCommandButtons), std::end(kCommandButtons),
                                          [&at](const auto &b) { return b.command == at.command; });
        if (button == std::end(kCommandButtons))
            continue;
        QString name = QString::fromLatin1(button->name);
        if (at.command == ToolCommand::NotePad)
            name = m_look.editBar ? NotePadName(m_look.notePad) : QString::fromLatin1(m_look.notePadName);
        // No code of its own: Ready watches it under the code the window's table gives its name.
        QToolButton *tool = AddTool(
            {name, at.slot, button->icon, 0, 0, [this, command = at.command] { m_host.RunTool(command); }});
        tool->setHidden(at.hidden);
        m_buttons.emplace_back(at.command, tool);
    }
    // Its dialog is handed to the form by whoever opens it.
    if (QToolButton *report = Button(ToolCommand::Report))
        report->setEnabled(false);
    if (!m_look.yearAndCount)
        return;
    if (m_look.countLeft > 0) {
        BuildCount(m_look.countLeft);
        return;
    }

    const int right = SlotLeft(kCommandSlots);
    m_lblPastFiles = new QLabel(m_bar);
    m_lblPastFiles->setObjectName(QStringLiteral("lblPastFiles"));
    m_lblPastFiles->setGeometry(ui::TwipsRect(right, m_look.top, 1380, m_look.size));
    m_lblPastFiles->setAlignment(Qt::AlignCenter);
    m_lblPastFiles->setFrameShape(QFrame::Box);
    QFont pastFont = m_lblPastFiles->font();
    pastFont.setPointSize(12);
    pastFont.setBold(true);
    m_lblPastFiles->setFont(pastFont);
    ui::SetForeColor(m_lblPastFiles, ui::kDarkRed);
    m_lblPastFiles->hide();
    BuildCount(right + 1440);
}

// The count of records with its caption, from a left edge (twips).
void RecordToolbar::BuildCount(int left)
{
    auto *records = new QLabel(QStringLiteral("Records:"), m_bar);
    records->setObjectName(QStringLiteral("lblRecords"));
    // Right-aligned, it grows to the left where the window's face (a bold one) needs more room.
    QRect recordsPlace = ui::TwipsRect(left, m_look.top, 780, m_look.size);
    recordsPlace.setLeft(
        std::min(recordsPlace.left(), recordsPlace.right() + 1 - records->sizeHint().width()));
    records->setGeometry(recordsPlace);
    records->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalRecords = new QLabel(m_bar);
    m_totalRecords->setObjectName(QStringLiteral("TotalRecords"));
    m_totalRecords->setGeometry(ui::TwipsRect(left + 840, m_look.top, 720, m_look.size));
    m_totalRecords->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void RecordToolbar::BuildEditBar()
{
    m_editBar = new QWidget(m_window);
    m_editBar->setObjectName(QStringLiteral("AcceptCancelPict"));
    m_editBar->setGeometry(m_commands->geometry());
    m_editBar->setAutoFillBackground(true);
    ui::SetBackColor(m_editBar, ui::kLightGrey);
    m_acceptButton =
        shared::CommandButton(m_editBar, QStringLiteral("AcceptButton"), QStringLiteral("&Accept"),
                              ui::TwipsRect(SlotLeft(0), m_look.top, 900, m_look.size));
    m_cancelButton =
        shared::CommandButton(m_editBar, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"),
                              ui::TwipsRect(SlotLeft(0) + 960, m_look.top, 900, m_look.size));
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { m_host.RunTool(ToolCommand::Accept); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_host.RunTool(ToolCommand::Cancel); });
    // The calendar and the special characters share one place; the focused field decides which shows.
    m_calendarButton = ToolButton(m_editBar, QStringLiteral("CalendarButton"), SlotLeft(0) + 1980,
                                  QStyle::SP_FileDialogStart);
    m_spCharButton = ToolButton(m_editBar, QStringLiteral("SpCharButton"), SlotLeft(0) + 1980,
                                QStyle::SP_DialogHelpButton);
    m_calendarButton->hide();
    m_spCharButton->hide();
    QToolButton *notePad = ToolButton(m_editBar, NotePadName(1 - m_look.notePad), SlotLeft(0) + 2430,
                                      QStyle::SP_FileDialogNewFolder);
    connect(notePad, &QToolButton::clicked, this, [this] { m_host.RunTool(ToolCommand::NotePad); });
    m_editBar->hide();
}

QToolButton *RecordToolbar::Button(ToolCommand command) const
{
    for (const auto &[shown, button] : m_buttons) {
        if (shown == command)
            return button;
    }
    return nullptr;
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
        shared::CommandButton(m_bar, name, text, ui::TwipsRect(0, m_look.top, width, m_look.size));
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
        if (QWidget *current = Button(ToolCommand::CurrentYear);
            current && button == Button(ToolCommand::PastYear))
            current->move(button->pos());
        ++slot;
    }
}

void RecordToolbar::MoveSlots(int left, int top)
{
    int right = 0;
    int bottom = 0;
    for (const ToolSlot &tool : m_tools) {
        if (QToolButton *button = Tool(tool.name)) {
            button->move(left + ui::Px(tool.slot * m_look.pitch), top);
            right = std::max(right, button->geometry().right() + 1);
            bottom = std::max(bottom, button->geometry().bottom() + 1);
        }
    }
    // The buttons' parent spans them wherever they went, or it would cut them off.
    m_commands->resize(right, bottom);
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
    // The bars' own buttons under the codes the window's table gives their names.
    const auto addOwn = [&](const QString &name) {
        if (const int code = tips.CodeOf(name); code > 0)
            codes.emplace_back(name, code);
    };
    for (const auto &[command, button] : m_buttons) {
        if (command != ToolCommand::Help || m_look.helpTip)
            addOwn(button->objectName());
    }
    // The window's own buttons under the codes it gave them.
    for (const ToolSlot &tool : m_tools) {
        if (tool.tip > 0)
            codes.emplace_back(tool.name, tool.tip);
    }
    if (other)
        codes.emplace_back(other->objectName(), otherTip);
    if (m_editBar) {
        for (const char *button : kEditBarButtons)
            addOwn(QString::fromLatin1(button));
        // The note pad of the edit bar is the member the toolbar does not show.
        addOwn(NotePadName(1 - m_look.notePad));
    }
    std::sort(codes.begin(), codes.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    for (const auto &[name, code] : codes) {
        // An empty name would match any control.
        if (QWidget *button = name.isEmpty() ? nullptr : m_window->findChild<QWidget *>(name)) {
            tips.WatchButton(button, code);
            if (m_look.hoverTakesFocus && button != other)
                button->installEventFilter(this);
        }
    }
    for (QWidget *bar : {m_bar, m_editBar}) {
        if (bar)
            tips.WatchHider(bar);
    }
    if (m_look.hoverTakesFocus) {
        connect(&tips, &ui::ToolTipController::MovedOver, this, [this](int, QWidget *button) {
            if (button != m_other && m_host.ToolbarMode() == ui::RecordMode::ViewMode &&
                button->isEnabled() && button->isVisibleTo(m_window))
                ui::FocusOnHover(button);
        });
    }
}

// The focus mark of the watched buttons: on the one that has the focus, and on no other. A focus the pointer
// gave may be handed back to the box that had it while its own arrival is still being told (the window
// coming back to the front), so the arrival alone does not mark a button.
bool RecordToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button)
        return false;
    const bool focused = event->type() == QEvent::FocusIn && button->hasFocus();
    if (focused && m_marked && m_marked != button)
        m_marked->setStyleSheet(QString());
    button->setStyleSheet(focused ? QString::fromLatin1(kFocusMark) : QString());
    if (focused)
        m_marked = button;
    else if (m_marked == button)
        m_marked = nullptr;
    return false;
}

void RecordToolbar::ShowEditBar()
{
    if (!m_editBar)
        return;
    EnableEndButtons(false);
    m_editBar->show();
    m_editBar->raise();
    m_commands->setEnabled(false);
}

void RecordToolbar::HideEditBar()
{
    if (!m_editBar)
        return;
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
    if (m_totalRecords)
        m_totalRecords->setText(ui::FormatCount(records));
}

void RecordToolbar::ShowYear(const QString &pastYear, bool past)
{
    if (m_lblPastFiles) {
        m_lblPastFiles->setText(pastYear + QStringLiteral(" file"));
        m_lblPastFiles->setVisible(past);
    }
    if (QToolButton *current = Button(ToolCommand::CurrentYear))
        current->setVisible(past);
    if (QToolButton *pastYearButton = Button(ToolCommand::PastYear))
        pastYearButton->setVisible(!past);
}

void RecordToolbar::SetReportEnabled(bool enabled)
{
    if (QToolButton *report = Button(ToolCommand::Report))
        report->setEnabled(enabled);
}

void RecordToolbar::FocusAddButton()
{
    QToolButton *add = Button(ToolCommand::Add);
    if (add && add->isVisibleTo(m_window) && add->isEnabled())
        add->setFocus();
}

void RecordToolbar::Fit(int width)
{
    m_bar->setGeometry(0, 0, width, ui::Px(RecordToolbar::kHeight));
    for (const QPointer<QPushButton> &button : m_end) {
        if (button)
            button->move(std::max(m_totalRecords ? m_totalRecords->geometry().right() + ui::Px(60) : 0,
                                  width - button->width() - ui::Px(60)),
                         button->y());
    }
    if (m_editBar)
        m_editBar->raise();
}

} // namespace vestrel::shared
