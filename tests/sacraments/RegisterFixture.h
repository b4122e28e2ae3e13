#pragma once

#include "startup/AppState.h"
#include "support/FakeServices.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace vestrel::test {

// A program folder with the committed templates, a data folder with a register file and an applicants'
// file holding one record of each register, a past year's register file, and the church of the records.
class RegisterFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    QString ReportsDir() const { return folders.ProgramDir() + QStringLiteral("/Reports"); }
    QString SacramentFile() const { return folders.DataDir() + QStringLiteral("/Sacramen.mdb"); }
    QString ApplicantFile() const { return folders.DataDir() + QStringLiteral("/Applican.mdb"); }
    QString PastDir() const { return folders.Path(QStringLiteral("2025")); }

    // The IDs of the records the fixture holds.
    static constexpr qint16 kBaptism = 17, kConfirmation = 5, kFirstEucharist = 8, kMarriage = 3, kDeath = 11,
                            kSecondMarriage = 4;
    static constexpr qint16 kApplicant = 2;

    TempFolders folders;
    startup::AppState state;
    FakeServices services{folders};
};

} // namespace vestrel::test
