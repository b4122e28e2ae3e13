/*
 * Builds and parses control-array names of the form Name(i).
 */
#include "ui/ControlArray.h"

namespace vestrel::ui {

QString ArrayName(const QString &name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

int ArrayIndex(const QObject *control)
{
    if (!control)
        return -1;
    const QString name = control->objectName();
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    // A '(' at index 0 leaves no base name; "Text(x)" fails toInt and "Text(-1)" fails the range
    // check, so both give -1.
    if (open <= 0 || !name.endsWith(QLatin1Char(')')))
        return -1;
    bool ok = false;
    const int index = name.mid(open + 1, name.size() - open - 2).toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

} // namespace vestrel::ui
