#pragma once

#include "db/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace vestrel::shared {

// The two fixed choices of the sorting-order dialog for one register kind: the name field and
// the date field (1 baptisms, 2 confirmations, 3 deaths, 4 first eucharists, 5 marriages,
// 6 masses, 7 stipends).
struct SortCaptions
{
    QString name;
    QString date;
};
SortCaptions SortCaptionsFor(int numFile);

struct FieldInfo
{
    QString name;
    db::FieldType type;
};

// The fields a register may be sorted by: every field but Yes/No and Memo, in the list's
// order (alphabetical without regard to case).
QStringList SortableFields(const QList<FieldInfo> &fields);

// A field name as it goes into an ORDER BY: in brackets; empty for a name that cannot be one.
QString QuotedFieldName(const QString &name);

} // namespace vestrel::shared
