/*
 * Builds and edits the SQLite fixture files used by the tests. Each kind of new data file is made
 * once per test program in a shared temporary folder and copied into the test's folder; the system
 * file is made fresh each time. Every query goes through QueryRows, which opens its own connection
 * with the program's SQL extensions registered, binds values by position and returns every row as
 * a variant list. InsertRow, PutRowInPlace and RefuseRows build their SQL on top of it.
 * RunSqliteShell runs SQL through the external sqlite3 shell instead.
 */
#include "support/DataFiles.h"

#include "datastore/DbCreator.h"
#include "datastore/SystemDbMaker.h"
#include "db/SqlExtensions.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace vestrel::test {

namespace {

// Owns one connection for the length of a query; SQL functions from RegisterSqlExtensions are
// available on it.
struct Db
{
    explicit Db(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open fixture");
        db::RegisterSqlExtensions(db);
    }
    ~Db() { sqlite3_close(db); }
    sqlite3 *db = nullptr;
};

// A null or invalid value binds as NULL, and a date binds as a day count from 1899-12-30, so
// 1900-01-01 binds as 2.0; any other type binds as text.
void Bind(sqlite3_stmt *stmt, int i, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        sqlite3_bind_null(stmt, i);
    else if (value.typeId() == QMetaType::QDate)
        sqlite3_bind_double(stmt, i, double(QDate(1899, 12, 30).daysTo(value.toDate())));
    else if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(stmt, i, value.toDouble());
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Bool)
        sqlite3_bind_int(stmt, i, value.toInt());
    else
        sqlite3_bind_text(stmt, i, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

void Run(const QString &path, const QString &sql, const std::vector<QVariant> &values)
{
    QueryRows(path, sql, values);
}

// Both the data folder and the program folder point at the folder given.
datastore::DbCreator Creator(const QString &folder)
{
    datastore::DataStoreContext context;
    context.gDataDir = folder;
    context.programDir = folder;
    return datastore::DbCreator(context);
}

// Making a data file takes a second or two under the sanitizers; each kind is made once per test program
// and copied.
void CopyOfNewFile(const QString &folder, const QString &fileName,
                   const std::function<void(const datastore::DbCreator &, const QString &)> &create)
{
    // Static, so the made files stay until the test program exits and later calls only copy them.
    static QTemporaryDir made;
    const QString original = made.filePath(fileName);
    if (!QFileInfo::exists(original))
        create(Creator(made.path()), made.path());
    // QFile::copy will not overwrite, so a file already at the destination ends in the exception.
    if (!QFile::copy(original, folder + QLatin1Char('/') + fileName))
        throw std::runtime_error("cannot copy the fixture file " + fileName.toStdString());
}

} // namespace

void CreateParishFile(const QString &folder)
{
    CopyOfNewFile(folder, QStringLiteral("Parishio.mdb"),
                  [](const datastore::DbCreator &creator, const QString &in) { creator.CreateParishDb(in); });
}

void CreateSacramentFile(const QString &folder)
{
    CopyOfNewFile(
        folder, QStringLiteral("Sacramen.mdb"),
        [](const datastore::DbCreator &creator, const QString &in) { creator.CreateSacramentDb(in); });
}

void CreateApplicantFile(const QString &folder)
{
    // The applicant and ministry makers are not given the folder, unlike the others.
    CopyOfNewFile(folder, QStringLiteral("Applican.mdb"),
                  [](const datastore::DbCreator &creator, const QString &) { creator.CreateApplicantDb(); });
}

void CreateLookupFile(const QString &folder)
{
    CopyOfNewFile(folder, QStringLiteral("Lookup.mdb"),
                  [](const datastore::DbCreator &creator, const QString &in) { creator.CreateLookupDb(in); });
}

void CreateMinistryFile(const QString &folder)
{
    CopyOfNewFile(folder, QStringLiteral("Ministry.mdb"),
                  [](const datastore::DbCreator &creator, const QString &) { creator.CreateMinistryDb(); });
}

void CreateSystemFile(const QString &folder, const QString &pastor, const QString &letter)
{
    datastore::ChurchAddress church;
    church.name = QStringLiteral("St. Anne");
    church.city = QStringLiteral("Kingston");
    church.prov = QStringLiteral("ON");
    datastore::MakeSystemDatabase(folder, church);
    // Both placeholders are bound on every row of System, setting Pastor and Letter after the
    // database is made.
    Run(folder + QStringLiteral("/VestSys.mdb"), QStringLiteral("UPDATE System SET Pastor = ?1, Letter = ?2"),
        {pastor, letter});
}

// Each column name and the table are quoted with db::QuoteName, and every value gets one "?" in
// the same order.
void InsertRow(const QString &path, const QString &table,
               const std::vector<std::pair<QString, QVariant>> &values)
{
    QStringList names, marks;
    std::vector<QVariant> bound;
    for (const auto &[name, value] : values) {
        names << db::QuoteName(name);
        marks << QStringLiteral("?");
        bound.push_back(value);
    }
    Run(path,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(db::QuoteName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        bound);
}

std::vector<QVariantList> QueryRows(const QString &path, const QString &sql,
                                    const std::vector<QVariant> &values)
{
    Db db(path);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.db));
    for (size_t i = 0; i < values.size(); ++i)
        Bind(stmt, int(i) + 1, values[i]);
    std::vector<QVariantList> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // TEXT and BLOB columns both fall to the default case and come back as strings;
            // integers come back as qlonglong.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(stmt, c));
                break;
            default:
                row << QVariant(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            }
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    // Anything but SQLITE_DONE after the last row, such as a constraint failure, becomes an
    // exception.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("fixture query failed: ") + sqlite3_errmsg(db.db));
    return rows;
}

void PutRowInPlace(const QString &path, const QString &table, const QVariant &rowid, const QString &field,
                   const QVariant &value)
{
    // Names are quoted with plain double quotes, so a name holding a double quote is not escaped
    // here.
    const auto quoted = [](const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
    // Column 0 is rowid and each table column follows: for columns A and B the lists are rowid,
    // "A", "B" and ?1, ?2, ?3.
    QStringList columns{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?1")};
    for (const QVariantList &column :
         QueryRows(path, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table})) {
        columns << quoted(column.front().toString());
        marks << QStringLiteral("?%1").arg(marks.size() + 1);
    }
    // at(0) throws std::out_of_range when no row has that rowid.
    QVariantList values =
        QueryRows(path, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(quoted(table)),
                  {rowid})
            .at(0);
    const qsizetype changed = columns.indexOf(quoted(field));
    // -1 means the field is not a column of the table; index 0 is the rowid itself and is refused
    // too.
    if (changed <= 0)
        throw std::runtime_error("no such field: " + field.toStdString());
    values[changed] = value;
    // The row is put back by DELETE and INSERT under its old rowid, so it goes through the table's
    // delete and insert triggers, not its update triggers.
    QueryRows(path, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoted(table)), {rowid});
    QueryRows(path,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              std::vector<QVariant>(values.begin(), values.end()));
}

void RefuseRows(const QString &path, const QString &table, const QString &event, const QString &condition)
{
    // The trigger skips the row silently when PassOver() is true, and otherwise aborts the
    // statement with the message '3200'; its name holds the table and the event, so a second call
    // for the same pair fails.
    QueryRows(path,
              QStringLiteral("CREATE TRIGGER \"Refuse %1 %2\" BEFORE %2 ON \"%1\" WHEN %3 BEGIN SELECT CASE "
                             "WHEN PassOver() THEN RAISE(IGNORE) ELSE RAISE(ABORT, '3200') END; END")
                  .arg(table, event, condition));
}

int RunSqliteShell(const QString &path, const QString &sql, QString &output, QString &errors)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        errors =
            QStringLiteral("the sqlite3 shell is not installed (scripts/install-deps.sh --test installs it)");
        return -1;
    }
    QProcess process;
    // The working directory is the extension's folder, so the relative .load path finds it.
    process.setWorkingDirectory(QFileInfo(QStringLiteral(VESTREL_EXTENSION_FILE)).path());
    process.start(shell, {QStringLiteral("-batch"), QStringLiteral("-bail"), path, QStringLiteral("-cmd"),
                          QStringLiteral(".load ./vestrel_sqlite"), sql});
    // -batch and -bail stop the shell at the first error; a run longer than 60 seconds counts as
    // failed.
    if (!process.waitForFinished(60000)) {
        errors = QStringLiteral("the sqlite3 shell did not finish");
        return -1;
    }
    output = QString::fromUtf8(process.readAllStandardOutput());
    errors = QString::fromUtf8(process.readAllStandardError());
    // A crash gives -1; otherwise the shell's own exit code is returned, 0 on success.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace vestrel::test
