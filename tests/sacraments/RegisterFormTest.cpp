/*
 * Drives each register form (baptism, confirmation, first eucharist) through its flow against real
 * data files in temporary folders, with message boxes, pickers and the clock answered by the fake
 * services. Each parameterised test makes the form through the same factory the dispatcher uses,
 * loads it, then clicks and types into its controls by object name and checks the boxes, the
 * record mode and the rows that end up in the files. The fixture's state and services outlive each
 * form, so settings such as the lookup switch carry across forms within one test. A separate test
 * checks that each register's help page is its own.
 */
#include "sacraments/RegisterForm.h"
#include "db/Formats.h"
#include "os/Help.h"

#include "sacraments/RegisterOpener.h"
#include "sacraments/rules/RegisterServices.h"
#include "startup/AppState.h"
#include "support/ChurchDefaults.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vestrel;
using sacraments::RegisterForm;
using sacraments::RegisterKind;
using ui::MsgAnswer;
using ui::MsgIcon;

namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

// What each form's flow needs: its register, its name boxes, the record shown before an addition with
// the boxes whose values the new record keeps, and the defaults it starts with.
struct FormCase
{
    // Picks which form the factory builds; the other fields must describe that same form's boxes.
    RegisterKind kind;
    // Table name in both data files; it is also the form's title stem, the test name once its
    // spaces are removed, and the key passed to TraitsOf.
    const char *table;
    // Object names of the last and first name boxes, which differ between the baptism form and the
    // one-panel forms.
    const char *lastBox;
    const char *firstBox;
    // Every case has at least one field here, because AddRecord pushes the two names onto this row
    // and then inserts it.
    Row previous;                                        // fields of the record shown before Add
    // Worked case: the confirmation record had Father "John", but Text(3) is expected empty, so
    // Father is not carried over while Minister is. Its stored date shows in sacDate as
    // day/month/year.
    std::vector<std::pair<const char *, QString>> kept;  // box -> value after Add
    // The first entry must be the church-of-baptism box: the church-list check reads its value
    // through other.front().
    std::vector<std::pair<const char *, QString>> other; // boxes typed into the new record
};

// Lets gtest print a parameter by its table name rather than as raw bytes in failure messages.
void PrintTo(const FormCase &c, std::ostream *out)
{
    *out << c.table;
}

// One case per form that shares this flow. Values in kept that no previous field supplies, such as
// "Kingston, ON" and "Catholic", come from the church defaults set in SetUp.
const FormCase kForms[] = {
    {RegisterKind::Baptism,
     "Baptism",
     "bText(0)",
     "bText(1)",
     {{QStringLiteral("Minister"), QStringLiteral("Fr. Paul")},
      {QStringLiteral("Birth Place"), QStringLiteral("Perth")}},
     {{"bText(8)", QStringLiteral("Fr. Paul")},
      {"bText(3)", QStringLiteral("Kingston, ON")},
      {"bText(5)", QStringLiteral("Catholic")},
      {"bText(12)", QStringLiteral("Catholic")},
      {"bText(2)", QString()}},
     {}},
    {RegisterKind::Confirmation,
     "Confirmation",
     "Text(0)",
     "Text(1)",
     {{QStringLiteral("Minister"), QStringLiteral("Fr. Paul")},
      {QStringLiteral("Confirmation Date"), QDate(2026, 5, 10)},
      {QStringLiteral("School"), QStringLiteral("St. Luke")},
      {QStringLiteral("Teacher"), QStringLiteral("Mrs. Doe")},
      {QStringLiteral("Father"), QStringLiteral("John")}},
     {{"Text(6)", QStringLiteral("Fr. Paul")},
      {"sacDate", QStringLiteral("10/05/2026")},
      {"Text(14)", QStringLiteral("St. Luke")},
      {"Text(15)", QStringLiteral("Mrs. Doe")},
      {"Text(3)", QString()}},
     {{"Text(10)", QStringLiteral("St. Mary's \"Old\"")}, {"Text(12)", QStringLiteral("Perth")}}},
    {RegisterKind::FirstEucharist,
     "First Eucharist",
     "Text(0)",
     "Text(1)",
     {{QStringLiteral("First Eucharist Date"), QDate(2026, 5, 3)},
      {QStringLiteral("School"), QStringLiteral("St. Luke")},
      {QStringLiteral("Teacher"), QStringLiteral("Mrs. Doe")},
      {QStringLiteral("Father"), QStringLiteral("John")}},
     {{"sacDate", QStringLiteral("03/05/2026")},
      {"Text(9)", QStringLiteral("St. Luke")},
      {"Text(10)", QStringLiteral("Mrs. Doe")},
      {"Text(3)", QString()}},
     {{"Text(5)", QStringLiteral("St. Mary's \"Old\"")}, {"Text(7)", QStringLiteral("Perth")}}},
};

// Each test builds its own temporary folders and state, so no file written by one case is seen by
// the next.
class RegisterFormTest : public ::testing::TestWithParam<FormCase>
{
protected:
    // Runs before each test. It points the state at empty program and data folders, so the form
    // creates any file it needs when it loads.
    void SetUp() override
    {
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        // Fills the church fields that the new records take as their defaults.
        test::SetChurchDefaults(state);
        // Lists start on; Edit switches this to 0 and Accept puts it back to 1, which
        // AddAcceptAndCancel checks.
        state.gLookupOn = 1;
    }

    // Latin-1 is enough because every table name in kForms is plain ASCII.
    QString Table() const { return QString::fromLatin1(GetParam().table); }
    QString File(const char *name) const
    {
        return folders.DataDir() + QLatin1Char('/') + QString::fromLatin1(name);
    }

    // Makes the form as the dispatcher does and loads it.
    void Open()
    {
        // The factory's result goes into the unique_ptr. A reset here replaces any form left from
        // an earlier Open in the same test.
        form.reset(sacraments::MakeRegisterForm(GetParam().kind, state, services));
        ASSERT_TRUE(form->Load());
        form->show();
    }

    QString Text(const char *name) const
    {
        QWidget *control = test::Control(form.get(), QString::fromLatin1(name));
        // A name the form lacks reads as empty rather than failing, so an absent box compares
        // equal to an expected empty value.
        return control ? ui::BoxText(control) : QString();
    }
    // The record count is read from a control on the form; the placeholder row is not part of it.
    QString Count() const { return Text("TotalRecords"); }
    // Data1's caption is the shown record as "Last, First", empty on the placeholder row, or an
    // add/edit notice while a record is being changed.
    QString Caption() const { return form->Data1().Caption(); }
    // Title of the panel at the top, e.g. "Baptism Record" in the register view and "Baptism
    // Applicant" in the applicant view.
    QString Title() const { return form->findChild<ui::Panel3D *>(QStringLiteral("Panel3D1"))->Caption(); }
    void Type(const char *name, const QString &text)
    {
        test::Type(form.get(), QString::fromLatin1(name), text);
    }
    void Click(const char *name) { test::Click(form.get(), QString::fromLatin1(name)); }
    // Shown as far as the control itself goes (a page of the baptism form may hide it meanwhile).
    bool Visible(const char *name) const
    {
        // isHidden rather than isVisible: a box on a baptism page that is not showing is still
        // counted as shown.
        return !test::Control(form.get(), QString::fromLatin1(name))->isHidden();
    }
    // Every row inserted through here is "Adams, Ann", which is the caption the tests then expect
    // on the first record.
    void AddRecord(const QString &path, Row row)
    {
        row.push_back({QStringLiteral("Last Name"), QStringLiteral("Adams")});
        row.push_back({QStringLiteral("First Name"), QStringLiteral("Ann")});
        test::InsertRow(path, Table(), row);
    }
    std::vector<QVariantList> Rows(const QString &path, const QString &columns,
                                   const QString &where = {}) const
    {
        // Ordered by ID so that vector comparisons do not depend on storage order. For example,
        // Rows(file, "ID") runs SELECT ID FROM "Baptism" ORDER BY ID.
        return test::QueryRows(
            path, QStringLiteral("SELECT %1 FROM \"%2\" %3 ORDER BY ID").arg(columns, Table(), where));
    }

    // Declared before state and services because services is built from folders. Members are
    // initialised in declaration order.
    test::TempFolders folders;
    startup::AppState state;
    test::FakeServices services{folders};
    // Declared last, so it is destroyed first, while the services and folders it uses still exist.
    std::unique_ptr<RegisterForm> form;
};

// Opening in an empty data folder creates the sacrament, parish and lookup files. It shows the
// placeholder row, where Transfer, Delete and the Accept/Cancel strip are hidden but the past-year
// button is shown.
TEST_P(RegisterFormTest, OpensOnThePlaceholderRowAndMakesMissingFiles)
{
    Open();
    EXPECT_TRUE(QFileInfo::exists(File("Sacramen.mdb")));
    EXPECT_TRUE(QFileInfo::exists(File("Parishio.mdb")));
    EXPECT_TRUE(QFileInfo::exists(File("Lookup.mdb")));
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_EQ(Caption(), QString());
    EXPECT_EQ(Title(), Table() + QStringLiteral(" Record"));
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_FALSE(Visible("AcceptCancelPict"));
    EXPECT_FALSE(Visible("TransferButton"));
    EXPECT_FALSE(Visible("DeleteButton"));
    EXPECT_TRUE(Visible("PastYearButton"));

    // A table without a row gets its placeholder row.
    form.reset();
    test::QueryRows(File("Sacramen.mdb"), QStringLiteral("DELETE FROM \"%1\"").arg(Table()));
    Open();
    EXPECT_EQ(Count(), QStringLiteral("0"));
    // The table holds exactly one row, with ID 0: the placeholder that the form put back.
    EXPECT_EQ(Rows(File("Sacramen.mdb"), QStringLiteral("ID")), std::vector<QVariantList>{{0LL}});

    // Edit and Delete have no record to work on.
    services.boxes.Answer(MsgAnswer::OK);
    Click("EditButton");
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("There is no record in ") + Table() + QStringLiteral(" table."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No record"));
}

TEST_P(RegisterFormTest, AddAcceptAndCancel)
{
    test::CreateSacramentFile(folders.DataDir());
    Row previous = GetParam().previous;
    // The only stored record gets ID 17, so the record accepted below is expected to get 18, one
    // above the highest.
    previous.push_back({QStringLiteral("ID"), 17});
    AddRecord(File("Sacramen.mdb"), previous);
    Open();
    EXPECT_EQ(Count(), QStringLiteral("1"));
    // Moves off the placeholder row onto the Adams record, so that the values kept by Add come
    // from it.
    Click("Data1Next");
    EXPECT_EQ(Caption(), QStringLiteral("Adams, Ann"));

    Click("AddButton");
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(Caption(), QStringLiteral("Adding New Record"));
    EXPECT_TRUE(Visible("AcceptCancelPict"));
    EXPECT_FALSE(form->Data1().isEnabled());
    // A new record starts with no family (-1) and a family lookup still to run on its last name.
    EXPECT_EQ(form->ParentNo(), -1);
    EXPECT_TRUE(form->LookupPending());
    for (const auto &[box, value] : GetParam().kept)
        EXPECT_EQ(Text(box), value) << box;

    // Both names are needed.
    Type(GetParam().lastBox, QStringLiteral("Brown"));
    services.boxes.Answer(MsgAnswer::OK);
    // With only the last name typed, Accept refuses the record and the form stays in add mode (2).
    Click("AcceptButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("First and Last Name must have a value."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Missing Name"));
    EXPECT_EQ(form->RecordMode(), 2);

    Type(GetParam().firstBox, QStringLiteral("Bob"));
    for (const auto &[box, value] : GetParam().other)
        Type(box, value);
    Click("AcceptButton");
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Count(), QStringLiteral("2"));
    EXPECT_EQ(Caption(), QStringLiteral("Brown, Bob"));
    EXPECT_FALSE(Visible("AcceptCancelPict"));
    const auto saved = Rows(File("Sacramen.mdb"), QStringLiteral("ID, \"Last Name\", \"First Name\""),
                            QStringLiteral("WHERE ID = 18"));
    EXPECT_EQ(saved, (std::vector<QVariantList>{{18LL, QStringLiteral("Brown"), QStringLiteral("Bob")}}));
    if (GetParam().kind == RegisterKind::Baptism) {
        // Neither Male nor Female chosen.
        EXPECT_EQ(Rows(File("Sacramen.mdb"), QStringLiteral("Sex"), QStringLiteral("WHERE ID = 18")),
                  std::vector<QVariantList>{{QStringLiteral(" ")}});
    } else {
        // The church of baptism joins the list once, its quotes and all.
        const auto churches = test::QueryRows(
            File("Lookup.mdb"), QStringLiteral("SELECT \"Church City\" FROM Churches WHERE Name = ?"),
            {GetParam().other.front().second});
        // The city comes from the second entry of other, the box typed beside the church.
        EXPECT_EQ(churches, std::vector<QVariantList>{{QStringLiteral("Perth")}});
    }

    // Cancel drops the new record and shows the one shown before.
    Click("AddButton");
    Type(GetParam().lastBox, QStringLiteral("Clark"));
    Click("CancelButton");
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Caption(), QStringLiteral("Brown, Bob"));
    EXPECT_EQ(Text(GetParam().lastBox), QStringLiteral("Brown"));
    EXPECT_EQ(Count(), QStringLiteral("2"));
    // Three rows against a count of 2: the placeholder (ID 0), 17 and 18. The cancelled record
    // left no row.
    EXPECT_EQ(Rows(File("Sacramen.mdb"), QStringLiteral("ID")).size(), 3U);

    // Edit changes the record in place.
    Click("EditButton");
    EXPECT_EQ(form->RecordMode(), 1);
    // Edit switches the lists off, so the name boxes are plain text boxes while a record is
    // changed.
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_EQ(Caption(), GetParam().kind == RegisterKind::Baptism ? QStringLiteral("Editing Record")
                                                                  : QStringLiteral("Editing record"));
    // End puts the cursor after "Bob", so typing "by" gives "Bobby" rather than overwriting the
    // name.
    test::Press(form.get(), QString::fromLatin1(GetParam().firstBox), Qt::Key_End);
    Type(GetParam().firstBox, QStringLiteral("by"));
    Click("AcceptButton");
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(Rows(File("Sacramen.mdb"), QStringLiteral("\"First Name\""), QStringLiteral("WHERE ID = 18")),
              std::vector<QVariantList>{{QStringLiteral("Bobby")}});
}

// Escape on a new record does as Cancel, wherever the focus is (a name box, its pick list, the remarks on
// the last page): the record shown before Add shows again. In a pick list the first Escape closes the list
// only.
TEST_P(RegisterFormTest, EscapeOnANewRecordShowsTheRecordShownBefore)
{
    test::CreateSacramentFile(folders.DataDir());
    // Three records, with Brown in the middle, so going back to the record shown before cannot be
    // mistaken for a jump to the first or last one.
    for (const auto &[id, last] : {std::pair{17, "Adams"}, std::pair{18, "Brown"}, std::pair{19, "Clark"}})
        test::InsertRow(File("Sacramen.mdb"), Table(),
                        {{QStringLiteral("ID"), id},
                         {QStringLiteral("Last Name"), QString::fromLatin1(last)},
                         {QStringLiteral("First Name"), QStringLiteral("Ann")}});
    Open();
    QApplication::setActiveWindow(form.get());
    // Makes Brown (ID 18) the current record before each Add, since the first record would be
    // Adams.
    ASSERT_TRUE(form->Data1().FindFirst(QStringLiteral("ID = 18")));
    for (const char *place : {GetParam().lastBox, GetParam().firstBox, "mlText"}) {
        SCOPED_TRACE(place);
        Click("AddButton");
        ASSERT_EQ(form->RecordMode(), 2);
        // Zoe is typed into the first name so that each new record has a change for Escape to
        // throw away.
        test::Control(form.get(), QString::fromLatin1(GetParam().firstBox))->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zoe"));
        QWidget *focus = test::Control(form.get(), QString::fromLatin1(place));
        // On the baptism form the place may be on a page that is not showing, and it must be
        // brought into view before it can take focus.
        test::ShowPageOf(focus);
        focus->setFocus();
        // Stops after two presses, or as soon as the form is back in view mode (0); a pick list
        // uses up the first press.
        for (int escapes = 0; escapes < 2 && form->RecordMode() != 0; ++escapes)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(form->RecordMode(), 0);
        EXPECT_EQ(Caption(), QStringLiteral("Brown, Ann"));
        EXPECT_EQ(Text(GetParam().lastBox), QStringLiteral("Brown"));
        EXPECT_EQ(Text(GetParam().firstBox), QStringLiteral("Ann"));
        // Still three, so no partly entered record was saved by Escape.
        EXPECT_EQ(Count(), QStringLiteral("3"));
    }
}

// The applicant file does not exist until the Applicants button is first clicked; the click both
// creates it and switches the form's file mode and tag to "Applicant".
TEST_P(RegisterFormTest, TheApplicantViewIsMadeOnFirstUse)
{
    Open();
    ASSERT_FALSE(QFileInfo::exists(File("Applican.mdb")));
    Click("ApplicantButton");
    EXPECT_TRUE(QFileInfo::exists(File("Applican.mdb")));
    EXPECT_EQ(form->FileMode(), QStringLiteral("Applicant"));
    EXPECT_EQ(form->property("Tag").toString(), QStringLiteral("Applicant"));
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_EQ(Title(), Table() + QStringLiteral(" Applicant"));
    EXPECT_TRUE(Visible("TransferButton"));
    EXPECT_TRUE(Visible("DeleteButton"));
    EXPECT_TRUE(Visible("ApplicantBox"));
    EXPECT_FALSE(Visible("PastYearButton"));

    // A second click switches back to the register, restores the button text and hides the
    // applicant box again.
    Click("ApplicantButton");
    EXPECT_EQ(form->FileMode(), Table());
    EXPECT_EQ(Title(), Table() + QStringLiteral(" Record"));
    EXPECT_EQ(test::Control(form.get(), QStringLiteral("ApplicantButton"))->property("text").toString(),
              QStringLiteral("&Applicants"));
    EXPECT_FALSE(Visible("ApplicantBox"));
}

TEST_P(RegisterFormTest, ApplicantsAreDeletedAndTransferred)
{
    test::CreateApplicantFile(folders.DataDir());
    // The traits name the field that holds this register's sacrament date; the transfer uses it to
    // choose which applicants move.
    const QString date = sacraments::TraitsOf(Table())->dateField;
    const QDate today = services.clock.Today();
    // Applicant 1 is yesterday's, applicant 2 is today's and applicant 3 has no date. Only the
    // first is expected to move.
    AddRecord(File("Applican.mdb"), {{QStringLiteral("ID"), 1}, {date, today.addDays(-1)}});
    test::InsertRow(File("Applican.mdb"), Table(),
                    {{QStringLiteral("ID"), 2},
                     {QStringLiteral("Last Name"), QStringLiteral("Young")},
                     {QStringLiteral("First Name"), QStringLiteral("Yves")},
                     {date, today}});
    test::InsertRow(File("Applican.mdb"), Table(),
                    {{QStringLiteral("ID"), 3},
                     {QStringLiteral("Last Name"), QStringLiteral("Zane")},
                     {QStringLiteral("First Name"), QStringLiteral("Zoe")}});
    Open();
    Click("ApplicantButton");
    EXPECT_EQ(Count(), QStringLiteral("3"));

    // The placeholder row is never deleted.
    services.boxes.Answer(MsgAnswer::OK);
    // Right after the view switch the placeholder row is current, so Delete only informs.
    Click("DeleteButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("There is no record to delete."));
    EXPECT_EQ(services.boxes.Last().icon, MsgIcon::Information);

    // Zane, Zoe: asked, kept on No, gone on Yes.
    Click("Data1Last");
    services.boxes.Answer(MsgAnswer::No);
    Click("DeleteButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete Zoe Zane?"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete Record"));
    EXPECT_EQ(Count(), QStringLiteral("3"));
    services.boxes.Answer(MsgAnswer::Yes);
    Click("DeleteButton");
    EXPECT_EQ(Count(), QStringLiteral("2"));
    // After a deletion the form goes back to the placeholder row, whose caption is empty.
    EXPECT_EQ(Caption(), QString()); // back on the first row

    // Yesterday's applicant moves to the register; today's stays.
    services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
    Click("TransferButton");
    const auto &boxes = services.boxes.Boxes();
    ASSERT_GE(boxes.size(), 2U);
    // The question is the second-to-last box because the count report comes after it.
    const auto &question = boxes[boxes.size() - 2];
    EXPECT_EQ(question.title, QStringLiteral("Transfer Records"));
    EXPECT_TRUE(
        question.text.contains(QStringLiteral("occurred prior to ") + db::FormatLongDate(QDate(2026, 6, 15)) +
                               QStringLiteral(" will be transferred to the permanent ") + Table() +
                               QStringLiteral(" table in the sacrament file.\r\r") +
                               QString(15, QLatin1Char(' ')) + QStringLiteral("Proceed with the transfer?")))
        << question.text.toStdString();
    // Today's applicant (Young) stays, so the view count drops from 2 to 1.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("1 records transferred."));
    EXPECT_EQ(Count(), QStringLiteral("1"));
    // The moved applicant keeps its ID 1 in the register. ID > 0 leaves out the placeholder row.
    EXPECT_EQ(Rows(File("Sacramen.mdb"), QStringLiteral("ID, \"Last Name\""), QStringLiteral("WHERE ID > 0")),
              (std::vector<QVariantList>{{1LL, QStringLiteral("Adams")}}));
}

TEST_P(RegisterFormTest, TheFamilyStepOfANewRecord)
{
    test::CreateParishFile(folders.DataDir());
    test::InsertRow(File("Parishio.mdb"), QStringLiteral("Parishioners"),
                    {{QStringLiteral("ID"), 5}, {QStringLiteral("Last Name"), QStringLiteral("Hart")}});
    test::InsertRow(File("Parishio.mdb"), QStringLiteral("Children"),
                    {{QStringLiteral("FamilyID"), 5},
                     {QStringLiteral("ID"), 2},
                     {QStringLiteral("Last Name"), QStringLiteral("Hart")},
                     {QStringLiteral("First Name"), QStringLiteral("Amy")}});
    // Column of the Children table that marks a child as having received this register's
    // sacrament.
    const QString flag = sacraments::TraitsOf(Table())->childFlag;
    // Reads one child of family 5 by child ID: its first name and its sacrament mark.
    const auto child = [&](int id) {
        return test::QueryRows(
            File("Parishio.mdb"),
            QStringLiteral("SELECT \"First Name\", \"%1\" FROM Children WHERE FamilyID = 5 AND ID = ?")
                .arg(flag),
            {id});
    };
    // The family lookup answers as the pickers would.
    const auto add = [&](qint16 childNo, bool newChild, const QString &first) {
        Click("AddButton");
        // ParentId and ChildId stand in for the family and children pickers. A negative child
        // number with newChild set means the person is not yet in the family.
        form->ParentId(5);
        form->ChildId(childNo, newChild, newChild ? QString() : first);
        Type(GetParam().lastBox, QStringLiteral("Hart"));
        Type(GetParam().firstBox, first);
        Click("AcceptButton");
        ASSERT_EQ(form->RecordMode(), 0);
    };
    Open();

    // In the register a chosen child is marked, and a person not in the family joins it, marked.
    add(2, false, QStringLiteral("Amy"));
    // Choosing an existing child (2) sets its mark to 1 and leaves its name as it is.
    EXPECT_EQ(child(2), (std::vector<QVariantList>{{QStringLiteral("Amy"), 1LL}}));
    add(-2, true, QStringLiteral("Zoe"));
    // The new child takes ID 3, the next after Amy's 2, and is marked because the record went into
    // the register.
    EXPECT_EQ(child(3), (std::vector<QVariantList>{{QStringLiteral("Zoe"), 1LL}}));

    // An applicant joins the family unmarked, and the record keeps the family and the child's number.
    Click("ApplicantButton");
    add(-2, true, QStringLiteral("Max"));
    // Max takes child ID 4 and stays unmarked (0) because only an applicant was saved.
    EXPECT_EQ(child(4), (std::vector<QVariantList>{{QStringLiteral("Max"), 0LL}}));
    EXPECT_EQ(Rows(File("Applican.mdb"), QStringLiteral("\"Parent Number\", \"Child Number\""),
                   QStringLiteral("WHERE ID = 1")),
              (std::vector<QVariantList>{{5LL, 4LL}}));

    // An applicant's course date is a date or nothing.
    Click("Data1Last");
    Click("EditButton");
    auto *course = qobject_cast<QAbstractButton *>(test::Control(form.get(), form->Traits().courseBox));
    course->setChecked(true);
    // 31 February is not a real date, so Accept refuses it with a date error and the form stays in
    // edit mode (1).
    Type("CourseDate", QStringLiteral("31/02/2026"));
    services.boxes.Answer(MsgAnswer::OK);
    Click("AcceptButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Date error"));
    EXPECT_EQ(form->RecordMode(), 1);
    qobject_cast<QLineEdit *>(test::Control(form.get(), QStringLiteral("CourseDate")))
        ->setText(QStringLiteral("1/9/2026"));
    Click("AcceptButton");
    EXPECT_EQ(
        Rows(File("Applican.mdb"), QStringLiteral("Course, \"Course Date\""), QStringLiteral("WHERE ID = 1")),
        (std::vector<QVariantList>{{1LL, double(QDate(1899, 12, 30).daysTo(QDate(2026, 9, 1)))}}));
    Click("EditButton");
    qobject_cast<QLineEdit *>(test::Control(form.get(), QStringLiteral("CourseDate")))->clear();
    Click("AcceptButton");
    // An empty course date box stores NULL, not zero.
    EXPECT_EQ(Rows(File("Applican.mdb"), QStringLiteral("\"Course Date\""), QStringLiteral("WHERE ID = 1")),
              (std::vector<QVariantList>{{QVariant()}}));

    // An applicant deleted elsewhere while changed is added again with the family and child it had.
    Click("EditButton");
    Type(GetParam().firstBox, QStringLiteral("Maxim"));
    // Removes the record behind the form's back while it is being edited, so the save cannot find
    // the row it is changing.
    test::QueryRows(File("Applican.mdb"), QStringLiteral("DELETE FROM \"%1\" WHERE ID = 1").arg(Table()));
    services.boxes.Answer(MsgAnswer::OK);
    Click("AcceptButton");
    EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kRecordLostText));
    // After the lost-record notice, a second Accept saves the record as a new row that keeps
    // family 5 and child 4.
    Click("AcceptButton");
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Rows(File("Applican.mdb"), QStringLiteral("\"Parent Number\", \"Child Number\""),
                   QStringLiteral("WHERE ID > 0")),
              (std::vector<QVariantList>{{5LL, 4LL}}));
}

// A new applicant's course date starts at the last one typed in the window: left with a date, it is the one
// the course date box takes when the next new applicant comes to it.
TEST_P(RegisterFormTest, ANewApplicantsCourseDateStartsAtTheLastOneTyped)
{
    Open();
    form->activateWindow();
    // Focus changes drive the behaviour under test, so the window has to be active before any
    // setFocus takes effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Click("ApplicantButton");
    QWidget *course = test::Control(form.get(), form->Traits().courseBox);
    QWidget *date = test::Control(form.get(), QStringLiteral("CourseDate"));
    const auto addWithCourse = [&] {
        Click("AddButton");
        qobject_cast<QAbstractButton *>(course)->setChecked(true);
        date->setFocus();
    };
    addWithCourse();
    EXPECT_EQ(Text("CourseDate"), QString());
    Type("CourseDate", QStringLiteral("1/9/2026"));
    // Moving the focus out of the date box while it holds a date is what records that date for the
    // next new applicant.
    course->setFocus();
    Click("CancelButton");

    addWithCourse();
    // The cancelled record's date is offered again even though that record was never saved.
    EXPECT_EQ(Text("CourseDate"), QStringLiteral("1/9/2026"));
    Click("CancelButton");
}

// The number shown at New is a proposal: once a register's highest ID is taken, a new record takes the lowest
// free one (a register holding every one refuses it: DeathFormTest).
TEST_P(RegisterFormTest, AddTakesTheLowestFreeIdOnceTheHighestIsTaken)
{
    test::CreateSacramentFile(folders.DataDir());
    // 32767 is the largest qint16, so no ID above the highest is left. With 1 taken as well, 2 is
    // the lowest free ID.
    for (int id : {32767, 1}) {
        Row row = GetParam().previous;
        row.push_back({QStringLiteral("ID"), id});
        AddRecord(File("Sacramen.mdb"), row);
    }
    Open();
    Click("AddButton");
    EXPECT_EQ(form->RecordMode(), 2);
    // No message box appears at Add, so running out of IDs above the highest is not reported to
    // the user.
    EXPECT_TRUE(services.boxes.Boxes().empty());
    Type(GetParam().lastBox, QStringLiteral("Brown"));
    Type(GetParam().firstBox, QStringLiteral("Bob"));
    for (const auto &[box, value] : GetParam().other)
        Type(box, value);
    Click("AcceptButton");
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Rows(File("Sacramen.mdb"), QStringLiteral("ID, \"Last Name\", \"First Name\""),
                   QStringLiteral("WHERE ID = 2")),
              (std::vector<QVariantList>{{2LL, QStringLiteral("Brown"), QStringLiteral("Bob")}}));
}

TEST_P(RegisterFormTest, EscapeStepsBackAndExitLeavesNoWindowOnShow)
{
    Open();
    int exits = 0;
    // Counts every Exited signal the form sends for the rest of the test, including the one sent
    // on the frame close below.
    QObject::connect(form.get(), &RegisterForm::Exited, [&exits] { ++exits; });
    Click("AddButton");
    // An empty name presses the key on the form itself rather than on a particular box.
    test::Press(form.get(), QString(), Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(exits, 0);
    // From view mode Escape leaves the form: it sends Exited once and hides the window.
    test::Press(form.get(), QString(), Qt::Key_Escape);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(form->isVisible());
    // Leaving from the register view stores no past-year folder.
    EXPECT_TRUE(form->SavedPastDir().isEmpty());

    // Closed from its frame's title bar inside the main window, the form is off show by the time it says
    // so, and the main panel can come back.
    Open();
    QMdiArea area;
    QMdiSubWindow *frame = area.addSubWindow(form.get());
    area.show();
    frame->show();
    // Starts at true, so the check also fails if the close never sends Exited.
    bool shownAtExit = true;
    QObject::connect(form.get(), &RegisterForm::Exited,
                     [&] { shownAtExit = frame->isVisible() && form->isVisibleTo(frame); });
    frame->close();
    EXPECT_FALSE(shownAtExit);
    static_cast<void>(form.release()); // the frame owns it now
}

// Help (the button, and F1 in the window) opens the register's own page: one that holds its topic and the
// topic of no other register, titled by the register.
TEST(RegisterHelp, EachRegisterOpensItsOwnPage)
{
    test::TempFolders folders;
    startup::AppState state;
    state.programDir = folders.ProgramDir();
    state.gDataDir = folders.DataDir();
    test::FakeServices services{folders};
    // Help pages are read from the source tree's resources, so the test checks the same files the
    // program uses.
    const os::HtmlHelp help(test::SourceDir() + QStringLiteral("/resources/help"));
    const struct
    {
        RegisterKind kind;
        const char *title;
    } registers[] = {{RegisterKind::Baptism, "Baptisms"},
                     {RegisterKind::Confirmation, "Confirmations"},
                     {RegisterKind::FirstEucharist, "First Eucharists"},
                     {RegisterKind::Marriage, "Marriages"},
                     {RegisterKind::Death, "Deaths"}};
    std::vector<int> contexts;
    for (const auto &r : registers) {
        // The forms are only built, never loaded; the help context ID does not need the data
        // files.
        std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(r.kind, state, services));
        contexts.push_back(form->HelpContextID());
    }
    for (std::size_t i = 0; i < std::size(registers); ++i) {
        SCOPED_TRACE(registers[i].title);
        // Every context must map to a page that exists and can be opened; the context number is
        // printed if one cannot.
        QFile page(help.PageFor(contexts[i]));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << contexts[i];
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(
            html.contains(QStringLiteral("<title>%1</title>").arg(QString::fromLatin1(registers[i].title))));
        for (const int other : contexts) {
            if (other != contexts[i]) {
                // An anchor carrying another register's context would mean that the register's
                // topic is on this page too.
                EXPECT_FALSE(html.contains(QStringLiteral("name=\"%1\"").arg(other))) << other;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RegisterFormTest, ::testing::ValuesIn(kForms),
    [](const ::testing::TestParamInfo<FormCase> &param) {
        // Spaces are removed because gtest only accepts letters, digits and underscores in
        // parameter names, e.g. "First Eucharist" becomes FirstEucharist.
        return QString::fromLatin1(param.param.table).remove(QLatin1Char(' ')).toStdString();
    });

} // namespace
