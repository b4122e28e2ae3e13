#pragma once

#include "db/FieldType.h"
#include "report/ReportError.h"
#include "report/formula/FormulaValue.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vestrel::report {

// A read-only view over the data files of one run: one private SQLite connection with each distinct file
// attached read-only, so the report never writes and never waits on the forms' own connections.
class DataSource
{
public:
    DataSource();
    ~DataSource();
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    // Attaches a file (matched without regard to case in its folder; '\' taken as '/') and returns its
    // schema name; the same file twice gives the same schema. Throws ReportError when the file is missing.
    QString Attach(const QString &path);

    struct ColumnInfo
    {
        QString name;
        db::FieldType type = db::FieldType::Text;
    };
    // The fields of a table in its file, in their order; empty when the table is not there.
    std::vector<ColumnInfo> Columns(const QString &schema, const QString &table);

    // Runs a query and hands each row's values, decoded by the given types, to the callback.
    void Query(const QString &sql, const QVariantList &parameters, const std::vector<db::FieldType> &types,
               const std::function<void(std::vector<Value> &&)> &row);

    // The collation the data layer compares text with, for ORDER BY on expressions.
    static QString TextCollation();

private:
    sqlite3 *m_db = nullptr;
    std::vector<std::pair<QString, QString>> m_attached; // canonical path, schema
};

// The kind of value a field of a type holds (a Null of the field carries it).
ValueKind ValueKindOf(db::FieldType type);

// A file path as the dialogs write it, matched to the file on disk without regard to the case of its last
// component; empty when there is no such file.
QString ResolveDataFile(const QString &path);

// An SQL identifier in double quotes.
QString QuoteIdentifier(const QString &name);

} // namespace vestrel::report
