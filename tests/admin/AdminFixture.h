#pragma once

#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace vestrel::test {

// A data folder with the parish, sacrament and lookup files, made by the program's creators.
class AdminTest : public ::testing::Test
{
protected:
    AdminTest();

    QString Data(const QString &file) const { return folders.DataDir() + QLatin1Char('/') + file; }
    // Every row of a table in a fixed order, for comparing a file before and after.
    std::vector<QVariantList> TableRows(const QString &path, const QString &table) const;
    // A trigger that refuses a write to a table, made with raw SQLite.
    static void RefuseWrites(const QString &path, const QString &table, const QString &when,
                             const QString &condition = QStringLiteral("1"));

    TempFolders folders;
};

} // namespace vestrel::test
