#pragma once

#include "datastore/FileNames.h"

#include "db/Database.h"

#include <QString>

#include <optional>

namespace vestrel::datastore {

// How far the check reads: the file's shape alone, or every row of its numeric fields as well.
enum class LayoutDepth { Shape, Values };

// Whether a data file has the layout this program reads: every table and field of its schema, each field of
// its type, both in the stored field definitions and in the columns SQLite itself holds (their declared
// types); no field defined without its column; the schema's indexes and relations, defined as the program
// makes them and held by SQLite (a unique index, a key's checks, a relation's triggers); and with
// LayoutDepth::Values no numeric field holding text. An older layout is accepted where the start-up upgrade
// adds what it lacks (the pledges table, the reference and birth fields, the relations of a file that has
// none, ...); tables and fields beyond the schema do no harm. Gives the first thing that does not fit, in
// plain words ("the table Parishioners has no field Envelope"), or nothing. A file that lost a key or a
// relation opens for reading only: `database` may be such a handle.
std::optional<QString> LayoutMismatch(const db::Database &database, DataFile file,
                                      LayoutDepth depth = LayoutDepth::Values);

// Whether the start-up upgrade adds this table (no field given) or this field to an older file whose table
// has that many fields: only where the upgrade completes the table is its lack an older layout.
bool AddedByUpgrade(DataFile file, const QString &table, const QString &field = {}, int fields = 0);

// The field count from which a family table is of the older releases (its four pledge fields still there):
// the upgrade drops those, adds `Year`, and adds `UserTag` to one of exactly this count.
inline constexpr int kOlderFamilyFields = 34;

} // namespace vestrel::datastore
