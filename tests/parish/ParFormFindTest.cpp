/*
 * Tests the family form's find list and its sort dialog on a file that holds three added families
 * plus the file's own loose-collections family. Each press of FindButton fills the find combo with
 * one entry per family, in the current sort order. Each entry carries the family ID as item data,
 * and choosing an entry moves Data(1) to that family. Sorting goes through the SortForm dialog,
 * whose handler must be queued with services.modal.Drive before the click that shows it; after a
 * sort the find list opens in the new order.
 */
#include "ParFormFixture.h"

#include "parish/SortForm.h"
#include "shared/PastYearForm.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>

#include <map>

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using ui::MsgAnswer;

namespace {

// Fixture for the find and sort tests, with helpers that read the find list, the family shown, and
// sort through the dialog.
class ParFormFindTest : public ParFormTest
{
protected:
    void SetUp() override
    {
        ParFormTest::SetUp();
        // Brown has envelope 12 and a city, Clark has envelope 3 and no city, and O'Neil has a
        // blank envelope, a first name with double quotes, and a city. Together they cover every
        // mix of envelope and place in an entry, and a name whose quotes must survive the lookup.
        AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("    12"),
                  {{QStringLiteral("City"), QStringLiteral("Kingston")}});
        AddFamily(6, QStringLiteral("Clark"), QStringLiteral("Anne"), QStringLiteral("     3"));
        AddFamily(7, QStringLiteral("O'Neil"), QStringLiteral("Sean \"Jr\""), QStringLiteral("      "),
                  {{QStringLiteral("City"), QStringLiteral("Ottawa")}});
    }
    // Returns the entry texts in list order, without their ID data.
    QStringList FindEntries(const parish::ParForm *form) const
    {
        auto *combo = Find<QComboBox>(form, QStringLiteral("FindCombo"));
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // Reads the ID field of the record Data(1) is on, which is the family the form shows.
    int FamilyShown(const parish::ParForm *form) const
    {
        return form->Data(1).Field(QStringLiteral("ID")).ToInt();
    }
    // Sorts through the dialog, choosing an option, or for "Selected Field" clicking a field of the list.
    void Sort(parish::ParForm *form, int option, const QString &field = {})
    {
        // The handler is queued first because the SortButton click below is what shows the dialog.
        services.modal.Drive<parish::SortForm>([=](parish::SortForm &dialog) {
            Click(&dialog, QStringLiteral("OptionSort(%1)").arg(option));
            // Option 4 is "Selected Field". Remarks and Baptized must not be offered, and the
            // click on the field is the only step taken here, as no Accept is pressed.
            if (option == 4) {
                auto *list = qobject_cast<QListWidget *>(Control(&dialog, QStringLiteral("lstFields")));
                EXPECT_TRUE(list->findItems(QStringLiteral("Remarks"), Qt::MatchExactly).isEmpty());
                EXPECT_TRUE(list->findItems(QStringLiteral("Baptized"), Qt::MatchExactly).isEmpty());
                const auto items = list->findItems(field, Qt::MatchExactly);
                ASSERT_FALSE(items.isEmpty());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(items[0]).center());
            } else {
                Click(&dialog, QStringLiteral("AcceptButton"));
            }
        });
        Click(form, QStringLiteral("SortButton"));
    }
};

TEST_F(ParFormFindTest, FindMovesToTheChosenFamilyAQuotedNameIncluded)
{
    auto form = Open();
    // Opening the list hides the toolbar picture, puts the focus in the combo and titles the list
    // by the name order.
    Click(form.get(), QStringLiteral("FindButton"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ListName")), QStringLiteral("Last Name, First Name"));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("FindCombo"));
    // An entry is the name, a dash and the family's place. O'Neil has a blank envelope, so only
    // the city follows.
    EXPECT_TRUE(FindEntries(form.get()).contains(QStringLiteral("O'Neil, Sean \"Jr\" \u2014 Ottawa")));

    // Nothing chosen: said so, and the list stays open.
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No item is selected."));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("FindCombo"))->isVisible());

    // Text matching only the start of an entry, quotes included, is enough to reach family 7.
    Find<QComboBox>(form.get(), QStringLiteral("FindCombo"))
        ->setEditText(QStringLiteral("O'Neil, Sean \"Jr\""));
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    EXPECT_EQ(FamilyShown(form.get()), 7);
    EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
    EXPECT_FALSE(Control(form.get(), QStringLiteral("FindCombo"))->isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("FindButton"));

    // F7 followed by Escape leaves family 7 shown and brings the toolbar picture back.
    Key(Qt::Key_F7);
    Key(Qt::Key_Escape);
    EXPECT_EQ(FamilyShown(form.get()), 7);
    EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
}

TEST_F(ParFormFindTest, TheFindListHoldsEveryFamilyInNameOrderWithItsId)
{
    auto form = Open();
    auto *combo = Find<QComboBox>(form.get(), QStringLiteral("FindCombo"));
    // Two rounds show the list is rebuilt alike each time it opens: entries added on top of the
    // first round would make eight.
    for (int round = 0; round < 2; ++round) {
        Click(form.get(), QStringLiteral("FindButton"));
        std::vector<std::pair<QString, int>> entries;
        for (int i = 0; i < combo->count(); ++i)
            entries.emplace_back(combo->itemText(i), combo->itemData(i).toInt());
        // Each entry names its family's envelope and city beside the name, as far as it has them.
        EXPECT_EQ(entries, (std::vector<std::pair<QString, int>>{
                               {QStringLiteral("Brown, Peter \u2014 Env. 12, Kingston"), 5},
                               {QStringLiteral("Clark, Anne \u2014 Env. 3"), 6},
                               {QStringLiteral("Collections, Loose \u2014 Env. LOOSE"), 0},
                               {QStringLiteral("O'Neil, Sean \"Jr\" \u2014 Ottawa"), 7}}));
        // No entry is preselected, and start matching ignores case, so the lowercase "clark, anne"
        // still finds index 1.
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->findText(QStringLiteral("clark, anne"), Qt::MatchStartsWith), 1);
        Key(Qt::Key_Escape);
    }
}

// Three families read alike by name: each entry shows its own envelope, street and city, and reaches its own
// family; typed text takes the first entry it starts.
TEST_F(ParFormFindTest, FindTellsLookAlikeFamiliesApartAndReachesEachOne)
{
    // All three share a name. Two differ in envelope and city, and the third has a blank envelope
    // and another street, so only the text after the dash tells them apart.
    const struct
    {
        int id;
        const char *envelope;
        const char *street;
        const char *city;
    } smiths[] = {{8, "    20", "Elm Street", "Ottawa"},
                  {9, "    21", "Elm Street", "Kingston"},
                  {10, "      ", "Oak Avenue", "Ottawa"}};
    for (const auto &smith : smiths)
        AddFamily(smith.id, QStringLiteral("Smith"), QStringLiteral("John"),
                  QString::fromLatin1(smith.envelope),
                  {{QStringLiteral("Street No"), QStringLiteral("14")},
                   {QStringLiteral("Street Name"), QString::fromLatin1(smith.street)},
                   {QStringLiteral("City"), QString::fromLatin1(smith.city)}});
    // D'Arcy checks that an apostrophe typed into the combo still reaches its family.
    AddFamily(11, QStringLiteral("D'Arcy"), QStringLiteral("Ann"), QStringLiteral("    30"));
    auto form = Open();
    auto *combo = Find<QComboBox>(form.get(), QStringLiteral("FindCombo"));
    Click(form.get(), QStringLiteral("FindButton"));
    // The three Smiths sit together in name order, so the block is found from its first entry. The
    // map is keyed by ID because their order inside the block is not checked.
    const int first = combo->findText(QStringLiteral("Smith, John"), Qt::MatchStartsWith);
    ASSERT_GE(first, 0);
    std::map<int, QString> shown;
    for (int i = first; i < first + 3; ++i)
        shown[combo->itemData(i).toInt()] = combo->itemText(i);
    EXPECT_EQ(shown, (std::map<int, QString>{
                         {8, QStringLiteral("Smith, John \u2014 Env. 20, 14 Elm Street, Ottawa")},
                         {9, QStringLiteral("Smith, John \u2014 Env. 21, 14 Elm Street, Kingston")},
                         {10, QStringLiteral("Smith, John \u2014 14 Oak Avenue, Ottawa")}}));
    // The first Smith's ID is kept for the "Smi" case below, since typed text takes the first
    // entry it starts.
    const int firstSmith = combo->itemData(first).toInt();
    Key(Qt::Key_Escape);

    for (int twin = 0; twin < 3; ++twin) {
        Click(form.get(), QStringLiteral("FindButton"));
        // Down to the entry from the one before the first look-alike.
        combo->setCurrentIndex(first - 1);
        // twin + 1 presses from first - 1 land on first + twin; for example, twin 2 goes to first,
        // first + 1, then first + 2.
        for (int step = 0; step <= twin; ++step)
            Key(Qt::Key_Down);
        const int expected = combo->itemData(first + twin).toInt();
        Key(Qt::Key_Return);
        EXPECT_EQ(FamilyShown(form.get()), expected) << "entry " << first + twin;
        // The navigation bar names the family the same way.
        EXPECT_EQ(form->Data(1).Caption(), shown[expected]);
    }

    // Typing moves the list to the first entry the text starts, so Down reaches the second look-alike.
    Click(form.get(), QStringLiteral("FindButton"));
    Keys(QStringLiteral("Smith, J"));
    Key(Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), first + 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(FamilyShown(form.get()), combo->itemData(first + 1).toInt());

    // Each typed text must reach its family. "cla" is lowercase, "Smi" picks the first of the
    // look-alikes, and apostrophes need no escaping.
    const struct
    {
        const char *typed;
        int family;
    } typed[] = {{"Smi", firstSmith}, {"cla", 6}, {"Brown, Peter", 5}, {"O'N", 7}, {"D'Arcy, Ann", 11}};
    for (const auto &c : typed) {
        Click(form.get(), QStringLiteral("FindButton"));
        combo->setEditText(QString::fromUtf8(c.typed));
        Key(Qt::Key_Return);
        EXPECT_EQ(FamilyShown(form.get()), c.family) << c.typed;
    }
}

TEST_F(ParFormFindTest, SortingOrdersTheFamiliesAndOpensTheFindListInThatOrder)
{
    auto form = Open();
    // Envelopes sort as numbers: blanks first, 3 before 12, the loose collections' letters last, which is
    // the family shown.
    Sort(form.get(), 1);
    EXPECT_EQ(form->SortField(), QStringLiteral("Envelope"));
    EXPECT_EQ(FamilyShown(form.get()), 0);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ListName")), QStringLiteral("Envelope - Name"));
    // Each entry starts with the sort field's value as stored, six characters right-aligned, then
    // " - " and the last name, and then the place as before.
    EXPECT_EQ(FindEntries(form.get()),
              (QStringList{QStringLiteral("       - O'Neil \u2014 Ottawa"),
                           QStringLiteral("     3 - Clark \u2014 Env. 3"),
                           QStringLiteral("    12 - Brown \u2014 Env. 12, Kingston"),
                           QStringLiteral(" LOOSE - Collections \u2014 Env. LOOSE")}));
    // After a sort the list is open, so it is closed before the next sort.
    Click(form.get(), QStringLiteral("LstCancelButton"));

    // A field with Null values: those families are browsed but not in the find list.
    Sort(form.get(), 4, QStringLiteral("City"));
    EXPECT_EQ(form->SortField(), QStringLiteral("City"));
    EXPECT_EQ(FindEntries(form.get()),
              (QStringList{QStringLiteral("Kingston - Brown \u2014 Env. 12, Kingston"),
                           QStringLiteral("Ottawa - O'Neil \u2014 Ottawa")}));
    // RecordCount still counts all four families, including Clark and the loose family, which have
    // no city.
    EXPECT_EQ(form->Data(1).RecordCount(), 4);
    Click(form.get(), QStringLiteral("LstCancelButton"));

    // Cancel changes nothing.
    services.modal.Drive<parish::SortForm>(
        [](parish::SortForm &dialog) { Click(&dialog, QStringLiteral("CancelButton")); });
    Click(form.get(), QStringLiteral("SortButton"));
    EXPECT_EQ(form->SortField(), QStringLiteral("City"));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("FindCombo"))->isVisible());
}

// "Selected Field" accepted with no field clicked is no order: the order and the find list's caption stay
// as they were.
TEST_F(ParFormFindTest, SelectedFieldWithNoFieldKeepsTheOrderShown)
{
    auto form = Open();
    // City is chosen first, so keeping it can be told apart from falling back to the name order.
    Sort(form.get(), 4, QStringLiteral("City"));
    Click(form.get(), QStringLiteral("LstCancelButton"));
    // Option 4 is picked and accepted with no field clicked.
    services.modal.Drive<parish::SortForm>([](parish::SortForm &dialog) {
        Click(&dialog, QStringLiteral("OptionSort(4)"));
        Click(&dialog, QStringLiteral("AcceptButton"));
    });
    Click(form.get(), QStringLiteral("SortButton"));
    EXPECT_EQ(form->SortField(), QStringLiteral("City"));
    EXPECT_EQ(form->Data(1).RecordCount(), 4);
    // The list's caption follows the kept field as "City - Name", still with only the two families
    // that have a city.
    Click(form.get(), QStringLiteral("FindButton"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ListName")), QStringLiteral("City - Name"));
    EXPECT_EQ(FindEntries(form.get()).size(), 2);
}

// A past year that cannot be opened leaves the data folder's families shown again in name order, and the
// order held and the find list's caption say so.
TEST_F(ParFormFindTest, APastYearNotOpenedBringsBackTheNameOrder)
{
    // The 2024 folder exists but holds no Parishio.mdb, so choosing it as a past year fails.
    const QString empty = folders.Path(QStringLiteral("2024"));
    QDir().mkpath(empty);
    state.gCurrentYear = QStringLiteral("2025");
    auto form = Open();
    // Sorting by envelope first means the name order seen afterwards must have been brought back,
    // not merely kept.
    Sort(form.get(), 1);
    Click(form.get(), QStringLiteral("LstCancelButton"));
    services.modal.Drive<shared::PastYearForm>([=](shared::PastYearForm &picker) {
        picker.findChild<QLineEdit *>(QStringLiteral("PastYear"))->setText(QStringLiteral("2024"));
        picker.findChild<QLineEdit *>(QStringLiteral("PastDir"))->setText(empty);
        picker.accept();
    });
    // OK answers the message box that the failed past year raises.
    services.boxes.Answer(MsgAnswer::OK);
    Click(form.get(), QStringLiteral("PastYearButton"));
    // Without the failure box, the checks below would show nothing about a failed past year.
    ASSERT_EQ(services.boxes.Last().title, QStringLiteral("Past Year"));
    EXPECT_EQ(form->SortField(), QStringLiteral("Last Name"));
    Click(form.get(), QStringLiteral("FindButton"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ListName")), QStringLiteral("Last Name, First Name"));
    EXPECT_TRUE(FindEntries(form.get()).contains(QStringLiteral("O'Neil, Sean \"Jr\" \u2014 Ottawa")));
}

} // namespace
