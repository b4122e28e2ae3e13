/*
 * Tests the family store's writes against real Parishio.mdb and Ministry.mdb files in a temporary
 * folder: spouse saves, child additions, ministry memberships with their switching and removal,
 * and family tags. SetUp fills both files and then opens them through DBEngine workspace 0. Every
 * check reads the rows back with its own SQL through QueryRows. Several tests change a file
 * between what the form was shown and the save, directly or through ChangeMeanwhile, to check that
 * a save compares against what was shown and writes nothing when it refuses. Most tests also check
 * that no transaction is left open afterwards.
 */
#include "parish/rules/FamilyStore.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <functional>

namespace vestrel::test {
namespace {

using Row = QVariantList;
using Rows = std::vector<QVariantList>;

// Counts days from 1899-12-30, the number the rows hold for a date as read back here; for example,
// 1899-12-31 gives 1.
double Day(const QDate &date)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// Parishio.mdb with families 1 and 2, and Ministry.mdb with a membership of each of family 1's head and
// spouse: the spouse and child writes of the family form, and its ministry panel's memberships.
class FamilyStoreTest : public ::testing::Test
{
protected:
    // Families 1 and 2 are Browns; the head (0) and spouse (-1) of family 1 are each members of
    // ministry 1, Lectors. The databases are opened only after these rows are in.
    void SetUp() override
    {
        CreateParishFile(folders.DataDir());
        CreateMinistryFile(folders.DataDir());
        for (int id : {1, 2})
            InsertRow(ParishPath(), QStringLiteral("Parishioners"),
                      {{QStringLiteral("ID"), id}, {QStringLiteral("Last Name"), QStringLiteral("Brown")}});
        for (int person : {0, -1})
            InsertRow(MinistryPath(), QStringLiteral("Members"),
                      {{QStringLiteral("ID"), person},
                       {QStringLiteral("FamilyID"), 1},
                       {QStringLiteral("MinistryID"), 1},
                       {QStringLiteral("Ministry Name"), QStringLiteral("Lectors")},
                       {QStringLiteral("Last Name"), QStringLiteral("Brown")}});
        parish = db::DBEngine::Workspaces(0).OpenDatabase(ParishPath());
        ministry = db::DBEngine::Workspaces(0).OpenDatabase(MinistryPath());
    }

    QString ParishPath() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QString MinistryPath() const { return folders.DataDir() + QStringLiteral("/Ministry.mdb"); }

    // Ordered by ID so comparisons are stable; Null texts come back as empty QVariants and the
    // yes/no fields as 0 or 1.
    Rows SpouseRows() const
    {
        return QueryRows(ParishPath(), QStringLiteral("SELECT ID, \"Last Name\", \"First Name\", Occupation, "
                                                      "\"Work Phone\", Language, Religion, Baptized, "
                                                      "Confirmed, \"Birth Date\" FROM Spouse ORDER BY ID"));
    }
    Rows ChildRows() const
    {
        return QueryRows(
            ParishPath(),
            QStringLiteral("SELECT FamilyID, ID, \"Last Name\", \"First Name\", Sex, \"Date of "
                           "Birth\", Baptized, \"First Eucharist\", Confirmed, Catechism, Remarks "
                           "FROM Children ORDER BY FamilyID, ID"));
    }
    // Only rows whose FamilyID is above 0 are read, ordered by family, person and ministry.
    Rows MemberRows() const
    {
        return QueryRows(
            MinistryPath(),
            QStringLiteral("SELECT FamilyID, ID, MinistryID, \"Ministry Name\", \"Last Name\", "
                           "\"First Name\", Salutation, \"Date Field1\", \"2nd Currency Field\", "
                           "\"Text Field1\", \"Text Field6\", Remarks, Inactive FROM Members "
                           "WHERE FamilyID > 0 ORDER BY FamilyID, ID, MinistryID"));
    }

    // The family's spouse as the form shows it now.
    parish::ShownSpouse Shown(int familyId) const
    {
        // The row is found by seeking the SpouseID index for the family; no match gives an empty
        // ShownSpouse, meaning no spouse was shown, which Shown(2) relies on.
        db::Recordset spouse = parish.OpenRecordset(QStringLiteral("Spouse"), db::RecordsetType::Table);
        spouse.SetIndex(QStringLiteral("SpouseID"));
        spouse.Seek(QStringLiteral("="), familyId);
        return spouse.NoMatch() ? parish::ShownSpouse() : parish::SpouseAsShown(spouse);
    }
    // Saves what the form typed over the spouse as it was shown, or as it stands now.
    void Save(int familyId, const parish::Spouse &spouse, const parish::ShownSpouse &shown)
    {
        parish::SaveSpouse(parish, familyId, spouse, shown, QString(), folders.DataDir());
    }
    // This overload takes what is shown from the file right now, so nothing can change between the
    // read and the save.
    void Save(int familyId, const parish::Spouse &spouse) { Save(familyId, spouse, Shown(familyId)); }

    TempFolders folders;
    db::Database parish;
    db::Database ministry;
};

TEST_F(FamilyStoreTest, ASpouseIsAddedChangedAndRemovedWithTheSpousesMemberships)
{
    parish::Spouse anne;
    // The blanks around the names are trimmed on write, as the row below shows.
    anne.lastName = QStringLiteral(" Brown ");
    anne.firstName = QStringLiteral("Anne ");
    anne.occupation = QStringLiteral("Nurse");
    anne.baptized = true;
    anne.birthDate = QDate(1980, 5, 17);
    Save(1, anne);
    EXPECT_EQ(SpouseRows(),
              (Rows{{1LL, "Brown", "Anne", "Nurse", {}, {}, {}, 1LL, 0LL, Day(QDate(1980, 5, 17))}}));

    // A change without a birth date keeps the stored one; an emptied text becomes Null.
    anne.occupation.clear();
    anne.religion = QStringLiteral("Catholic");
    anne.confirmed = true;
    anne.birthDate.reset();
    Save(1, anne);
    EXPECT_EQ(SpouseRows(),
              (Rows{{1LL, "Brown", "Anne", {}, {}, {}, "Catholic", 1LL, 1LL, Day(QDate(1980, 5, 17))}}));

    // No first name, no spouse: the row goes with the spouse's memberships; the head's stay.
    anne.firstName = QStringLiteral("  ");
    Save(1, anne);
    EXPECT_TRUE(SpouseRows().empty());
    EXPECT_EQ(QueryRows(MinistryPath(), QStringLiteral("SELECT ID FROM Members WHERE FamilyID = 1")),
              (Rows{{0LL}}));
    // A family that never had one is left alone.
    Save(2, anne);
    EXPECT_TRUE(SpouseRows().empty());
}

// What the family form shows of a spouse is what its save compares the stored spouse with, inside the save:
// another program adding, changing, replacing or removing the spouse after it was shown refuses a save that
// writes the spouse, and writes nothing; a save that changes nothing of the spouse leaves the other's
// spouse as it stands.
TEST_F(FamilyStoreTest, ASpouseChangedElsewhereAfterItWasShownIsNotWrittenOver)
{
    // All cases share the last name and occupation and differ only in first name and work phone;
    // an empty first name counts as no spouse, as the previous test shows.
    const auto spouseFields = [](const char *first, const char *phone) {
        parish::Spouse spouse;
        spouse.lastName = QStringLiteral("Brown");
        spouse.firstName = QString::fromLatin1(first);
        spouse.occupation = QStringLiteral("Nurse");
        spouse.workPhone = QString::fromLatin1(phone);
        return spouse;
    };
    const parish::Spouse asShown = spouseFields("Anne", "555-0001");
    const parish::Spouse newPhone = spouseFields("Anne", "555-0002");
    const parish::Spouse removed = spouseFields("", "555-0001");
    const QString added = QStringLiteral("A spouse was added to this family elsewhere while you were editing "
                                         "it, so nothing was saved. Cancel to see the family as it now "
                                         "stands.");
    const QString changed = QStringLiteral("The spouse was changed or removed elsewhere while you were "
                                           "editing this family, so nothing was saved. Cancel to see the "
                                           "family as it now stands.");
    const struct
    {
        const char *what;
        int family; // 1 shown with Anne, 2 shown without a spouse
        const char *elsewhere;
        parish::Spouse typed;
        QString refusal; // empty: saved
    } cases[] = {
        {"added elsewhere, one typed here", 2,
         "insert into Spouse (ID, \"Last Name\", \"First Name\") values (2, 'Brown', 'Beth')", asShown,
         added},
        {"added elsewhere, none typed here",
         2,
         "insert into Spouse (ID, \"Last Name\", \"First Name\") values (2, 'Brown', 'Beth')",
         removed,
         {}},
        {"occupation changed elsewhere, phone here", 1,
         "update Spouse set Occupation = 'Teacher' where ID = 1", newPhone, changed},
        {"occupation changed elsewhere, removed here", 1,
         "update Spouse set Occupation = 'Teacher' where ID = 1", removed, changed},
        {"occupation changed elsewhere, nothing changed here",
         1,
         "update Spouse set Occupation = 'Teacher' where ID = 1",
         asShown,
         {}},
        {"removed elsewhere, phone here", 1, "delete from Spouse where ID = 1", newPhone, changed},
        {"removed elsewhere, removed here", 1, "delete from Spouse where ID = 1", removed, changed},
        {"another spouse put in its place", 1, nullptr, newPhone, changed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a Spouse table holding only family 1's Anne, saved against an
        // empty shown spouse so that it counts as an add.
        QueryRows(ParishPath(), QStringLiteral("delete from Spouse"));
        Save(1, asShown, parish::ShownSpouse());
        // What the form shows is taken before the other program's change below, so the save
        // compares against the older state.
        const parish::ShownSpouse shown = Shown(c.family);
        ASSERT_EQ(shown.has_value(), c.family == 1);
        if (c.elsewhere)
            QueryRows(ParishPath(), QString::fromLatin1(c.elsewhere));
        else
            PutRowInPlace(ParishPath(), QStringLiteral("Spouse"),
                          QueryRows(ParishPath(), QStringLiteral("select rowid from Spouse")).at(0).at(0),
                          QStringLiteral("First Name"), QStringLiteral("Beth"));
        const Rows before = SpouseRows();
        const Rows members = MemberRows();
        QString refusal;
        // A refusal comes as an EngineError carrying RecordChanged, and its description is the
        // message checked; a save that goes through leaves refusal empty.
        try {
            Save(c.family, c.typed, shown);
        } catch (const db::EngineError &error) {
            EXPECT_TRUE(error.Is(db::ErrorNumber::RecordChanged));
            refusal = error.Description();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        // The memberships are untouched even in the cases typed as removed, because those saves
        // are refused.
        EXPECT_EQ(MemberRows(), members);
        // Refused, or nothing of the spouse changed here: the spouse stands as the other program left it.
        EXPECT_EQ(SpouseRows(), before);
    }
}

// A save writes only the spouse's fields typed otherwise than shown: a field changed elsewhere and not here
// is never in its write (the file refuses any other field's update here).
TEST_F(FamilyStoreTest, ASpouseSaveWritesOnlyTheFieldsTypedOtherwise)
{
    parish::Spouse anne;
    anne.lastName = QStringLiteral("Brown");
    anne.firstName = QStringLiteral("Anne");
    anne.occupation = QStringLiteral("Nurse");
    anne.birthDate = QDate(1980, 5, 17);
    Save(1, anne, parish::ShownSpouse());
    const parish::ShownSpouse shown = Shown(1);
    // The trigger aborts any update naming a column other than Work Phone, so this save passes
    // only if its UPDATE sets the changed phone alone.
    QueryRows(ParishPath(), QStringLiteral("create trigger OnlyThePhone before update of ID, \"Last Name\", "
                                           "\"First Name\", Occupation, Language, Religion, Baptized, "
                                           "Confirmed, \"Birth Date\" on Spouse begin select raise(abort, "
                                           "'another field written'); end"));
    anne.workPhone = QStringLiteral("555-0002");
    Save(1, anne, shown);
    EXPECT_EQ(SpouseRows(),
              (Rows{{1LL, "Brown", "Anne", "Nurse", "555-0002", {}, {}, 0LL, 0LL, Day(QDate(1980, 5, 17))}}));
}

TEST_F(FamilyStoreTest, ChildrenTakeTheNextIdOfTheirFamily)
{
    parish::Child mary;
    mary.lastName = QStringLiteral("Brown");
    mary.firstName = QStringLiteral("Mary");
    mary.sex = QStringLiteral("F");
    mary.birthDate = QDate(2015, 2, 3);
    mary.firstEucharist = true;
    mary.remarks = QStringLiteral("Choir");
    // AddChild returns the id it gave: family 1 gets 1 and then 2, while family 2 numbers
    // separately from 1.
    EXPECT_EQ(parish::AddChild(parish, 1, mary), 1);
    parish::Child tom;
    tom.lastName = QStringLiteral("Brown");
    tom.firstName = QStringLiteral("Tom");
    tom.sex = QStringLiteral("M");
    tom.baptized = tom.confirmed = tom.catechism = true;
    EXPECT_EQ(parish::AddChild(parish, 1, tom), 2);
    EXPECT_EQ(parish::AddChild(parish, 2, tom), 1);
    EXPECT_EQ(ChildRows(),
              (Rows{{1LL, 1LL, "Brown", "Mary", "F", Day(QDate(2015, 2, 3)), 0LL, 1LL, 0LL, 0LL, "Choir"},
                    {1LL, 2LL, "Brown", "Tom", "M", {}, 1LL, 0LL, 1LL, 1LL, {}},
                    {2LL, 1LL, "Brown", "Tom", "M", {}, 1LL, 0LL, 1LL, 1LL, {}}}));

    // The family's IDs are used up at 32767.
    InsertRow(ParishPath(), QStringLiteral("Children"),
              {{QStringLiteral("ID"), 32767},
               {QStringLiteral("FamilyID"), 2},
               {QStringLiteral("Last Name"), QStringLiteral("Brown")},
               {QStringLiteral("First Name"), QStringLiteral("Last")}});
    try {
        parish::AddChild(parish, 2, tom);
        ADD_FAILURE() << "a child past 32767 was added";
    } catch (const db::EngineError &error) {
        EXPECT_TRUE(error.Is(db::ErrorNumber::NumericOverflow));
    }
}

TEST_F(FamilyStoreTest, AMembershipIsAddedOnceWithTheMinistrysOwnFields)
{
    InsertRow(MinistryPath(), QStringLiteral("Ministries"),
              {{QStringLiteral("ID"), 5}, {QStringLiteral("Name"), QStringLiteral("Choir")}});
    InsertRow(ParishPath(), QStringLiteral("Children"),
              {{QStringLiteral("ID"), 3},
               {QStringLiteral("FamilyID"), 2},
               {QStringLiteral("Last Name"), QStringLiteral("Brown")},
               {QStringLiteral("First Name"), QStringLiteral("Tom")}});
    parish::Membership tom;
    tom.familyId = 2;
    tom.person = 3;
    tom.ministryId = 5;
    tom.ministryName = QStringLiteral("Choir");
    tom.lastName = QStringLiteral("Brown");
    tom.firstName = QStringLiteral("Tom");
    tom.salutation = QStringLiteral("Brown Tom");
    tom.dates[0] = QDate(2026, 1, 4);
    tom.amounts[1] = db::Currency::FromWhole(12);
    tom.texts[5] = QStringLiteral("Tenor");
    tom.inactive = true;
    // An empty result means the membership was added; dates[0], amounts[1] and texts[5] land in
    // "Date Field1", "2nd Currency Field" and "Text Field6", as the rows below show.
    EXPECT_FALSE(parish::AddMembership(parish, ministry, tom));

    // The same person elsewhere is free; a second time in one ministry is refused and nothing written.
    parish::Membership plain = tom;
    plain.ministryId = 1;
    plain.ministryName = QStringLiteral("Lectors");
    plain.dates = {};
    plain.amounts = {};
    plain.texts = {};
    plain.inactive = false;
    EXPECT_FALSE(parish::AddMembership(parish, ministry, plain));
    // Repeating Tom in ministry 5 is refused with a message naming the ministry, and no second
    // Choir row appears.
    const auto refusal = parish::AddMembership(parish, ministry, tom);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, QStringLiteral("Already a member of Choir."));
    EXPECT_EQ(refusal->title, QStringLiteral("Ministries"));

    EXPECT_EQ(MemberRows(),
              (Rows{{1LL, -1LL, 1LL, "Lectors", "Brown", {}, {}, {}, {}, {}, {}, {}, 0LL},
                    {1LL, 0LL, 1LL, "Lectors", "Brown", {}, {}, {}, {}, {}, {}, {}, 0LL},
                    {2LL, 3LL, 1LL, "Lectors", "Brown", "Tom", "Brown Tom", {}, {}, {}, {}, {}, 0LL},
                    {2LL,
                     3LL,
                     5LL,
                     "Choir",
                     "Brown",
                     "Tom",
                     "Brown Tom",
                     Day(QDate(2026, 1, 4)),
                     12.0,
                     {},
                     "Tenor",
                     {},
                     1LL}}));
}

// A membership is checked inside its write against the files as they are then: another computer may have
// removed the person from the family, or renamed or deleted the ministry, since the window showed them.
TEST_F(FamilyStoreTest, AMembershipIsCheckedAgainstTheFamilyAndMinistryAsStored)
{
    // The other program's SQL runs on the file named, with %1 replaced by the case's family; the
    // name checked is the one stored in the new membership.
    const QString removed = QStringLiteral(" is no longer one of the family (removed meanwhile), so the membership "
                                           "was not added.");
    const struct
    {
        const char *what;
        const char *elsewhere; // what another program did to the files meanwhile; %1 the case's family
        const char *file;
        int person;
        int ministryId;
        QString refusal; // empty: added
        const char *storedName;
    } cases[] = {
        {"the spouse as shown", "", "", -1, 2, {}, "Eucharistic Minister"},
        {"a ministry renamed meanwhile", "UPDATE Ministries SET Name = 'Readers' WHERE ID = 3", "Ministry", 0, 3,
         {}, "Readers"},
        {"a spouse removed meanwhile", "DELETE FROM Spouse WHERE ID = %1", "Parishio", -1, 2,
         QStringLiteral("Anne Brown") + removed, ""},
        {"a child removed meanwhile", "DELETE FROM Children WHERE FamilyID = %1", "Parishio", 1, 2,
         QStringLiteral("Amy Brown") + removed, ""},
        {"a family deleted meanwhile", "DELETE FROM Parishioners WHERE ID = %1", "Parishio", 0, 2,
         QStringLiteral("Anne Brown") + removed, ""},
        {"a ministry deleted meanwhile", "DELETE FROM Ministries WHERE ID = 4", "Ministry", 0, 4,
         QStringLiteral("The ministry Ushers was deleted meanwhile, so the membership was not added."), ""},
    };
    // Each case gets a fresh family, starting at 11, so rows left by earlier cases do not meet
    // this one.
    int family = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++family;
        InsertRow(ParishPath(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), family},
                   {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                   {QStringLiteral("First Name"), QStringLiteral("Anne")}});
        InsertRow(ParishPath(), QStringLiteral("Spouse"),
                  {{QStringLiteral("ID"), family},
                   {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                   {QStringLiteral("First Name"), QStringLiteral("Anne")}});
        InsertRow(ParishPath(), QStringLiteral("Children"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("FamilyID"), family},
                   {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                   {QStringLiteral("First Name"), QStringLiteral("Amy")}});
        // An empty elsewhere means nothing was changed meanwhile.
        if (*c.elsewhere)
            QueryRows(folders.DataDir() + QLatin1Char('/') + QLatin1String(c.file) + QStringLiteral(".mdb"),
                      QString::fromUtf8(c.elsewhere).replace(QStringLiteral("%1"), QString::number(family)));
        parish::Membership membership;
        membership.familyId = family;
        membership.person = c.person;
        membership.ministryId = c.ministryId;
        // The name the window's list showed.
        membership.ministryName = c.ministryId == 3   ? QStringLiteral("Servers")
                                  : c.ministryId == 4 ? QStringLiteral("Ushers")
                                                      : QStringLiteral("Eucharistic Minister");
        membership.lastName = QStringLiteral("Brown");
        membership.firstName = c.person == 1 ? QStringLiteral("Amy") : QStringLiteral("Anne");
        const Rows before = MemberRows();
        const auto refusal = parish::AddMembership(parish, ministry, membership);
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        if (!c.refusal.isEmpty()) {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->text, c.refusal);
            EXPECT_EQ(refusal->title, QStringLiteral("Ministries"));
            EXPECT_EQ(MemberRows(), before);
        } else {
            ASSERT_FALSE(refusal) << refusal->text.toStdString();
            EXPECT_EQ(QueryRows(MinistryPath(),
                                QStringLiteral("SELECT \"Ministry Name\" FROM Members WHERE FamilyID = ? AND "
                                               "ID = ? AND MinistryID = ?"),
                                {family, c.person, c.ministryId}),
                      (Rows{{QString::fromUtf8(c.storedName)}}));
        }
    }
}

// A membership goes only to the person the window showed, read again inside its write: the same row under
// the same names. The spouse renamed or replaced by another person, or the last child deleted and a new one
// given its number (under the same name too), while the other computer holds the file: refused in plain
// words, nothing written.
TEST_F(FamilyStoreTest, AMembershipGoesOnlyToThePersonAsShown)
{
    // Each case passes the person as ReadPerson read them, including their row, then has another
    // program's change pending on the parish file while AddMembership runs.
    const struct
    {
        const char *what;
        int person;
        const char *elsewhere; // %1 the case's family
        QString refusal;       // empty: added
    } cases[] = {
        {"the spouse as shown", -1, "UPDATE Spouse SET Occupation = 'Nurse' WHERE ID = %1", {}},
        {"the spouse renamed", -1, "UPDATE Spouse SET \"First Name\" = 'Robert' WHERE ID = %1",
         QStringLiteral("Anne Brown was changed or replaced meanwhile, so the membership was not added. The "
                        "family now holds Robert Brown in that place.")},
        {"the spouse replaced", -1,
         "DELETE FROM Spouse WHERE ID = %1; INSERT INTO Spouse (ID, \"Last Name\", \"First Name\") "
         "VALUES (%1, 'Brown', 'Robert')",
         QStringLiteral("Anne Brown was changed or replaced meanwhile, so the membership was not added. The "
                        "family now holds Robert Brown in that place.")},
        {"the last child deleted and another given its number", 2,
         "DELETE FROM Children WHERE FamilyID = %1 AND ID = 2; INSERT INTO Children (rowid, FamilyID, ID, "
         "\"Last Name\", \"First Name\") VALUES (1000, %1, 2, 'Brown', 'Tom')",
         QStringLiteral("Tom Brown was changed or replaced meanwhile, so the membership was not added. The "
                        "family now holds Tom Brown in that place.")},
    };
    int family = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++family;
        InsertRow(ParishPath(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), family}, {QStringLiteral("Last Name"), QStringLiteral("Brown")}});
        InsertRow(ParishPath(), QStringLiteral("Spouse"),
                  {{QStringLiteral("ID"), family},
                   {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                   {QStringLiteral("First Name"), QStringLiteral("Anne")}});
        for (const auto &[id, first] : {std::pair{1, "Amy"}, std::pair{2, "Tom"}})
            InsertRow(ParishPath(), QStringLiteral("Children"),
                      {{QStringLiteral("ID"), id},
                       {QStringLiteral("FamilyID"), family},
                       {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                       {QStringLiteral("First Name"), QString::fromLatin1(first)}});
        // The person as the window read them.
        const std::optional<parish::PersonAsShown> shown = parish::ReadPerson(parish, family, c.person);
        ASSERT_TRUE(shown);
        parish::Membership membership;
        membership.familyId = family;
        membership.person = c.person;
        membership.ministryId = 2;
        membership.ministryName = QStringLiteral("Eucharistic Minister");
        membership.lastName = *shown->lastName;
        membership.firstName = *shown->firstName;
        membership.personRow = shown->row;
        Rows before;
        std::optional<parish::MembershipRefusal> refusal;
        {
            // Held is checked before the add and Committed after it; the braces end the other
            // program's hold before the checks below.
            ChangeMeanwhile other(
                ParishPath(),
                QString::fromUtf8(c.elsewhere).replace(QStringLiteral("%1"), QString::number(family)));
            ASSERT_TRUE(other.Held());
            before = MemberRows();
            refusal = parish::AddMembership(parish, ministry, membership);
            ASSERT_TRUE(other.Committed());
        }
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(refusal) << refusal->text.toStdString();
            // An occupation change leaves the spouse's row and names as shown, so the membership
            // is added: exactly one more row.
            EXPECT_EQ(MemberRows().size(), before.size() + 1);
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, c.refusal);
        EXPECT_EQ(refusal->title, QStringLiteral("Ministries"));
        // personChanged is set for these refusals; in the child case only the row differs, since
        // the new child has the same number and names.
        EXPECT_TRUE(refusal->personChanged);
        EXPECT_EQ(MemberRows(), before);
    }
}

// The panel's switch and removal act on one person's membership of one ministry, never the family's others.
TEST_F(FamilyStoreTest, AMembershipIsSwitchedAndRemovedForItsPersonOnly)
{
    const auto inactive = [&](int person) {
        return QueryRows(MinistryPath(),
                         QStringLiteral("SELECT Inactive FROM Members WHERE FamilyID = 1 AND ID = ?"),
                         {person});
    };
    // The result is the new Inactive value: true on the first switch, false on the second; only
    // person 0's row changes, and the spouse's stays 0.
    EXPECT_EQ(parish::SwitchMembershipActive(ministry, 1, 0, 1), true);
    EXPECT_EQ(inactive(0), (Rows{{1LL}}));
    EXPECT_EQ(inactive(-1), (Rows{{0LL}}));
    EXPECT_EQ(parish::SwitchMembershipActive(ministry, 1, 0, 1), false);
    EXPECT_EQ(inactive(0), (Rows{{0LL}}));
    // A ministry the person is not in, or a person without memberships: nothing is found or written.
    EXPECT_EQ(parish::SwitchMembershipActive(ministry, 1, 0, 7), std::nullopt);
    EXPECT_EQ(parish::SwitchMembershipActive(ministry, 2, 0, 1), std::nullopt);
    EXPECT_FALSE(parish::RemoveMembership(ministry, 2, 0, 1));
    EXPECT_EQ(MemberRows().size(), 2u);

    // Removal is true the first time and false once the row is gone; the head's membership stays.
    EXPECT_TRUE(parish::RemoveMembership(ministry, 1, -1, 1));
    EXPECT_FALSE(parish::RemoveMembership(ministry, 1, -1, 1));
    EXPECT_EQ(QueryRows(MinistryPath(), QStringLiteral("SELECT ID FROM Members WHERE FamilyID = 1")),
              (Rows{{0LL}}));
}

// Tags are written inside the tagging window's transaction: its rollback undoes them, clearing included.
TEST_F(FamilyStoreTest, TagsAreSetClearedAndReadInsideTheCallersTransaction)
{
    const auto stored = [&] {
        return QueryRows(ParishPath(),
                         QStringLiteral("SELECT ID, UserTag FROM Parishioners WHERE ID > 0 ORDER BY ID"));
    };
    {
        db::Transaction window;
        // Tagging family 2 succeeds; family 9 does not exist, so TagFamily returns false.
        EXPECT_TRUE(parish::TagFamily(parish, 2, QStringLiteral("X")));
        EXPECT_FALSE(parish::TagFamily(parish, 9, QStringLiteral("X")));
        const std::unordered_map<int, QVariant> read = parish::FamilyTags(parish);
        EXPECT_EQ(read.size(), 3u); // the loose collections too
        EXPECT_TRUE(read.at(1).isNull());
        EXPECT_EQ(read.at(2).toString(), QStringLiteral("X"));
        // Only this committed transaction's tag reaches the file; the stored check below reads
        // after the transaction ends.
        window.Commit();
    }
    EXPECT_EQ(stored(), (Rows{{1LL, {}}, {2LL, "X"}}));
    {
        db::Transaction window;
        // Clearing sets every family's tag to a single blank, visible inside the transaction;
        // leaving the block without Commit undoes it, so the stored tags stay as committed.
        parish::ClearAllTags(parish);
        for (const auto &[id, tag] : parish::FamilyTags(parish))
            EXPECT_EQ(tag.toString(), QStringLiteral(" ")) << id;
        // Cancel: left without Commit.
    }
    EXPECT_EQ(stored(), (Rows{{1LL, {}}, {2LL, "X"}}));
}

// Each save is one transaction: a refused row leaves everything as it was. Inside a transaction of the
// caller's (the family row saved with its spouse) it is part of that one.
TEST_F(FamilyStoreTest, ARefusedSaveWritesNothingAndASaveJoinsTheCallersTransaction)
{
    // Each input breaks one rule: a spouse without a last name, a child without a first name, and
    // a membership whose salutation runs to 42 characters.
    parish::Spouse noLastName;
    noLastName.firstName = QStringLiteral("Anne");
    parish::Child noFirstName;
    noFirstName.lastName = QStringLiteral("Brown");
    parish::Membership tooLong;
    tooLong.familyId = 2;
    tooLong.ministryId = 1;
    tooLong.ministryName = QStringLiteral("Lectors");
    tooLong.lastName = QStringLiteral("Brown");
    tooLong.salutation = QString(42, QLatin1Char('B'));
    struct Case
    {
        const char *what;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"spouse without a last name", [&] { Save(2, noLastName); }},
        {"child without a first name", [&] { parish::AddChild(parish, 2, noFirstName); }},
        {"membership with a salutation too long", [&] { parish::AddMembership(parish, ministry, tooLong); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every refusal is an EngineError and leaves no transaction open.
        EXPECT_THROW(c.save(), db::EngineError);
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
    }
    EXPECT_TRUE(SpouseRows().empty());
    EXPECT_TRUE(ChildRows().empty());
    EXPECT_EQ(MemberRows().size(), 2u);

    parish::Spouse anne;
    anne.lastName = QStringLiteral("Brown");
    anne.firstName = QStringLiteral("Anne");
    {
        // Inside the caller's transaction the save joins it and leaves it open; ending the block
        // without Commit takes the spouse away with it.
        db::Transaction callers;
        Save(2, anne);
        EXPECT_TRUE(db::DBEngine::Workspaces(0).InTransaction());
        // Left without Commit: the spouse goes with the caller's change.
    }
    EXPECT_TRUE(SpouseRows().empty());
}

} // namespace
} // namespace vestrel::test
