#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace vestrel::shared {

// The controls the report dialogs are built of, each named by its documented name and placed. A geometry
// of empty size places the control at its natural size.
QGroupBox *Frame(QWidget *parent, const QString &name, const QString &title, const QRect &geometry);
QRadioButton *Option(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
QLineEdit *Box(QWidget *parent, const QString &name, const QRect &geometry);
// A closed list to choose from (not editable), showing that many entries when it opens.
QComboBox *DropDownList(QWidget *parent, const QString &name, const QRect &geometry, int visibleItems);

} // namespace vestrel::shared
