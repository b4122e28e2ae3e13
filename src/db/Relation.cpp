/*
 * Reads a relation's definition from a RelationState that every copy of the Relation shares.
 * Fields hands out a copy of the field list, and appending through that collection adds to the
 * shared list, which is refused with InvalidOperation once the relation is appended.
 */
#include "db/Relation.h"

#include "db/EngineError.h"
#include "db/detail/Defs.h"

namespace vestrel::db {

using namespace detail;

Relation::Relation() : m_state(std::make_shared<RelationState>()) {}
Relation::Relation(std::shared_ptr<RelationState> state) : m_state(std::move(state)) {}

QString Relation::Name() const
{
    return m_state->meta.name;
}
QString Relation::Table() const
{
    return m_state->meta.table;
}
QString Relation::ForeignTable() const
{
    return m_state->meta.foreignTable;
}
int Relation::Attributes() const
{
    return m_state->meta.attributes;
}

Collection<Field> Relation::Fields() const
{
    std::vector<Field> fields = m_state->fields;
    // An appended relation with no listed fields shows its single pair, built from the stored
    // field name and foreign field name.
    if (m_state->appended && fields.empty()) {
        Field field = CreateField(m_state->meta.field);
        field.SetForeignName(m_state->meta.foreignField);
        fields.push_back(field);
    }
    auto self = m_state;
    return Collection<Field>(std::move(fields), [self](const Field &field) {
        if (self->appended)
            throw EngineError(ErrorNumber::InvalidOperation);
        self->fields.push_back(field);
    });
}

Field Relation::CreateField(const QString &name) const
{
    auto state = std::make_shared<FieldDefState>();
    state->meta.name = name;
    return Field(state);
}

} // namespace vestrel::db
