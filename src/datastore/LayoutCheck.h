#pragma once

#include "datastore/FileNames.h"

#include "db/Database.h"

#include <QString>

#include <optional>

namespace vestrel::datastore {

// Whether a data file has the layout this program reads: every table and field of its schema, each field of
// its type, both in the stored field definitions and in the columns SQLite itself holds (their declared
// types), and no numeric field holding text. An older layout is accepted where the start-up upgrade adds what
// it lacks (the pledges table, the reference and birth fields, ...); tables and fields beyond the schema do
// no harm. Gives the first thing that does not fit, in plain words ("the table Parishioners has no field
// Envelope"), or nothing. Reads every row of the numeric fields.
std::optional<QString> LayoutMismatch(const db::Database &database, DataFile file);

// Whether the start-up upgrade adds this table (no field given) or this field to an older file.
bool AddedByUpgrade(DataFile file, const QString &table, const QString &field = {});

} // namespace vestrel::datastore
