/*
 * Drives the two family pickers, ParentsListForm and ChildrenListForm, against a parish file
 * filled in SetUp. Each test first queues a handler with services.modal.Drive for the next modal
 * form of that type, then calls Ask. The handler runs on the form Ask shows: it checks the list
 * and answers by a click, a key or a button. The callback given to Ask records that answer into
 * families or people, which the test compares afterwards. Each row's text is what is shown and its
 * Qt::UserRole data is the id answered; services.boxes records message boxes and returns any
 * answer queued with Answer.
 */
#include "parish/ChildrenListForm.h"
#include "parish/ParentsListForm.h"

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "ui/Panel3D.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>

using namespace vestrel;
using parish::ChildrenListForm;
using parish::ParentsListForm;
using parish::PickerFor;
using ui::MsgAnswer;

namespace {

using Person = std::tuple<qint16, bool, QString>;

// Two Smith families (one with a spouse and two children), an O"Neil and a Jones.
class FamilyPickersTest : public ::testing::Test
{
protected:
    // Family 1 has a salutation, while families 2 to 4 have a Null one and are shown by last and
    // first name, as "Smith Anna". Family 1 alone gets a spouse, Mary, and two children, Tom (1)
    // and Ann (2).
    void SetUp() override
    {
        QDir().mkpath(folders.DataDir());
        test::CreateParishFile(folders.DataDir());
        Family(1, "Smith", "John", QStringLiteral("Mr. and Mrs. John Smith"));
        Family(2, "Smith", "Anna", QVariant());
        Family(3, "O\"Neil", "Pat", QVariant());
        Family(4, "Jones", "Jim", QVariant());
        test::InsertRow(Parish(), QStringLiteral("Spouse"),
                        {{QStringLiteral("ID"), 1},
                         {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                         {QStringLiteral("First Name"), QStringLiteral("Mary")}});
        Child(1, 1, "Tom");
        Child(1, 2, "Ann");
    }

    QString Parish() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    // The salutation is a QVariant, so passing an empty one leaves the column Null rather than an
    // empty string.
    void Family(int id, const char *last, const char *first, const QVariant &salutation)
    {
        test::InsertRow(Parish(), QStringLiteral("Parishioners"),
                        {{QStringLiteral("ID"), id},
                         {QStringLiteral("Last Name"), QString::fromLatin1(last)},
                         {QStringLiteral("First Name"), QString::fromLatin1(first)},
                         {QStringLiteral("Salutation"), salutation}});
    }
    // Every child gets the last name Smith, whatever family it is put in.
    void Child(int family, int id, const char *first)
    {
        test::InsertRow(Parish(), QStringLiteral("Children"),
                        {{QStringLiteral("FamilyID"), family},
                         {QStringLiteral("ID"), id},
                         {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                         {QStringLiteral("First Name"), QString::fromLatin1(first)}});
    }

    // Each row becomes "text=id", as "Smith Anna=2", so a single comparison checks the order, the
    // text shown and the id that row answers.
    static QStringList Rows(const QListWidget *list)
    {
        QStringList rows;
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text() + QLatin1Char('=') +
                        list->item(row)->data(Qt::UserRole).toString();
        return rows;
    }
    // Clicks at the centre of the row's rectangle in the viewport, the way a user picks, rather
    // than setting the current row in code.
    static void ClickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // Every answer is appended, including std::nullopt for None or Escape, so the vector records
    // both the order and the count of answers.
    void AskParents(const QString &name, PickerFor caller)
    {
        ParentsListForm::Ask(services, folders.DataDir(), name, caller,
                             [this](std::optional<qint16> id) { families.push_back(id); });
    }
    // "Smith" is passed as the family's name; each answer is recorded as an (id, add, name)
    // Person.
    void AskChildren(qint16 family, PickerFor caller)
    {
        ChildrenListForm::Ask(
            services, folders.DataDir(), family, caller, QStringLiteral("Smith"),
            [this](qint16 id, bool add, const QString &name) { people.emplace_back(id, add, name); });
    }

    // folders is declared before services because services is built from it, and members are
    // initialized in declaration order.
    test::TempFolders folders;
    test::FakeServices services{folders};
    std::vector<std::optional<qint16>> families;
    std::vector<Person> people;
};

TEST_F(FamilyPickersTest, ParentsListsTheFamiliesOfANameAndAnswersTheClickedOne)
{
    services.modal.Drive<ParentsListForm>([](ParentsListForm &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Family List"));
        EXPECT_EQ(picker.findChild<ui::Panel3D *>(QStringLiteral("Panel3D1"))->Caption(),
                  QStringLiteral("Choose the Parents"));
        // The register caller gets the caption "Choose the Parents"; only the two Smith families
        // are listed, Anna's row first.
        EXPECT_EQ(Rows(picker.List()), (QStringList{"Smith Anna=2", "Mr. and Mrs. John Smith=1"}));
        // A click on row 1 answers family 1 at once; the reject that follows adds no second
        // answer, since families holds only 1.
        ClickRow(picker.List(), 1);
        picker.reject(); // answered already
    });
    AskParents(QStringLiteral("Smith"), PickerFor::Register);
    EXPECT_EQ(families, (std::vector<std::optional<qint16>>{1}));
}

TEST_F(FamilyPickersTest, ParentsFindsANameWithAQuoteAndAnswersNothingOnNone)
{
    services.modal.Drive<ParentsListForm>([](ParentsListForm &picker) {
        // A last name holding a double quote still finds its family; PageDown on the current row
        // answers family 3.
        EXPECT_EQ(Rows(picker.List()), QStringList{"O\"Neil Pat=3"});
        picker.List()->setCurrentRow(0);
        QTest::keyClick(picker.List(), Qt::Key_PageDown);
    });
    AskParents(QStringLiteral("O\"Neil"), PickerFor::Register);

    // The ministry member form's caption; no family of the name; Okay wants a row.
    services.boxes.Answer(MsgAnswer::OK);
    services.modal.Drive<ParentsListForm>([this](ParentsListForm &picker) {
        EXPECT_EQ(picker.findChild<ui::Panel3D *>(QStringLiteral("Panel3D1"))->Caption(),
                  QStringLiteral("Choose the Family"));
        EXPECT_EQ(picker.List()->count(), 0);
        picker.findChild<QPushButton *>(QStringLiteral("AcceptButton"))->click();
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No parent selected."));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Parents"));
        // After the "No parent selected." box the form is still open, and only the Escape that
        // follows answers, with std::nullopt.
        EXPECT_TRUE(picker.isVisible());
        QTest::keyClick(picker.List(), Qt::Key_Escape);
    });
    AskParents(QStringLiteral("Nobody"), PickerFor::MinistryMember);

    services.modal.Drive<ParentsListForm>([](ParentsListForm &picker) {
        picker.findChild<QPushButton *>(QStringLiteral("NoneButton"))->click();
    });
    // The None button answers std::nullopt even though a Jones family exists.
    AskParents(QStringLiteral("Jones"), PickerFor::Register);
    EXPECT_EQ(families, (std::vector<std::optional<qint16>>{3, std::nullopt, std::nullopt}));
}

// Families that read alike by name are told apart by the envelope, street and city each row shows beside
// the name; the row chosen is the family answered, whatever its text.
TEST_F(FamilyPickersTest, ParentsShowsLookAlikeFamiliesApartAndAnswersTheChosenRow)
{
    // Three families share the name O'Brien and one is D'Arcy. Family 13 has an envelope of blanks
    // and family 14 has no city, so the rows shown below leave those parts out.
    const struct
    {
        int id;
        const char *last;
        const char *envelope;
        const char *street;
        const char *city;
    } lookAlikes[] = {{11, "O'Brien", "    20", "Elm Street", "Ottawa"},
                      {12, "O'Brien", "    21", "Elm Street", "Kingston"},
                      {13, "O'Brien", "      ", "Oak Avenue", "Ottawa"},
                      {14, "D'Arcy", "    30", "Pine Road", ""}};
    for (const auto &f : lookAlikes)
        test::InsertRow(
            Parish(), QStringLiteral("Parishioners"),
            {{QStringLiteral("ID"), f.id},
             {QStringLiteral("Last Name"), QString::fromLatin1(f.last)},
             {QStringLiteral("First Name"), QStringLiteral("John")},
             {QStringLiteral("Salutation"), QStringLiteral("Mr. & Mrs. John ") + QString::fromLatin1(f.last)},
             {QStringLiteral("Envelope"), QString::fromLatin1(f.envelope)},
             {QStringLiteral("Street No"), QStringLiteral("14")},
             {QStringLiteral("Street Name"), QString::fromLatin1(f.street)},
             {QStringLiteral("City"), QString::fromLatin1(f.city)}});
    std::map<int, QString> shown;
    int chosen = -1;
    services.modal.Drive<ParentsListForm>([&](ParentsListForm &picker) {
        // Only the three O'Brien families are listed; D'Arcy is not among them.
        ASSERT_EQ(picker.List()->count(), 3);
        for (int row = 0; row < 3; ++row) {
            // The row's own text stays the family's name; the place is shown beside it.
            EXPECT_EQ(picker.List()->item(row)->text(), QStringLiteral("Mr. & Mrs. John O'Brien"));
            // The map is keyed by each row's id, so the check below does not depend on the order
            // the rows come in.
            shown[picker.List()->item(row)->data(Qt::UserRole).toInt()] = picker.ShownRow(row);
        }
        // The id is read from row 1 before the click, so the expected answer holds whichever
        // family sorts into that row.
        chosen = picker.List()->item(1)->data(Qt::UserRole).toInt();
        ClickRow(picker.List(), 1);
    });
    AskParents(QStringLiteral("O'Brien"), PickerFor::Register);
    // The leading blanks of the envelope are trimmed when shown, so "    20" appears as "Env. 20";
    // family 13's blank envelope leaves no "Env." part at all.
    EXPECT_EQ(shown,
              (std::map<int, QString>{
                  {11, QStringLiteral("Mr. & Mrs. John O'Brien \u2014 Env. 20, 14 Elm Street, Ottawa")},
                  {12, QStringLiteral("Mr. & Mrs. John O'Brien \u2014 Env. 21, 14 Elm Street, Kingston")},
                  {13, QStringLiteral("Mr. & Mrs. John O'Brien \u2014 14 Oak Avenue, Ottawa")}}));

    services.modal.Drive<ParentsListForm>([](ParentsListForm &picker) {
        ASSERT_EQ(picker.List()->count(), 1);
        EXPECT_EQ(picker.ShownRow(0), QStringLiteral("Mr. & Mrs. John D'Arcy \u2014 Env. 30, 14 Pine Road"));
        // Return answers the only row, family 14, whose shown text ends at the street because it
        // has no city.
        QTest::keyClick(picker.List(), Qt::Key_Return);
    });
    AskParents(QStringLiteral("D'Arcy"), PickerFor::MinistryMember);
    EXPECT_EQ(families, (std::vector<std::optional<qint16>>{qint16(chosen), 14}));
}

TEST_F(FamilyPickersTest, ChildrenListsTheChildrenOrTheWholeFamilyForAMinistry)
{
    services.modal.Drive<ChildrenListForm>([](ChildrenListForm &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Children"));
        // The register caller is titled "Children" and lists only the children; Return on row 1
        // answers Ann as (2, false, "Ann"), and the reject after it adds nothing.
        EXPECT_EQ(Rows(picker.List()), (QStringList{"Tom=1", "Ann=2"}));
        picker.List()->setCurrentRow(1);
        QTest::keyClick(picker.List(), Qt::Key_Return);
        picker.reject();
    });
    AskChildren(1, PickerFor::Register);

    services.modal.Drive<ChildrenListForm>([](ChildrenListForm &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Smith Family"));
        // For a ministry member the window is titled after the family and lists the head as 0 and
        // the spouse as -1 ahead of the children; the click on row 1 answers Mary.
        EXPECT_EQ(Rows(picker.List()), (QStringList{"John=0", "Mary=-1", "Tom=1", "Ann=2"}));
        ClickRow(picker.List(), 1);
    });
    AskChildren(1, PickerFor::MinistryMember);

    // A family without a spouse lists none.
    services.modal.Drive<ChildrenListForm>([](ChildrenListForm &picker) {
        EXPECT_EQ(Rows(picker.List()), QStringList{"Anna=0"});
        auto *okay = picker.findChild<QPushButton *>(QStringLiteral("AcceptButton"));
        okay->setFocus();
        // PageDown pressed while Accept has focus still answers, taking Anna, the only row.
        QTest::keyClick(okay, Qt::Key_PageDown);
    });
    AskChildren(2, PickerFor::MinistryMember);

    // Every person picked comes with add false, and the name is the first name only.
    EXPECT_EQ(people, (std::vector<Person>{{2, false, "Ann"}, {-1, false, "Mary"}, {0, false, "Anna"}}));
}

// The row shown highlighted is the one Enter takes: the first row at once, then wherever the arrows go.
TEST_F(FamilyPickersTest, EnterTakesTheHighlightedRow)
{
    services.modal.Drive<ParentsListForm>([](ParentsListForm &picker) {
        // On opening exactly one row is selected, and it is the current row, so Return answers
        // what the user sees highlighted: Jones, family 4.
        ASSERT_EQ(picker.List()->selectedItems().size(), 1);
        EXPECT_EQ(picker.List()->selectedItems().front(), picker.List()->currentItem());
        QTest::keyClick(picker.List(), Qt::Key_Return);
    });
    AskParents(QStringLiteral("Jones"), PickerFor::Register);
    EXPECT_EQ(families, (std::vector<std::optional<qint16>>{4}));

    services.modal.Drive<ChildrenListForm>([](ChildrenListForm &picker) {
        QListWidget *list = picker.List();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        // Starting on John, Down, Down and Up land on row 1, Mary, and the selection follows the
        // current row there.
        QTest::keyClick(list, Qt::Key_Up);
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().front(), list->currentItem());
        QTest::keyClick(list, Qt::Key_Return);
    });
    AskChildren(1, PickerFor::MinistryMember);
    EXPECT_EQ(people, (std::vector<Person>{{-1, false, "Mary"}}));
}

TEST_F(FamilyPickersTest, ChildrenNoneAnswersANewChild)
{
    // This queues OK for the exclamation box that Accept raises when no person is listed.
    services.boxes.Answer(MsgAnswer::OK);
    services.modal.Drive<ChildrenListForm>([this](ChildrenListForm &picker) {
        EXPECT_EQ(picker.List()->count(), 0);
        picker.findChild<QPushButton *>(QStringLiteral("AcceptButton"))->click();
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Person not selected."));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Select Person"));
        EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Exclamation);
        picker.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
    });
    AskChildren(2, PickerFor::Register);

    services.modal.Drive<ChildrenListForm>(
        [](ChildrenListForm &picker) { QTest::keyClick(picker.List(), Qt::Key_Escape); });
    AskChildren(1, PickerFor::Register);
    // Both Cancel and Escape answer (-2, true, ""), even for family 1, which has children to pick.
    EXPECT_EQ(people, (std::vector<Person>{{-2, true, ""}, {-2, true, ""}}));
}

TEST_F(FamilyPickersTest, AMissingFamilyQueryIsMadeAgain)
{
    // The query definition is deleted from the file before the picker opens; the picker still
    // lists the children and the definition exists again afterwards.
    db::DBEngine::Workspaces(0).OpenDatabase(Parish()).QueryDefs().Delete(QStringLiteral("FindChildQuery"));
    services.modal.Drive<ChildrenListForm>([](ChildrenListForm &picker) {
        EXPECT_EQ(Rows(picker.List()), (QStringList{"Tom=1", "Ann=2"}));
        picker.reject();
    });
    AskChildren(1, PickerFor::Register);
    EXPECT_TRUE(db::DBEngine::Workspaces(0).OpenDatabase(Parish()).QueryDefs().Contains(
        QStringLiteral("FindChildQuery")));
}

} // namespace
