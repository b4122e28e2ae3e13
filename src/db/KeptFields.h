#pragma once

#include <QString>

#include <vector>

namespace vestrel::db {

// A field the program keeps up to date from other rows (a family's donation totals, a stipend's count): no
// field named means every field of the table.
struct KeptField
{
    QString table;
    QString field;
    // Counted from other rows alone (a family's total, a stipend's unscheduled masses): its store sets it
    // from what is stored, inside the write, and no window types it. Any other kept field (a pledge's Paid, a
    // mass's stipend) may also be written from typing.
    bool derived = false;
};

// Set once at start: a change of these fields by another running copy is no reason to refuse a save or a
// delete of the record as it was shown, unless the save writes the field itself and it is not derived: a
// typed Paid is compared like any other field, so it never goes over another copy's gift.
void SetKeptFields(std::vector<KeptField> fields);
bool IsKeptField(const QString &table, const QString &field);
// A kept field counted from other rows alone: never compared, not even by a save that writes it.
bool IsDerivedField(const QString &table, const QString &field);

} // namespace vestrel::db
