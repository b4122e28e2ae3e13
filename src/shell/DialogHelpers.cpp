#include "shell/DialogHelpers.h"

#include "shared/CalendarForm.h"
#include "shared/SpecialChar.h"
#include "ui/Formats.h"
#include "ui/Services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vestrel::shell {

void ShowCalendar(const QString &text, QWidget *target, const ui::Services &services)
{
    const QDate start = ui::ParseDate(text).value_or(services.clock.Today());
    auto *calendar = new shared::CalendarForm(services);
    calendar->setAttribute(Qt::WA_DeleteOnClose, false);
    calendar->OpenCalendar(
        start, qobject_cast<QLineEdit *>(target) ? shared::CalendarForm::WriteInto(target)
                                                 : [](std::optional<QDate>) {});
    services.modal.Run(*calendar);
    delete calendar;
}

void ShowSpecialChars(int caret, QWidget *target, const ui::Services &services)
{
    auto *picker = new shared::SpecialChar(services);
    picker->setAttribute(Qt::WA_DeleteOnClose, false);
    picker->OpenSpecialChar(caret, target);
    services.modal.Run(*picker);
    delete picker;
    if (QWidget *focused = QApplication::focusWidget()) {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &end);
    }
}

} // namespace vestrel::shell
