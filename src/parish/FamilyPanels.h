#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;

namespace vestrel::db {
class FieldValue;
}
namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::parish {

// What the family form's panels (donations, ministries, pledges) share: the side panel's command buttons,
// the access rule for gifts and pledges, and the small makers of their boxes and captions.

// The side panel's command buttons: Add, Delete and Edit above its list, Accept and Cancel below it. The
// find list and the ministry and donation panels take turns with them, so the form owns them and hands them
// to whichever panel is open.
struct SidePanelButtons
{
    QToolButton *add = nullptr;
    QToolButton *remove = nullptr;
    QToolButton *edit = nullptr;
    QPushButton *accept = nullptr;
    QPushButton *cancel = nullptr;

    // Add, Delete and Edit shown or hidden.
    void ShowCommands(bool shown) const;
    // While an entry is written the list's commands give way to Accept and Cancel, and back.
    void ShowWriting(bool writing) const;
};

// Gifts and pledges belong to Donations: a level that may not open it sees them read-only.
bool MayChangeDonations(const startup::AppState &state);

// The module window a panel stands in, whose calendar and special-character buttons follow its fields.
QWidget *FormOf(QWidget *panel);

// A panel's named text box, its events watched by `filter`.
QLineEdit *PanelBox(QWidget *parent, const QString &name, const QRect &rect, QObject *filter);
QLabel *PanelCaption(QWidget *parent, const QString &text, const QRect &rect, bool right = true);

// An amount column of a grid, in the money format; empty for Null.
QString MoneyColumn(const db::FieldValue &field);

// Fills an empty date box with today, opens the calendar on it, and says so when what it then holds is no
// date.
void OpenDateCalendar(QLineEdit *box, const ui::Services &services);

} // namespace vestrel::parish
