/*
 * Keyboard and toolbar dispatch for the record window. RunTool maps each toolbar command to its
 * handler. PreviewKey takes keys with no modifier other than the keypad, handles Escape and F3
 * itself and passes every other key to HandleToolbarKey. What HandleToolbarKey does with a key
 * depends on whether the window is in view mode. The report opener is set from outside; it decides
 * whether the Report button is enabled and whether ReportClick does anything.
 */
#include "shared/RecordFrame.h"

#include "shared/CUI.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace vestrel::shared {

namespace {

// The pick-list delete's tip; the pointer gives it no focus.
constexpr int kPLDeleteTip = 15;

} // namespace

// The Accept of the edit bar and of Page Down, which may leave the focus in a telephone still holding only
// the prefix it was offered: that is no number typed.
void RecordFrame::AcceptTyped()
{
    // The offered prefix is dropped before AcceptRecord, so a telephone box holding only that
    // prefix is not saved as a number.
    m_entry->DropOfferedPrefix();
    AcceptRecord();
}

void RecordFrame::RunTool(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Add:
        AddRecord();
        break;
    case ToolCommand::Edit:
        EditRecord();
        break;
    case ToolCommand::Find:
        FindClick();
        break;
    case ToolCommand::Sort:
        SortClick();
        break;
    case ToolCommand::Delete:
        DeleteRecord();
        break;
    case ToolCommand::Report:
        ReportClick();
        break;
    case ToolCommand::NotePad:
        NotepadClick();
        break;
    case ToolCommand::PastYear:
        PastYearClick();
        break;
    case ToolCommand::CurrentYear:
        CurrentYearClick();
        break;
    case ToolCommand::Help:
        HelpClick();
        break;
    case ToolCommand::Exit:
        ExitForm();
        break;
    case ToolCommand::Accept:
        AcceptTyped();
        break;
    case ToolCommand::Cancel:
        CancelRecord();
        break;
    }
}

// Hovering a button starts its tip; the plain surfaces of the form hide it.
void RecordFrame::ReadyTips()
{
    m_toolbar->Ready(*m_tips, m_plDelete, kPLDeleteTip);
    // The window itself, the title panel and the pick-list panel hide the tip when the pointer
    // reaches them.
    m_tips->WatchHider(this);
    for (QWidget *surface : {static_cast<QWidget *>(m_title), m_pickListPanel})
        m_tips->WatchHider(surface);
    // The record area named in the traits is watched only if a widget of that name exists.
    if (QWidget *area = Named(m_traits.tipRecordArea))
        m_tips->WatchHider(area);
}

bool RecordFrame::PreviewKey(QKeyEvent *event)
{
    // Any modifier besides the keypad leaves the key to normal handling. For example,
    // Ctrl+PageDown is not consumed here.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_Escape) {
        HideTip();
        EscapeKey();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        HideTip();
        return SwitchPage();
    }
    return HandleToolbarKey(event->key());
}

void RecordFrame::EscapeKey()
{
    // In view mode Escape exits the form and returns at once, so the Add button is not focused. In
    // find mode it closes the list, and in any other mode it cancels the record.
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
    // Outside view mode only F4, F5 and Page Down are consumed; every other key returns false.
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
            // A focused line edit other than the find list's gets the helper's lost-focus call
            // before the accept, since accepting moves no focus.
            QWidget *focused = QApplication::focusWidget();
            if (qobject_cast<QLineEdit *>(focused) && focused != m_findCombo->LineEdit())
                shared::gHelper.onLostFocus(focused);
            if (!m_lstAccept->isHidden())
                LstAcceptClick();
            else if (!m_toolbar->EditBar()->isHidden())
                AcceptTyped();
            // The Add button takes the focus only when the accept actually returned to view mode
            // with the toolbar shown. A refused accept leaves the focus where it was.
            if (RecordMode() == ViewMode && !m_toolbar->Bar()->isHidden())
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
        // F5 deletes a pick-list entry when that button shows, otherwise the record when the
        // Delete button shows. In either case the key is consumed.
        if (PLDeleteShown())
            PLDeleteClick();
        else if (m_toolbar->Shows(QStringLiteral("DeleteButton")))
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
        // When both year buttons could apply, the current-year button takes precedence.
        if (m_toolbar->Shows(QStringLiteral("CurrentYearButton")))
            CurrentYearClick();
        else if (m_toolbar->Shows(QStringLiteral("PastYearButton")))
            PastYearClick();
        return true;
    case Qt::Key_F11:
        // F11 is always consumed, whatever RunKey reports. Every other key returns RunKey's
        // answer.
        m_toolbar->RunKey(key);
        return true;
    default:
        return m_toolbar->RunKey(key);
    }
}

void RecordFrame::SetReportOpener(ReportOpener opener)
{
    m_openReports = std::move(opener);
    // The Report button is enabled only when the opener holds a callable.
    m_toolbar->SetReportEnabled(static_cast<bool>(m_openReports));
}

void RecordFrame::ReportClick()
{
    HideTip();
    if (RecordMode() != ViewMode || !m_openReports || !RequireRecords())
        return;
    // The ID is narrowed to qint16. Without a current record, 0 is passed.
    const auto id =
        static_cast<qint16>(Data1().HasCurrent() ? Data1().Field(QStringLiteral("ID")).ToInt() : 0);
    m_openReports(m_traits.table, ShownFolder(), id,
                  ApplicantView() ? RecordView::Applicants : RecordView::Register);
}

} // namespace vestrel::shared
