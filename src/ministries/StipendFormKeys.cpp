/*
 * Acts as host of the entry runner for the five boxes: which box has the focus, what F2 and a
 * double-click open for it, and the checks made when a key leaves it, plus the window's Escape
 * key. eventFilter passes each box event to the runner first; the runner's callbacks find the box
 * through IndexOf.
 */
#include "ministries/StipendForm.h"

#include "shared/CUI.h"
#include "shared/WindowHelpers.h"
#include "shared/rules/FieldEntry.h"
#include "ui/ControlArray.h"
#include "ui/FirstKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

// Entry in the five boxes (the entry runner's host): their focus, their checks when a key leaves them, F2 and
// the double-click; and the window's own keys.

namespace vestrel::ministries {

int StipendForm::IndexOf(const QObject *box) const
{
    for (int i = 0; i < kBoxes; ++i)
        if (m_boxes[i] == box)
            return i;
    // Any widget that is not one of the boxes gives -1.
    return -1;
}

void StipendForm::FieldEntered(QWidget *field, const shared::EntryControl & /*entry*/)
{
    const int index = IndexOf(field);
    // This index is what the toolbar's calendar and special-character buttons act on.
    m_currentField = index;
    shared::gHelper.onGotFocus(this, field, QStringLiteral("T"));
    m_toolbar->SpCharButton()->setVisible(TakesText(index));
    m_toolbar->CalendarButton()->setVisible(index == kPaymentDate);
}

bool StipendForm::FieldLeft(QWidget *field, const shared::EntryControl & /*entry*/, bool /*checked*/)
{
    // onLostFocus is only called while editing; in view mode, LeaveEditMode has already called it
    // for each box.
    if (m_mode != ui::ViewMode)
        shared::gHelper.onLostFocus(field);
    return false;
}

void StipendForm::FieldHelp(QWidget *field, const shared::EntryControl & /*entry*/, shared::HelpAsked how)
{
    const int index = IndexOf(field);
    if (TakesText(index))
        SpecialChars(index, how == shared::HelpAsked::DoubleClick);
    else if (index == kPaymentDate)
        Calendar();
}

bool StipendForm::FieldValueTaken(QWidget *field, const shared::EntryControl & /*entry*/)
{
    return LeaveBox(IndexOf(field));
}

void StipendForm::SpecialChars(int index, bool atEnd)
{
    QLineEdit *box = m_boxes[index];
    int caret = box->cursorPosition();
    // A caret at the start of a non-empty box, or a double-click, puts the insertion at the end:
    // with "Mass" and the caret at 0, it goes in at 4.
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

bool StipendForm::LeaveBox(int index)
{
    // Only the stipend and the date are checked on leaving; Masses waits for Accept, which checks
    // it with the same BoxRefusal.
    if (index != kPaid && index != kPaymentDate)
        return true;
    const QString refusal = BoxRefusal(index);
    if (refusal.isEmpty())
        return true;
    services().boxes.Error(refusal);
    m_boxes[index]->setFocus();
    if (index == kPaymentDate)
        shared::RefusedDateBecomesToday(m_boxes[index], services());
    return false;
}

bool StipendForm::eventFilter(QObject *watched, QEvent *event)
{
    return m_entry->Event(watched, event) || ui::ModuleWindow::eventFilter(watched, event);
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
