/*
 * Drives the parish family form through keys and clicks, as a user would, and checks both what the
 * window shows and what reaches the parish and ministry database files. The ParFormTest fixture
 * supplies the form (Open), the keystrokes (Key, Keys), widget lookups (Find, TextOf, FocusName),
 * queries (Rows, Count) and seeding helpers (AddFamily, AddSpouse, AddChild, AddMember). It also
 * fakes the message boxes and the clock. Each test seeds rows, opens the form, acts, then reads
 * the files back. A box's answer must be queued with services.boxes.Answer before the key that
 * raises it.
 */
#include "ParFormFixture.h"

#include "db/DBEngine.h"
#include "db/detail/Connection.h"
#include "db/detail/Paths.h"
#include "ui/DataGrid.h"

#include <sqlite3.h>

using namespace vestrel;
using test::Click;
using test::ParFormTest;
using ui::MsgAnswer;

// Walks a whole add using only the keyboard: F4 opens a new record, Return and Down move between
// boxes, and PageDown accepts; the Children tab then takes two children the same way.
TEST_F(ParFormTest, AFamilyWithSpouseAndChildIsAddedByKeyboardAndStored)
{
    auto form = Open();
    // The record count shows 0 although the file already holds the loose-collections row at ID 0,
    // so that count leaves the row out; it reads 1 once one family is stored.
    EXPECT_EQ(FocusName(), QStringLiteral("AddButton"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("0"));

    Key(Qt::Key_F4);
    // Record mode 2 is adding, 1 editing and 0 browsing, as the keys and captions in these tests
    // pair them.
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(FocusName(), QStringLiteral("Text(0)"));
    // A new family's ID is the highest stored ID plus one: only the loose-collections row at 0
    // exists, so the new family gets 1.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblID")), QStringLiteral("1"));
    // The registration date comes from the fixture's clock, not the system's, so this text stays
    // fixed from run to run.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("fRegDate")), QStringLiteral("15/06/2026"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(11)")), QStringLiteral("Kingston"));
    EXPECT_EQ(form->Data(1).Caption(), QStringLiteral("Adding New Record"));

    // Names typed in lower case are stored capitalized: "brown" becomes "Brown".
    Keys(QStringLiteral("brown"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("peter"));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(0)")), QStringLiteral("Brown"));
    // The spouse's last name offers the family's and empties the spouse's first name.
    EXPECT_EQ(FocusName(), QStringLiteral("Text(2)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(2)")), QStringLiteral("Brown"));
    // Down moves from the offered spouse's last name to the spouse's first name without changing
    // the offer.
    Key(Qt::Key_Down);
    Keys(QStringLiteral("anne"));
    Key(Qt::Key_Return);
    // The salutation is built from both first names and the shared last name once the spouse's
    // first name is entered.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(4)")), QStringLiteral("Peter and Anne Brown"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Keys(QStringLiteral("12"));
    Key(Qt::Key_Return);
    // The envelope is right-aligned to six characters: "12" becomes four blanks followed by "12".
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(5)")), QStringLiteral("    12"));
    // The telephone offers the church's exchange with the caret after it.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(6)")), QStringLiteral("613-5"));
    // Only the rest of the number is typed; the offered "613-5" plus "55-1234" gives the stored
    // "613-555-1234".
    Keys(QStringLiteral("55-1234"));
    Key(Qt::Key_PageDown);

    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(FocusName(), QStringLiteral("AddButton"));
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Brown, Peter"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("1"));
    // City, province, sex and the two sacrament flags were not typed above, so these columns hold
    // whatever the add itself writes for them.
    const auto family =
        Rows(Parish(), QStringLiteral("SELECT \"Last Name\", \"First Name\", Salutation, Envelope, "
                                      "Telephone, City, Province, Sex, Baptized, Confirmed, "
                                      "\"Date Registered\", \"Last Update\" FROM Parishioners "
                                      "WHERE ID = 1"));
    ASSERT_EQ(family.size(), 1u);
    EXPECT_EQ(family[0][0].toString(), QStringLiteral("Brown"));
    EXPECT_EQ(family[0][1].toString(), QStringLiteral("Peter"));
    EXPECT_EQ(family[0][2].toString(), QStringLiteral("Peter and Anne Brown"));
    EXPECT_EQ(family[0][3].toString(), QStringLiteral("    12"));
    EXPECT_EQ(family[0][4].toString(), QStringLiteral("613-555-1234"));
    EXPECT_EQ(family[0][5].toString(), QStringLiteral("Kingston"));
    EXPECT_EQ(family[0][6].toString(), QStringLiteral("ON"));
    EXPECT_EQ(family[0][7].toString(), QStringLiteral("M"));
    EXPECT_EQ(family[0][8].toInt(), 1);
    EXPECT_EQ(family[0][9].toInt(), 1);
    // Dates are stored as a day count from the base day the test passes to daysTo. Registration
    // and last update both take the clock's today.
    const double today = QDate(1899, 12, 30).daysTo(QDate(2026, 6, 15));
    EXPECT_EQ(family[0][10].toDouble(), today);
    EXPECT_EQ(family[0][11].toDouble(), today);
    const auto spouse = Rows(
        Parish(), QStringLiteral("SELECT \"Last Name\", \"First Name\", Baptized FROM Spouse WHERE ID = 1"));
    ASSERT_EQ(spouse.size(), 1u);
    EXPECT_EQ(spouse[0][0].toString(), QStringLiteral("Brown"));
    EXPECT_EQ(spouse[0][1].toString(), QStringLiteral("Anne"));
    EXPECT_EQ(spouse[0][2].toInt(), 1);

    // A child, on the Children tab.
    form->ShowChildrenTab();
    // On the Children tab, F4 adds a child rather than a family, and the child's last name starts
    // as the family's.
    Key(Qt::Key_F4);
    EXPECT_EQ(FocusName(), QStringLiteral("ChText(0)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ChText(0)")), QStringLiteral("Brown"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("mary"));
    Key(Qt::Key_Return);
    // "3/4/2015" is read day first, so it is stored as day 3 of month 4, which matches QDate(2015,
    // 4, 3).
    Keys(QStringLiteral("3/4/2015"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return); // baptized
    EXPECT_EQ(FocusName(), QStringLiteral("ChkChild(1)"));
    // Three Down presses from the first-eucharist check box reach the female option; passing over
    // the box leaves it unchecked.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(FocusName(), QStringLiteral("OptionChFemale"));
    Key(Qt::Key_Return);
    EXPECT_EQ(FocusName(), QStringLiteral("ChmlText"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), 0);
    const auto child = Rows(
        Parish(), QStringLiteral("SELECT ID, FamilyID, \"First Name\", Sex, Baptized, \"First Eucharist\", "
                                 "\"Date of Birth\" FROM Children"));
    ASSERT_EQ(child.size(), 1u);
    // The first child gets child ID 1 and FamilyID 1. First Eucharist stays 0 because the Down
    // presses only moved past it.
    EXPECT_EQ(child[0][0].toInt(), 1);
    EXPECT_EQ(child[0][1].toInt(), 1);
    EXPECT_EQ(child[0][2].toString(), QStringLiteral("Mary"));
    EXPECT_EQ(child[0][3].toString(), QStringLiteral("F"));
    EXPECT_EQ(child[0][4].toInt(), 1);
    EXPECT_EQ(child[0][5].toInt(), 0);
    EXPECT_EQ(child[0][6].toDouble(), QDate(1899, 12, 30).daysTo(QDate(2015, 4, 3)));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ChText(1)")), QStringLiteral("Mary"));

    // A second child starts with neither sex and, saved so, stores one blank (not known); moving between
    // the two shows each child's own.
    Key(Qt::Key_F4);
    // A second child starts with neither sex option checked; accepting it so stores a single
    // blank.
    auto *male = Find<QRadioButton>(form.get(), QStringLiteral("OptionChMale"));
    auto *female = Find<QRadioButton>(form.get(), QStringLiteral("OptionChFemale"));
    EXPECT_FALSE(male->isChecked());
    EXPECT_FALSE(female->isChecked());
    Key(Qt::Key_Return);
    Keys(QStringLiteral("sam"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT Sex FROM Children ORDER BY ID")),
              (std::vector<QVariantList>{{QStringLiteral("F")}, {QStringLiteral(" ")}}));
    // Moving the children data source reloads the options from each row: "F" checks female, and
    // the blank checks neither.
    form->Data(2).MoveFirst();
    EXPECT_TRUE(female->isChecked());
    form->Data(2).MoveNext();
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ChText(1)")), QStringLiteral("Sam"));
    EXPECT_FALSE(male->isChecked());
    EXPECT_FALSE(female->isChecked());
}

TEST_F(ParFormTest, EditThenCancelShowsWhatIsStoredAndCancelledAddShowsTheFirstFamily)
{
    AddFamily(1, QStringLiteral("Adams"), QStringLiteral("Ann"), QStringLiteral("     7"),
              {{QStringLiteral("Sex"), QStringLiteral("F")}, {QStringLiteral("Baptized"), true}});
    AddFamily(2, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddSpouse(2, QStringLiteral("Brown"), QStringLiteral("Anne"));
    // gLookupOn is shared state that the form turns off while a record is being edited and
    // restores when the edit ends.
    state.gLookupOn = 1;
    auto form = Open();
    ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = 2")));
    ASSERT_EQ(CaptionName(*form), QStringLiteral("Brown, Peter"));
    // The spouse tab (index 2) is enabled for Brown, who has a spouse; later it is disabled for
    // Adams, who has none.
    EXPECT_TRUE(Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"))->isTabEnabled(2));

    Key(Qt::Key_F6);
    EXPECT_EQ(form->RecordMode(), 1);
    EXPECT_EQ(state.gLookupOn, 0); // the pick lists stay closed while a record is edited
    EXPECT_EQ(form->Data(1).Caption(), QStringLiteral("Editing Record"));
    EXPECT_EQ(FocusName(), QStringLiteral("Text(0)"));
    // Three Down presses go from the family's last name through Text(1) and Text(2) to the
    // spouse's first name, Text(3).
    Keys(QStringLiteral("Smith"));
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Keys(QStringLiteral("Joan"));
    Find<QRadioButton>(form.get(), QStringLiteral("OptionFemale"))->click();
    Find<QCheckBox>(form.get(), QStringLiteral("CheckBaptized"))->setChecked(true);
    // Escape cancels the edit. Nothing is written, and every box and option reloads from the
    // stored row.
    Key(Qt::Key_Escape);

    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(0)")), QStringLiteral("Brown"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(3)")), QStringLiteral("Anne"));
    EXPECT_FALSE(Find<QRadioButton>(form.get(), QStringLiteral("OptionFemale"))->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form.get(), QStringLiteral("CheckBaptized"))->isChecked());
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Brown, Peter"));
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT \"Last Name\" FROM Parishioners WHERE ID = 2"))[0][0]
                  .toString(),
              QStringLiteral("Brown"));
    EXPECT_EQ(
        Rows(Parish(), QStringLiteral("SELECT \"First Name\" FROM Spouse WHERE ID = 2"))[0][0].toString(),
        QStringLiteral("Anne"));

    // Cancelling an add returns to the first family in list order (Adams sorts before Brown), not
    // to the family shown before the add.
    Key(Qt::Key_F4);
    Keys(QStringLiteral("Zed"));
    Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Adams, Ann"));
    EXPECT_TRUE(Find<QRadioButton>(form.get(), QStringLiteral("OptionFemale"))->isChecked());
    EXPECT_FALSE(Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"))->isTabEnabled(2));
    // Three rows: the two seeded families plus the loose-collections row; the cancelled "Zed" left
    // nothing behind.
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners")), 3);
}

TEST_F(ParFormTest, AcceptWritesOnlyWhatTheFormEdits)
{
    // The family starts with a Total Donations of 100, which a second writer raises while the form
    // holds the record.
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("      "),
              {{QStringLiteral("Total Donations"), 100.0}});
    auto form = Open();
    ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = 1")));
    Key(Qt::Key_F6);
    // Meanwhile the donation entry form posts a gift for the family.
    test::InsertRow(Parish(), QStringLiteral("Donations"),
                    {{QStringLiteral("ID"), 1},
                     {QStringLiteral("Donation Date"), QDate(2026, 6, 14)},
                     {QStringLiteral("Amount"), 50.0},
                     {QStringLiteral("Fund"), QStringLiteral(" ")}});
    db::DBEngine::Workspaces(0).OpenDatabase(Parish()).Execute(
        QStringLiteral("UPDATE Parishioners SET [Total Donations] = 150, [Last Donation] = 50 WHERE ID = 1"));
    // The number typed after moving focus straight to the telephone box is stored exactly as
    // typed.
    Find(form.get(), QStringLiteral("Text(6)"))->setFocus();
    Keys(QStringLiteral("555-1234"));
    Key(Qt::Key_PageDown);
    ASSERT_EQ(form->RecordMode(), 0);
    const auto row =
        Rows(Parish(), QStringLiteral("SELECT Telephone, \"Total Donations\", \"Last Donation\", Envelope "
                                      "FROM Parishioners WHERE ID = 1"));
    EXPECT_EQ(row[0][0].toString(), QStringLiteral("555-1234"));
    // 150 and 50 are the other writer's values. Had the save written every column it read, it
    // would have put back the 100 and the empty last donation.
    EXPECT_EQ(row[0][1].toDouble(), 150.0);
    EXPECT_EQ(row[0][2].toDouble(), 50.0);
    // The envelope of six blanks comes back unchanged, since the form did not edit it.
    EXPECT_EQ(row[0][3].toString(), QStringLiteral("      "));
}

TEST_F(ParFormTest, AFailedAcceptSavesNothingAndKeepsTheChangeOpen)
{
    // The fake clock's today differs from the seeded Last Update, so a real save shows in
    // lblChanged.
    services.clock.SetToday(QDate(2026, 3, 4));
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("      "),
              {{QStringLiteral("Last Update"), QDate(2025, 6, 1)}});
    AddSpouse(1, QStringLiteral("Brown"), QStringLiteral("Anne"));
    auto form = Open();
    ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = 1")));
    Key(Qt::Key_F6);
    // One Down moves from the family's last name to the family's first name, where "Paul" replaces
    // "Peter".
    Key(Qt::Key_Down);
    Keys(QStringLiteral("Paul"));
    Key(Qt::Key_Down);
    // A spouse needs a last name: refused before anything is written, the family's row included.
    Find(form.get(), QStringLiteral("Text(2)"))->clear();
    // The answer is queued before PageDown so that the refusal box raised by the accept takes it.
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Spouse's Last Name must have a value."));
    EXPECT_EQ(form->RecordMode(), 1);
    // The family data source is still in the middle of its edit, so the next accept retries this
    // same change.
    EXPECT_EQ(form->Data(1).EditMode(), db::EditMode::InProgress);
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT \"First Name\" FROM Parishioners WHERE ID = 1"))[0][0]
                  .toString(),
              QStringLiteral("Peter"));
    // Nothing was saved, so the last update shown is the one stored.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblChanged")), QStringLiteral("01/06/2025"));

    // Giving the spouse a last name lets the same edit be accepted; only then do the first name
    // and Last Update reach the file.
    Keys(QStringLiteral("Brown"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblChanged")), QStringLiteral("04/03/2026"));
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT \"Last Update\" FROM Parishioners WHERE ID = 1"))[0][0],
              QVariant(static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 4)))));
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT \"First Name\" FROM Parishioners WHERE ID = 1"))[0][0]
                  .toString(),
              QStringLiteral("Paul"));
    // Two rows: the loose-collections row and Brown; the edit added none.
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners")), 2);
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Brown, Paul"));

    // The same for a new family: nothing stays behind and Accept can be tried again.
    Key(Qt::Key_F4);
    Keys(QStringLiteral("Clark"));
    Key(Qt::Key_Down);
    Keys(QStringLiteral("Carl"));
    Key(Qt::Key_Down);
    Find(form.get(), QStringLiteral("Text(2)"))->clear();
    Key(Qt::Key_Down);
    Keys(QStringLiteral("Cleo"));
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 2);
    // Still two rows: the refused add wrote no family row either, and the form stays in add mode.
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners")), 2);
    Find(form.get(), QStringLiteral("Text(2)"))->setText(QStringLiteral("Clark"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    // After the retry, the family and its spouse are both stored under ID 2.
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Spouse WHERE ID = 2")), 1);
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners WHERE ID = 2")), 1);
}

// The family's save writes its spouse only onto the spouse as the window showed it, none included: another
// program adding or changing the spouse meanwhile refuses a save that writes the spouse, in plain words,
// with every row as it was and what was typed kept; a save that changes nothing of the spouse goes through
// and leaves the other's spouse as it stands.
TEST_F(ParFormTest, ASpouseAddedOrChangedElsewhereIsNeitherWrittenOverNorLost)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddFamily(2, QStringLiteral("Clark"), QStringLiteral("Carl"));
    // A membership for family 1 with member ID -1, which the spouse-removal test pairs with the
    // spouse; stored() includes it, so the spouse's membership ending would show up.
    AddMember(1, -1);
    const QString added = QStringLiteral("A spouse was added to this family elsewhere while you were editing "
                                         "it, so nothing was saved. Cancel to see the family as it now "
                                         "stands.");
    const QString changed = QStringLiteral("The spouse was changed or removed elsewhere while you were "
                                           "editing this family, so nothing was saved. Cancel to see the "
                                           "family as it now stands.");
    // Family 2 has no spouse when the window opens; this inserts one behind the form.
    const char *const addCleo = "insert into Spouse (ID, \"Last Name\", \"First Name\") values (2, 'Clark', "
                                "'Cleo')";
    // Changes only the occupation of family 1's spouse, leaving her name as the window showed it.
    const char *const teacher = "update Spouse set Occupation = 'Teacher' where ID = 1";
    // Each case opens `family`, runs `elsewhere` after F6, sets `typed` into the named boxes, then
    // accepts; `refusal` is the expected box text, or empty when the save must go through.
    const struct
    {
        const char *what;
        int family;
        const char *elsewhere;
        std::vector<std::pair<const char *, const char *>> typed; // box, text
        QString refusal;                                          // empty: saved
        const char *spouseShownAfter; // Text(3) after the save, or after Cancel when refused
    } cases[] = {
        {"added elsewhere, a spouse typed here",
         2,
         addCleo,
         {{"Text(2)", "Clark"}, {"Text(3)", "Cora"}, {"Text(6)", "555-1111"}},
         added,
         "Cleo"},
        {"added elsewhere, the telephone here", 2, addCleo, {{"Text(6)", "555-1111"}}, {}, "Cleo"},
        {"changed elsewhere, the spouse's work phone here",
         1,
         teacher,
         {{"SText(3)", "555-2222"}},
         changed,
         "Anne"},
        {"changed elsewhere, the telephone here", 1, teacher, {{"Text(6)", "555-1111"}}, {}, "Anne"},
        {"changed elsewhere, the spouse removed here", 1, teacher, {{"Text(3)", ""}}, changed, "Anne"},
    };
    // Every row the save could touch, the family's own row left out when `leaveOut` names it.
    const auto stored = [this](int leaveOut = -1) {
        std::vector<QVariantList> rows = Rows(
            Parish(), QStringLiteral("SELECT * FROM Parishioners WHERE ID <> %1 ORDER BY ID").arg(leaveOut));
        // Taking rowid means a spouse row that is deleted and inserted again with the same values
        // still differs from the snapshot.
        for (QVariantList &row : Rows(Parish(), QStringLiteral("SELECT rowid, * FROM Spouse ORDER BY ID")))
            rows.push_back(std::move(row));
        // Ministry memberships are included because ending a spouse changes them there.
        for (QVariantList &row : Rows(Ministry(), QStringLiteral("SELECT * FROM Members ORDER BY ID")))
            rows.push_back(std::move(row));
        return rows;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same rows: one spouse, Anne Brown, a nurse, for family 1, and
        // no telephone on any family.
        test::QueryRows(Parish(), QStringLiteral("DELETE FROM Spouse"));
        test::QueryRows(Parish(), QStringLiteral("UPDATE Parishioners SET Telephone = NULL"));
        test::InsertRow(Parish(), QStringLiteral("Spouse"),
                        {{QStringLiteral("ID"), 1},
                         {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                         {QStringLiteral("First Name"), QStringLiteral("Anne")},
                         {QStringLiteral("Occupation"), QStringLiteral("Nurse")}});
        auto form = Open();
        ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = %1").arg(c.family)));
        Key(Qt::Key_F6);
        ASSERT_EQ(form->RecordMode(), 1);
        // The change elsewhere runs after F6, so it lands while the form holds the record.
        test::QueryRows(Parish(), QString::fromLatin1(c.elsewhere));
        for (const auto &[box, text] : c.typed)
            Find(form.get(), QString::fromLatin1(box))->setText(QString::fromLatin1(text));
        // Both snapshots are taken after typing and before the accept; typing alone writes
        // nothing.
        const std::vector<QVariantList> before = stored();
        const std::vector<QVariantList> leftOut = stored(c.family);
        if (!c.refusal.isEmpty())
            services.boxes.Answer(MsgAnswer::OK);
        Key(Qt::Key_PageDown);
        // Nothing is left pending: when a refusal was expected, its queued answer was used, so the
        // box did appear.
        EXPECT_EQ(services.boxes.Pending(), 0u);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(form->RecordMode(), 0);
            EXPECT_EQ(
                Rows(Parish(),
                     QStringLiteral("SELECT Telephone FROM Parishioners WHERE ID = %1").arg(c.family))[0][0]
                    .toString(),
                QStringLiteral("555-1111"));
            // The other's spouse stands as it left it, and the window now shows it.
            EXPECT_EQ(stored(c.family), leftOut);
        } else {
            EXPECT_EQ(services.boxes.Last().text, c.refusal);
            EXPECT_EQ(form->RecordMode(), 1);
            // A refusal leaves every row, in both files, exactly as it was before the accept.
            EXPECT_EQ(stored(), before);
            for (const auto &[box, text] : c.typed)
                EXPECT_EQ(TextOf(form.get(), QString::fromLatin1(box)), QString::fromLatin1(text)) << box;
            // Accept again is refused alike; Cancel shows the spouse as it now stands.
            services.boxes.Answer(MsgAnswer::OK);
            Key(Qt::Key_PageDown);
            EXPECT_EQ(services.boxes.Last().text, c.refusal);
            EXPECT_EQ(stored(), before);
            // Cancel ends the edit and reloads the spouse from the file as it now stands.
            Click(form.get(), QStringLiteral("CancelButton"));
        }
        // Family 2 now shows Cleo, who was inserted elsewhere; family 1 still shows Anne, since
        // only her occupation changed.
        EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(3)")), QString::fromLatin1(c.spouseShownAfter));
    }
}

// A spouse's first name typed without her last name is refused in plain words before anything is written,
// and giving the last name then keeps the first name typed.
TEST_F(ParFormTest, ASpouseWithoutALastNameIsRefusedInPlainWordsAndKept)
{
    auto form = Open();
    Key(Qt::Key_F4);
    Keys(QStringLiteral("clark"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("carl"));
    Key(Qt::Key_Return);
    // Return after the family's first name lands on the spouse's last name, which this test
    // empties.
    ASSERT_EQ(FocusName(), QStringLiteral("Text(2)"));
    Find(form.get(), QStringLiteral("Text(2)"))->clear();
    Key(Qt::Key_Down);
    ASSERT_EQ(FocusName(), QStringLiteral("Text(3)"));
    Keys(QStringLiteral("cleo"));
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Spouse's Last Name must have a value."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Missing Name"));
    // Still adding, and only the loose-collections row is stored: the refused add wrote no family
    // row.
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners")), 1);
    // The focus is on the spouse's last name, which offers the family's; the first name typed stays.
    EXPECT_EQ(FocusName(), QStringLiteral("Text(2)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(2)")), QStringLiteral("Clark"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(3)")), QStringLiteral("Cleo"));
    // The second PageDown accepts the offered "Clark" with the "Cleo" still typed.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT \"Last Name\", \"First Name\" FROM Spouse")),
              (std::vector<QVariantList>{{QStringLiteral("Clark"), QStringLiteral("Cleo")}}));
}

TEST_F(ParFormTest, RemovingTheSpouseRemovesTheSpousesMemberships)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddSpouse(1, QStringLiteral("Brown"), QStringLiteral("Anne"));
    // Memberships 0 and -1 for family 1; after the spouse is removed, only 0 remains.
    AddMember(1, 0);
    AddMember(1, -1);
    auto form = Open();
    ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = 1")));
    Key(Qt::Key_F6);
    // Clearing the spouse's first name is what removes the spouse on Accept.
    Find(form.get(), QStringLiteral("Text(3)"))->clear();
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Spouse")), 0);
    EXPECT_EQ(Rows(Ministry(), QStringLiteral("SELECT ID FROM Members WHERE FamilyID = 1")).size(), 1u);
    EXPECT_EQ(Rows(Ministry(), QStringLiteral("SELECT ID FROM Members WHERE FamilyID = 1"))[0][0].toInt(), 0);
    EXPECT_FALSE(Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"))->isTabEnabled(2));
}

TEST_F(ParFormTest, DeletingAFamilyTakesItsGiftsOutOfTheWeeklyTotalsAndEndsItsMemberships)
{
    const QDate sunday(2026, 6, 14);
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("    12"));
    AddSpouse(1, QStringLiteral("Brown"), QStringLiteral("Anne"));
    AddChild(1, 1, QStringLiteral("Mary"));
    AddFamily(2, QStringLiteral("Clark"), QStringLiteral("Carl"), QStringLiteral("    13"));
    // Each gift is dated the same Sunday, so all of them fall in one week's totals.
    const auto give = [&](int family, double amount, const char *fund) {
        test::InsertRow(Parish(), QStringLiteral("Donations"),
                        {{QStringLiteral("ID"), family},
                         {QStringLiteral("Donation Date"), sunday},
                         {QStringLiteral("Amount"), amount},
                         {QStringLiteral("Fund"), QString::fromLatin1(fund)}});
    };
    give(1, 25.0, " ");
    give(1, 20.0, "A");
    give(2, 10.0, " ");
    // The weekly totals match the gifts: the blank fund has 25 + 10 = 35 over 2 entries, and fund
    // "A" has 20 over 1.
    test::InsertRow(Parish(), QStringLiteral("Weekly"),
                    {{QStringLiteral("Donation Date"), sunday},
                     {QStringLiteral("Fund"), QStringLiteral(" ")},
                     {QStringLiteral("Total"), 35.0},
                     {QStringLiteral("Entries"), 2}});
    test::InsertRow(Parish(), QStringLiteral("Weekly"),
                    {{QStringLiteral("Donation Date"), sunday},
                     {QStringLiteral("Fund"), QStringLiteral("A")},
                     {QStringLiteral("Total"), 20.0},
                     {QStringLiteral("Entries"), 1}});
    test::InsertRow(Parish(), QStringLiteral("Pledges"),
                    {{QStringLiteral("Parishioner ID"), 1}, {QStringLiteral("Amount"), 500.0}});
    AddMember(1, 0);
    AddMember(1, -1);
    AddMember(1, 1);
    AddMember(2, 0);

    auto form = Open();
    ASSERT_EQ(CaptionName(*form), QStringLiteral("Brown, Peter"));
    // No keeps the family. The prompt counts only family 1's gifts, 2 of them, 25 + 20 = 45,
    // across both funds.
    services.boxes.Answer(MsgAnswer::No);
    Key(Qt::Key_F5);
    EXPECT_EQ(
        services.boxes.Last().text,
        QStringLiteral("Delete Peter Brown? 2 donations ($45.00) will be removed from the weekly totals."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete record"));
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners WHERE ID = 1")), 1);

    services.boxes.Answer(MsgAnswer::Yes);
    Key(Qt::Key_F5);
    // Pledges keys the family by "Parishioner ID" and the other tables by ID; qstrcmp is nonzero
    // for every other table, so those get ID.
    for (const char *table : {"Parishioners", "Spouse", "Donations", "Pledges"})
        EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1")
                                      .arg(QString::fromLatin1(table),
                                           QString::fromLatin1(
                                               qstrcmp(table, "Pledges") ? "ID" : "\"Parishioner ID\""))),
                  0)
            << table;
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Children WHERE FamilyID = 1")), 0);
    const auto weekly =
        Rows(Parish(), QStringLiteral("SELECT Fund, Total, Entries FROM Weekly ORDER BY Fund"));
    ASSERT_EQ(weekly.size(), 2u);
    // The blank fund sorts before "A". It drops to 35 - 25 = 10 over 1 entry, and "A" to 20 - 20 =
    // 0 over 0; both rows stay, at zero rather than deleted.
    EXPECT_EQ(weekly[0][1].toDouble(), 10.0);
    EXPECT_EQ(weekly[0][2].toInt(), 1);
    EXPECT_EQ(weekly[1][1].toDouble(), 0.0);
    EXPECT_EQ(weekly[1][2].toInt(), 0);
    const auto members =
        Rows(Ministry(), QStringLiteral("SELECT FamilyID, ID FROM Members WHERE FamilyID <> 0"));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0][0].toInt(), 2);
    // After the delete, the form shows the next family, and the count of 1 again leaves out the
    // loose-collections row.
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Clark, Carl"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("1"));

    services.boxes.Answer(MsgAnswer::No);
    Key(Qt::Key_F5);
    // With one gift, the prompt uses the singular "donation".
    EXPECT_EQ(
        services.boxes.Last().text,
        QStringLiteral("Delete Carl Clark? 1 donation ($10.00) will be removed from the weekly totals."));
}

TEST_F(ParFormTest, DeletingAChildEndsOnlyItsMembershipsAndItsNumberIsNotReused)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddChild(1, 1, QStringLiteral("Ann"));
    AddChild(1, 2, QStringLiteral("Bea"));
    AddChild(1, 3, QStringLiteral("Cid"));
    AddMember(1, 2);
    AddMember(1, 3);
    // Without a Ministry.mdb (start-up never makes one) a child is deleted all the same.
    auto form = Open();
    form->ShowChildrenTab();
    // The grid chooses the child.
    auto *grid = Find<ui::DataGrid>(form.get(), QStringLiteral("ChildrenGrid"));
    ASSERT_TRUE(grid->isEnabled());
    grid->setFocus();
    Key(Qt::Key_Down);
    ASSERT_EQ(TextOf(form.get(), QStringLiteral("ChText(1)")), QStringLiteral("Bea"));
    services.boxes.Answer(MsgAnswer::Yes);
    Key(Qt::Key_F5);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete Bea Brown?"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete Child"));
    // Only Bea's row goes, and of the memberships only hers (member 2); Cid's, member 3, stays.
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Children")), 2);
    const auto members = Rows(Ministry(), QStringLiteral("SELECT ID FROM Members WHERE FamilyID = 1"));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0][0].toInt(), 3);

    Key(Qt::Key_F4);
    // Down moves from the offered last name to the first-name box.
    Key(Qt::Key_Down);
    Keys(QStringLiteral("Dot"));
    Key(Qt::Key_PageDown);
    // The new child gets 4, not the freed 2.
    EXPECT_EQ(
        Rows(Parish(), QStringLiteral("SELECT ID FROM Children WHERE \"First Name\" = 'Dot'"))[0][0].toInt(),
        4);
    // A child without a first name is not written.
    Key(Qt::Key_F4);
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    // An empty first name is refused and the form stays in add mode; Escape then cancels, leaving
    // the three stored children.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("First and last name must have a value"));
    EXPECT_EQ(form->RecordMode(), 2);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Children")), 3);
}

TEST_F(ParFormTest, TheLooseCollectionsFamilyCanBeNeitherEditedNorDeleted)
{
    auto form = Open();
    // Two answers are queued, one for each refusal box raised by F6 and F5.
    services.boxes.Answer(MsgAnswer::OK).Answer(MsgAnswer::OK);
    Key(Qt::Key_F6);
    // While only the loose-collections row exists, both edit and delete report that there is no
    // record.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("There is no record in Parishioners table."));
    Key(Qt::Key_F5);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("There is no record in Parishioners table."));

    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddFamily(7, QStringLiteral("Clark"), QStringLiteral("Carl"));
    // Refresh picks up the rows inserted behind the form, and FindFirst then moves to the
    // loose-collections row at ID 0.
    form->Data(1).Refresh();
    form->Data(1).FindFirst(QStringLiteral("ID = 0"));
    services.boxes.Answer(MsgAnswer::OK).Answer(MsgAnswer::OK);
    Key(Qt::Key_F6);
    // Edit and delete refuse the loose-collections row with different wording, and the mode stays
    // 0.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Loose Collection Record can not be edited."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Edit Record"));
    EXPECT_EQ(form->RecordMode(), 0);
    Key(Qt::Key_F5);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Cash Collection Record can not be deleted."));

    // A new family takes the highest ID plus one.
    Key(Qt::Key_F4);
    // The highest ID is 7, so the new family gets 8; the gap from 2 to 6 is not filled.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblID")), QStringLiteral("8"));
    Key(Qt::Key_Escape);
}

TEST_F(ParFormTest, LoadingAnEmptyFileAddsTheLooseCollectionsFamily)
{
    // Empties the table, so opening must add the loose-collections row itself.
    test::QueryRows(Parish(), QStringLiteral("DELETE FROM Parishioners"));
    {
        auto form = Open();
        EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("0"));
        EXPECT_EQ(CaptionName(*form), QStringLiteral("Collections, Loose"));
    }
    const auto loose = Rows(Parish(), QStringLiteral("SELECT ID, Envelope FROM Parishioners"));
    ASSERT_EQ(loose.size(), 1u);
    // The loose-collections envelope is " LOOSE", six characters like the padded numbers.
    EXPECT_EQ(loose[0][1].toString(), QStringLiteral(" LOOSE"));

    // A data folder without Parishio.mdb gets one, without a message.
    QFile::remove(Parish());
    auto form = Open();
    EXPECT_TRUE(form->Loaded());
    EXPECT_TRUE(QFile::exists(Parish()));
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

TEST_F(ParFormTest, OpeningReadsTheFamilyAndFindListsOnce)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddFamily(2, QStringLiteral("Adams"), QStringLiteral("Ann"));
    // The file's connection is shared, so holding it open lets every statement of the opening be seen.
    const db::Database held = db::DBEngine::Workspaces(0).OpenDatabase(Parish());
    sqlite3 *handle = db::detail::Connection::Find(db::detail::ResolvePath(Parish()).path)->Handle();
    QStringList lists;
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *stmt, void *) {
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)));
            // Only statements that name Parishioners and sort their rows are recorded, which picks
            // out list reads rather than single-row lookups.
            if (sql.contains(QLatin1String("Parishioners")) &&
                sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
                static_cast<QStringList *>(context)->append(sql);
            // The trace callback returns zero.
            return 0;
        },
        &lists);
    auto form = Open();
    // The trace is removed right after opening, so later statements are not counted and the
    // callback cannot reach `lists` once it is gone.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);

    // Exactly two sorted reads of the family table; on failure the statements seen are printed.
    EXPECT_EQ(lists.size(), 2) << lists.join(u'\n').toStdString();
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Adams, Ann"));
    // Data(3) counts all three rows, the loose-collections row included.
    EXPECT_EQ(form->Data(3).RecordCount(), 3);
}

TEST_F(ParFormTest, AFileThatIsNoDatabaseIsReportedAndNothingIsShown)
{
    QFile::remove(Parish());
    QFile garbage(Parish());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Four kilobytes of 'x' is a file that SQLite cannot open as a database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    services.boxes.Answer(MsgAnswer::OK);
    auto form = Open();
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(form->FamilyDb().IsOpen());
    // Exactly one box, titled Error, which took the single queued OK; the form reports nothing
    // loaded and no open family database.
    ASSERT_EQ(services.boxes.Boxes().size(), 1u);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
}
