#pragma once

#include <QString>

// A generated parish for benchmarks: a Parishio.mdb made by the program's own creator (the real schema,
// indexes, relations and seed rows), then filled with raw SQLite so making it costs little. Families have
// IDs 1..families, envelopes "     1" and up, a mailing line, a last gift and a total; every tenth family
// has a pledge to fund A.
namespace vestrel::bench {

struct ParishSize
{
    int families = 5000;
};

// Makes Parishio.mdb in the folder (which must exist and not hold one) and returns its path.
QString GenerateParish(const QString &folder, const ParishSize &size = {});

} // namespace vestrel::bench
