/*
 * Opens a combo box's list when the user comes to it, through an event filter that the box owns.
 * The filter follows focus and mouse events on the box and on its line edit, when it has one, and
 * keeps two flags: whether the box held the focus before, and whether a mouse release should open
 * the list. The list is always opened through DropListSoon, so whether it opens is decided after
 * the focus change has settled.
 */
#include "ui/DropList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace vestrel::ui {

namespace {

class DropOnFocus final : public QObject
{
public:
    // The filter's parent is the combo, so it is deleted with the box. The line edit of an
    // editable box is watched as well, so that a release of the mouse over it is seen.
    DropOnFocus(QComboBox *combo, DropWhen when) : QObject(combo), m_combo(combo), m_when(when)
    {
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == m_combo)
                Entered(static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Losing the focus to another window or to the box's own list keeps m_hadFocus set, so
            // coming back that way counts as returning and does not open the list again.
            if (watched == m_combo && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason) {
                m_hadFocus = false;
                m_dropOnRelease = false;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_dropOnRelease) {
                m_dropOnRelease = false;
                DropListSoon(m_combo);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Entered(Qt::FocusReason reason)
    {
        // A return from the box's own list never opens it. Window activation is a return when the
        // box held the focus before; with DropWhen::Entering it is always one. So under
        // EnteringOrShown, a newly shown window that gives the box the focus first does open the
        // list.
        const bool returning =
            reason == Qt::PopupFocusReason ||
            (reason == Qt::ActiveWindowFocusReason && (m_hadFocus || m_when == DropWhen::Entering));
        m_hadFocus = true;
        m_dropOnRelease = false;
        if (returning)
            return;
        // A press into an editable box opens the list on the release, since a list opened on the
        // press would close again when the button comes up.
        if (reason == Qt::MouseFocusReason && m_combo->isEditable())
            m_dropOnRelease = true;
        else
            DropListSoon(m_combo);
    }

    QComboBox *m_combo;
    DropWhen m_when;
    bool m_hadFocus = false;
    bool m_dropOnRelease = false;
};

} // namespace

void DropListSoon(QComboBox *combo)
{
    // The timer is bound to the combo, so it does not fire after the combo is gone. Every
    // condition is checked when it fires, not when it was set.
    QTimer::singleShot(0, combo, [combo] {
        if (combo->hasFocus() && combo->isVisible() && combo->count() > 0 && !combo->view()->isVisible())
            combo->showPopup();
    });
}

void DropsOpenOnFocus(QComboBox *combo, DropWhen when)
{
    new DropOnFocus(combo, when);
}

} // namespace vestrel::ui
