#pragma once

#include <QString>
#include <QStringList>

namespace vestrel::shell {

// The church's values that new records take by themselves (a family's city and province, a baptism's birth
// place, a death's minister, a mass's celebrant).
struct ChurchDefaultValues
{
    QString city;
    QString province;
    QString pastor;
    QString religion;
};

// What the Church Information window says when its Accept keeps a value that a record it fills cannot hold:
// one line per value and record box, naming the box as the record window labels it. Such a box is left
// empty on a new record for the user to type, never refused nor cut. Only values changed from `before`
// are named; empty when nothing is to be said.
QString DefaultsThatDoNotFitText(const ChurchDefaultValues &values, const ChurchDefaultValues &before);

} // namespace vestrel::shell
