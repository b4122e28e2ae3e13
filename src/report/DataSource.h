#pragma once

#include "db/AttachedFiles.h"
#include "db/FieldType.h"
#include "report/ReportError.h"
#include "report/formula/FormulaValue.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestrel::report {

// The data files of one run, read through the engine's read-only view over attached files (so the report
// never writes and never waits on the forms' own handles), with the engine's errors told as the report's.
class DataSource
{
public:
    DataSource();

    // Attaches a file (matched without regard to case in its folder; '\' taken as '/') and returns its
    // schema name; the same file twice gives the same schema. Throws ReportError when the file is missing.
    QString Attach(const QString &path);

    using ColumnInfo = db::AttachedFiles::FieldInfo;
    // The fields of a table in its file, in their order; empty when the table is not there.
    std::vector<ColumnInfo> Columns(const QString &schema, const QString &table) const;

    // Runs a query and hands each row's values, decoded by the given types, to the callback. Throws
    // QueryTooComplex when SQLite refuses the query as nested too deep, ReportError for any other failure.
    void Query(const QString &sql, const QVariantList &parameters, const std::vector<db::FieldType> &types,
               const std::function<void(std::vector<Value> &&)> &row) const;

    // A query's rows decoded as Query decodes them, read one at a time; it must go before its source.
    class Rows
    {
    public:
        Rows(std::unique_ptr<db::AttachedFiles::Cursor> cursor, std::vector<db::FieldType> types);
        ~Rows();
        // The next row's values; false at the end. Throws ReportError for a failure.
        bool Next(std::vector<Value> &values);

    private:
        std::unique_ptr<db::AttachedFiles::Cursor> m_cursor;
        std::vector<db::FieldType> m_types;
        // Neighbouring rows often repeat a text (a family's name beside each of its gifts): they share one
        // copy of it instead of each decoding its own.
        std::vector<std::string> m_lastBytes;
        std::vector<Value> m_lastText;
    };
    // Prepares a query whose rows are read as they are needed. Throws as Query does.
    std::unique_ptr<Rows> Open(const QString &sql, const QVariantList &parameters,
                               std::vector<db::FieldType> types) const;

    // Whether a field of a table tells its rows apart: a unique index on that field alone, and no row
    // without a value in it.
    bool IsRowKey(const QString &schema, const QString &table, const QString &field) const;

    // The collation the data layer compares text with, for ORDER BY on expressions.
    static QString TextCollation();

private:
    db::AttachedFiles m_files;
};

// A query SQLite refused as nested deeper than its parser takes; a simpler query may still run.
class QueryTooComplex : public ReportError
{
public:
    using ReportError::ReportError;
};

// The kind of value a field of a type holds (a Null of the field carries it).
ValueKind ValueKindOf(db::FieldType type);

} // namespace vestrel::report
