#pragma once

#include "db/Collection.h"
#include "db/FieldType.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vestrel::db {

namespace detail {
struct DatabaseState;
struct FieldDefState;
struct IndexState;
struct TableDefState;
} // namespace detail

// The definition of one field: of a table (made by TableDef::CreateField, or read from an appended table), of
// an index, or of a relation (with its foreign name). Cheap to copy: copies share one definition. Changing
// OrdinalPosition of a field of an existing table rewrites the stored field order at once.
class Field
{
public:
    Field();

    QString Name() const;
    FieldType Type() const;
    // Characters of a Text field (50 when created without a size), 0 for other types.
    int Size() const;
    bool Required() const;
    bool AllowZeroLength() const;
    // Position among the table's fields, counted from 0.
    int OrdinalPosition() const;
    // The matching field of the foreign table, for a field of a relation.
    QString ForeignName() const;

    void SetName(const QString &name);
    void SetType(FieldType type);
    void SetSize(int size);
    void SetRequired(bool required);
    void SetAllowZeroLength(bool allow);
    void SetOrdinalPosition(int position);
    void SetForeignName(const QString &name);

    explicit Field(std::shared_ptr<detail::FieldDefState> state);
    const std::shared_ptr<detail::FieldDefState> &State() const { return m_state; }

private:
    std::shared_ptr<detail::FieldDefState> m_state;
};

// An index of a table: a name, its fields ("[Donation Date];Fund", all ascending) and the Primary and Unique
// flags. A unique index refuses duplicates (3022); a primary index also refuses Null in its fields.
class Index
{
public:
    Index();

    QString Name() const;
    bool Primary() const;
    bool Unique() const; // true for a primary index too
    // The field list as text ("[Donation Date];Fund").
    QString FieldList() const;
    // The field names in order.
    QStringList FieldNames() const;
    Collection<Field> Fields() const;

    void SetName(const QString &name);
    void SetPrimary(bool primary);
    void SetUnique(bool unique);
    // The field list as text: names joined by ";", bracketed where they hold blanks, an optional leading "+".
    void SetFields(const QString &fieldList);
    // Field made to be appended to Fields() (DAO style; same as adding its name to the list).
    Field CreateField(const QString &name) const;

    explicit Index(std::shared_ptr<detail::IndexState> state);
    const std::shared_ptr<detail::IndexState> &State() const { return m_state; }

private:
    std::shared_ptr<detail::IndexState> m_state;
};

// The definition of a table. Made with Database::CreateTableDef, filled with fields, then appended to
// Database::TableDefs(); its indexes are appended after that. Looked up from TableDefs(), it reads the
// table's stored definition: Fields() in field order, Append and Delete change the table at once (a field
// used by an index cannot be deleted).
class TableDef
{
public:
    TableDef();

    QString Name() const;
    Collection<Field> Fields() const;
    Collection<Index> Indexes() const;
    // Exact number of rows (0 for a table not yet appended).
    int RecordCount() const;

    // A field of the given type; size applies to Text fields (0 gives 50).
    Field CreateField(const QString &name, FieldType type, int size = 0) const;
    Index CreateIndex(const QString &name) const;

    explicit TableDef(std::shared_ptr<detail::TableDefState> state);
    const std::shared_ptr<detail::TableDefState> &State() const { return m_state; }

private:
    std::shared_ptr<detail::TableDefState> m_state;
};

} // namespace vestrel::db
