#pragma once

#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vestrel::test {

// A program folder with the report templates and the system database, and a data folder with empty parish,
// sacrament and ministry files, in working year 2024.
inline void PrepareProfilesParish(const TempFolders &folders, startup::AppState &state)
{
    const QString reports = folders.ProgramDir() + QStringLiteral("/Reports");
    QDir().mkpath(reports);
    QDir().mkpath(folders.DataDir());
    const QDir source(SourceDir() + QStringLiteral("/reports"));
    for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), reports + QLatin1Char('/') + name));
    CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. Kelly"), QString());
    CreateParishFile(folders.DataDir());
    CreateSacramentFile(folders.DataDir());
    CreateMinistryFile(folders.DataDir());
    state.programDir = folders.ProgramDir();
    state.gDataDir = folders.DataDir();
    state.gCurrentYear = QStringLiteral("2024");
}

} // namespace vestrel::test
