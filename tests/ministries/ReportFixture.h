#pragma once

#include "report/ReportControl.h"
#include "startup/AppState.h"
#include "support/FakeServices.h"
#include "support/TempFolders.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace vestrel::test {

// A program folder with the committed templates and its system database, and a data folder with a mass
// schedule, stipends, priests, ministries and their members, and the families the members belong to.
class MinistryReportFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    QString ApplicantFile() const { return folders.DataDir() + QStringLiteral("/Applican.mdb"); }
    // As the fixture file is made; the program finds it by any case.
    QString MinistryFile() const { return folders.DataDir() + QStringLiteral("/Ministry.mdb"); }
    QString ParishFile() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QString SystemFile() const { return folders.ProgramDir() + QStringLiteral("/VestSys.mdb"); }

    // Shows a dialog active, its prints only computed, dated 14 December 2026.
    static void ShowActive(QDialog &dialog, report::ReportControl &control);
    // Types into a box and leaves it for the Print button, as a user tabbing on would.
    static void Enter(QWidget &dialog, const char *box, const QString &text);
    // Chooses an entry of a closed list with Enter, as the keyboard does.
    static void Choose(QWidget &dialog, const char *list, const QString &entry);
    // Moves to Print, leaving the box that has the focus, and clicks it.
    static void Print(QWidget &dialog);

    TempFolders folders;
    startup::AppState state;
    FakeServices services{folders};
};

} // namespace vestrel::test
