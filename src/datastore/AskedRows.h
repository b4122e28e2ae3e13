#pragma once

#include "db/Currency.h"
#include "db/Database.h"
#include "db/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// What a question about a delete or a bulk change named, kept so that its Yes acts on that and nothing else:
// every row it counted, each by its number and stored values, read when the question is made and read again
// inside the write, where anything different refuses. The family window, the table browser, Delete Fund
// Pledges and the bulk runs all ask and run through it.
namespace vestrel::datastore {

// Some rows of one table, read by `open` as a dynaset over them (its bookmarks are the rows' numbers), the
// same way each time: the write reads them again with it as the file then stands.
struct RowSource
{
    db::Database file;
    QString table;
    std::function<db::Recordset()> open;
    // Fields the program keeps up to date that are compared all the same: a bulk change's field, which its
    // Yes writes over whatever another computer's gift made of it.
    QStringList alsoCompared = {};
};
// The rows of `table` meeting `condition`, in the system's dialect (empty: every row).
RowSource RowsWhere(const db::Database &file, const QString &table, const QString &condition);

// A table's rows as found: by number, their stored values (fields the program keeps up to date from other
// rows aside: another computer's gift raising a family's total changes no question), and the sums of its
// money fields.
struct FoundRows
{
    QString file;       // the file's path, as it was opened
    QString table;      // as first named
    bool named = false; // the rows the question names, not what goes with them
    std::map<qint64, QByteArray> rows;
    std::map<QString, db::Currency> sums; // by field name, case folded
};

class AskedRows
{
public:
    enum class Follow { Cascades, RowsOnly };

    // Takes the rows as the question names them and, unless RowsOnly, what the file's cascading relations
    // delete with them (a family's spouse, children, pledges and gifts).
    void Take(const RowSource &rows, Follow follow = Follow::Cascades);
    // Takes what a deletion of one row takes beside it: the dependants its cascading relations delete, from
    // the row's values as shown (`field` by name). The row itself is the engine's to compare as shown.
    void TakeCascadesOf(const db::Database &file, const QString &table,
                        const std::function<QVariant(const QString &)> &field);
    // Takes rows of this or another file that go with them, by their owners' rule (memberships).
    void TakeCompanions(const RowSource &rows);

    // The same rows read again as the files now stand: inside the write, its locks taken first.
    AskedRows Again() const;
    // What differs from `asked`, in plain words ("added 1 gift and removed 1 membership"); nothing when
    // every row is as asked.
    std::optional<QString> ChangedSince(const AskedRows &asked) const;

    // The files the question is about, each once, in the order met: those read, and the file of a row whose
    // cascades were taken.
    const std::vector<db::Database> &Files() const { return m_files; }
    // Rows of a table found, over every file; the sum of a money field of them.
    int Count(const QString &table) const;
    db::Currency Sum(const QString &table, const QString &field) const;
    // What goes with the rows named: each table with its count, in the order met, tables with none left out.
    std::vector<std::pair<QString, int>> Taken() const;
    const std::vector<FoundRows> &Tables() const { return m_tables; }

private:
    struct Source
    {
        RowSource rows;
        Follow follow = Follow::Cascades;
        bool named = false;
    };
    void Read(const Source &source);
    void ReadRows(const RowSource &rows, bool follow, bool named, int depth);
    FoundRows &TableOf(const db::Database &file, const QString &table, bool named);
    void Note(const db::Database &file);

    std::vector<db::Database> m_files;
    std::vector<Source> m_sources;
    std::vector<FoundRows> m_tables;
};

// The one run of a write a question named: in one transaction, the write locks of the files it read taken
// first (in the write order), the rows read again and compared with `asked`. As asked, `write` runs and the
// transaction commits; otherwise nothing is changed and the words come back: "Since the question was asked,
// another computer or program added 1 gift, so nothing was deleted.". An error of `write` is thrown
// (db::EngineError) with nothing changed.
std::optional<QString> DeleteAsAsked(const AskedRows &asked, const std::function<void()> &write);

} // namespace vestrel::datastore
