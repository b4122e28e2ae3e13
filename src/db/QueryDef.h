#pragma once

#include "db/Collection.h"
#include "db/Constants.h"
#include "db/Recordset.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace vestrel::db {

namespace detail {
struct QueryDefState;
}

// One declared parameter of a query ("PARAMETERS nFamId INTEGER;"): set its value before opening.
class Parameter
{
public:
    QString Name() const;
    QVariant Value() const;
    void SetValue(const QVariant &value);
    Parameter &operator=(const QVariant &value)
    {
        SetValue(value);
        return *this;
    }
    Parameter &operator=(const QString &value) { return *this = QVariant(value); }
    Parameter &operator=(const char *value) { return *this = QVariant(QString::fromUtf8(value)); }
    Parameter &operator=(int value) { return *this = QVariant(value); }
    Parameter(const Parameter &) = default;

    Parameter(std::shared_ptr<detail::QueryDefState> state, int index);

private:
    std::shared_ptr<detail::QueryDefState> m_state;
    int m_index;
};

// A stored query (its SQL text kept exactly as written) or a temporary one. Its tables are checked only when
// it is opened (3078). Parameters left unset make opening fail with 3061.
class QueryDef
{
public:
    QueryDef();

    QString Name() const;
    QString SQL() const;
    void SetSQL(const QString &sql);

    Collection<Parameter> Parameters() const;
    Parameter Parameters(const QString &name) const { return Parameters().Item(name); }

    Recordset OpenRecordset(RecordsetType type = RecordsetType::Dynaset, int options = NoOptions) const;
    void Execute(int options = NoOptions) const;

    explicit QueryDef(std::shared_ptr<detail::QueryDefState> state);
    const std::shared_ptr<detail::QueryDefState> &State() const { return m_state; }

private:
    std::shared_ptr<detail::QueryDefState> m_state;
};

} // namespace vestrel::db
