// What follows a change across tables is one rule, whoever writes: each change is made once through the table
// browser's rules, once through bulk edit or delete and once through the module's own store, each on a copy
// of the same parish, and the three copies must end alike, table by table.

#include "AdminFixture.h"

#include "admin/rules/BrowseRules.h"
#include "admin/rules/BulkRules.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/DonationPosting.h"
#include "ministries/rules/MinistryStore.h"
#include "ministries/rules/StipendBook.h"
#include "parish/rules/FamilyRules.h"
#include "parish/rules/FamilyStore.h"

#include <QDate>
#include <QDir>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

using namespace vestrel;
using namespace vestrel::admin;

namespace {

// For each entry of Changes, the first test makes three fresh copies of the same parish with
// MakeParish, one per writer, and applies the change to each copy. It then snapshots every table
// of all three files with ContentsOf and compares the browser and bulk snapshots with the
// module's. The module's snapshot is also compared with one taken before its change, so a change
// that does nothing cannot pass just because all three copies stayed untouched. Each Change holds
// a row condition for the browser and bulk paths and a closure for the module, and both must name
// the same row. The second test checks that the envelope rule gives one verdict and one refusal
// text whether it is asked directly, through a browsed cell or through a bulk edit plan.
const QString kParish = QStringLiteral("Parishio.mdb");
const QString kMinistry = QStringLiteral("Ministry.mdb");
const QString kApplicant = QStringLiteral("Applican.mdb");

// Joins folder and file with '/', as MakeParish and ContentsOf build their paths, and opens the
// result through the engine's first workspace.
db::Database Open(const QString &dir, const QString &file)
{
    return db::DBEngine::Workspaces(0).OpenDatabase(dir + QLatin1Char('/') + file);
}

// Two families (O'Brien and the look-alike OBrien) with a spouse, children, pledges to A and B, gifts posted
// as the family's donation panel posts them (so the weekly rows and totals agree), memberships of each
// person, a ministry of the parish's own, and stipends with their masses: one stipend with a Null count, a
// mass linked to a stipend that is gone and one linked to the placeholder.
void MakeParish(const QString &dir)
{
    // mkpath also creates any missing parents, which the nested root/browser, root/bulk and
    // root/module folders need.
    QDir().mkpath(dir);
    test::CreateParishFile(dir);
    test::CreateMinistryFile(dir);
    test::CreateApplicantFile(dir);
    const QString parishPath = dir + QLatin1Char('/') + kParish;
    const QString ministryPath = dir + QLatin1Char('/') + kMinistry;
    const QString applicantPath = dir + QLatin1Char('/') + kApplicant;
    // Families 7 and 8 differ only by the apostrophe in the name, so a change aimed at family 7
    // must leave every row of family 8 as it was, which the table-by-table comparison checks;
    // envelopes are space-padded to six characters.
    const std::vector<std::pair<int, const char *>> families = {{7, "O'Brien"}, {8, "OBrien"}};
    for (const auto &[id, name] : families) {
        test::InsertRow(parishPath, "Parishioners",
                        {{"ID", id},
                         {"Last Name", name},
                         {"First Name", "Sean"},
                         {"Envelope", id == 7 ? "    12" : "    13"}});
        test::InsertRow(parishPath, "Spouse", {{"ID", id}, {"Last Name", name}, {"First Name", "Maeve"}});
        for (int child = 1; child <= 2; ++child)
            test::InsertRow(parishPath, "Children",
                            {{"FamilyID", id}, {"ID", child}, {"Last Name", name}, {"First Name", "Kim"}});
        for (const char *fund : {"A", "B"})
            test::InsertRow(parishPath, "Pledges",
                            {{"Parishioner ID", id}, {"Amount", 100.0}, {"Fund", fund}});
        // Each family gets three memberships: person 0 in ministry 1 (Lectors) and persons -1 and
        // 2 in ministry 5 (Choir), the ministry that the rename and delete changes target; person
        // 2 matches the child that the child change deletes.
        for (const auto &[person, ministry] : std::vector<std::pair<int, int>>{{0, 1}, {-1, 5}, {2, 5}})
            test::InsertRow(ministryPath, "Members",
                            {{"ID", person},
                             {"FamilyID", id},
                             {"MinistryID", ministry},
                             {"Ministry Name", ministry == 1 ? "Lectors" : "Choir"},
                             {"Last Name", name}});
    }
    // Its labels as the ministry window writes them.
    test::InsertRow(ministryPath, "Ministries",
                    {{"ID", 5},
                     {"Name", "Choir"},
                     {"Date Field1", "Joined"},
                     {"Date Field2", ""},
                     {"1st Currency Field", ""},
                     {"2nd Currency Field", ""},
                     {"Text Field1", "Voice"},
                     {"Text Field2", ""},
                     {"Text Field3", ""},
                     {"Text Field4", ""},
                     {"Text Field5", ""},
                     {"Text Field6", ""}});
    {
        // The block scope ends the parish handle and its recordset once the gifts are posted.
        const db::Database parish = Open(dir, kParish);
        db::Recordset rows = parish.OpenRecordset(QStringLiteral("Donations"), db::RecordsetType::Dynaset);
        // Family 7 has one gift on 1 March and one a week later, while both of family 8's gifts
        // fall on 1 March, so only the id and the date together pick out a single gift.
        const std::vector<std::tuple<int, QDate, qint64, const char *>> gifts = {
            {7, QDate(2026, 3, 1), 25, "A"},
            {7, QDate(2026, 3, 8), 10, " "},
            {8, QDate(2026, 3, 1), 5, "A"},
            {8, QDate(2026, 3, 1), 7, " "}};
        // Each gift carries the envelope that MakeParish stored for its family, so the posting
        // finds a consistent family.
        for (const auto &[family, date, amount, fund] : gifts)
            donations::AddDonation(parish, rows,
                                   {family, family == 7 ? QStringLiteral("    12") : QStringLiteral("    13"),
                                    date, db::Currency::FromWhole(amount), QString::fromLatin1(fund)});
    }
    // Stipend 1 has a count of 3; stipend 2 sets no Masses value and is the one with the Null
    // count.
    test::InsertRow(applicantPath, "Stipend", {{"ID", 1}, {"Masses", 3}, {"UnScheduled", 1}});
    test::InsertRow(applicantPath, "Stipend", {{"ID", 2}, {"Intention", "For the O'Briens"}});
    // Masses 1 and 2 belong to stipend 1, mass 3 points at stipend 9, which no Stipend row has,
    // mass 4 points at 0, and mass 5 has no stipend at all.
    const std::vector<std::pair<int, QVariant>> masses = {{1, 1}, {2, 1}, {3, 9}, {4, 0}, {5, QVariant()}};
    for (const auto &[id, stipend] : masses)
        test::InsertRow(applicantPath, "Mass", {{"ID", id}, {"Stipend ID", stipend}});
}

// One change, as each writer makes it.
struct Change
{
    // Used as the trace label and, after spaces and apostrophes become hyphens, as the change's
    // folder name.
    const char *name;
    QString file;
    QString table;
    QString row; // the changed row, as a condition in the system's dialect
    // Update uses field and value; Delete leaves both empty.
    ChangeKind kind;
    QString field;
    QVariant value;
    // Makes the same change through the module's own code in the folder it is given; its result is
    // what the other writers must match.
    std::function<void(const QString &dir)> module;
};

void ThroughTheBrowser(const QString &dir, const Change &change)
{
    // Finds the row with a Table-type recordset, then either writes the single field at that row's
    // bookmark or plans the deletion and runs it.
    const db::Database file = Open(dir, change.file);
    const CompanionFiles files = OpenCompanionFiles(dir);
    db::Recordset rows = file.OpenRecordset(change.table, db::RecordsetType::Table);
    rows.FindFirst(change.row);
    // An ASSERT failure returns only from this helper, so the test still runs the other writers
    // and the comparison reports the difference as well.
    ASSERT_FALSE(rows.NoMatch());
    if (change.kind == ChangeKind::Update) {
        WriteBrowsedRow(files, file, change.table, rows, rows.Bookmark(), {{change.field, change.value}});
        return;
    }
    const BrowsedDeletion plan = PlanBrowsedDelete(files, file, change.table, rows);
    // A plan that carries a refusal stops this writer and prints the refusal text.
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    // The browsed row is removed through this callback, so DeleteBrowsedRow decides when the row
    // itself goes relative to the follow-up changes it makes.
    DeleteBrowsedRow(files, file, change.table, plan, [&rows] { rows.Delete(); });
}

void ThroughBulk(const QString &dir, const Change &change)
{
    const db::Database file = Open(dir, change.file);
    const CompanionFiles files = OpenCompanionFiles(dir);
    BulkRequest request;
    request.fileItem = change.file;
    request.table = change.table;
    // The row condition becomes the bulk criterion, and since every condition in Changes names one
    // row, both the plan and the run must report exactly one.
    request.criterion = change.row;
    if (change.kind == ChangeKind::Delete) {
        const BulkPlan plan = PlanBulkDelete(files, file, request);
        ASSERT_EQ(plan.count, 1);
        ASSERT_EQ(RunBulkDelete(files, file, request, plan).rows, 1);
        return;
    }
    request.field = change.field;
    // The type comes from the table's definition, so the request carries the column's declared
    // type, such as currency for Amount, instead of one inferred from the value.
    request.type = file.TableDefs().Item(change.table).Fields().Item(change.field).Type();
    request.value = change.value;
    // Planning an edit takes only the file, while running it also takes the companion files.
    const BulkPlan plan = PlanBulkEdit(file, request);
    ASSERT_EQ(plan.count, 1);
    ASSERT_EQ(RunBulkEdit(files, file, request, plan).rows, 1);
}

// Every row of every table of the three files, each row as one text (Null as "-"), sorted.
using Contents = std::map<std::string, std::vector<std::string>>;
Contents ContentsOf(const QString &dir)
{
    // Maps file/table to that table's rows, so every table of every file is compared, including
    // tables the change does not target.
    Contents contents;
    for (const QString &file : {kParish, kMinistry, kApplicant}) {
        const QString path = dir + QLatin1Char('/') + file;
        for (const QVariantList &table :
             test::QueryRows(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1")) {
            const QString name = table.at(0).toString();
            std::vector<std::string> &rows = contents[(file + QLatin1Char('/') + name).toStdString()];
            for (const QVariantList &row :
                 test::QueryRows(path, QStringLiteral("SELECT * FROM \"%1\"").arg(name))) {
                QStringList cells;
                for (const QVariant &cell : row)
                    cells << (cell.isValid() ? cell.toString() : QStringLiteral("-"));
                rows.push_back(cells.join(QLatin1Char('|')).toStdString());
            }
            // Sorting makes the comparison independent of row order, which inserts and deletes can
            // change.
            std::sort(rows.begin(), rows.end());
        }
    }
    return contents;
}

void ExpectAlike(const Contents &got, const Contents &module, const char *writer)
{
    // Walks the module's tables and looks each one up with at(), so a table missing from the other
    // copy makes the lookup throw instead of comparing against nothing.
    for (const auto &[table, rows] : module)
        EXPECT_EQ(got.at(table), rows) << writer << " differs from the module in " << table;
}

Change Deleting(const char *name, const QString &file, const QString &table, const QString &row,
                std::function<void(const QString &)> module)
{
    // A deletion needs no field or value, so both stay default.
    return {name, file, table, row, ChangeKind::Delete, {}, {}, std::move(module)};
}

Change Setting(const char *name, const QString &file, const QString &table, const QString &row,
               const QString &field, const QVariant &value, std::function<void(const QString &)> module)
{
    // The value goes to the browser and bulk writers as given; the module closure must set the
    // same value on its own.
    return {name, file, table, row, ChangeKind::Update, field, value, std::move(module)};
}

// The donation panel's own change of the gift a condition names.
void ThroughThePanel(const QString &dir, const QString &row,
                     const std::function<void(const db::Database &, db::Recordset &)> &write)
{
    // Uses a Dynaset on Donations, the recordset type MakeParish used to post the gifts, finds the
    // named gift and hands the file and the positioned recordset to write.
    const db::Database parish = Open(dir, kParish);
    db::Recordset gifts = parish.OpenRecordset(QStringLiteral("Donations"), db::RecordsetType::Dynaset);
    gifts.FindFirst(row);
    ASSERT_FALSE(gifts.NoMatch());
    write(parish, gifts);
}

std::vector<Change> Changes()
{
    // Family 7's 1 March gift: the id rules out family 8, and the date rules out family 7's 8
    // March gift.
    const QString gift = QStringLiteral("[ID] = 7 And [Donation Date] = DateValue('2026-03-01')");
    return {
        Deleting("a mass linked to a stipend", kApplicant, "Mass", "[ID] = 1",
                 [](const QString &dir) { ministries::StipendBook(Open(dir, kApplicant)).DeleteMass(1); }),
        Deleting("a mass linked to a stipend that is gone", kApplicant, "Mass", "[ID] = 3",
                 [](const QString &dir) { ministries::StipendBook(Open(dir, kApplicant)).DeleteMass(3); }),
        Deleting("a mass linked to the placeholder stipend", kApplicant, "Mass", "[ID] = 4",
                 [](const QString &dir) { ministries::StipendBook(Open(dir, kApplicant)).DeleteMass(4); }),
        Deleting("a stipend with masses", kApplicant, "Stipend", "[ID] = 1",
                 [](const QString &dir) { ministries::StipendBook(Open(dir, kApplicant)).DeleteStipend(1); }),
        Setting(
            "a stipend's count", kApplicant, "Stipend", "[ID] = 1", "Masses", 5,
            [](const QString &dir) { ministries::StipendBook(Open(dir, kApplicant)).ChangeMasses(1, 5); }),
        Setting(
            "a Null count", kApplicant, "Stipend", "[ID] = 2", "Masses", 2,
            [](const QString &dir) { ministries::StipendBook(Open(dir, kApplicant)).ChangeMasses(2, 2); }),
        Setting("a ministry's name", kMinistry, "Ministries", "[ID] = 5", "Name", "Singers",
                [](const QString &dir) {
                    ministries::MinistryStore store(Open(dir, kMinistry));
                    // Save is given both the edited copy and the copy as read, so the store can
                    // compare the two.
                    const ministries::Ministry shown = store.Read(5);
                    ministries::Ministry choir = shown;
                    choir.name = QStringLiteral("Singers");
                    store.Save(choir, shown);
                }),
        Deleting("a ministry", kMinistry, "Ministries", "[ID] = 5",
                 [](const QString &dir) {
                     // Delete is passed both the id and the ministry's current name, Choir.
                     ministries::MinistryStore(Open(dir, kMinistry)).Delete(5, QStringLiteral("Choir"));
                 }),
        Deleting("a family", kParish, "Parishioners", "[ID] = 7",
                 [](const QString &dir) {
                     // As the family form deletes one.
                     const db::Database parish = Open(dir, kParish);
                     // FamiliesLeaving and the deletion of the family's row run inside one
                     // transaction that is committed only after both have run.
                     db::Transaction transaction;
                     // The ministry file is passed too, so changes there to family 7's memberships
                     // are part of the expected result.
                     parish::FamiliesLeaving(parish, Open(dir, kMinistry), {7});
                     parish.Execute(QStringLiteral("Delete From Parishioners Where ID = 7"), db::FailOnError);
                     transaction.Commit();
                 }),
        Deleting("a spouse", kParish, "Spouse", "[ID] = 7",
                 [](const QString &dir) {
                     // As the family form removes one: the spouse as shown, her first name emptied.
                     const db::Database parish = Open(dir, kParish);
                     db::Recordset shown =
                         parish.OpenRecordset(QStringLiteral("Spouse"), db::RecordsetType::Table);
                     // Seek needs the index set first; it then positions on family 7's spouse.
                     shown.SetIndex(QStringLiteral("SpouseID"));
                     shown.Seek(QStringLiteral("="), 7);
                     parish::SaveSpouse(parish, 7, {}, parish::SpouseAsShown(shown), QString(), dir);
                 }),
        Deleting("a child", kParish, "Children", "[FamilyID] = 7 And [ID] = 2",
                 [](const QString &dir) {
                     // As the family form deletes one.
                     const db::Database parish = Open(dir, kParish);
                     db::Transaction transaction;
                     // Family 7's person 2 has a Choir membership from MakeParish, so this also
                     // changes the ministry file.
                     parish::DeleteMemberships(Open(dir, kMinistry), 7, 2);
                     parish.Execute(QStringLiteral("Delete From Children Where FamilyID = 7 And ID = 2"),
                                    db::FailOnError);
                     transaction.Commit();
                 }),
        Setting("a gift's amount", kParish, "Donations", gift, "Amount",
                db::CurrencyValue(db::Currency::FromWhole(40)),
                [gift](const QString &dir) {
                    // Reads the gift as the panel shows it, sets 40 whole units and lets
                    // ChangeDonation rewrite it; the browser and bulk writers get the same 40 as a
                    // currency value.
                    ThroughThePanel(dir, gift, [](const db::Database &parish, db::Recordset &rows) {
                        donations::Donation changed = donations::ReadDonation(rows);
                        changed.amount = db::Currency::FromWhole(40);
                        donations::ChangeDonation(parish, rows, changed);
                    });
                }),
        Setting("a gift's fund", kParish, "Donations", gift, "Fund", "B",
                [gift](const QString &dir) {
                    ThroughThePanel(dir, gift, [](const db::Database &parish, db::Recordset &rows) {
                        donations::Donation changed = donations::ReadDonation(rows);
                        // Moves the gift from fund A to B; the family has pledges to both funds.
                        changed.fund = QStringLiteral("B");
                        donations::ChangeDonation(parish, rows, changed);
                    });
                }),
        Deleting("a gift", kParish, "Donations", gift,
                 [gift](const QString &dir) {
                     ThroughThePanel(dir, gift, [](const db::Database &parish, db::Recordset &rows) {
                         // Deletes the gift at the position that ThroughThePanel found.
                         donations::DeleteDonation(parish, rows);
                     });
                 }),
    };
}

class FollowingRulesTest : public test::AdminTest
{
};

TEST_F(FollowingRulesTest, EveryWriterLeavesTheFilesAsTheModuleDoes)
{
    for (const Change &change : Changes()) {
        // Tags every failure below with the change's name, since this one test runs all the
        // changes.
        SCOPED_TRACE(change.name);
        // Spaces and apostrophes become hyphens, so "a stipend's count" is stored in the folder
        // a-stipend-s-count.
        const QString root =
            folders.Path(QString::fromLatin1(change.name).replace(u' ', u'-').replace(u'\'', u'-'));
        const QString browser = root + QStringLiteral("/browser");
        const QString bulk = root + QStringLiteral("/bulk");
        const QString module = root + QStringLiteral("/module");
        // Each writer starts from its own fresh copy, so the order of the three writers below does
        // not matter.
        for (const QString &dir : {browser, bulk, module})
            MakeParish(dir);
        // Snapshot from before the module's change, used to check that the module changed
        // something.
        const Contents before = ContentsOf(module);
        ThroughTheBrowser(browser, change);
        ThroughBulk(bulk, change);
        change.module(module);
        const Contents expected = ContentsOf(module);
        EXPECT_NE(expected, before) << "the module changed nothing";
        ExpectAlike(ContentsOf(browser), expected, "the browser");
        ExpectAlike(ContentsOf(bulk), expected, "bulk edit");
    }
}

TEST_F(FollowingRulesTest, AFamilysEnvelopeIsRefusedAlikeWhereverItIsTyped)
{
    const QString dir = folders.Path(QStringLiteral("envelopes"));
    MakeParish(dir);
    const db::Database parish = Open(dir, kParish);
    // Family 8 holds envelope 13, so family 7 is refused it; family 7's own 12 is allowed; with no
    // family given, 12 counts as taken; all spaces is not.
    EXPECT_TRUE(parish::EnvelopeTaken(parish, QStringLiteral("    13"), 7));
    EXPECT_FALSE(parish::EnvelopeTaken(parish, QStringLiteral("    12"), 7));
    EXPECT_TRUE(parish::EnvelopeTaken(parish, QStringLiteral("    12"), std::nullopt));
    EXPECT_FALSE(parish::EnvelopeTaken(parish, QStringLiteral("      "), std::nullopt));
    EXPECT_TRUE(parish::EnvelopeTaken(parish, QStringLiteral(" loose"), 7)); // as the file compares text

    const db::Field envelope = parish.TableDefs().Item("Parishioners").Fields().Item("Envelope");
    // Supplies the browsed row's other cells: ID gives 7 and every other field gives Null, so the
    // cell is checked as family 7's.
    const auto family7 = [](const QString &field) { return field == "ID" ? QVariant(7) : QVariant(); };
    // "13" as typed is padded to the stored form, so the refusal names "    13", and "12" is
    // stored as "    12".
    EXPECT_EQ(CheckBrowsedCell(parish, "Parishioners", envelope, "13", family7).refusal,
              parish::EnvelopeInUseText("    13"));
    EXPECT_EQ(CheckBrowsedCell(parish, "Parishioners", envelope, "12", family7).stored, "    12");

    BulkRequest request;
    request.fileItem = kParish;
    request.table = "Parishioners";
    request.criterion = "[ID] = 7";
    request.field = "Envelope";
    request.value = QStringLiteral("    13");
    // The bulk check works from the plan for family 7 alone: 13 is refused with the same text as
    // in the browser, and 20 is free.
    EXPECT_EQ(EnvelopeRefusal(parish, request, PlanBulkEdit(parish, request)),
              parish::EnvelopeInUseText("    13"));
    request.value = QStringLiteral("    20");
    EXPECT_FALSE(EnvelopeRefusal(parish, request, PlanBulkEdit(parish, request)).has_value());
}

} // namespace
