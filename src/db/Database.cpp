/*
 * Each Database handle forwards to a DatabaseState shared by all its copies, so a Close, an
 * Execute count or a change made through one copy shows through every other. Most methods first
 * call Live() on that state and work on the Connection it returns. The listing methods build new
 * TableDef, QueryDef and Relation handles from the connection's metadata on every call. They hand
 * Collection an append callback, and for tables and queries a delete callback, each capturing the
 * state's shared pointer so the state outlives the handle while the collection is held.
 */
#include "db/Database.h"

#include "db/EngineError.h"
#include "db/detail/Defs.h"
#include "db/detail/Schema.h"

namespace vestrel::db {

using namespace detail;

Database::Database() : m_state(std::make_shared<DatabaseState>()) {}
Database::Database(std::shared_ptr<DatabaseState> state) : m_state(std::move(state)) {}

QString Database::Name() const
{
    return m_state->name;
}
void Database::Close()
{
    // Live() comes first so that closing goes through the same check as every other use of the
    // handle.
    m_state->Live();
    m_state->Close();
}
bool Database::IsOpen() const
{
    // Reads the connection pointer directly instead of through Live(), so it can be asked of a
    // closed handle.
    return m_state->connection != nullptr;
}

Recordset Database::OpenRecordset(const QString &source, RecordsetType type, int options) const
{
    return detail::OpenRecordset(m_state, source, type, options, {});
}

void Database::Execute(const QString &sql, int options) const
{
    // The count is stored in the shared state, so RecordsAffected reports the last Execute made
    // through any copy of this handle.
    m_state->recordsAffected = ExecuteSql(m_state, sql, options, nullptr);
}

int Database::RecordsAffected() const
{
    return m_state->recordsAffected;
}

void Database::LockForWriting() const
{
    m_state->Live().Touch();
}

TableDef Database::CreateTableDef(const QString &name) const
{
    // Only checks the handle; nothing is written until the TableDef is appended to TableDefs(),
    // and appended stays false until then.
    m_state->Live();
    auto state = std::make_shared<TableDefState>();
    state->name = name;
    state->database = m_state;
    return TableDef(state);
}

Collection<TableDef> Database::TableDefs() const
{
    Connection &connection = m_state->Live();
    std::vector<TableDef> tables;
    for (const TableMeta *meta : connection.Tables()) {
        auto state = std::make_shared<TableDefState>();
        state->name = meta->name;
        state->database = m_state;
        // Marked as appended so that appending a listed table again is refused with ObjectExists.
        state->appended = true;
        tables.emplace_back(state);
    }
    auto self = m_state;
    return Collection<TableDef>(
        std::move(tables),
        [self](const TableDef &table) {
            const auto &state = table.State();
            if (state->appended)
                throw EngineError(ErrorNumber::ObjectExists);
            std::vector<FieldMeta> fields;
            for (const Field &field : state->fields)
                fields.push_back(field.State()->meta);
            // The table is created from the pending field definitions first; the handle is marked
            // appended and its fields bound to this database only after that call returns, so a
            // failed create leaves the TableDef as it was.
            CreateTable(self->Live(), state->name, fields);
            state->appended = true;
            state->database = self;
            for (const Field &field : state->fields) {
                field.State()->database = self;
                field.State()->table = state->name;
            }
            state->fields.clear();
            // The pending indexes are moved out and the member cleared, because a moved-from
            // vector is left in an unspecified state. If one CreateIndex throws, the table stays
            // created and the indexes after it are no longer held by the TableDef.
            const std::vector<Index> pending = std::move(state->indexes);
            state->indexes.clear();
            for (const Index &index : pending) {
                detail::CreateIndex(self->Live(), state->name, index.State()->meta);
                index.State()->database = self;
                index.State()->table = state->name;
            }
        },
        [self](const QString &name) { DropTable(self->Live(), name); });
}

QueryDef Database::CreateQueryDef(const QString &name, const QString &sql) const
{
    Connection &connection = m_state->Live();
    // An empty name makes a temporary query that is never stored; QueryDefs() will not list it.
    if (!name.isEmpty())
        CreateQuery(connection, name, sql);
    auto state = std::make_shared<QueryDefState>();
    state->name = name;
    state->sql = sql;
    state->database = m_state;
    return QueryDef(state);
}

Collection<QueryDef> Database::QueryDefs() const
{
    Connection &connection = m_state->Live();
    std::vector<QueryDef> queries;
    for (const QueryMeta *meta : connection.Queries()) {
        auto state = std::make_shared<QueryDefState>();
        state->name = meta->name;
        state->sql = meta->sql;
        state->database = m_state;
        queries.emplace_back(state);
    }
    auto self = m_state;
    return Collection<QueryDef>(
        std::move(queries),
        [self](const QueryDef &query) {
            // CreateQueryDef with a name stores the query already.
            if (!query.Name().isEmpty() && self->Live().Query(query.Name()))
                throw EngineError(ErrorNumber::ObjectExists);
            // Reached for a named query not yet stored, or for an unnamed one, whose empty name
            // goes to CreateQuery as it is.
            CreateQuery(self->Live(), query.Name(), query.SQL());
        },
        [self](const QString &name) { DropQuery(self->Live(), name); });
}

Relation Database::CreateRelation(const QString &name, const QString &table, const QString &foreignTable,
                                  int attributes) const
{
    // Only checks the handle; the relation is made when appended to Relations(), which needs
    // exactly one field.
    m_state->Live();
    auto state = std::make_shared<RelationState>();
    state->meta.name = name;
    state->meta.table = table;
    state->meta.foreignTable = foreignTable;
    state->meta.attributes = attributes;
    state->database = m_state;
    return Relation(state);
}

std::optional<QString> Database::LostDefinition() const
{
    return m_state->Live().Lost();
}

Collection<Relation> Database::Relations() const
{
    Connection &connection = m_state->Live();
    std::vector<Relation> relations;
    for (const RelationMeta &meta : connection.Relations()) {
        auto state = std::make_shared<RelationState>();
        state->meta = meta;
        state->database = m_state;
        state->appended = true;
        relations.emplace_back(state);
    }
    auto self = m_state;
    return Collection<Relation>(std::move(relations), [self](const Relation &relation) {
        const auto &state = relation.State();
        if (state->appended)
            throw EngineError(ErrorNumber::ObjectExists);
        // Zero fields and two or more are both refused with the same error.
        if (state->fields.size() != 1)
            throw EngineError(ErrorNumber::RelationWithoutFields);
        RelationMeta meta = state->meta;
        meta.field = state->fields.front().Name();
        meta.foreignField = state->fields.front().ForeignName();
        // A field with no foreign name relates to the field of the same name in the foreign table:
        // field Fund with no foreign name gives Fund to Fund.
        if (meta.foreignField.isEmpty())
            meta.foreignField = meta.field;
        detail::CreateRelation(self->Live(), meta);
        // The stored meta takes the field names only after CreateRelation succeeds, so a failed
        // append leaves the Relation unchanged and still unappended.
        state->meta = meta;
        state->appended = true;
    });
}

} // namespace vestrel::db
