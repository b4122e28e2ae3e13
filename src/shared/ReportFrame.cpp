#include "shared/ReportFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace vestrel::shared {

namespace {

template <typename Control> Control *Placed(Control *control, const QString &name, const QRect &geometry)
{
    control->setObjectName(name);
    if (geometry.size().isEmpty())
        control->move(geometry.topLeft());
    else
        control->setGeometry(geometry);
    return control;
}

} // namespace

QGroupBox *Frame(QWidget *parent, const QString &name, const QString &title, const QRect &geometry)
{
    return Placed(new QGroupBox(title, parent), name, geometry);
}

QRadioButton *Option(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    return Placed(new QRadioButton(caption, parent), name, geometry);
}

QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    return Placed(new QCheckBox(caption, parent), name, geometry);
}

QLineEdit *Box(QWidget *parent, const QString &name, const QRect &geometry)
{
    return Placed(new QLineEdit(parent), name, geometry);
}

QComboBox *DropDownList(QWidget *parent, const QString &name, const QRect &geometry, int visibleItems)
{
    auto *combo = Placed(new QComboBox(parent), name, geometry);
    combo->setEditable(false);
    combo->setMaxVisibleItems(visibleItems);
    return combo;
}

} // namespace vestrel::shared
