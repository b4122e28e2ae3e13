/*
 * Helpers the family form's side panels share: the button set that swaps the add, change and
 * delete commands for accept and cancel, the access check for donations, finding the form a panel
 * sits in, and builders for boxes, captions, money columns and the date calendar.
 */
#include "parish/FamilyPanels.h"

#include "db/Recordset.h"
#include "shared/WindowHelpers.h"
#include "startup/AccessLevels.h"
#include "startup/AppState.h"
#include "ui/FormBase.h"
#include "ui/Formats.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::parish {

void SidePanelButtons::ShowCommands(bool shown) const
{
    // Only the three commands change; accept and cancel are left as they are.
    for (QWidget *button : std::initializer_list<QWidget *>{add, edit, remove})
        button->setVisible(shown);
}

void SidePanelButtons::ShowWriting(bool writing) const
{
    // One set is hidden before the other is shown, so the two never show together.
    if (writing)
        ShowCommands(false);
    accept->setVisible(writing);
    cancel->setVisible(writing);
    if (!writing)
        ShowCommands(true);
}

bool MayChangeDonations(const startup::AppState &state)
{
    return startup::MayOpenModule(state.gAccessLevel, startup::DonationsModule);
}

QWidget *FormOf(QWidget *panel)
{
    // The nearest ModuleWindow, the panel itself included; with none, the panel's top window.
    for (QWidget *widget = panel; widget; widget = widget->parentWidget())
        if (qobject_cast<ui::ModuleWindow *>(widget))
            return widget;
    return panel->window();
}

QLineEdit *PanelBox(QWidget *parent, const QString &name, const QRect &rect, QObject *filter)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(rect);
    // The owner's eventFilter sees the box's events.
    box->installEventFilter(filter);
    return box;
}

QLabel *PanelCaption(QWidget *parent, const QString &text, const QRect &rect, bool right)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(rect);
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QString MoneyColumn(const db::FieldValue &field)
{
    // A null amount shows blank, not zero.
    return field.IsNull() ? QString() : ui::FormatMoney(field.ToCurrency());
}

void OpenDateCalendar(QLineEdit *box, const ui::Services &services)
{
    // A blank box opens the calendar on today's date.
    if (box->text().trimmed().isEmpty())
        box->setText(ui::FormatDate(services.clock.Today()));
    shared::ShowCalendar(box->text(), box, services);
    box->update();
    // The text is checked after the calendar closes; an invalid date is only reported, and the box
    // keeps it.
    if (!ui::ParseDate(box->text()))
        services.boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                            ui::MsgIcon::Information);
}

} // namespace vestrel::parish
