// Times the raw read of the List of Individual Donations (every family, by last name) on a data folder's
// Parishio.mdb, as the benchmarks' raw side reads it: the floor the program's preview is judged against when
// it is tried by hand on a parish made by bench_make_parish.
//
//   bench_list_raw_read FOLDER [TIMES]

#include "DonationList.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [TIMES]\n", argv[0]);
        return 2;
    }
    const QString parish = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("Parishio.mdb"));
    const int times = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
    try {
        for (int i = 0; i < times; ++i) {
            QElapsedTimer timer;
            timer.start();
            const vestrel::bench::DonationListRows read = vestrel::bench::ReadDonationListRaw(parish);
            std::printf("raw_ms=%.0f rows=%lld\n", double(timer.nsecsElapsed()) / 1e6,
                        static_cast<long long>(read.rows));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
