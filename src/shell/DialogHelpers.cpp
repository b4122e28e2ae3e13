/*
 * Opens two modal pickers on a field on behalf of other forms. The calendar starts on the field's
 * date, and the special-character picker is followed by an End key sent to whatever field then
 * holds focus.
 */
#include "shell/DialogHelpers.h"

#include "shared/CalendarForm.h"
#include "shared/SpecialChar.h"
#include "ui/Formats.h"
#include "ui/Services.h"

#include <QApplication>
#include <QKeyEvent>

namespace vestrel::shell {

void ShowCalendar(const QString &text, QWidget *target, const ui::Services &services)
{
    // Text that gives no date starts the calendar on the services clock's today.
    const QDate start = ui::ParseDate(text).value_or(services.clock.Today());
    shared::CalendarForm calendar(services);
    calendar.OpenCalendar(start, shared::CalendarForm::WriteInto(target));
    services.modal.Run(calendar);
}

void ShowSpecialChars(int caret, QWidget *target, const ui::Services &services)
{
    {
        shared::SpecialChar picker(services);
        picker.OpenSpecialChar(caret, target);
        services.modal.Run(picker);
    }
    if (QWidget *focused = QApplication::focusWidget()) {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &end);
    }
}

} // namespace vestrel::shell
