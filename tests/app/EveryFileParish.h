/*
 * Test fixture that writes every data file into fresh temporary folders and points the application
 * state at them, with the church's defaults filled in, before each test body runs.
 */
#pragma once

#include "startup/AppState.h"

#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace vestrel::test {

// A parish with every data file and the church's defaults, for tests that open the program's windows.
class EveryFileParish : public ::testing::Test
{
protected:
    EveryFileParish()
    {
        CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. Kell"), QString());
        CreateParishFile(folders.DataDir());
        CreateSacramentFile(folders.DataDir());
        CreateApplicantFile(folders.DataDir());
        CreateLookupFile(folders.DataDir());
        CreateMinistryFile(folders.DataDir());
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gChurchName = QStringLiteral("St. Anne");
        state.gChurchCity = QStringLiteral("Kingston");
        state.gChurchProv = QStringLiteral("ON");
        state.gCurrentYear = QStringLiteral("2026");
    }

    TempFolders folders;
    // Declared after folders because it is built from them; members are initialised in declaration
    // order, so moving this above folders would hand it an unbuilt object.
    FakeServices services{folders};
    startup::AppState state;
};

} // namespace vestrel::test
