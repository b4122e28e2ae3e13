/*
 * Builds small data files for report tests in two stages: CreateFixtureFile makes the file through
 * the program's db layer from tables described as "Name:Type" lists, then InsertRow and ExecSql
 * reopen the same path with raw SQLite to fill it. ParishTables, SystemTables and SacramentTables
 * build their table lists once, on first call, and return them by reference. TypeNamed turns each
 * type word into a db::FieldType. The file has to exist before rows go in. Each insert or
 * statement opens and closes its own connection, so nothing is held open between calls.
 */
#include "report/ReportFixtures.h"

#include "db/DBEngine.h"
#include "db/SqlExtensions.h"

#include <QDate>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

namespace vestrel::test {

namespace {

// Splits each comma-separated field list into one entry per field and keeps every "Name:Type" pair
// whole. For example "ID:Integer,Fund:Text" gives two entries, which CreateFixtureFile later
// splits at the colon. Tables and fields keep their given order.
std::vector<FixtureTable> Make(std::initializer_list<std::pair<const char *, const char *>> tables)
{
    std::vector<FixtureTable> out;
    for (const auto &[name, fields] : tables)
        out.push_back({QString::fromUtf8(name), QString::fromUtf8(fields).split(QLatin1Char(','))});
    return out;
}

// Holds one SQLite connection for the length of a helper call. The constructor opens it and
// registers the program's SQL extensions; the destructor closes it. A throw from Exec therefore
// still closes the connection when the Db goes out of scope.
struct Db {
    explicit Db(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open fixture");
        // Registered on every connection before any statement runs, so fixture SQL is executed
        // with the same extensions each time.
        db::RegisterSqlExtensions(db);
    }
    ~Db() { sqlite3_close(db); }
    void Exec(const QString &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // SQLite may leave the message null, so "?" takes its place; the thrown text always
            // ends with the failing SQL.
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message + " in " + sql.toStdString());
        }
    }
    sqlite3 *db = nullptr;
};

QString Quoted(const QString &name)
{
    // Wraps a name in double quotes and doubles any quote inside it, so names with spaces such as
    // Last Name are valid identifiers. For example a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

const std::vector<FixtureTable> &ParishTables()
{
    // Built once on first call; every later call returns this same vector.
    static const auto tables = Make({
        {"Parishioners",
         "ID:Integer,Last Name:Text,First Name:Text,Salutation:Text,Envelope:Text,Telephone:Text,Street No:Text,"
         "Street Name:Text,Apt No:Text,PO Box:Text,City:Text,Province:Text,Postal Code:Text,Sex:Text,"
         "Marital Status:Text,Religion:Text,Occupation:Text,Work Phone:Text,Language:Text,Group:Text,Team:Text,"
         "Baptized:Boolean,Confirmed:Boolean,Date Registered:Date,Birth Date:Date,Wedding Date:Date,"
         "Last Update:Date,Last Donation:Currency,Remarks:Memo,Total Donations:Currency,UserTag:Text,Year:Text"},
        {"Spouse", "ID:Integer,Last Name:Text,First Name:Text,Occupation:Text,Work Phone:Text,Language:Text,"
                   "Religion:Text,Baptized:Boolean,Confirmed:Boolean,Birth Date:Date"},
        {"Children", "Last Name:Text,First Name:Text,Sex:Text,Date of Birth:Date,Baptized:Boolean,"
                     "First Eucharist:Boolean,Confirmed:Boolean,Catechism:Boolean,Remarks:Memo,FamilyID:Integer,ID:Integer"},
        {"Donations", "ID:Integer,Envelope:Text,Donation Date:Date,Amount:Currency,Fund:Text"},
    });
    return tables;
}

const std::vector<FixtureTable> &SystemTables()
{
    static const auto tables = Make({
        {"System", "chName:Text,ChStreet:Text,ChCity:Text,ChProv:Text,ChZip:Text,Tax Number:Text,Data Location:Text,"
                   "ChReligion:Text,Pastor:Text,Telephone:Text,Fax:Text,EMail:Text,Province:Text,Language:Text,"
                   "Year:Text,Editor:Text,Letter:Memo"},
    });
    return tables;
}

const std::vector<FixtureTable> &SacramentTables()
{
    static const auto tables = Make({
        {"Baptism",
         "ID:Integer,Last Name:Text,First Name:Text,Middle Name:Text,Father:Text,Father Religion:Text,Mother:Text,"
         "Mother Religion:Text,First Sponsor:Text,1stSponsor Religion:Text,Second Sponsor:Text,"
         "2ndSponsor Religion:Text,Minister:Text,Baptism Date:Date,Birth Date:Date,Birth Place:Text,Convert:Boolean,"
         "Old Faith:Text,Sex:Text,Confirmation Date:Date,Confirmation Place:Text,Spouse:Text,Marriage Date:Date,"
         "Marriage Place:Text,Remarks:Memo,Reference:Text"},
    });
    return tables;
}

db::FieldType TypeNamed(const QString &type)
{
    // Type words are matched exactly and case-sensitively. Any word not in this table throws
    // rather than falling back to a default.
    static const std::pair<const char *, db::FieldType> names[] = {
        {"Boolean", db::FieldType::Boolean}, {"Integer", db::FieldType::Integer}, {"Currency", db::FieldType::Currency},
        {"Date", db::FieldType::Date},       {"Memo", db::FieldType::Memo},       {"Text", db::FieldType::Text}};
    for (const auto &[name, fieldType] : names)
        if (type == QLatin1String(name))
            return fieldType;
    throw std::runtime_error("unknown fixture type " + type.toStdString());
}

void CreateFixtureFile(const QString &path, const std::vector<FixtureTable> &tables)
{
    // A real data file of the db layer, so the report reads the field types the way it does in the program.
    db::Database file = db::DBEngine::Workspaces(0).CreateDatabase(path);
    // Each table becomes a table definition with its fields in list order, and is appended to the
    // file only after all its fields are added.
    for (const FixtureTable &t : tables) {
        db::TableDef def = file.CreateTableDef(t.name);
        for (const QString &f : t.fields) {
            const QStringList parts = f.split(QLatin1Char(':'));
            db::Field field = def.CreateField(parts[0], TypeNamed(parts[1]));
            // Every fixture field accepts zero-length values, so tests can store empty text as
            // well as Null.
            field.SetAllowZeroLength(true);
            def.Fields().Append(field);
        }
        file.TableDefs().Append(def);
    }
    // Closed before returning; InsertRow and ExecSql open the path afresh with SQLite.
    file.Close();
}

void InsertRow(const QString &path, const QString &table, const std::vector<std::pair<QString, QVariant>> &values)
{
    Db db(path);
    QStringList names, marks;
    // Column names and placeholders are built in value order, so bind index i matches the i-th
    // column. Two values A and B give INSERT INTO "T" ("A", "B") VALUES (?, ?).
    for (const auto &[name, value] : values) {
        names << Quoted(name);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(Quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.db));
    // SQLite bind indexes start at 1.
    int i = 1;
    for (const auto &[name, value] : values) {
        // An invalid or null QVariant binds NULL. A QDate binds as a REAL day count from the fixed
        // base day in the code, so the day after that base binds as 1.0. Doubles bind as REAL,
        // ints and bools as INTEGER (true as 1), and anything else as UTF-8 text. SQLITE_TRANSIENT
        // makes SQLite copy the text, which matters because the UTF-8 buffer is a temporary.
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
        ++i;
    }
    // The statement is finalized before the result is checked, so a failed step still frees it.
    // Any result other than SQLITE_DONE, such as a constraint failure, throws.
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error("insert failed");
}

// Runs one or more SQL statements on the file over a fresh connection; an error throws with the
// SQL appended.
void ExecSql(const QString &path, const QString &sql)
{
    Db db(path);
    db.Exec(sql);
}

} // namespace vestrel::test
