#pragma once

#include "datastore/Schema.h"

#include <QString>

namespace vestrel::datastore {

// The program-wide values the data store reads, handed in by the caller rather than read from globals.
struct DataStoreContext
{
    QString programDir;   // the program folder
    QString systemDir;    // the folder of VestSys.mdb; empty stands for the program folder
    QString gDataDir;     // the data folder
    ChurchAddress church; // gChurchName, gChurchStreet, gChurchCity, gChurchProv, gChurchZip

    // The data folder followed by a file name.
    QString DataPath(const QString &fileName) const { return JoinPath(gDataDir, fileName); }
    QString SystemDir() const { return systemDir.isEmpty() ? programDir : systemDir; }
    QString SystemDbPath() const { return JoinPath(SystemDir(), QString::fromLatin1(kSystemDbFile)); }

    static QString JoinPath(const QString &folder, const QString &fileName)
    {
        return folder + QLatin1Char('/') + fileName;
    }
};

} // namespace vestrel::datastore
