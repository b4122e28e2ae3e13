#include "ParFormFixture.h"

#include "ui/SimpleCombo.h"

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using test::RunDeferred;

TEST_F(ParFormTest, TheLookupSwitchSetsTheProgramsSwitchAndItsSetting)
{
    state.gLookupOn = 1;
    AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"));
    auto form = Open();
    form->Data(1).FindFirst(QStringLiteral("ID = 5"));
    // An edit starts with the lists off; the form keeps the user's setting.
    Click(form.get(), QStringLiteral("EditButton"));
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_EQ(form->LookupOnCopy(), 1);

    Click(form.get(), QStringLiteral("ListOnOff"));
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("1"));
    Click(form.get(), QStringLiteral("ListOnOff"));
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_EQ(form->LookupOnCopy(), 0);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("0"));
    Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(state.gLookupOn, 0);
}

namespace {

// A family form over a Lookup.mdb of a few names and a parish whose families give the distinct lists.
class ParFormPickListTest : public ParFormTest
{
protected:
    void SetUp() override
    {
        ParFormTest::SetUp();
        test::CreateLookupFile(folders.DataDir());
        for (const char *name : {"Smith", "Brown"})
            test::InsertRow(Lookup(), QStringLiteral("Last Name"),
                            {{QStringLiteral("Name"), QString::fromLatin1(name)}});
        test::InsertRow(Lookup(), QStringLiteral("First Name"),
                        {{QStringLiteral("Name"), QStringLiteral("Anne")}});
        for (const char *name : {"Catholic", "Anglican"})
            test::InsertRow(Lookup(), QStringLiteral("Religion"),
                            {{QStringLiteral("Name"), QString::fromLatin1(name)}});
        const auto text = [](const char *value) { return QVariant(QString::fromLatin1(value)); };
        AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("     5"),
                  {{QStringLiteral("Street Name"), text("King St")},
                   {QStringLiteral("City"), text("Ottawa")},
                   {QStringLiteral("Occupation"), text("Teacher")},
                   {QStringLiteral("Marital Status"), text("Married")},
                   {QStringLiteral("Language"), text("English")},
                   {QStringLiteral("Group"), text("North")},
                   {QStringLiteral("Team"), text("Blue")}});
        AddFamily(6, QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("     6"),
                  {{QStringLiteral("Street Name"), text("Main St")},
                   {QStringLiteral("City"), text("Kingston")},
                   {QStringLiteral("Occupation"), text("Baker")}});
        test::InsertRow(Parish(), QStringLiteral("Spouse"),
                        {{QStringLiteral("ID"), 5},
                         {QStringLiteral("Last Name"), text("Brown")},
                         {QStringLiteral("First Name"), text("Anne")},
                         {QStringLiteral("Occupation"), text("Nurse")},
                         {QStringLiteral("Language"), text("Polish")}});
        AddChild(5, 1, QStringLiteral("Mary"));
    }

    QString Lookup() const { return folders.DataDir() + QStringLiteral("/Lookup.mdb"); }
    // The names of a Lookup.mdb table, in the order they were added.
    QStringList Names(const QString &table) const
    {
        QStringList names;
        for (const QVariantList &row :
             Rows(Lookup(), QStringLiteral("select Name from \"%1\" order by rowid").arg(table)))
            names << row.front().toString();
        return names;
    }
    static ui::SimpleCombo *List(const QObject *form, int index) { return test::PickList(form, index); }
    // The shown pick list's index; -1 when none is shown.
    static int Shown(const QObject *form)
    {
        int shown = -1;
        for (int i = 0; i < 5; ++i)
            if (!List(form, i)->isHidden()) {
                EXPECT_EQ(shown, -1) << "two lists shown";
                shown = i;
            }
        return shown;
    }
    static QStringList Entries(const QObject *form, int index) { return test::Entries(List(form, index)); }
    // The field whose list has the focus, or the focused field.
    static QString FocusedList() { return test::FocusedControl(); }
};

} // namespace

// Each field opens its own list on its tab; the shared combos are filled afresh for each field (the city
// list right after the street list shows cities only), and only the lists of Lookup.mdb can be changed.
TEST_F(ParFormPickListTest, EachFieldOpensItsListOnItsTab)
{
    auto form = Open();
    form->Data(1).FindFirst(QStringLiteral("ID = 5"));
    Click(form.get(), QStringLiteral("EditButton"));
    Click(form.get(), QStringLiteral("ListOnOff"));
    const struct
    {
        int tab;
        const char *field;
        int combo;
        const char *caption;
        bool deletes;
        QStringList entries;
    } cases[] = {
        {0, "Text(0)", 0, "Last Name:", true, {"Brown", "Smith"}},
        {0, "Text(3)", 1, "First Name:", true, {"Anne"}},
        {0, "Text(8)", 3, "Street Name:", false, {"King St", "Main St"}},
        {0, "Text(11)", 3, "City:", false, {"Kingston", "Ottawa"}},
        {0, "Text(2)", 0, "Last Name:", true, {"Brown", "Smith"}},
        {1, "Text(14)", 4, "Marital Status:", false, {"Married"}},
        {1, "Text(15)", 4, "Religion:", true, {"Anglican", "Catholic"}},
        {1, "Text(16)", 2, "Occupation:", false, {"Baker", "Nurse", "Teacher"}},
        {1, "Text(18)", 4, "Language:", false, {"English", "Polish"}},
        {1, "Text(19)", 4, "Group:", false, {"North"}},
        {1, "Text(20)", 4, "Team:", false, {"Blue"}},
        {2, "SText(2)", 2, "Occupation:", false, {"Baker", "Nurse", "Teacher"}},
        {2, "SText(4)", 4, "Language:", false, {"English", "Polish"}},
        {2, "SText(5)", 4, "Religion:", true, {"Anglican", "Catholic"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        if (c.tab == 1)
            form->ShowDetailsTab();
        else if (c.tab == 2)
            form->ShowSpouseTab();
        Find(form.get(), QString::fromLatin1(c.field))->setFocus();
        ASSERT_EQ(Shown(form.get()), c.combo);
        EXPECT_EQ(FocusedList(), QStringLiteral("Combo(%1)").arg(c.combo));
        EXPECT_EQ(TextOf(form.get(), QStringLiteral("FieldName")), QString::fromLatin1(c.caption));
        EXPECT_EQ(!Control(form.get(), QStringLiteral("PLDeleteButton"))->isHidden(), c.deletes);
        EXPECT_EQ(Entries(form.get(), c.combo), c.entries);
        // The list starts with the field's text.
        EXPECT_EQ(List(form.get(), c.combo)->Text(), TextOf(form.get(), QString::fromLatin1(c.field)));
    }
    // The spouse's work phone has no list; the City list was made in the data file for next time.
    Find(form.get(), QStringLiteral("SText(3)"))->setFocus();
    EXPECT_EQ(Shown(form.get()), -1);
    EXPECT_EQ(FocusName(), QStringLiteral("SText(3)"));
    EXPECT_EQ(Count(Parish(), QStringLiteral("select count(*) from MSysQueries where Name = 'CityLookup'")),
              1);
    Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(Shown(form.get()), -1);

    // The children's names have theirs on the Children tab.
    form->ShowChildrenTab();
    Click(form.get(), QStringLiteral("EditButton"));
    Click(form.get(), QStringLiteral("ListOnOff"));
    for (const auto &[field, combo] : {std::pair{"ChText(0)", 0}, std::pair{"ChText(1)", 1}}) {
        Find(form.get(), QString::fromLatin1(field))->setFocus();
        EXPECT_EQ(Shown(form.get()), combo) << field;
    }
}

// Typing goes into the list and shows in the field; Enter takes the value and moves on, adding a name of
// Lookup.mdb once whatever its letter case; a quote in a name is a name like any other.
TEST_F(ParFormPickListTest, EnterTakesTheValueAndAddsANewNameOnce)
{
    state.gLookupOn = 1;
    auto form = Open();
    Key(Qt::Key_F4);
    ASSERT_EQ(FocusedList(), QStringLiteral("Combo(0)"));
    Keys(QStringLiteral("smi"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(0)")), QStringLiteral("Smi"));
    Keys(QStringLiteral("th"));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(0)")), QStringLiteral("Smith"));
    EXPECT_EQ(Names(QStringLiteral("Last Name")), (QStringList{"Smith", "Brown"}));

    // Text(1): a new first name joins its table and the end of the list.
    EXPECT_EQ(FocusedList(), QStringLiteral("Combo(1)"));
    Keys(QStringLiteral("zed"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Names(QStringLiteral("First Name")), (QStringList{"Anne", "Zed"}));
    EXPECT_EQ(Entries(form.get(), 1), (QStringList{"Anne", "Zed"}));

    // Text(2) offers the family's last name; a name with a quote is added and taken.
    EXPECT_EQ(FocusedList(), QStringLiteral("Combo(0)"));
    EXPECT_EQ(List(form.get(), 0)->Text(), QStringLiteral("Smith"));
    Keys(QStringLiteral("O'Brien"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Names(QStringLiteral("Last Name")), (QStringList{"Smith", "Brown", "O'Brien"}));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblSpLName")), QStringLiteral("O'Brien"));

    // Text(3): the same first name in capitals is not added again.
    EXPECT_EQ(FocusedList(), QStringLiteral("Combo(1)"));
    Keys(QStringLiteral("ZED"));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(3)")), QStringLiteral("ZED"));
    EXPECT_EQ(Names(QStringLiteral("First Name")), (QStringList{"Anne", "Zed"}));
    EXPECT_EQ(Entries(form.get(), 1), (QStringList{"Anne", "Zed"}));
    EXPECT_TRUE(Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"))->isTabEnabled(2));
    EXPECT_EQ(FocusName(), QStringLiteral("Text(4)"));
    EXPECT_EQ(Shown(form.get()), -1);

    // A typed street is taken, never written to the data file.
    Find(form.get(), QStringLiteral("Text(8)"))->setFocus();
    Keys(QStringLiteral("elm St"));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(8)")), QStringLiteral("Elm St"));
    EXPECT_EQ(FocusName(), QStringLiteral("Text(9)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(9)")), QString());

    // Religion: a name with double quotes is added and deleted again.
    form->ShowDetailsTab();
    Find(form.get(), QStringLiteral("Text(15)"))->setFocus();
    ASSERT_EQ(Shown(form.get()), 4);
    Keys(QStringLiteral("the \"Rock\""));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(15)")), QStringLiteral("The \"Rock\""));
    EXPECT_EQ(Names(QStringLiteral("Religion")), (QStringList{"Catholic", "Anglican", "The \"Rock\""}));
    EXPECT_EQ(FocusName(), QStringLiteral("fBirthDate"));
    Find(form.get(), QStringLiteral("Text(15)"))->setFocus();
    RunDeferred(); // the empty birth date left passes its check: the list keeps the focus
    EXPECT_EQ(FocusedList(), QStringLiteral("Combo(4)"));
    ui::SimpleCombo *religions = List(form.get(), 4);
    religions->SetListIndex(religions->FindExact(QStringLiteral("the \"rock\"")));
    Click(form.get(), QStringLiteral("PLDeleteButton"));
    EXPECT_EQ(Names(QStringLiteral("Religion")), (QStringList{"Catholic", "Anglican"}));
    EXPECT_EQ(Entries(form.get(), 4), (QStringList{"Anglican", "Catholic"}));
    EXPECT_EQ(FocusedList(), QStringLiteral("Combo(4)"));

    // An entry chosen in the list is deleted: O'Brien goes from the table and the list.
    form->ShowParishionerTab();
    Find(form.get(), QStringLiteral("Text(0)"))->setFocus();
    ui::SimpleCombo *names = List(form.get(), 0);
    names->SetListIndex(names->FindExact(QStringLiteral("o'brien")));
    Click(form.get(), QStringLiteral("PLDeleteButton"));
    EXPECT_EQ(Names(QStringLiteral("Last Name")), (QStringList{"Smith", "Brown"}));
    EXPECT_EQ(Entries(form.get(), 0), (QStringList{"Brown", "Smith"}));

    // Escape in a list closes the list only; the next, in the box, abandons the new family.
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(FocusName(), QStringLiteral("Text(0)"));
    EXPECT_EQ(Shown(form.get()), -1);
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Count(Parish(), QStringLiteral("select count(*) from Parishioners")), 3);
}

// The switch turned on in the City box opens no list there; the box's next focus does. Blanks taken into the
// spouse's first name close the Spouse tab.
TEST_F(ParFormPickListTest, TheCityListOpensOnlyAtItsNextFocus)
{
    auto form = Open();
    Key(Qt::Key_F4);
    Find(form.get(), QStringLiteral("Text(11)"))->setFocus();
    Click(form.get(), QStringLiteral("ListOnOff"));
    EXPECT_EQ(Shown(form.get()), -1);
    EXPECT_EQ(FocusName(), QStringLiteral("Text(11)"));
    Key(Qt::Key_Return);
    Find(form.get(), QStringLiteral("Text(11)"))->setFocus();
    EXPECT_EQ(Shown(form.get()), 3);
    EXPECT_EQ(Entries(form.get(), 3), (QStringList{"Kingston", "Ottawa"}));

    Find(form.get(), QStringLiteral("Text(3)"))->setFocus();
    Keys(QStringLiteral("  "));
    Key(Qt::Key_Return);
    EXPECT_FALSE(Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"))->isTabEnabled(2));
    EXPECT_EQ(Names(QStringLiteral("First Name")), QStringList{"Anne"});
}
