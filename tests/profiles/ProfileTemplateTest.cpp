/*
 * Checks that each profile's report template, run through a ReportControl in capture mode, gives
 * the expected row count and summary totals for a tiny seeded parish. SetUp prepares the folders
 * and writes one family, two gifts and their weekly totals. Run builds the profile table from a
 * fixed request, then runs the profile's template, or a named one, and returns the captured
 * result. FirstPicture and Figure read that capture. Every Run in a test reuses the one control,
 * so LastDocument and LastResult always describe the most recent run.
 */
#include "ProfilesParish.h"
#include "db/DBEngine.h"
#include "profiles/UpdateStatisticsTable.h"
#include "profiles/rules/ProfileBuilder.h"
#include "profiles/rules/ProfileChoices.h"
#include "report/ReportControl.h"
#include "sacraments/rules/ReportJob.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using profiles::ProfileKind;
using K = ProfileKind;

// Every profile template run on the rows the builder writes for a small parish of 2024: the row count and
// one figure that must add up.
class ProfileTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This must come first: it creates the empty parish file these inserts write into, and it
        // sets the state's folders and working year 2024.
        PrepareProfilesParish(folders, state);
        // Today is pinned so ages do not drift with the calendar; Run copies it into every
        // request.
        services.clock.SetToday(QDate(2024, 11, 15));

        // On 15 Nov 2024 the children born 2012 and 2018 are 12 and 6, so the 0-9 and 10-200
        // ranges of Run each catch one of them.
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
        // Two gifts in March 2024, 25.5 to the blank fund and 100 to fund A; their sum, 125.5, is
        // the figure several cases check.
        InsertRow(parish, QStringLiteral("Donations"),
                  {{"ID", 1}, {"Donation Date", QDate(2024, 3, 3)}, {"Amount", 25.5}, {"Fund", " "}});
        InsertRow(parish, QStringLiteral("Donations"),
                  {{"ID", 1}, {"Donation Date", QDate(2024, 3, 10)}, {"Amount", 100.0}, {"Fund", "A"}});
        // Weekly holds the same two gifts totalled per date, one entry each, for the weekly
        // collections template.
        InsertRow(parish, QStringLiteral("Weekly"),
                  {{"Donation Date", QDate(2024, 3, 3)}, {"Fund", " "}, {"Total", 25.5}, {"Entries", 1}});
        InsertRow(parish, QStringLiteral("Weekly"),
                  {{"Donation Date", QDate(2024, 3, 10)}, {"Fund", "A"}, {"Total", 100.0}, {"Entries", 1}});
    }

    // Builds the profile, then runs its template (or the one named) with the window's title formulas.
    const report::ReportResult *Run(ProfileKind profile, const QString &table = {},
                                    const QString &templateName = {})
    {
        profiles::ProfileRequest request;
        request.profile = profile;
        // Only the first two of the five range slots are filled: 0 to 9 and 10 to 200. For amounts
        // this leaves the first range empty, which the zero-amount test relies on.
        request.fromRange = {"0", "10", "", "", ""};
        request.toRange = {"9", "200", "", "", ""};
        request.table = table;
        // The criterion is only set when a table is named; the doubled apostrophe escapes O'Neil
        // inside the quoted literal.
        request.criterion = table.isEmpty() ? QString() : QStringLiteral("[Last Name] = 'O''Neil'");
        request.fund = QStringLiteral("A");
        request.today = services.clock.Today();
        request.workingYear = state.gCurrentYear;
        request.dataFolder = state.gDataDir;
        // Statistics has its own builder that writes from the state. Every other kind goes through
        // CreateProTable on the system database. EXPECT rather than ASSERT lets the template still
        // run, so a build failure also shows what the report made of it.
        if (profile == ProfileKind::Statistics) {
            EXPECT_TRUE(profiles::UpdateStatisticsTable(state, services));
        } else {
            const profiles::ProfileOutcome outcome = profiles::CreateProTable(
                db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath()), request);
            EXPECT_TRUE(outcome.Built()) << outcome.error.toStdString() << outcome.information.toStdString();
        }
        control.ProgramFolder = state.programDir;
        // Capture keeps the output in the control, where LastDocument and LastResult read it back.
        control.Destination = report::ReportDestination::Capture;
        // With no template named, the profile's own report template from its traits is used; the
        // graph test passes the graph template instead.
        control.ReportFileName = report::ReportFilePath(
            state.programDir, templateName.isEmpty()
                                  ? QString::fromLatin1(profiles::TraitsOf(profile).reportTemplate)
                                  : templateName);
        // The templates read the rows from the system database only; the other two data slots stay
        // empty.
        control.DataFiles = {state.SystemDbPath(), QString(), QString()};
        // Slot 0 carries a church name with an apostrophe, so quoting is exercised; slots 3 and 4
        // are filled by the same helpers the window uses.
        control.Formulas[0] = QStringLiteral("ChurchName= \"St. Mary's\"");
        control.Formulas[3] = profiles::ChoiceTitleFormula(profile, QStringLiteral("A Profile"), table);
        control.Formulas[4] = profiles::ChoiceItemFormula(profile);
        // SetAction(1) runs the report; an empty string means it ran.
        const QString error = control.SetAction(1);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_NE(control.LastDocument(), nullptr);
        return control.LastResult();
    }
    // The picture the first page shows; null when it has none.
    QImage FirstPicture() const
    {
        // Guards against a run that failed or produced no pages.
        if (!control.LastDocument() || control.LastDocument()->pages.empty())
            return {};
        // Only the first page is searched, and the first image found wins.
        for (const report::Element &element : control.LastDocument()->pages.front().elements)
            if (const auto *image = std::get_if<report::ImageElement>(&element))
                return image->picture;
        return {};
    }
    static double Figure(const report::ReportResult *result, const char *summary)
    {
        // -1 stands for a missing result; no expected figure in these cases is -1, so such a run
        // fails the comparison.
        return result ? result->Total(QString::fromLatin1(summary)).AsNumber() : -1;
    }

    TempFolders folders;
    // Declared after folders because members are built in declaration order and the fake services
    // take the folders.
    FakeServices services{folders};
    startup::AppState state;
    // One control shared by every Run in a test; each run replaces its last document and result.
    report::ReportControl control;
};

TEST_F(ProfileTemplateTest, EachTemplateShowsItsRowsAndSums)
{
    // One row per profile: the criterion table, the expected row count, and, when summary is not
    // null, the summary field and the total it must hold.
    struct Case
    {
        ProfileKind profile;
        const char *table;
        size_t rows;
        const char *summary;
        double value;
    };
    const Case cases[] = {
        {K::ChildrensAge, "", 2, "Sum5", 2},          // children 0-9 and 10-200: both children counted
        {K::BaptismStatus, "", 1, nullptr, 0},        // baptized, yes/no
        {K::ChildrensSex, "", 1, nullptr, 0},         // boys and girls
        {K::AmountGiven, "", 2, "Sum3", 125.5},       // the two gifts, to the cent
        {K::FrequencyOfGiving, "", 7, "Sum2", 125.5}, // seven frequency classes, both gifts
        {K::SpecialFund, "", 1, nullptr, 0},          // the fund in the working year
        {K::ParishionersAge, "", 3, "Sum4", 2},       // two ranges and "Unknown": head and spouse
        {K::Language, "", 2, "Sum3", 2},              // "English" for the head, "Unknown" for the spouse
        {K::MaritalStatus, "", 1, "Sum1", 1},         // "Married"
        {K::WeeklyCollections, "", 60, "Sum1", 125.5},
        {K::Demographic, "Parishioners", 1, nullptr, 0},
        {K::Statistics, "", 24, nullptr, 0},
    };
    for (const Case &c : cases) {
        // Labels any failure with the profile's code, since one test walks every profile.
        SCOPED_TRACE(profiles::CodeOf(c.profile));
        const report::ReportResult *result = Run(c.profile, QString::fromLatin1(c.table));
        // ASSERT ends the whole test here, because the checks below dereference the result.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->rows.size(), c.rows);
        if (c.summary) {
            EXPECT_DOUBLE_EQ(Figure(result, c.summary), c.value) << c.summary;
        }
    }
}

// Each graph form prints the rows of its profile under the picture handed to it; the run keeps the pixels, so
// a picture rewritten afterwards leaves the printed one alone, and a picture that cannot be read fails.
TEST_F(ProfileTemplateTest, GraphFormsPrintTheHandedPictureAboveTheirRows)
{
    // A solid red 30x20 picture is saved under the temporary root and registered under the name
    // the graph templates ask for.
    const QString picture = folders.Root() + QStringLiteral("/GraphPic.png");
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    control.Pictures[QStringLiteral("GraphPic")] = picture;
    const std::pair<ProfileKind, const char *> cases[] = {{K::Statistics, ""},
                                                          {K::ChildrensAge, ""},
                                                          {K::BaptismStatus, ""},
                                                          {K::ChildrensSex, ""},
                                                          {K::Demographic, "Parishioners"},
                                                          {K::AmountGiven, ""},
                                                          {K::FrequencyOfGiving, ""},
                                                          {K::SpecialFund, ""},
                                                          {K::Ministries, ""},
                                                          {K::ParishionersAge, ""},
                                                          {K::Language, ""},
                                                          {K::MaritalStatus, ""},
                                                          {K::WeeklyCollections, ""}};
    for (const auto &[kind, table] : cases) {
        SCOPED_TRACE(profiles::CodeOf(kind));
        const report::ReportResult *profile = Run(kind, QString::fromLatin1(table));
        ASSERT_NE(profile, nullptr);
        // The plain template's row count is the baseline the graph template must match.
        const size_t rows = profile->rows.size();
        // The plain report templates place no picture on their first page.
        EXPECT_TRUE(FirstPicture().isNull());
        const report::ReportResult *graph = Run(kind, QString::fromLatin1(table),
                                                QString::fromLatin1(profiles::TraitsOf(kind).graphTemplate));
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->rows.size(), rows);
        // Pixel (1,1) lies inside the 30x20 picture, so red there means the handed picture was
        // placed.
        EXPECT_EQ(FirstPicture().pixelColor(1, 1), QColor(Qt::red));
    }
    // The file is overwritten with blue after the last run; the document still shows red, so the
    // run kept its own copy of the pixels.
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(picture));
    EXPECT_EQ(FirstPicture().pixelColor(1, 1), QColor(Qt::red));

    // With the file gone, running a graph template again must fail with an error that names the
    // missing picture.
    QFile::remove(picture);
    control.ReportFileName = report::ReportFilePath(state.programDir, QStringLiteral("Graph4"));
    const QString error = control.SetAction(1);
    EXPECT_TRUE(error.contains(QStringLiteral("GraphPic"))) << error.toStdString();
}

// A range without gifts prints zero amounts rather than blanks, and years print without a thousands mark.
TEST_F(ProfileTemplateTest, EmptyAmountsPrintZeroAndYearsPlainly)
{
    // Gathers the texts of every page of the last run; it must only be called after a Run that
    // produced a document.
    const auto texts = [this] {
        QStringList all;
        for (const report::Page &page : control.LastDocument()->pages)
            all += page.Texts();
        return all;
    };
    // The first range, 0 to 9 dollars, holds neither gift, and its amounts are expected to print
    // as "$0.00" twice.
    ASSERT_NE(Run(ProfileKind::AmountGiven), nullptr); // nothing between 0 and 9 dollars
    EXPECT_EQ(texts().count(QStringLiteral("$0.00")), 2);
    ASSERT_NE(Run(ProfileKind::SpecialFund), nullptr);
    // The working year 2024 must print as "2024", with no thousands separator.
    EXPECT_TRUE(texts().contains(QStringLiteral("2024")));
    ASSERT_NE(Run(ProfileKind::Statistics), nullptr);
    EXPECT_TRUE(texts().contains(QStringLiteral("Year 2024")));
}

} // namespace
} // namespace vestrel::test
