#include "ProfilesParish.h"
#include "db/DBEngine.h"
#include "profiles/ProfileBuilder.h"
#include "profiles/ProfileChoices.h"
#include "profiles/UpdateStatisticsTable.h"
#include "report/ReportControl.h"
#include "sacraments/rules/ReportJob.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

// Every profile template run on the rows the builder writes for a small parish of 2024: the row count and
// one figure that must add up.
class ProfileTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareProfilesParish(folders, state);
        services.clock.SetToday(QDate(2024, 11, 15));

        const QString parish = folders.DataDir() + QStringLiteral("/Parishio.mdb");
        InsertRow(parish, QStringLiteral("Parishioners"),
                  {{"ID", 1},
                   {"Last Name", "O'Neil"},
                   {"Language", "English"},
                   {"Marital Status", "Married"},
                   {"Birth Date", QDate(1970, 1, 1)}});
        InsertRow(
            parish, QStringLiteral("Spouse"),
            {{"ID", 1}, {"Last Name", "O'Neil"}, {"First Name", "Ann"}, {"Birth Date", QDate(1972, 1, 1)}});
        InsertRow(parish, QStringLiteral("Children"),
                  {{"FamilyID", 1},
                   {"ID", 1},
                   {"Last Name", "O'Neil"},
                   {"First Name", "Al"},
                   {"Sex", "M"},
                   {"Baptized", true},
                   {"Date of Birth", QDate(2018, 5, 1)}});
        InsertRow(parish, QStringLiteral("Children"),
                  {{"FamilyID", 1},
                   {"ID", 2},
                   {"Last Name", "O'Neil"},
                   {"First Name", "Bea"},
                   {"Sex", "F"},
                   {"Date of Birth", QDate(2012, 3, 1)}});
        InsertRow(parish, QStringLiteral("Donations"),
                  {{"ID", 1}, {"Donation Date", QDate(2024, 3, 3)}, {"Amount", 25.5}, {"Fund", " "}});
        InsertRow(parish, QStringLiteral("Donations"),
                  {{"ID", 1}, {"Donation Date", QDate(2024, 3, 10)}, {"Amount", 100.0}, {"Fund", "A"}});
        InsertRow(parish, QStringLiteral("Weekly"),
                  {{"Donation Date", QDate(2024, 3, 3)}, {"Fund", " "}, {"Total", 25.5}, {"Entries", 1}});
        InsertRow(parish, QStringLiteral("Weekly"),
                  {{"Donation Date", QDate(2024, 3, 10)}, {"Fund", "A"}, {"Total", 100.0}, {"Entries", 1}});
    }

    // Builds the profile, then runs its template with the window's title formulas.
    const report::ReportResult *Run(int code, const QString &table = {})
    {
        profiles::ProfileRequest request;
        request.code = code;
        request.fromRange = {"0", "10", "", "", ""};
        request.toRange = {"9", "200", "", "", ""};
        request.table = table;
        request.criterion = table.isEmpty() ? QString() : QStringLiteral("[Last Name] = 'O''Neil'");
        request.fund = QStringLiteral("A");
        request.today = services.clock.Today();
        request.workingYear = state.gCurrentYear;
        request.dataFolder = state.gDataDir;
        if (code == 2) {
            EXPECT_TRUE(profiles::UpdateStatisticsTable(state, services));
        } else {
            const profiles::ProfileOutcome outcome = profiles::CreateProTable(
                db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath()), request);
            EXPECT_TRUE(outcome.Built()) << outcome.error.toStdString() << outcome.information.toStdString();
        }
        control.ProgramFolder = state.programDir;
        control.Destination = report::ReportDestination::Capture;
        control.ReportFileName = report::ReportFilePath(state.programDir, profiles::ProfileTemplate(code));
        control.DataFiles = {state.SystemDbPath(), QString(), QString()};
        control.Formulas[0] = QStringLiteral("ChurchName= \"St. Mary's\"");
        control.Formulas[3] = profiles::ChoiceTitleFormula(code, QStringLiteral("A Profile"), table);
        control.Formulas[4] = profiles::ChoiceItemFormula(code);
        const QString error = control.SetAction(1);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_NE(control.LastDocument(), nullptr);
        return control.LastResult();
    }
    static double Figure(const report::ReportResult *result, const char *summary)
    {
        return result ? result->Total(QString::fromLatin1(summary)).AsNumber() : -1;
    }

    TempFolders folders;
    FakeServices services{folders};
    startup::AppState state;
    report::ReportControl control;
};

TEST_F(ProfileTemplateTest, EachTemplateShowsItsRowsAndSums)
{
    struct Case
    {
        int code;
        const char *table;
        size_t rows;
        const char *summary;
        double value;
    };
    const Case cases[] = {
        {3, "", 2, "Sum5", 2},      // children 0-9 and 10-200: both children counted
        {4, "", 1, nullptr, 0},     // baptized, yes/no
        {8, "", 1, nullptr, 0},     // boys and girls
        {10, "", 2, "Sum3", 125.5}, // the two gifts, to the cent
        {11, "", 7, "Sum2", 125.5}, // seven frequency classes, both gifts
        {12, "", 1, nullptr, 0},    // the fund in the working year
        {14, "", 3, "Sum4", 2},     // two ranges and "Unknown": head and spouse
        {15, "", 2, "Sum3", 2},     // "English" for the head, "Unknown" for the spouse
        {18, "", 1, "Sum1", 1},     // "Married"
        {21, "", 60, "Sum1", 125.5}, {9, "Parishioners", 1, nullptr, 0}, {2, "", 24, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const report::ReportResult *result = Run(c.code, QString::fromLatin1(c.table));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->rows.size(), c.rows);
        if (c.summary) {
            EXPECT_DOUBLE_EQ(Figure(result, c.summary), c.value) << c.summary;
        }
    }
}

// A range without gifts prints zero amounts rather than blanks, and years print without a thousands mark.
TEST_F(ProfileTemplateTest, EmptyAmountsPrintZeroAndYearsPlainly)
{
    const auto texts = [this] {
        QStringList all;
        for (const report::Page &page : control.LastDocument()->pages)
            all += page.Texts();
        return all;
    };
    ASSERT_NE(Run(10), nullptr); // nothing between 0 and 9 dollars
    EXPECT_EQ(texts().count(QStringLiteral("$0.00")), 2);
    ASSERT_NE(Run(12), nullptr);
    EXPECT_TRUE(texts().contains(QStringLiteral("2024")));
    ASSERT_NE(Run(2), nullptr);
    EXPECT_TRUE(texts().contains(QStringLiteral("Year 2024")));
}

} // namespace
} // namespace vestrel::test
