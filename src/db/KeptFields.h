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
};

// Set once at start: a change of these fields by another running copy is no reason to refuse a save or a
// delete of the record as it was shown.
void SetKeptFields(std::vector<KeptField> fields);
bool IsKeptField(const QString &table, const QString &field);

} // namespace vestrel::db
