#pragma once

#include "db/Currency.h"
#include "db/FieldType.h"
#include "db/detail/FileLocks.h"

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vestrel::db {

// One row of a query over attached files, read column by column while the row's callback runs.
class ResultRow
{
public:
    explicit ResultRow(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    bool IsNull(int column) const;
    qint64 Integer(int column) const;
    // A number; 3421 for text that reads as none.
    double Real(int column) const;
    // A money column's value; 3349 for one stored beyond the money type's range.
    Currency Money(int column) const;
    QString Text(int column) const;
    // A text column's bytes as stored (UTF-8), good until the next row.
    QByteArrayView TextBytes(int column) const;

private:
    sqlite3_stmt *m_stmt;
};

// A read-only view over several data files at once, for queries that join across them (reports): one private
// connection with each distinct file attached read-only, so it never writes and never waits on the handles
// the forms hold. Failures throw EngineError; one with no engine number of its own (3000) carries SQLite's
// text as its description.
class AttachedFiles
{
public:
    AttachedFiles();
    ~AttachedFiles();
    AttachedFiles(const AttachedFiles &) = delete;
    AttachedFiles &operator=(const AttachedFiles &) = delete;

    // Attaches a file (matched without regard to case in its folder; '\' taken as '/') and returns its schema
    // name; the same file twice gives the same schema. A missing file is 3024, one that cannot be opened
    // 3051.
    QString Attach(const QString &path);

    struct FieldInfo
    {
        QString name;
        FieldType type = FieldType::Text;
    };
    // The fields of a table in an attached file, in their order; empty when the table is not there. A file
    // that keeps no field descriptions is read by its declared column types.
    std::vector<FieldInfo> Fields(const QString &schema, const QString &table) const;

    // Runs a query over the attached files with its values bound in order, handing each row to the callback.
    void Query(const QString &sql, const QVariantList &parameters,
               const std::function<void(const ResultRow &)> &row) const;

    // A query's rows read one at a time, for a reader that takes them as it needs them; the statement is
    // finalized when the cursor goes, which must be before the files it reads.
    class Cursor
    {
    public:
        ~Cursor();
        Cursor(const Cursor &) = delete;
        Cursor &operator=(const Cursor &) = delete;
        // Steps to the next row; false at the end. Throws EngineError as Query does.
        bool Next();
        const ResultRow &Row() const { return m_row; }

    private:
        friend class AttachedFiles;
        struct State;
        explicit Cursor(std::unique_ptr<State> state);
        std::unique_ptr<State> m_state;
        ResultRow m_row;
    };
    // Prepares a query as Query does, its rows to be stepped through.
    std::unique_ptr<Cursor> Open(const QString &sql, const QVariantList &parameters) const;

private:
    sqlite3 *m_db = nullptr;
    std::vector<std::pair<QString, QString>> m_attached; // canonical path, schema
    std::vector<detail::FileHold> m_holds;               // let go after the destructor closed the files
};

} // namespace vestrel::db
