#pragma once

#include <QRect>
#include <QString>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace vestrel::shared {

// A command button of a dialog, named and placed; never a default button, so Enter does only
// what the form's own rules say.
QPushButton *CommandButton(QWidget *parent, const QString &name, const QString &caption,
                           const QRect &geometry);

// A label of a dialog, named, captioned and placed.
QLabel *Caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);

// A closed drop-down list of a report dialog: Up and Down only move the highlight, and Enter chooses it as a
// click does, so stepping through the list never re-sets the dialog. True when the key was taken.
bool ListChoiceKey(QComboBox *combo, const QKeyEvent *key);
// An open list of a report dialog: Enter chooses the highlighted line as a double-click does.
bool ListChoiceKey(QListWidget *list, const QKeyEvent *key);

// Lets a list's drop-down grow past the box to the width of its widest entry, so entries that tell families
// apart by what follows the name are read whole; call it once the list is filled.
void FitDropDownToEntries(QComboBox &list);

// A grey face and grey buttons; text boxes and lists keep their white ground.
void GreyFace(QWidget *form);

// A shared dialog: named and titled, of a fixed size in twips, with a close box but no other
// frame buttons, the grey face and the bold 8.25-point font.
void FixedDialog(QWidget *dialog, const QString &name, const QString &title, int widthTwips, int heightTwips);

} // namespace vestrel::shared
