/*
 * Makes a parish database with the program's own DbCreator, then fills it with raw SQLite in a
 * single transaction. GenerateParish inserts one Parishioners row per family and a pledge for
 * every tenth family, then returns the file's path. Any failed SQLite call throws through Check.
 */
#include "ParishGenerator.h"

#include "datastore/DbCreator.h"
#include "db/SqlExtensions.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vestrel::bench {

namespace {

// Treats OK, DONE and ROW as success and throws std::runtime_error with the connection's message
// for any other code.
void Check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("generator: ") + sqlite3_errmsg(db));
}

// The UTF-8 bytes are local to this function, so SQLITE_TRANSIENT makes SQLite copy them before
// they are freed.
void BindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

QString GenerateParish(const QString &folder, const ParishSize &size)
{
    datastore::DataStoreContext context;
    context.gDataDir = folder;
    context.programDir = folder;
    datastore::DbCreator(context).CreateParishDb(folder);
    const QString path = folder + QStringLiteral("/Parishio.mdb");

    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    db::RegisterSqlExtensions(db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *family = nullptr;
    Check(sqlite3_prepare_v2(
              db,
              "INSERT INTO \"Parishioners\" (\"ID\", \"Last Name\", \"First Name\", \"Envelope\", "
              "\"PO Box\", \"City\", \"Last Donation\", \"Total Donations\") "
              "VALUES (?1, ?2, ?3, ?4, ?5, 'Kingston', 10.0, 100.0)",
              -1, &family, nullptr),
          db);
    sqlite3_stmt *pledge = nullptr;
    Check(sqlite3_prepare_v2(
              db,
              "INSERT INTO \"Pledges\" (\"Parishioner ID\", \"Fund\", \"Amount\", \"Paid\", \"Year1\") "
              "VALUES (?1, 'A', 500.0, 0.0, 0.0)",
              -1, &pledge, nullptr),
          db);
    for (int id = 1; id <= size.families; ++id) {
        sqlite3_bind_int(family, 1, id);
        // Multiplying by 7919 scrambles last names so that sorting by name differs from ID order.
        // With 5,000 families the products modulo 5,000 are all distinct: ID 1 gives Last2919 and
        // ID 5000 gives Last0.
        BindText(family, 2, QStringLiteral("Last%1").arg(id * 7919 % size.families));
        // First names cycle through 97 values.
        BindText(family, 3, QStringLiteral("First%1").arg(id % 97));
        BindText(family, 4, QString::number(id).rightJustified(6, u' '));
        BindText(family, 5, QStringLiteral("%1 Main Street").arg(id));
        Check(sqlite3_step(family), db);
        sqlite3_reset(family);
        // Every tenth family gets the fixed pledge to fund A.
        if (id % 10 == 0) {
            sqlite3_bind_int(pledge, 1, id);
            Check(sqlite3_step(pledge), db);
            sqlite3_reset(pledge);
        }
    }
    sqlite3_finalize(family);
    sqlite3_finalize(pledge);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return path;
}

} // namespace vestrel::bench
