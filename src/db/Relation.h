#pragma once

#include "db/Collection.h"
#include "db/TableDef.h"

#include <QString>

#include <memory>

namespace vestrel::db {

namespace detail {
struct RelationState;
}

// A one-to-many relation between a table (its unique key) and a foreign table, with referential integrity
// always enforced: an orphan row of the foreign table is refused (3201), a key with dependants cannot change
// (3200), and with RelationDeleteCascade deleting a row deletes its dependants (else 3200).
class Relation
{
public:
    Relation();

    QString Name() const;
    QString Table() const;
    QString ForeignTable() const;
    int Attributes() const;
    // One field pair: the field of Table() with its ForeignName() in ForeignTable().
    Collection<Field> Fields() const;
    Field CreateField(const QString &name) const;

    explicit Relation(std::shared_ptr<detail::RelationState> state);
    const std::shared_ptr<detail::RelationState> &State() const { return m_state; }

private:
    std::shared_ptr<detail::RelationState> m_state;
};

} // namespace vestrel::db
