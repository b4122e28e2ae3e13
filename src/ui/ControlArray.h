#pragma once

#include <QObject>
#include <QString>

namespace vestrel::ui {

// Control arrays: members are named "Name(i)", so tests and handlers find them by name and index.
QString ArrayName(const QString &name, int index);

// The index of a member's name ("Text(3)" gives 3); -1 when the name is not a member's.
int ArrayIndex(const QObject *control);

// Names a control as member index of the array and returns it.
template <typename T> T *NameMember(T *control, const QString &name, int index)
{
    control->setObjectName(ArrayName(name, index));
    return control;
}

// The member of an array inside a form, or nullptr.
template <typename T> T *Member(const QObject *form, const QString &name, int index)
{
    return form->findChild<T *>(ArrayName(name, index));
}

} // namespace vestrel::ui
