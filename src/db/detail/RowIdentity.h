#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Which record a row number stands for: the numbers the engine gives, kept in the file, and the check that a
// change or delete goes only onto the row as it was shown, made in the write's own transaction.
namespace vestrel::db::detail {

class Connection;

// A row as a window showed it: its number and the stored values of the table's fields it showed.
struct RowAsShown
{
    qint64 rowid = 0;
    QStringList fields;
    std::vector<QVariant> values; // stored form, one for each field
};

// A row's write and what it checks first, as one: a savepoint of its own, inside the caller's transaction
// when one is open. Rolled back unless Done.
class RowWrite
{
public:
    explicit RowWrite(Connection &connection);
    ~RowWrite();
    RowWrite(const RowWrite &) = delete;
    RowWrite &operator=(const RowWrite &) = delete;
    void Done();

private:
    Connection &m_connection;
    bool m_done = false;
};

// Throws 3167 when the row is gone and 3197 (with `changedText` when given) when it holds other values than
// shown. Fields the program keeps up to date from other rows are not compared: another copy's gift raising a
// family's totals is no change of the record.
void CheckAsShown(Connection &connection, const QString &table, const RowAsShown &shown,
                  const QString &changedText = QString());

// The number a new row of the table takes, past both its highest row and the highest number the file has
// given, as a SQL expression; the key is bound at `keyParameter`.
QString NextRowNumberSql(const Connection &connection, const QString &table, int keyParameter);
// Keeps the number a new row took as given.
void MarkRowGiven(Connection &connection, const QString &table, qint64 rowid);
// An add that failed: when the table's numbers are used up, the error that says what to do instead.
void RefuseWhenNumbersUsedUp(Connection &connection, const QString &table);
// Before rows are deleted: the highest row number of the table, and of the tables its relations delete
// rows of with it, is kept as given.
void KeepRowNumbers(Connection &connection, const QString &table);

} // namespace vestrel::db::detail
