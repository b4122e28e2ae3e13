#pragma once

#include <QDate>
#include <QString>

struct sqlite3;

// The rest of a generated parish for the statistics and profiles: households, a year of gifts with their
// weekly totals, the sacramental registers and the ministries. Each adds to files made by the program's own
// creators, filling them with raw SQLite.
namespace vestrel::bench {

// Throws std::runtime_error with SQLite's message unless the result code says the call went well.
void CheckSqlite(int rc, sqlite3 *db);
// The day number a Date field holds for a date.
double DayNumber(const QDate &date);

// Spouses (three families in five), 0 to 4 children each, and the heads' and spouses' birth dates,
// registration dates, languages, occupations, religions and marital status, some left empty; into the
// Parishio.mdb of GenerateParish with families 1..families.
void AddHouseholds(const QString &parishPath, int families, int year);

// A year of gifts: each family gives on as many of the year's Sundays as its habit says (every Sunday to
// once), to the regular fund and now and then to funds A to C, the loose collections every Sunday, and the
// Weekly totals of each Sunday and fund.
void AddYearOfGiving(const QString &parishPath, int families, int year);

// One Sunday's batch: a gift from every family 1..families to the regular fund, and its Weekly total.
void AddSundayBatch(const QString &parishPath, int families, const QDate &sunday);

// The first 28 Sundays of the year before, on each of which every family gave: with AddYearOfGiving, the
// parish's 255,000 gifts the program is tried on (bench_make_parish).
void AddSundaysOfYearBefore(const QString &parishPath, int families, int year);

// Sacramen.mdb in the folder: ten years of baptisms, confirmations, first eucharists, deaths and marriages,
// `people` of each of the first three.
QString GenerateSacraments(const QString &folder, int year, int people = 3000);

// Ministry.mdb in the folder: 20 ministries beside the built-in ones, each with members from the families.
QString GenerateMinistries(const QString &folder, int families);

} // namespace vestrel::bench
