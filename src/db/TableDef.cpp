/*
 * Field, Index and TableDef are handles over shared state objects, so every copy of one sees and
 * changes the same definition. A state with no database is a free-standing definition that its
 * setters change directly. Once its database is set, the state is bound: FieldDefState::Current
 * serves reads from the connection's stored table, setters throw InvalidOperation, and only
 * SetOrdinalPosition still works, by rewriting the stored order. TableDef branches on its appended
 * flag: before appending, Fields() and Indexes() edit in-memory lists; after, they list bound
 * handles built from the stored definitions, and their append and delete callbacks change the
 * table at once through AddField, DropField, CreateIndex and DropIndex.
 */
#include "db/TableDef.h"

#include "db/EngineError.h"
#include "db/detail/Defs.h"
#include "db/detail/Schema.h"

namespace vestrel::db {

using namespace detail;

namespace detail {

// Reads through to the stored definition while the database has a connection and both the table
// and the field (looked up by this handle's own name) are there. Otherwise it falls back to the
// copy taken when the handle was made, so the handle still answers with those values.
const FieldMeta &FieldDefState::Current() const
{
    if (database && database->connection)
        if (const TableMeta *stored = database->connection->Table(table))
            if (const FieldMeta *field = stored->Field(meta.name))
                return *field;
    return meta;
}

// The handle this makes is bound because database is set: its setters refuse, and its getters find
// the stored field by this table name and meta.name.
Field BoundField(const std::shared_ptr<DatabaseState> &database, const QString &table, const FieldMeta &meta)
{
    auto state = std::make_shared<FieldDefState>();
    state->meta = meta;
    state->database = database;
    state->table = table;
    return Field(state);
}

} // namespace detail

namespace {

// A field or index bound to a stored table can change only a field's position.
template <class State> void RefuseIfBound(const State &state)
{
    // A state is bound exactly when it holds a database; a free definition holds none and may be
    // changed at will.
    if (state.database)
        throw EngineError(ErrorNumber::InvalidOperation);
}

} // namespace

Field::Field() : m_state(std::make_shared<FieldDefState>())
{
    // -1 marks a field not yet placed: OrdinalPosition reports it as 0, and appending to a stored
    // table places it after every field.
    m_state->meta.ordinal = -1;
}
Field::Field(std::shared_ptr<FieldDefState> state) : m_state(std::move(state)) {}

QString Field::Name() const
{
    return m_state->Current().name;
}
FieldType Field::Type() const
{
    return m_state->Current().type;
}
int Field::Size() const
{
    const FieldMeta &meta = m_state->Current();
    // A Text field of size 0 reports 50, the same default CreateField applies; every other type
    // reports DefaultSize for its type, whatever size is stored.
    if (meta.type == FieldType::Text)
        return meta.size == 0 ? 50 : meta.size;
    return DefaultSize(meta.type);
}
bool Field::Required() const
{
    return m_state->Current().required;
}
bool Field::AllowZeroLength() const
{
    return m_state->Current().allowZeroLength;
}
int Field::OrdinalPosition() const
{
    return std::max(0, m_state->Current().ordinal);
}
QString Field::ForeignName() const
{
    // Kept on this handle's state alone, never read from the stored table, which is why
    // SetForeignName works on bound fields too.
    return m_state->foreignName;
}

void Field::SetName(const QString &name)
{
    RefuseIfBound(*m_state);
    m_state->meta.name = name;
}
void Field::SetType(FieldType type)
{
    RefuseIfBound(*m_state);
    m_state->meta.type = type;
}
void Field::SetSize(int size)
{
    RefuseIfBound(*m_state);
    m_state->meta.size = size;
}
void Field::SetRequired(bool required)
{
    RefuseIfBound(*m_state);
    m_state->meta.required = required;
}
void Field::SetAllowZeroLength(bool allow)
{
    RefuseIfBound(*m_state);
    m_state->meta.allowZeroLength = allow;
}
void Field::SetOrdinalPosition(int position)
{
    // On a bound field the new position is written to the stored table, found by meta.name; this
    // handle's own meta.ordinal stays as it was, and reads see the new position through Current.
    if (m_state->database) {
        SetFieldOrdinal(m_state->database->Live(), m_state->table, m_state->meta.name, position);
        return;
    }
    m_state->meta.ordinal = position;
}
void Field::SetForeignName(const QString &name)
{
    m_state->foreignName = name;
}

Index::Index() : m_state(std::make_shared<IndexState>()) {}
Index::Index(std::shared_ptr<IndexState> state) : m_state(std::move(state)) {}

QString Index::Name() const
{
    return m_state->meta.name;
}
bool Index::Primary() const
{
    return m_state->meta.primary;
}
bool Index::Unique() const
{
    return m_state->meta.unique || m_state->meta.primary;
}
QString Index::FieldList() const
{
    QStringList parts;
    // Names holding a space are bracketed and all are joined with ";", so {"Donation Date",
    // "Fund"} gives "[Donation Date];Fund".
    for (const QString &name : m_state->meta.fields)
        parts << (name.contains(u' ') ? u'[' + name + u']' : name);
    return parts.join(u';');
}
QStringList Index::FieldNames() const
{
    return m_state->meta.fields;
}

Collection<Field> Index::Fields() const
{
    std::vector<Field> fields;
    // Each field comes from the stored table when this index is bound and the field exists there,
    // else it is a bare field holding only the name; none of these handles has a database, so they
    // are free copies.
    for (const QString &name : m_state->meta.fields) {
        FieldMeta meta;
        meta.name = name;
        if (m_state->database && m_state->database->connection)
            if (const TableMeta *table = m_state->database->connection->Table(m_state->table))
                if (const FieldMeta *stored = table->Field(name))
                    meta = *stored;
        auto state = std::make_shared<FieldDefState>();
        state->meta = meta;
        fields.emplace_back(state);
    }
    auto self = m_state;
    // Appending adds only the field's name to this index's list; a bound index refuses it with
    // InvalidOperation.
    return Collection<Field>(std::move(fields), [self](const Field &field) {
        RefuseIfBound(*self);
        self->meta.fields << field.Name();
    });
}

void Index::SetName(const QString &name)
{
    RefuseIfBound(*m_state);
    m_state->meta.name = name;
}
void Index::SetPrimary(bool primary)
{
    RefuseIfBound(*m_state);
    m_state->meta.primary = primary;
}
void Index::SetUnique(bool unique)
{
    RefuseIfBound(*m_state);
    m_state->meta.unique = unique;
}
void Index::SetFields(const QString &fieldList)
{
    RefuseIfBound(*m_state);
    m_state->meta.fields = ParseFieldList(fieldList);
}
Field Index::CreateField(const QString &name) const
{
    auto state = std::make_shared<FieldDefState>();
    state->meta.name = name;
    return Field(state);
}

TableDef::TableDef() : m_state(std::make_shared<TableDefState>()) {}
TableDef::TableDef(std::shared_ptr<TableDefState> state) : m_state(std::move(state)) {}

QString TableDef::Name() const
{
    // Once appended, the stored table's spelling of the name is returned, found through the
    // connection's case-insensitive lookup.
    if (m_state->appended && m_state->database && m_state->database->connection)
        if (const TableMeta *meta = m_state->database->connection->Table(m_state->name))
            return meta->name;
    return m_state->name;
}

Collection<Field> TableDef::Fields() const
{
    auto self = m_state;
    // Before appending, appending refuses a second field whose name matches ignoring case
    // (FieldDefinedTwice), and deleting removes every field that matches, doing nothing when none
    // does.
    if (!self->appended) {
        return Collection<Field>(
            self->fields,
            [self](const Field &field) {
                for (const Field &existing : self->fields)
                    if (existing.Name().compare(field.Name(), Qt::CaseInsensitive) == 0)
                        throw EngineError(ErrorNumber::FieldDefinedTwice);
                self->fields.push_back(field);
            },
            [self](const QString &name) {
                std::erase_if(self->fields, [&](const Field &f) {
                    return f.Name().compare(name, Qt::CaseInsensitive) == 0;
                });
            });
    }
    // Appended: a table missing from the stored definitions throws ItemNotFound rather than giving
    // an empty list.
    Connection &connection = self->database->Live();
    const TableMeta *meta = connection.Table(self->name);
    if (!meta)
        throw EngineError(ErrorNumber::ItemNotFound);
    std::vector<Field> fields;
    for (const FieldMeta &field : meta->fields)
        fields.push_back(BoundField(self->database, meta->name, field));
    return Collection<Field>(
        std::move(fields),
        [self](const Field &field) {
            const FieldMeta added = field.State()->meta; // ordinal -1: after every field
            // The field is bound only after AddField succeeds, so a refused field stays free and
            // may be changed and appended again.
            AddField(self->database->Live(), self->name, added);
            field.State()->database = self->database;
            field.State()->table = self->name;
        },
        [self](const QString &name) { DropField(self->database->Live(), self->name, name); });
}

Collection<Index> TableDef::Indexes() const
{
    auto self = m_state;
    // The list starts with the indexes held in self->indexes; on an appended table whose
    // definition is found, the stored ones follow, and a table not found adds none instead of
    // failing.
    std::vector<Index> indexes = self->indexes;
    if (self->appended) {
        if (const TableMeta *meta = self->database->Live().Table(self->name)) {
            for (const IndexMeta &index : meta->indexes) {
                auto state = std::make_shared<IndexState>();
                state->meta = index;
                state->database = self->database;
                state->table = meta->name;
                indexes.emplace_back(state);
            }
        }
    }
    return Collection<Index>(
        std::move(indexes),
        [self](const Index &index) {
            if (!self->appended) {
                // Made when the table is appended.
                self->indexes.push_back(index);
                return;
            }
            // As with fields, the index is bound only after CreateIndex succeeds.
            detail::CreateIndex(self->database->Live(), self->name, index.State()->meta);
            index.State()->database = self->database;
            index.State()->table = self->name;
        },
        [self](const QString &name) {
            // Before appending, deleting is refused with ItemNotFound, even for an index held in
            // the list.
            if (!self->appended)
                throw EngineError(ErrorNumber::ItemNotFound);
            DropIndex(self->database->Live(), self->name, name);
        });
}

int TableDef::RecordCount() const
{
    // A table not yet appended has no rows to count.
    if (!m_state->appended)
        return 0;
    Connection &connection = m_state->database->Live();
    // The name is the one Name() returns, quoted and prefixed with the connection's schema; the
    // 64-bit count is cast to int.
    Statement count(connection, QStringLiteral("SELECT count(*) FROM ") + connection.Qualified(Name()));
    count.Step();
    return static_cast<int>(count.Int64(0));
}

Field TableDef::CreateField(const QString &name, FieldType type, int size) const
{
    auto state = std::make_shared<FieldDefState>();
    state->meta.name = name;
    state->meta.type = type;
    // For Text, a positive size is kept and 0 or below becomes 50 (CreateField("Notes", Text, 0)
    // gives 50); any other type ignores size and takes DefaultSize.
    state->meta.size = type == FieldType::Text ? (size > 0 ? size : 50) : DefaultSize(type);
    state->meta.ordinal = -1;
    return Field(state);
}

Index TableDef::CreateIndex(const QString &name) const
{
    auto state = std::make_shared<IndexState>();
    state->meta.name = name;
    return Index(state);
}

} // namespace vestrel::db
