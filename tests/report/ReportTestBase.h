#pragma once

#include "report/ReportControl.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

namespace vestrel::test {

// A program folder with the committed templates in Reports/ and a data folder with small parish files.
class ReportTestBase : public ::testing::Test
{
protected:
    void SetUp() override;

    QString ParishFile() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QString SystemFile() const { return folders.ProgramDir() + QStringLiteral("/VestSys.mdb"); }
    QString SacramentFile() const { return folders.DataDir() + QStringLiteral("/Sacramen.mdb"); }
    QString ReportsDir() const { return folders.ProgramDir() + QStringLiteral("/Reports"); }

    // Writes a template of the test's own into Reports/.
    void WriteTemplate(const QString &name, const QByteArray &json) const;
    // A control set up for the parish files, capturing its output.
    report::ReportControl Control(const QString &templateName) const;
    // Adds a family (and a spouse when spouseFirst is not empty).
    void AddFamily(int id, const QString &last, const QString &first, const QString &envelope = QString(),
                   const QString &spouseFirst = QString()) const;

    TempFolders folders;
};

} // namespace vestrel::test
