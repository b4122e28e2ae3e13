// Makes the parish the benchmarks measure, as a data folder the program can open, so what they time can be
// tried by hand: 5,000 families with their households, a year of gifts and 28 Sundays of the year before on
// which every family gave (about 255,000 gifts), 5,000 of each sacrament and the ministries.
//
//   bench_make_parish FOLDER [FAMILIES]
//
// The folder must not hold the files yet; the program's own creator makes the others (Applican.mdb,
// Lookup.mdb, VestSys.mdb) at its first start on the folder.

#include "ParishGenerator.h"
#include "ParishHouseholds.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [FAMILIES]\n", argv[0]);
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int families = argc > 2 ? QByteArray(argv[2]).toInt() : 5000;
    const int year = QDate::currentDate().year();
    try {
        QDir().mkpath(folder);
        using namespace vestrel::bench;
        const QString parish = GenerateParish(folder, {families});
        AddHouseholds(parish, families, year);
        AddYearOfGiving(parish, families, year);
        AddSundaysOfYearBefore(parish, families, year);
        GenerateSacraments(folder, year, families);
        GenerateMinistries(folder, families);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
