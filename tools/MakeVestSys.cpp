// Makes the system database VestSys.mdb that is supplied with the program, in the folder given; a file that
// is there already is kept as it is.
#include "datastore/SystemDbMaker.h"

#include "db/EngineError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace vestrel::datastore;

// Exits with 0 when the call returns, 2 when --folder is missing, and 1 when the database engine
// throws an EngineError; no other exception is caught here.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the system database VestSys.mdb."));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Folder to make it in."),
                                    QStringLiteral("path"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Church name."),
                                  QStringLiteral("text"));
    const QCommandLineOption street(QStringLiteral("street"), QStringLiteral("Street address."),
                                    QStringLiteral("text"));
    const QCommandLineOption city(QStringLiteral("city"), QStringLiteral("City."), QStringLiteral("text"));
    const QCommandLineOption province(QStringLiteral("province"), QStringLiteral("Province or state."),
                                      QStringLiteral("text"));
    const QCommandLineOption zip(QStringLiteral("zip"), QStringLiteral("Postal code."),
                                 QStringLiteral("text"));
    parser.addOptions({folder, name, street, city, province, zip});
    // process reads the arguments of app, which must therefore exist first, and ends the program
    // itself on --help or an unknown option.
    parser.process(app);
    if (!parser.isSet(folder)) {
        std::fprintf(stderr, "make_vestsys: --folder is required\n");
        return 2;
    }
    const QString dir = parser.value(folder);
    // mkpath also makes any missing parent folders.
    QDir().mkpath(dir);
    // An option not given reads as an empty string, so any part of the address may be empty.
    const ChurchAddress church{parser.value(name), parser.value(street), parser.value(city),
                               parser.value(province), parser.value(zip)};
    try {
        // Only the Made outcome prints a line; any other outcome still ends with status 0 and no
        // output.
        if (MakeSystemDatabase(dir, church) == SystemDbOutcome::Made)
            std::printf("make_vestsys: made %s/VestSys.mdb\n", qPrintable(dir));
    } catch (const vestrel::db::EngineError &e) {
        std::fprintf(stderr, "make_vestsys: %s\n", e.what());
        return 1;
    }
    return 0;
}
