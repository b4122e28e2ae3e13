/*
 * Checks the text that names a browsed row in the delete question, for one row of each kind of
 * table. Each row is found by a filter in a dynaset recordset and passed to admin::BrowsedRowText,
 * whose text must match exactly.
 */
#include "AdminFixture.h"

#include "admin/rules/BrowseRules.h"
#include "db/DBEngine.h"
#include "shared/rules/PasswordHash.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

class BrowseRulesTest : public test::AdminTest
{
};

// How the delete question names a row, over tables of each kind: a register, a family's gift, a fund, a
// pick list, a stipend and a login.
TEST_F(BrowseRulesTest, ABrowsedRowIsNamedByItsTableKeyAndName)
{
    test::CreateApplicantFile(folders.DataDir());
    // The system file goes in the program folder, where the Users case below opens it.
    test::CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. Kell"), QString());
    const QString parish = Data("Parishio.mdb");
    const QString applicant = Data("Applican.mdb");
    const QString system = folders.ProgramDir() + "/VestSys.mdb";
    test::InsertRow(Data("Sacramen.mdb"), "Baptism",
                    {{"ID", 31}, {"Last Name", "Kowalczyk-O'Sullivan"}, {"First Name", "Mary Elizabeth"}});
    test::InsertRow(parish, "Parishioners", {{"ID", 7}, {"Last Name", "O'Brien"}});
    // Family 7's two gifts differ in date and fund. The blank fund " " leaves Fund out of the
    // row's name, while fund B shows it; amounts show two decimals.
    test::InsertRow(parish, "Donations",
                    {{"ID", 7},
                     {"Envelope", "    12"},
                     {"Donation Date", QDate(2026, 3, 1)},
                     {"Amount", 25.5},
                     {"Fund", " "}});
    test::InsertRow(parish, "Donations",
                    {{"ID", 7},
                     {"Envelope", "    12"},
                     {"Donation Date", QDate(2026, 3, 8)},
                     {"Amount", 10.0},
                     {"Fund", "B"}});
    test::InsertRow(Data("Lookup.mdb"), "First Name", {{"Name", "Mary"}});
    test::InsertRow(applicant, "Stipend", {{"ID", 4}, {"Intention", "For the O'Briens"}});
    // The password is stored hashed, as the program stores it; only the user's name appears in the
    // row's text.
    test::InsertRow(system, "Users",
                    {{"Name", "ANNE"}, {"Password", shared::HashPassword("ROSE")}, {"Level", 1}});

    // Each case gives the file, the table, a filter that finds one row, and the exact text
    // expected for it.
    const struct
    {
        QString path;
        const char *table;
        const char *row;
        const char *named;
    } cases[] = {
        {Data("Sacramen.mdb"), "Baptism", "ID = 31", "Baptism: ID 31 (Mary Elizabeth Kowalczyk-O'Sullivan)"},
        {parish, "Donations", "Fund = ' '", "Donations: ID 7, Donation Date 01/03/2026, Amount 25.50"},
        {parish, "Donations", "Fund = 'B'",
         "Donations: ID 7, Donation Date 08/03/2026, Fund B, Amount 10.00"},
        {parish, "Funds", "Code = ' '", "Funds: (Regular Sunday)"},
        {Data("Lookup.mdb"), "First Name", "Name = 'Mary'", "First Name: Name Mary"},
        {applicant, "Stipend", "ID = 4", "Stipend: ID 4 (For the O'Briens)"},
        {system, "Users", "Name = 'ANNE'", "Users: Name ANNE"},
    };
    // Nothing inserts a Funds row, so the case with code ' ' finds one the parish file's creator
    // made. Dates are expected day first: QDate(2026, 3, 1) shows as 01/03/2026.
    for (const auto &c : cases) {
        const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(c.path);
        db::Recordset rows = file.OpenRecordset(QString::fromLatin1(c.table), db::RecordsetType::Dynaset);
        rows.FindFirst(QString::fromLatin1(c.row));
        // ASSERT stops the test when a filter finds no row, because BrowsedRowText would otherwise
        // read whatever row the recordset holds.
        ASSERT_FALSE(rows.NoMatch()) << c.row;
        EXPECT_EQ(admin::BrowsedRowText(QString::fromLatin1(c.table), rows).toStdString(), c.named);
    }
}

} // namespace
