/*
 * A query definition and its Parameters share one QueryDefState, so each Parameter reads and
 * writes the same value slots as its QueryDef. The SQL is parsed lazily, on the first Parameters,
 * OpenRecordset or Execute after the text changes. Each of these calls requires the definition to
 * belong to a database. A named query's new text is written to the database before the state takes
 * it.
 */
#include "db/QueryDef.h"

#include "db/EngineError.h"
#include "db/detail/Defs.h"
#include "db/detail/Schema.h"

namespace vestrel::db {

using namespace detail;

namespace detail {

void QueryDefState::Parse()
{
    if (parsed)
        return;
    const TranslatedSql &translated = database->Live().Translate(sql);
    std::vector<SqlParameter> unique;
    // The translated text may list a parameter more than once. Names are compared without regard
    // to case, and only the first occurrence is kept, in order of first appearance.
    for (const SqlParameter &parameter : translated.parameters) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const SqlParameter &p) {
            return p.name.compare(parameter.name, Qt::CaseInsensitive) == 0;
        });
        if (!seen)
            unique.push_back(parameter);
    }
    parameters = unique;
    // Every parse clears all values and marks them unset, so values given before a change of text
    // are lost.
    values.assign(parameters.size(), QVariant());
    set.assign(parameters.size(), false);
    parsed = true;
}

} // namespace detail

Parameter::Parameter(std::shared_ptr<QueryDefState> state, int index)
    : m_state(std::move(state)), m_index(index)
{
}

namespace {

// A parameter taken before the query's text was changed may be gone.
size_t Slot(const QueryDefState &state, int index)
{
    const auto i = static_cast<size_t>(index);
    // After SetSQL clears parsed, every index taken earlier fails here until the text is parsed
    // again.
    if (index < 0 || !state.parsed || i >= state.parameters.size())
        throw EngineError(ErrorNumber::ItemNotFound);
    return i;
}

} // namespace

QString Parameter::Name() const
{
    return m_state->parameters[Slot(*m_state, m_index)].name;
}
QVariant Parameter::Value() const
{
    return m_state->values[Slot(*m_state, m_index)];
}
void Parameter::SetValue(const QVariant &value)
{
    const size_t i = Slot(*m_state, m_index);
    m_state->values[i] = value;
    m_state->set[i] = true;
}

QueryDef::QueryDef() : m_state(std::make_shared<QueryDefState>()) {}
QueryDef::QueryDef(std::shared_ptr<QueryDefState> state) : m_state(std::move(state)) {}

QString QueryDef::Name() const
{
    return m_state->name;
}
QString QueryDef::SQL() const
{
    return m_state->sql;
}

void QueryDef::SetSQL(const QString &sql)
{
    // A query with no name or no database keeps its new text only in its state.
    if (!m_state->name.isEmpty() && m_state->database)
        SetQuerySql(m_state->database->Live(), m_state->name, sql);
    m_state->sql = sql;
    m_state->parsed = false;
}

Collection<Parameter> QueryDef::Parameters() const
{
    if (!m_state->database)
        throw EngineError(ErrorNumber::ObjectInvalid);
    m_state->Parse();
    std::vector<Parameter> parameters;
    for (size_t i = 0; i < m_state->parameters.size(); ++i)
        parameters.emplace_back(m_state, static_cast<int>(i));
    return Collection<Parameter>(std::move(parameters));
}

Recordset QueryDef::OpenRecordset(RecordsetType type, int options) const
{
    if (!m_state->database)
        throw EngineError(ErrorNumber::ObjectInvalid);
    m_state->Parse();
    return detail::OpenRecordset(m_state->database, m_state->sql, type, options, m_state);
}

void QueryDef::Execute(int options) const
{
    if (!m_state->database)
        throw EngineError(ErrorNumber::ObjectInvalid);
    m_state->Parse();
    // The count of affected rows replaces the previous one on the database state.
    m_state->database->recordsAffected = ExecuteSql(m_state->database, m_state->sql, options, m_state.get());
}

} // namespace vestrel::db
