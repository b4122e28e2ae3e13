/*
 * Wires the record window's toolbar, edit bar and pick-list delete to hover tips, and marks which
 * tool button has the focus. On one-panel forms a hover can also move the focus. It turns keys
 * into record commands: PreviewKey takes only unmodified keys (the keypad flag allowed), handles
 * Escape and F3 itself, and passes the rest to HandleToolbarKey. That method maps keys one way
 * while a record is added, edited or found and another way in view mode, then falls back to
 * RunToolKey, which runs the visible tool slot bound to the key. Reports open only through the
 * callback given to SetReportOpener.
 */
#include "shared/RecordFrame.h"

#include "shared/CUI.h"
#include "startup/AppState.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/HoverFocus.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <utility>
#include <vector>

namespace vestrel::shared {

namespace {

// The tip codes of the edit bar's buttons and the pick-list delete; the toolbar's slots carry their own.
constexpr int kHelpTip = 6;
// The pick-list delete gets a tip but is kept out of hover focus and focus marking, as it never
// takes the focus.
constexpr int kPLDeleteTip = 15;
const struct
{
    const char *button;
    int code;
} kTipButtons[] = {
    {"CalendarButton", 9},
    {"SpCharButton", 10},
    {"PLDeleteButton", kPLDeleteTip},
};

constexpr char kFocusMark[] = "QToolButton { border: 2px solid #000080; }";

} // namespace

// Hovering a button starts its tip; the plain surfaces of the form hide it. On the one-panel forms a
// hover also gives the button the focus, in view mode only: while a record is typed a mouse move must not
// run a field's leaving checks or close its list.
void RecordFrame::ReadyToolbar()
{
    // Tip codes are gathered from the tool slots with a positive code, the fixed table above, and
    // the edit bar's note pad.
    std::vector<std::pair<QString, int>> tips;
    for (const ToolSlot &tool : m_tools) {
        if (tool.tip > 0)
            tips.emplace_back(tool.name, tool.tip);
    }
    for (const auto &tip : kTipButtons)
        tips.emplace_back(QString::fromLatin1(tip.button), tip.code);
    // The note pad of the edit bar is the member the toolbar does not show.
    const int editNotePad = 1 - m_traits.toolbarNotePad;
    // With toolbarNotePad 0 this is NotePadButton member 1, with tip code kNotePadTip + 1.
    tips.emplace_back(ui::ArrayName(QStringLiteral("NotePadButton"), editNotePad), kNotePadTip + editNotePad);
    // Buttons are watched in ascending tip-code order.
    std::sort(tips.begin(), tips.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    for (const auto &[name, code] : tips) {
        // The Help tip is watched only on forms where a hover takes the focus.
        if (code == kHelpTip && !m_traits.hoverTakesFocus)
            continue;
        if (QWidget *button = Named(name)) {
            m_tips->WatchButton(button, code);
            // The filter lets MarkFocus see each watched button's focus changes.
            if (m_traits.hoverTakesFocus && code != kPLDeleteTip)
                button->installEventFilter(this);
        }
    }
    m_tips->WatchHider(this);
    for (QWidget *surface : {m_toolBar, m_editBar, static_cast<QWidget *>(m_title), m_pickListPanel})
        m_tips->WatchHider(surface);
    if (QWidget *area = Named(m_traits.tipRecordArea))
        m_tips->WatchHider(area);
    if (m_traits.hoverTakesFocus) {
        // Focus follows the mouse only in view mode, and only to an enabled button visible in this
        // form.
        connect(m_tips, &ui::ToolTipController::MovedOver, this, [this](int code, QWidget *button) {
            if (code != kPLDeleteTip && RecordMode() == ViewMode && button->isEnabled() &&
                button->isVisibleTo(this))
                ui::FocusOnHover(button);
        });
    }
}

bool RecordFrame::MarkFocus(QObject *watched, QEvent *event)
{
    // Always returns false, so the button still gets its own focus events.
    if (!m_traits.hoverTakesFocus || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return false;
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button || button == m_plDelete)
        return false;
    const bool focused = event->type() == QEvent::FocusIn;
    button->setProperty("FocusMark", focused ? 2 : 1);
    button->setStyleSheet(focused ? QString::fromLatin1(kFocusMark) : QString());
    return false;
}

bool RecordFrame::PreviewKey(QKeyEvent *event)
{
    // Any modifier besides the keypad flag leaves the key unhandled: Shift+F4 returns false, while
    // keypad Page Down goes on.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_Escape) {
        HideTip();
        EscapeKey();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        HideTip();
        // F3 is consumed only if SwitchPage says so.
        return SwitchPage();
    }
    return HandleToolbarKey(event->key());
}

void RecordFrame::EscapeKey()
{
    // Find mode cancels the find list and other editing modes cancel the record; view mode closes
    // the form and returns at once, so Add is not focused on a closed form.
    switch (RecordMode()) {
    case FindMode:
        LstCancelClick();
        break;
    case ViewMode:
        ExitForm();
        return;
    default:
        CancelRecord();
        break;
    }
    if (m_traits.escapeFocusesAdd)
        FocusAddButton();
}

bool RecordFrame::HandleToolbarKey(int key)
{
    HideTip();
    // Outside view mode only F4, F5 and Page Down are taken; any other key returns false.
    if (RecordMode() != ViewMode) {
        switch (key) {
        case Qt::Key_F4:
            if (Editing())
                ListOnOffClick();
            return true;
        case Qt::Key_F5:
            if (PLDeleteShown())
                PLDeleteClick();
            return true;
        case Qt::Key_PageDown: {
            QWidget *focused = QApplication::focusWidget();
            // Page Down first gives the focused line edit (not the find list's) its leaving
            // treatment, then accepts.
            if (qobject_cast<QLineEdit *>(focused) && focused != m_findCombo->LineEdit())
                shared::gHelper.onLostFocus(focused);
            // The find list's Accept is tried before the edit bar's.
            if (!m_lstAccept->isHidden())
                LstAcceptClick();
            else if (!m_editBar->isHidden())
                AcceptRecord();
            // Add takes the focus only if the accept left the form in view mode.
            if (RecordMode() == ViewMode && !m_toolBar->isHidden())
                FocusAddButton();
            return true;
        }
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_PageUp:
        Data1().MovePrevious();
        return true;
    case Qt::Key_PageDown:
        Data1().MoveNext();
        return true;
    case Qt::Key_F4:
        AddRecord();
        return true;
    case Qt::Key_F5:
        // F5 deletes the open list's entry before it deletes a record.
        if (PLDeleteShown())
            PLDeleteClick();
        else if (!m_deleteButton->isHidden())
            DeleteRecord();
        return true;
    case Qt::Key_F6:
        EditRecord();
        return true;
    case Qt::Key_F7:
        FindClick();
        return true;
    case Qt::Key_F8:
        SortClick();
        return true;
    case Qt::Key_F9:
        ReportClick();
        return true;
    case Qt::Key_F10:
        // F10 presses whichever year button is on show.
        if (!m_currentYearButton->isHidden())
            CurrentYearClick();
        else if (!m_pastYearButton->isHidden())
            PastYearClick();
        return true;
    case Qt::Key_F11:
        // F11 is consumed even when no slot runs it.
        RunToolKey(key);
        return true;
    default:
        return RunToolKey(key);
    }
}

bool RecordFrame::RunToolKey(int key)
{
    for (const ToolSlot &tool : m_tools) {
        const QToolButton *button =
            tool.key == key
                ? m_commandButtons->findChild<QToolButton *>(tool.name, Qt::FindDirectChildrenOnly)
                : nullptr;
        // The first slot whose key matches and whose button is a direct child of the command panel
        // and not hidden runs; a hidden button's key does nothing.
        if (button && !button->isHidden()) {
            tool.command();
            return true;
        }
    }
    return false;
}

void RecordFrame::SetReportOpener(ReportOpener opener)
{
    m_openReports = std::move(opener);
    // An empty opener disables the Report button.
    m_reportButton->setEnabled(static_cast<bool>(m_openReports));
}

void RecordFrame::ReportClick()
{
    HideTip();
    if (RecordMode() != ViewMode || !m_openReports || !RequireRecords())
        return;
    const auto id =
        static_cast<qint16>(Data1().HasCurrent() ? Data1().Field(QStringLiteral("ID")).ToInt() : 0);
    m_openReports(m_traits.table, ShownFolder(), id,
                  ApplicantView() ? RecordView::Applicants : RecordView::Register);
}

} // namespace vestrel::shared
