/*
 * Sorts a field's events into its focus and key handlers. Focus that only moves to or from another
 * window or a popup calls neither handler. Only the key handler can consume an event; focus events
 * always go on to the field.
 */
#include "ui/FieldEvents.h"

#include "ui/FormBase.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace vestrel::ui {

bool RouteFieldEvent(QEvent *event, const std::function<void()> &gotFocus,
                     const std::function<void()> &lostFocus, const std::function<bool(QKeyEvent *)> &key)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (LeavesField(static_cast<QFocusEvent *>(event)))
            gotFocus();
        return false;
    case QEvent::FocusOut:
        if (LeavesField(static_cast<QFocusEvent *>(event)))
            lostFocus();
        return false;
    case QEvent::KeyPress:
        return key(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

} // namespace vestrel::ui
