/*
 * Filters the events of a report dialog's From and To boxes, routing Enter, focus changes and
 * double-clicks to the dialog's optional Steps; a step left unset is skipped, and an unset leave
 * check always lets the box be left.
 */
#include "shared/RangeBoxes.h"

#include "shared/CUI.h"
#include "ui/FirstKey.h"
#include "ui/FormBase.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace vestrel::shared {

namespace {

void Run(const std::function<void()> &step)
{
    if (step)
        step();
}

} // namespace

RangeBoxes::RangeBoxes(QWidget *form, QLineEdit *start, QLineEdit *finish, Steps steps)
    : m_form(form), m_start(start), m_finish(finish), m_steps(std::move(steps))
{
    m_start->installEventFilter(this);
    m_finish->installEventFilter(this);
}

bool RangeBoxes::eventFilter(QObject *watched, QEvent *event)
{
    const bool isStart = watched == m_start;
    if (!isStart && watched != m_finish)
        return false;
    auto *box = static_cast<QLineEdit *>(watched);
    // The To box always takes these keys; the From box only while startKeys is unset or answers
    // true, else its keys pass through untouched.
    const bool keys = !isStart || !m_steps.startKeys || m_steps.startKeys();
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!keys)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter moves on; taken here, it never reaches the button it moved to.
        if (ui::IsEnterKey(key->key())) {
            Run(isStart ? m_steps.enterStart : m_steps.enterFinish);
            return true;
        }
        // A printable key with the cursor at the start: the box takes it alone, upper-cased.
        return ui::TypeFirstKey(box, key, ui::FirstKey::Capital, ui::Caret::Cursor);
    }
    case QEvent::FocusIn:
        if (!ui::LeavesField(static_cast<QFocusEvent *>(event)))
            return false;
        // Both refusals return false, so the box still takes the focus, only without the
        // highlight.
        if (m_steps.mayEnter && !m_steps.mayEnter())
            return false;
        if (keys)
            gHelper.onGotFocus(m_form, box, m_steps.fieldKind);
        return false;
    case QEvent::FocusOut: {
        if (!ui::LeavesField(static_cast<QFocusEvent *>(event)))
            return false;
        const std::function<bool()> &leave = isStart ? m_steps.leaveStart : m_steps.leaveFinish;
        if (!leave || leave())
            gHelper.onLostFocus(box);
        else
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Taken here, so the box does not also handle the double-click itself.
        Run(isStart ? m_steps.doubleClickStart : m_steps.doubleClickFinish);
        return true;
    default:
        return false;
    }
}

} // namespace vestrel::shared
