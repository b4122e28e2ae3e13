/*
 * Runs the sacrament register services against real database files that are built fresh in a
 * temporary data folder for each test. The fixture seeds families in the parish file. Its helpers
 * insert children, applicants and register rows, and read them back with plain SQL, so each
 * expectation is checked on the files themselves. The transfer tests move applicants dated before
 * a fixed day into the register. They check the IDs the rows receive, the child flags they set,
 * and that a failure partway leaves all three files as they were. ChangeMeanwhile holds a write on
 * a file from a second connection, so tests can check that numbers and lookups are read only once
 * the service holds the file.
 */
#include "sacraments/rules/RegisterServices.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace vestrel;
using sacraments::ChildOfRecord;

namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

// A data folder with the parish, register and applicant files as they are made, plus what each test adds.
class RegisterServicesTest : public ::testing::Test
{
protected:
    // Builds the three files in a new folder and adds families 5, 6, 7 and 9 with no children.
    // Tests rely on families 7 and 9 starting childless.
    void SetUp() override
    {
        dir = folders.DataDir();
        test::CreateParishFile(dir);
        test::CreateSacramentFile(dir);
        test::CreateApplicantFile(dir);
        for (int family : {5, 6, 7, 9})
            test::InsertRow(
                Parish(), QStringLiteral("Parishioners"),
                {{QStringLiteral("ID"), family}, {QStringLiteral("Last Name"), QStringLiteral("Hart")}});
    }

    // Joins a file name onto dir, so it only gives a usable path after SetUp has filled dir.
    QString File(const char *name) const { return dir + QLatin1Char('/') + QString::fromLatin1(name); }
    QString Parish() const { return File("Parishio.mdb"); }
    QString Register() const { return File("Sacramen.mdb"); }
    QString Applicants() const { return File("Applican.mdb"); }

    // Sets only the Baptized flag. The other flags are left to the table, and the tests read them
    // back as 0.
    void AddChild(int family, int id, const QString &first, bool baptized = false)
    {
        test::InsertRow(Parish(), QStringLiteral("Children"),
                        {{QStringLiteral("FamilyID"), family},
                         {QStringLiteral("ID"), id},
                         {QStringLiteral("Last Name"), QStringLiteral("Hart")},
                         {QStringLiteral("First Name"), first},
                         {QStringLiteral("Baptized"), baptized}});
    }
    // Returns the first row of the requested columns for the child matching both numbers, or an
    // empty list when none matches. The columns are spliced into the SQL as given, so multi-word
    // names must carry their own double quotes.
    QVariantList Child(int family, int id, const QString &columns) const
    {
        const auto rows = test::QueryRows(
            Parish(), QStringLiteral("SELECT %1 FROM Children WHERE FamilyID = ? AND ID = ?").arg(columns),
            {family, id});
        return rows.empty() ? QVariantList() : rows.front();
    }
    // IDs come back sorted and the table name is quoted, so "First Eucharist" works like a
    // one-word table.
    std::vector<QVariantList> Ids(const QString &path, const QString &table) const
    {
        return test::QueryRows(path, QStringLiteral("SELECT ID FROM \"%1\" ORDER BY ID").arg(table));
    }
    // The date column comes from the table's traits, so each sacrament's own date field is filled.
    // Marriage rows need a couple and both spouses' names. Other tables get one person whose first
    // name carries the ID, so a moved row can be recognised in the register. Extra pairs go last.
    void AddApplicant(const QString &table, int id, const QVariant &date, Row extra = {})
    {
        const QString dateField = sacraments::TraitsOf(table)->dateField;
        Row row{{QStringLiteral("ID"), id}, {dateField, date}};
        if (table == QLatin1String("Marriage")) {
            row.push_back({QStringLiteral("Couple"), QStringLiteral("Hart - Lee")});
            row.push_back({QStringLiteral("Groom Last Name"), QStringLiteral("Hart")});
            row.push_back({QStringLiteral("Groom First Name"), QStringLiteral("Tom")});
            row.push_back({QStringLiteral("Bride Last Name"), QStringLiteral("Lee")});
            row.push_back({QStringLiteral("Bride First Name"), QStringLiteral("Ann")});
        } else {
            row.push_back({QStringLiteral("Last Name"), QStringLiteral("Hart")});
            row.push_back({QStringLiteral("First Name"), QStringLiteral("Applicant %1").arg(id)});
        }
        row.insert(row.end(), extra.begin(), extra.end());
        test::InsertRow(Applicants(), table, row);
    }
    // Leaves every name Null except a Marriage couple. The second transfer test relies on this,
    // picking out moved rows by a non-Null first name.
    void AddRegisterRow(const QString &table, int id)
    {
        Row row{{QStringLiteral("ID"), id}};
        if (table == QLatin1String("Marriage"))
            row.push_back({QStringLiteral("Couple"), QStringLiteral("Old - Couple")});
        test::InsertRow(Register(), table, row);
    }

    // A fixed day makes every date relative to it rather than to the clock, and each transfer
    // takes it as the cut-off.
    const QDate today{2026, 6, 15};
    const QDate yesterday = today.addDays(-1);
    test::TempFolders folders;
    QString dir;
};

// Only rows dated strictly before today move. Rows dated today or with a Null date stay. The
// movers take 41 and 42 above the register's highest ID of 40, in applicant ID order.
TEST_F(RegisterServicesTest, TransferMovesApplicantsDatedBeforeTodayWithTheNextRegisterIds)
{
    AddRegisterRow(QStringLiteral("Baptism"), 40);
    // The placeholder row never moves, whatever its date.
    test::QueryRows(Applicants(), QStringLiteral("UPDATE Baptism SET \"Baptism Date\" = ? WHERE ID = 0"),
                    {yesterday});
    AddApplicant(QStringLiteral("Baptism"), 1, yesterday);
    AddApplicant(QStringLiteral("Baptism"), 2, today);
    AddApplicant(QStringLiteral("Baptism"), 3, QVariant());
    AddApplicant(QStringLiteral("Baptism"), 4, today.addYears(-3));

    EXPECT_EQ(sacraments::TransferApplicants(dir, QStringLiteral("Baptism"), today), 2);

    // The applicant IDs that remain show which rows stayed: the placeholder 0, today's row 2 and
    // the undated row 3.
    EXPECT_EQ(Ids(Applicants(), QStringLiteral("Baptism")), (std::vector<QVariantList>{{0LL}, {2LL}, {3LL}}));
    const auto moved = test::QueryRows(
        Register(), QStringLiteral("SELECT ID, \"First Name\" FROM Baptism WHERE ID > 40 ORDER BY ID"));
    EXPECT_EQ(moved, (std::vector<QVariantList>{{41LL, QStringLiteral("Applicant 1")},
                                                {42LL, QStringLiteral("Applicant 4")}}));
}

// A register whose highest ID is 32767 takes the applicants under the lowest free numbers; only a register
// holding every number refuses them, naming itself, with every file as it was.
TEST_F(RegisterServicesTest, TransferGoesOnWithTheLowestFreeIdsOnceTheHighestIsTaken)
{
    // Registers 1, 2 and 4 leave 3 and 5 as the lowest free numbers below the taken 32767, so
    // applicants 1 and 2 take them in that order.
    for (int id : {1, 2, 4, 32767})
        AddRegisterRow(QStringLiteral("Baptism"), id);
    AddApplicant(QStringLiteral("Baptism"), 1, yesterday);
    AddApplicant(QStringLiteral("Baptism"), 2, yesterday);
    EXPECT_EQ(sacraments::TransferApplicants(dir, QStringLiteral("Baptism"), today), 2);
    EXPECT_EQ(test::QueryRows(Register(), QStringLiteral("SELECT ID, \"First Name\" FROM Baptism WHERE "
                                                         "\"First Name\" IS NOT NULL ORDER BY ID")),
              (std::vector<QVariantList>{{3LL, QStringLiteral("Applicant 1")}, {5LL, QStringLiteral("Applicant 2")}}));

    // Fills Confirmation with every ID from 1 to 32767. Together with its row 0, that makes the
    // 32768 counted at the end.
    test::QueryRows(Register(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < 32767) INSERT INTO Confirmation (ID) SELECT i FROM n"));
    AddApplicant(QStringLiteral("Confirmation"), 1, yesterday);
    try {
        sacraments::TransferApplicants(dir, QStringLiteral("Confirmation"), today);
        ADD_FAILURE() << "moved into a full register";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Description(), QStringLiteral("No record can be added to the Confirmation table: its "
                                                      "records have used every ID up to 32767."));
    }
    // Applicant 1 is still in the applicant file and the register count is unchanged, so the
    // refusal left both files as they were.
    EXPECT_EQ(Ids(Applicants(), QStringLiteral("Confirmation")), (std::vector<QVariantList>{{0LL}, {1LL}}));
    EXPECT_EQ(test::QueryRows(Register(), QStringLiteral("SELECT COUNT(*) FROM Confirmation")),
              (std::vector<QVariantList>{{32768LL}}));
}

// Another computer adds a child to the family while this one waits to add a baptized child to it: the number
// is read once the write holds the file, so each child has its own.
TEST_F(RegisterServicesTest, AChildAddedElsewhereMeanwhileKeepsItsNumber)
{
    AddChild(5, 4, QStringLiteral("Amy"));
    // The second connection holds its write open before the service is called, so the service has
    // to wait for it. Held confirms the hold took effect, and Committed confirms that the insert
    // of Ben as 5 landed.
    test::ChangeMeanwhile other(Parish(), QStringLiteral("INSERT INTO Children (FamilyID, ID, \"Last Name\", "
                                                         "\"First Name\") VALUES (5, 5, 'Hart', 'Ben')"));
    ASSERT_TRUE(other.Held());
    const ChildOfRecord child{QStringLiteral("Hart"), QStringLiteral("Zoe"), true, std::nullopt, QString()};
    // Ben takes 5 while the call waits, so Zoe gets 6. A number read before the wait would also
    // have been 5.
    EXPECT_EQ(sacraments::AddChildFromSacrament(dir, 5, QStringLiteral("Baptism"), child), 6);
    EXPECT_TRUE(other.Committed());
    // Zoe's Baptized is 1 because registerView is true for a Baptism.
    EXPECT_EQ(test::QueryRows(Parish(), QStringLiteral("SELECT ID, \"First Name\", Baptized FROM Children WHERE "
                                                       "FamilyID = 5 ORDER BY ID")),
              (std::vector<QVariantList>{{4LL, QStringLiteral("Amy"), 0LL},
                                         {5LL, QStringLiteral("Ben"), 0LL},
                                         {6LL, QStringLiteral("Zoe"), 1LL}}));
}

TEST_F(RegisterServicesTest, TransferCountsNothingOnAPlaceholderAndStopsOnAnEmptyTable)
{
    // Only the placeholder row is there, so nothing moves and the count is 0. Once the table is
    // emptied, the result is nullopt rather than 0.
    EXPECT_EQ(sacraments::TransferApplicants(dir, QStringLiteral("Confirmation"), today), 0);
    test::QueryRows(Applicants(), QStringLiteral("DELETE FROM Confirmation"));
    EXPECT_EQ(sacraments::TransferApplicants(dir, QStringLiteral("Confirmation"), today), std::nullopt);
}

TEST_F(RegisterServicesTest, TransferCarriesFieldsByNameWhateverTheirOrder)
{
    // The applicant tables hold these pairs in another order than the registers.
    const struct
    {
        const char *table;
        Row fields;
    } cases[] = {
        {"Confirmation",
         {{QStringLiteral("Middle Name"), QStringLiteral("Marie")},
          {QStringLiteral("Confirmation Name"), QStringLiteral("Clare")}}},
        {"First Eucharist",
         {{QStringLiteral("School"), QStringLiteral("St. Luke")},
          {QStringLiteral("Teacher"), QStringLiteral("Mrs. Doe")}}},
        {"Marriage",
         {{QStringLiteral("gBirth Date"), QDate(1990, 3, 4)},
          {QStringLiteral("bBirth Date"), QDate(1992, 5, 6)},
          {QStringLiteral("Groom Reference"), QStringLiteral("G-17")},
          {QStringLiteral("Bride Reference"), QStringLiteral("B-18")}}},
    };
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(c.table);
        // Each case uses a different table whose register holds only its row 0, so the moved
        // applicant lands as ID 1 in every case.
        AddApplicant(table, 7, yesterday, c.fields);
        ASSERT_EQ(sacraments::TransferApplicants(dir, table, today), 1);
        for (const auto &[field, value] : c.fields) {
            const auto rows = test::QueryRows(
                Register(), QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE ID = 1").arg(field, table));
            ASSERT_EQ(rows.size(), 1U);
            // Dates come back from the register as a double count of days from a fixed base date,
            // so the expected value is converted the same way before comparing.
            const QVariant expected = value.typeId() == QMetaType::QDate
                                          ? QVariant(double(QDate(1899, 12, 30).daysTo(value.toDate())))
                                          : value;
            EXPECT_EQ(rows.front().front(), expected) << field.toStdString();
        }
    }
}

TEST_F(RegisterServicesTest, TransferFlagsOnlyTheChildNamedByBothNumbers)
{
    // Amy and Cal share child number 2 in different families, so flagging by child number alone
    // would mark both.
    AddChild(5, 2, QStringLiteral("Amy"));
    AddChild(5, 3, QStringLiteral("Ben"), true);
    AddChild(6, 2, QStringLiteral("Cal"));
    const auto family = [](int parent, int child) {
        return Row{{QStringLiteral("Parent Number"), parent}, {QStringLiteral("Child Number"), child}};
    };
    AddApplicant(QStringLiteral("Baptism"), 1, yesterday, family(5, 2));
    AddApplicant(QStringLiteral("Baptism"), 2, yesterday, family(5, 3)); // flagged already
    AddApplicant(QStringLiteral("Baptism"), 3, yesterday, family(5, 9)); // not found: goes on
    // These numbers name no child either. Like the unmatched 5/9, the row still moves and counts.
    AddApplicant(QStringLiteral("Baptism"), 4, yesterday, family(-1, -2));

    // All four applicants move. Amy becomes flagged and Ben stays flagged, while Cal in family 6
    // is untouched.
    EXPECT_EQ(sacraments::TransferApplicants(dir, QStringLiteral("Baptism"), today), 4);
    EXPECT_EQ(Child(5, 2, QStringLiteral("Baptized")), QVariantList{1LL});
    EXPECT_EQ(Child(5, 3, QStringLiteral("Baptized")), QVariantList{1LL});
    EXPECT_EQ(Child(6, 2, QStringLiteral("Baptized")), QVariantList{0LL});
}

TEST_F(RegisterServicesTest, AMarriageTransferTouchesNoChild)
{
    AddChild(5, 2, QStringLiteral("Amy"));
    AddApplicant(QStringLiteral("Marriage"), 1, yesterday);
    // The marriage moves, and the one child's three flags all remain 0.
    EXPECT_EQ(sacraments::TransferApplicants(dir, QStringLiteral("Marriage"), today), 1);
    EXPECT_EQ(test::QueryRows(
                  Parish(), QStringLiteral("SELECT Baptized, Confirmed, \"First Eucharist\" FROM Children")),
              (std::vector<QVariantList>{{0LL, 0LL, 0LL}}));
}

TEST_F(RegisterServicesTest, AnErrorAtTheSecondApplicantLeavesEveryFileUnchanged)
{
    // The first applicant moves and marks its child; the second cannot leave the applicant file.
    AddRegisterRow(QStringLiteral("Baptism"), 32766);
    AddChild(5, 2, QStringLiteral("Amy"));
    AddApplicant(QStringLiteral("Baptism"), 1, yesterday,
                 {{QStringLiteral("Parent Number"), 5}, {QStringLiteral("Child Number"), 2}});
    AddApplicant(QStringLiteral("Baptism"), 2, yesterday);
    // Refuses the delete of applicant 2 from the applicant file. The error therefore comes after
    // applicant 1 has been copied to 32767 and Amy flagged.
    test::RefuseRows(Applicants(), QStringLiteral("Baptism"), QStringLiteral("DELETE"), QStringLiteral("OLD.ID = 2"));

    EXPECT_THROW(sacraments::TransferApplicants(dir, QStringLiteral("Baptism"), today), db::EngineError);
    // Applicant 1 is back, the register holds no 32767 and Amy is unflagged, so the work on all
    // three files was undone together.
    EXPECT_EQ(Ids(Applicants(), QStringLiteral("Baptism")), (std::vector<QVariantList>{{0LL}, {1LL}, {2LL}}));
    EXPECT_EQ(Ids(Register(), QStringLiteral("Baptism")), (std::vector<QVariantList>{{0LL}, {32766LL}}));
    EXPECT_EQ(Child(5, 2, QStringLiteral("Baptized")), QVariantList{0LL});
}

TEST_F(RegisterServicesTest, MarkChildSacrament)
{
    // Each case runs on the flags left by the cases before it, so their order matters.
    AddChild(5, 1, QStringLiteral("Amy"));
    AddChild(5, 2, QStringLiteral("Ben"), true);
    const struct
    {
        int family;
        int child;
        const char *sacrament;
        bool marked;
        const char *flag;
    } cases[] = {
        {5, 1, "Baptism", true, "Baptized"},       {5, 2, "Baptism", false, "Baptized"}, // flagged already
        {5, 1, "Confirmation", true, "Confirmed"}, {5, 1, "First Eucharist", true, "\"First Eucharist\""},
        {5, 9, "Baptism", false, nullptr}, // no such child
        {7, 1, "Baptism", false, nullptr}, // a family without children
        {5, 2, "Marriage", false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sacrament) + " " + std::to_string(c.family) + "/" +
                     std::to_string(c.child));
        // Returns true only when a flag goes from unset to set. An already set flag, a missing
        // child, a childless family and Marriage all give false.
        EXPECT_EQ(sacraments::MarkChildSacrament(dir, qint16(c.family), qint16(c.child),
                                                 QString::fromLatin1(c.sacrament)),
                  c.marked);
        if (c.flag) {
            EXPECT_EQ(Child(c.family, c.child, QString::fromLatin1(c.flag)), QVariantList{1LL});
        }
    }
    // The Marriage call on Ben changed none of his flags.
    EXPECT_EQ(Child(5, 2, QStringLiteral("Confirmed")), QVariantList{0LL});
}

TEST_F(RegisterServicesTest, AddChildFromSacrament)
{
    // Each case adds to its family in turn. Family 5 numbers follow Amy's 4 as 5, 6, 7 and 8, and
    // childless family 9 starts at 1.
    AddChild(5, 4, QStringLiteral("Amy"));
    const QDate born(2020, 2, 29);
    const struct
    {
        int family;
        const char *sacrament;
        bool registerView;
        int id;
        QVariantList row; // Baptized, Confirmed, First Eucharist, Date of Birth, Sex
    } cases[] = {
        {5,
         "Baptism",
         true,
         5,
         {1LL, 0LL, 0LL, double(QDate(1899, 12, 30).daysTo(born)), QStringLiteral("F")}},
        {5,
         "Baptism",
         false,
         6,
         {0LL, 0LL, 0LL, double(QDate(1899, 12, 30).daysTo(born)), QStringLiteral("F")}},
        {5, "Confirmation", true, 7, {0LL, 1LL, 0LL, double(QDate(1899, 12, 30).daysTo(born)), QVariant()}},
        {5, "First Eucharist", true, 8, {0LL, 0LL, 1LL, QVariant(), QVariant()}},
        {9, "First Eucharist", false, 1, {0LL, 0LL, 0LL, QVariant(), QVariant()}}, // the family's first child
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sacrament);
        ChildOfRecord child{QStringLiteral("Hart"), QStringLiteral("Zoe"), c.registerView, born,
                            QStringLiteral("F")};
        EXPECT_EQ(
            sacraments::AddChildFromSacrament(dir, qint16(c.family), QString::fromLatin1(c.sacrament), child),
            c.id);
        EXPECT_EQ(Child(c.family, c.id,
                        QStringLiteral("Baptized, Confirmed, \"First Eucharist\", \"Date of Birth\", Sex")),
                  c.row);
        EXPECT_EQ(Child(c.family, c.id, QStringLiteral("\"Last Name\", \"First Name\"")),
                  (QVariantList{QStringLiteral("Hart"), QStringLiteral("Zoe")}));
    }
}

TEST_F(RegisterServicesTest, TheNextRecordIdFollowsTheHighest)
{
    const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(Register());
    // The register's Baptism table holds only row 0, so the next ID is 1.
    EXPECT_EQ(sacraments::NextRecordId(file, QStringLiteral("MaxIdBaptism")), 1);
    AddRegisterRow(QStringLiteral("Baptism"), 3);
    AddRegisterRow(QStringLiteral("Baptism"), 17);
    // The query name differs from the first call only in letter case, and it still gives one past
    // the highest ID.
    EXPECT_EQ(sacraments::NextRecordId(file, QStringLiteral("MaxIDBaptism")), 18);
    AddRegisterRow(QStringLiteral("Baptism"), 32767);
    // The result is one past 32767 with no wrap or search for a gap, unlike a transfer, which
    // takes the lowest free IDs.
    EXPECT_EQ(sacraments::NextRecordId(file, QStringLiteral("MaxIdBaptism")),
              sacraments::kHighestRecordId + 1);

    // The applicant file holds no such query: it is made there the first time.
    const db::Database applicants = db::DBEngine::Workspaces(0).OpenDatabase(Applicants());
    // The call returns 1 and leaves the new query saved in the applicant file.
    EXPECT_EQ(sacraments::NextRecordId(applicants, QStringLiteral("MaxIdFEucharist")), 1);
    EXPECT_TRUE(applicants.QueryDefs().Contains(QStringLiteral("MaxIdFEucharist")));
}

TEST_F(RegisterServicesTest, AChurchOfBaptismIsAddedOnceWhateverItsQuotes)
{
    test::CreateLookupFile(dir);
    const db::Database lookup = db::DBEngine::Workspaces(0).OpenDatabase(File("Lookup.mdb"));
    const auto count = [&] {
        return test::QueryRows(File("Lookup.mdb"), QStringLiteral("SELECT COUNT(*) FROM Churches"))
            .front()
            .front();
    };
    const QVariant before = count();
    // The name holds both a single and a double quote, so a search that pasted it into SQL
    // unescaped would fail or miss it.
    const sacraments::ChurchOfBaptism quoted{QStringLiteral("St. Mary's \"Old\" Church"),
                                             QStringLiteral("1 Main"), QStringLiteral("Kingston"),
                                             QStringLiteral("ON")};
    EXPECT_TRUE(sacraments::AddChurchOfBaptism(lookup, quoted));
    // The second call finds the row added by the first and adds nothing.
    EXPECT_FALSE(sacraments::AddChurchOfBaptism(lookup, quoted));
    // An empty block names no church, Null or empty text alike.
    EXPECT_FALSE(sacraments::AddChurchOfBaptism(lookup, {}));
    EXPECT_FALSE(
        sacraments::AddChurchOfBaptism(lookup, {QString(""), QString(""), QString(""), QString("")}));
    // Only the first call added a row.
    EXPECT_EQ(count(), before.toLongLong() + 1);

    // Another computer saving the same church while this one waits: it is looked for inside the write.
    const sacraments::ChurchOfBaptism stJude{QStringLiteral("St. Jude"), QStringLiteral("2 Bay"),
                                             QStringLiteral("Perth"), QStringLiteral("ON")};
    test::ChangeMeanwhile other(File("Lookup.mdb"),
                                QStringLiteral("INSERT INTO Churches (Name, \"Church Address\", \"Church City\", "
                                               "\"Church Province\") VALUES ('St. Jude', '2 Bay', 'Perth', 'ON')"));
    ASSERT_TRUE(other.Held());
    // The service returns false because it finds St. Jude, committed by the other connection, once
    // it holds the write. The count rises by one only.
    EXPECT_FALSE(sacraments::AddChurchOfBaptism(lookup, stJude));
    EXPECT_TRUE(other.Committed());
    EXPECT_EQ(count(), before.toLongLong() + 2);
}

TEST(RegisterViews, ApplicantModeOf)
{
    const struct
    {
        const char *sacrament;
        const char *mode;
        bool applicants;
        QString title;
        const char *button;
    } cases[] = {
        {"Baptism", "Baptism", false, QStringLiteral("Baptism Record"), "&Applicants"},
        {"Baptism", "Applicant", true, QStringLiteral("Baptism Applicant"), "&Baptisms"},
        {"Confirmation", "Applicant", true, QStringLiteral("Confirmation Applicant"), "&Confirmations"},
        {"First Eucharist", "First Eucharist", false, QStringLiteral("First Eucharist Record"),
         "&Applicants"},
        {"First Eucharist", "Applicant", true, QStringLiteral("First Eucharist Applicant"),
         "&First Eucharists"},
        {"Marriage", "Marriage", false, QStringLiteral("Marriage Record") + QString(24, QLatin1Char(' ')),
         "&Applicants"},
        {"Marriage", "Applicant", true, QStringLiteral("Marriage Applicant") + QString(24, QLatin1Char(' ')),
         "&Marriages"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sacrament) + " / " + c.mode);
        const sacraments::ApplicantModeView view =
            sacraments::ApplicantModeOf(QString::fromLatin1(c.sacrament), QString::fromLatin1(c.mode));
        EXPECT_EQ(view.applicants, c.applicants);
        EXPECT_EQ(view.title, c.title);
        EXPECT_EQ(view.applicantButton, QString::fromLatin1(c.button));
    }
}

} // namespace
