/*
 * Adds realistic volume to a generated parish and creates its sacrament and ministry files. Filler
 * keeps one connection inside a single transaction and runs parameterized SQL through statements
 * it caches. Each Add or Generate function opens its own Filler and commits only at the end. If an
 * exception escapes first, the destructor closes the connection without committing, and SQLite
 * rolls the work back. AddSundaysOfYearBefore runs 28 such batches, one transaction per Sunday.
 */
#include "ParishHouseholds.h"

#include "datastore/DbCreator.h"
#include "datastore/FileNames.h"
#include "db/SqlExtensions.h"

#include <QDate>

#include <sqlite3.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vestrel::bench {

namespace {

// One file open in one transaction; statements take values bound in order (a null QVariant is Null).
class Filler
{
public:
    // Opens the file for writing, registers the program's SQL extensions on the connection, and
    // starts the transaction that Commit ends.
    explicit Filler(const QString &path)
    {
        CheckSqlite(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), m_db);
        db::RegisterSqlExtensions(m_db);
        Exec("BEGIN");
    }
    // Every cached statement is finalized before the close, because SQLite will not close a
    // connection that still has statements open.
    ~Filler()
    {
        for (auto &[sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }
    Filler(const Filler &) = delete;
    Filler &operator=(const Filler &) = delete;

    void Exec(const char *sql) { CheckSqlite(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db); }
    void Commit() { Exec("COMMIT"); }

    // Binds values to positions 1, 2 and so on by their type: an invalid QVariant as NULL, a
    // QString as UTF-8 text, a double as a double, and anything else, such as int or bool, as a
    // 64-bit integer (true becomes 1). It then steps once.
    void Run(const char *sql, const std::vector<QVariant> &values)
    {
        sqlite3_stmt *stmt = Prepared(sql);
        for (size_t i = 0; i < values.size(); ++i) {
            const int index = int(i) + 1;
            const QVariant &value = values[i];
            if (!value.isValid()) {
                sqlite3_bind_null(stmt, index);
            } else if (value.typeId() == QMetaType::QString) {
                const QByteArray utf8 = value.toString().toUtf8();
                sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::Double) {
                sqlite3_bind_double(stmt, index, value.toDouble());
            } else {
                sqlite3_bind_int64(stmt, index, value.toLongLong());
            }
        }
        // Reset lets the cached statement run again on the next call; each call binds every
        // position it passes.
        CheckSqlite(sqlite3_step(stmt), m_db);
        sqlite3_reset(stmt);
    }

private:
    // Looks statements up by the SQL pointer, not by its text. A literal reused at one call site
    // is prepared once, but equal text held at another address gets a second statement.
    sqlite3_stmt *Prepared(const char *sql)
    {
        for (auto &[text, stmt] : m_statements) {
            if (text == sql)
                return stmt;
        }
        sqlite3_stmt *stmt = nullptr;
        CheckSqlite(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), m_db);
        m_statements.emplace_back(sql, stmt);
        return stmt;
    }

    sqlite3 *m_db = nullptr;
    std::vector<std::pair<const char *, sqlite3_stmt *>> m_statements;
};

// Converts the text as Latin-1, so it is meant for ASCII literals.
QVariant Text(const char *text)
{
    return QString::fromLatin1(text);
}

// A value of a list picked by a number, or Null one time in `emptyEvery`.
QVariant Pick(const std::vector<const char *> &values, int n, int emptyEvery)
{
    if (n % emptyEvery == 0)
        return {};
    return Text(values[size_t(n) % values.size()]);
}

// Repeated entries weight the picks, so English and Catholic come up more often.
const std::vector<const char *> kLanguages = {"English", "French",  "Italian",
                                              "Polish",  "English", "Portuguese"};
const std::vector<const char *> kOccupations = {"Teacher", "Nurse",    "Farmer",  "Clerk",
                                                "Retired", "Engineer", "Student", "Mechanic"};
const std::vector<const char *> kReligions = {"Catholic", "Catholic", "Catholic", "Anglican",
                                              "United",   "Catholic", "Orthodox"};
const std::vector<const char *> kMarital = {"Married", "Married", "Single", "Widowed", "Divorced"};

// Builds a birth date youngest + n % span years before year, with day 1 + n * 7 % 28, so the day
// is always valid. For example, n 5 with youngest 20 and span 70 gives 25 years back, month 6, day
// 8.
QVariant BirthDay(int n, int year, int youngest, int span)
{
    return DayNumber(QDate(year - youngest - n % span, 1 + n % 12, 1 + n * 7 % 28));
}

} // namespace

void CheckSqlite(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("generator: ") + sqlite3_errmsg(db));
}

// Days counted from day zero, so the day after it gives 1; it is a double to match the date
// columns' storage.
double DayNumber(const QDate &date)
{
    constexpr qint64 julianOfDayZero = 2415019; // 30 Dec 1899
    return double(date.toJulianDay() - julianOfDayZero);
}

// The generator's Parishioners rows are updated in place with personal fields. Every 17th family
// has no birth date, and registration years fall up to 29 years back.
void AddHouseholds(const QString &parishPath, int families, int year)
{
    Filler file(parishPath);
    for (int id = 1; id <= families; ++id) {
        file.Run(
            "UPDATE Parishioners SET \"Birth Date\" = ?2, \"Date Registered\" = ?3, \"Language\" = ?4, "
            "\"Occupation\" = ?5, \"Religion\" = ?6, \"Marital Status\" = ?7, \"Sex\" = ?8 WHERE ID = ?1",
            {id, id % 17 == 0 ? QVariant() : BirthDay(id, year, 20, 70),
             DayNumber(QDate(year - id % 30, 1 + id % 12, 1 + id % 28)), Pick(kLanguages, id, 11),
             Pick(kOccupations, id, 7), Pick(kReligions, id, 13), Pick(kMarital, id, 19),
             Text(id % 2 ? "M" : "F")});
        // Three families in five, those with id % 5 of 0, 1 or 2, get a spouse.
        if (id % 5 < 3) {
            file.Run("INSERT INTO Spouse (ID, \"Last Name\", \"First Name\", \"Birth Date\", \"Language\", "
                     "\"Occupation\", \"Religion\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                     {id, QStringLiteral("Last%1").arg(id), QStringLiteral("Spouse%1").arg(id % 89),
                      id % 23 == 0 ? QVariant() : BirthDay(id + 3, year, 20, 65), Pick(kLanguages, id + 1, 9),
                      Pick(kOccupations, id + 2, 6), Pick(kReligions, id + 1, 11)});
        }
        // Each family has id % 5 children, so 0 to 4.
        for (int child = 1; child <= id % 5; ++child) {
            // n is unique per child. A child whose n is a multiple of 31 gets an empty Sex, and
            // the four flags are stored as 0 or 1 through the integer branch of Run.
            const int n = id * 5 + child;
            file.Run(
                "INSERT INTO Children (FamilyID, ID, \"Last Name\", \"First Name\", Sex, \"Date of Birth\", "
                "Baptized, \"First Eucharist\", Confirmed, Catechism) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                "?8, "
                "?9, ?10)",
                {id, child, QStringLiteral("Last%1").arg(id), QStringLiteral("Child%1").arg(n % 101),
                 n % 31 == 0 ? Text("") : Text(n % 2 ? "M" : "F"), BirthDay(n, year, 0, 25), n % 10 != 0,
                 n % 3 == 0, n % 4 == 0, n % 2 == 0});
        }
    }
    file.Commit();
}

void AddYearOfGiving(const QString &parishPath, int families, int year)
{
    Filler file(parishPath);
    const QDate first(year, 1, 1);
    // Moves to the first Sunday on or after the first day of the year; dayOfWeek is 7 for Sunday,
    // which adds 0.
    QDate sunday = first.addDays(7 - first.dayOfWeek());
    const char *gift =
        "INSERT INTO Donations (ID, Envelope, \"Donation Date\", Amount, Fund) VALUES (?1, ?2, ?3, "
        "?4, ?5)";
    // Habits from every Sunday to once a year, so every frequency class has donors.
    static const int everyNth[] = {1, 1, 2, 2, 4, 8, 13, 26, 52};
    for (int week = 0; sunday.year() == year; ++week, sunday = sunday.addDays(7)) {
        for (int id = 1; id <= families; ++id) {
            // Each family's habit comes from id % 9, and a family gives in the weeks where (week +
            // id) is a multiple of its habit.
            const int habit = everyNth[size_t(id) % std::size(everyNth)];
            if ((week + id) % habit != 0)
                continue;
            const QString envelope = QString::number(id).rightJustified(6, u' ');
            file.Run(gift, {id, envelope, DayNumber(sunday), 5 + (id % 40) + 0.25 * (week % 4), Text(" ")});
            // Every twelfth week of each family's cycle adds a second gift of 20.05 to fund A, B
            // or C, chosen by id % 3.
            if ((week + id) % 12 == 0)
                file.Run(gift, {id, envelope, DayNumber(sunday), 20.05,
                                Text(id % 3 == 0   ? "A"
                                     : id % 3 == 1 ? "B"
                                                   : "C")});
        }
        // One loose-collection entry per Sunday with ID 0, growing by 1 each week.
        file.Run(gift, {0, Text(" LOOSE"), DayNumber(sunday), 113.35 + week, Text(" ")});
    }
    // Weekly is filled from every row in Donations, grouped by date and fund, after all the gifts
    // are in.
    file.Exec("INSERT INTO Weekly (\"Donation Date\", Fund, Total, Entries) SELECT \"Donation Date\", Fund, "
              "CurrencySum(Amount), count(*) FROM Donations GROUP BY \"Donation Date\", Fund");
    file.Commit();
}

void AddSundayBatch(const QString &parishPath, int families, const QDate &sunday)
{
    Filler file(parishPath);
    for (int id = 1; id <= families; ++id)
        file.Run("INSERT INTO Donations (ID, Envelope, \"Donation Date\", Amount, Fund) VALUES (?1, ?2, ?3, "
                 "?4, ' ')",
                 {id, QString::number(id).rightJustified(6, u' '), DayNumber(sunday),
                  5 + (id % 40) + 0.25 * (id % 4)});
    // Adds a Weekly row only for this Sunday's blank fund, so the rows of earlier batches are not
    // counted again.
    file.Run(
        "INSERT INTO Weekly (\"Donation Date\", Fund, Total, Entries) SELECT \"Donation Date\", Fund, "
        "CurrencySum(Amount), count(*) FROM Donations WHERE \"Donation Date\" = ?1 AND Fund = ' ' GROUP BY "
        "\"Donation Date\", Fund",
        {DayNumber(sunday)});
    file.Commit();
}

void AddSundaysOfYearBefore(const QString &parishPath, int families, int year)
{
    QDate sunday(year - 1, 1, 1);
    sunday = sunday.addDays(7 - sunday.dayOfWeek());
    // 28 weekly batches from the first Sunday of the year before, each opening, filling and
    // committing the file on its own.
    for (int week = 0; week < 28; ++week, sunday = sunday.addDays(7))
        AddSundayBatch(parishPath, families, sunday);
}

QString GenerateSacraments(const QString &folder, int year, int people)
{
    datastore::DataStoreContext context;
    context.gDataDir = folder;
    context.programDir = folder;
    datastore::DbCreator(context).CreateSacramentDb(folder);
    const QString path = folder + QStringLiteral("/Sacramen.mdb");
    Filler file(path);
    for (int n = 1; n <= people; ++n) {
        const QDate baptized(year - n % 10, 1 + n % 12, 1 + n % 28);
        file.Run("INSERT INTO Baptism (ID, \"Last Name\", \"First Name\", \"Baptism Date\", \"Birth Date\", "
                 "Convert) VALUES (?1, ?2, 'Ann', ?3, ?4, ?5)",
                 {n, QStringLiteral("Last%1").arg(n), DayNumber(baptized),
                  n % 29 == 0 ? QVariant() : DayNumber(baptized.addDays(-(n * 37 % 4000))), n % 41 == 0});
        const char *const others[] = {"INSERT INTO Confirmation (ID, \"Last Name\", \"First Name\", "
                                      "\"Confirmation Date\") VALUES (?1, ?2, 'Ann', ?3)",
                                      "INSERT INTO \"First Eucharist\" (ID, \"Last Name\", \"First Name\", "
                                      "\"First Eucharist Date\") VALUES (?1, ?2, 'Ann', ?3)"};
        for (const char *sql : others)
            file.Run(sql, {n, QStringLiteral("Last%1").arg(n), DayNumber(baptized.addDays(n % 200))});
        // Every third person gets a burial record and every fourth a wedding record, both dated on
        // the baptism day.
        if (n % 3 == 0)
            file.Run("INSERT INTO Death (ID, \"Date of Burial\") VALUES (?1, ?2)", {n, DayNumber(baptized)});
        if (n % 4 == 0)
            file.Run("INSERT INTO Marriage (ID, \"Wedding Date\") VALUES (?1, ?2)", {n, DayNumber(baptized)});
    }
    file.Commit();
    return path;
}

QString GenerateMinistries(const QString &folder, int families)
{
    datastore::DataStoreContext context;
    context.gDataDir = folder;
    context.programDir = folder;
    // The ministry file is created from the context's folders; its path is then looked up with
    // case ignored.
    datastore::DbCreator(context).CreateMinistryDb();
    const QString path = datastore::FindFileNoCase(folder, QStringLiteral("Ministry.mdb"));
    Filler file(path);
    // Adds ministries with IDs 5 to 24.
    for (int id = 5; id < 25; ++id)
        file.Run("INSERT INTO Ministries (ID, Name) VALUES (?1, ?2)",
                 {id, QStringLiteral("Ministry %1").arg(id)});
    // Only odd family IDs get a membership, so MinistryID 1 + familyId % 24 is always even, from 2
    // to 24.
    for (int familyId = 1; familyId <= families; familyId += 2)
        file.Run(
            "INSERT INTO Members (ID, FamilyID, MinistryID, \"Ministry Name\", \"Last Name\") VALUES (0, ?1, "
            "?2, 'Ministry', ?3)",
            {familyId, 1 + familyId % 24, QStringLiteral("Last%1").arg(familyId)});
    file.Commit();
    return path;
}

} // namespace vestrel::bench
