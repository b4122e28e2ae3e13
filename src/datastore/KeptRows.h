#pragma once

#include "db/KeptFields.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// What the store that owns a table states of it for the administration tools, which change any table: the
// rows the program needs, the fields it keeps from other rows, and the fields that link rows.
namespace vestrel::datastore {

// A row's values by field name.
using RowFields = std::function<QVariant(const QString &)>;

// Rows of a table that the program needs and nobody may delete: each field named lies within its range (a
// Null never does); with no field, every row. With them the store's own words: of such rows among others (a
// bulk change leaves them out), and of one of them whose delete is refused.
struct KeptRows
{
    struct Range
    {
        QString field;
        int low = 0;
        int high = 0;
    };
    QString table;
    std::vector<Range> ranges;
    QString note;
    // Why one row cannot be deleted, from its values; none: the note says it.
    std::function<QString(const RowFields &row)> refusal = nullptr;

    bool Holds(const RowFields &row) const;
    // The kept rows, and the others (a row with a Null key is no kept row), as conditions in the system's
    // dialect.
    QString Condition() const;
    QString OtherRows() const;
    QString RefusalOf(const RowFields &row) const;
};

// The placeholder row (ID 0) of a record window's table: the window stands on it while the table has no
// record.
KeptRows PlaceholderKept(const QString &table);

// A field whose value follows other rows (no field: every field of the table), and what to do instead of
// typing it.
struct DerivedField
{
    QString table;
    QString field;
    QString reason;
};

// Every field the program keeps up to date from other rows, for the engine's check that a record is saved or
// deleted only as it was shown: the stores' derived fields (never compared), what a posting writes beside
// them (a family's last gift, a pledge's paid amounts) and the links a delete clears (compared by a save that
// writes them).
std::vector<db::KeptField> FieldsKeptUpToDate();

// A field that links rows of other tables without an index saying so.
struct LinkField
{
    QString table;
    QString field;
};

} // namespace vestrel::datastore
