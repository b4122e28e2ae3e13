/*
 * Drives the members window of one ministry against fresh ministry, parish and lookup files in a
 * temporary folder: adding members by keyboard through the family and person pickers, saving,
 * finding, editing, deleting, the name lists, and the refusals when rows change elsewhere. SetUp
 * seeds ministry 5 with one date and one text field and five families, the first with a spouse and
 * a child. Open opens the window on a ministry ID, loads, shows and activates it. Picker handlers
 * are queued on the fake modal service before the key that opens the picker, box answers before
 * the step that raises a box, and Members reads back what was stored.
 */
#include "ministries/MinistryOpenForm.h"

#include "ministries/MinistryForm.h"

#include "db/DBEngine.h"
#include "parish/ChildrenListForm.h"
#include "parish/ParentsListForm.h"
#include "startup/AppState.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"
#include "support/ToolbarClicks.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace vestrel::test {
namespace {

using ministries::MinistryOpenForm;
using Row = std::vector<std::pair<QString, QVariant>>;

// Three families named Walsh (the first with a spouse and a child), one O'Brien and one "Rock"; the
// ministry "Choir" (5) uses the first date and the first text field.
class MinistryOpenFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.gDataDir = folders.DataDir();
        // Name lists off by default, so Down leaves the last name straight into the look-up; tests
        // that need the lists set this to 1 before Open.
        state.gLookupOn = 0;
        CreateMinistryFile(folders.DataDir());
        CreateParishFile(folders.DataDir());
        CreateLookupFile(folders.DataDir());
        // Ministry 5 labels only its first date and first text field, so the layout test expects
        // Date1 and mText(0) shown and Date2 and mText(1) hidden.
        InsertRow(Ministry(), QStringLiteral("Ministries"),
                  Row{{QStringLiteral("ID"), 5},
                      {QStringLiteral("Name"), QStringLiteral("Choir")},
                      {QStringLiteral("Date Field1"), QStringLiteral("Joined")},
                      {QStringLiteral("Text Field1"), QStringLiteral("Voice")}});
        Family(1, QStringLiteral("Walsh"), QStringLiteral("Anne"));
        // Spouse ID 1 and child ID 1 both belong to family 1; the look-up test expects the spouse
        // stored with member ID -1 and the child with ID 1.
        InsertRow(Parish(), QStringLiteral("Spouse"),
                  Row{{QStringLiteral("ID"), 1},
                      {QStringLiteral("Last Name"), QStringLiteral("Walsh")},
                      {QStringLiteral("First Name"), QStringLiteral("Patrick")},
                      {QStringLiteral("Work Phone"), QStringLiteral("555-0102")}});
        InsertRow(Parish(), QStringLiteral("Children"),
                  Row{{QStringLiteral("FamilyID"), 1},
                      {QStringLiteral("ID"), 1},
                      {QStringLiteral("Last Name"), QStringLiteral("Walsh")},
                      {QStringLiteral("First Name"), QStringLiteral("Mary")}});
        Family(2, QStringLiteral("Walsh"), QStringLiteral("Tom"));
        // Families 1, 2, 3 share a last name, so the family picker offers all three and Pick
        // chooses by the start of the entry.
        Family(3, QStringLiteral("Walsh"), QStringLiteral("Una"));
        Family(4, QStringLiteral("O'Brien"), QStringLiteral("Kate"));
        // A last name holding double quotes, for the quoting test; ID 5 is left without a family.
        Family(6, QStringLiteral("the \"Rock\""), QStringLiteral("Jo"));
    }

    // Every family has the same street, province, postal code and telephone, so the address labels
    // checked after a look-up are the same whichever family is chosen.
    void Family(int id, const QString &last, const QString &first)
    {
        InsertRow(Parish(), QStringLiteral("Parishioners"),
                  Row{{QStringLiteral("ID"), id},
                      {QStringLiteral("Last Name"), last},
                      {QStringLiteral("First Name"), first},
                      {QStringLiteral("Street No"), QStringLiteral("12")},
                      {QStringLiteral("Street Name"), QStringLiteral("Elm St")},
                      {QStringLiteral("Province"), QStringLiteral("ON")},
                      {QStringLiteral("Postal Code"), QStringLiteral("K7L 1A1")},
                      {QStringLiteral("Telephone"), QStringLiteral("555-0101")}});
    }

    // Ministry Name is always "Choir" whatever ministry ID is given; the salutation is "last
    // first" and the member is active.
    void Member(int familyId, int id, const QString &last, const QString &first, int ministry = 5)
    {
        InsertRow(Ministry(), QStringLiteral("Members"),
                  Row{{QStringLiteral("ID"), id},
                      {QStringLiteral("FamilyID"), familyId},
                      {QStringLiteral("MinistryID"), ministry},
                      {QStringLiteral("Ministry Name"), QStringLiteral("Choir")},
                      {QStringLiteral("Last Name"), last},
                      {QStringLiteral("First Name"), first},
                      {QStringLiteral("Salutation"), last + QLatin1Char(' ') + first},
                      {QStringLiteral("Inactive"), 0}});
    }

    QString Ministry() const { return folders.DataDir() + QStringLiteral("/Ministry.mdb"); }
    QString Parish() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }

    // OpenForm is given the ministry before Load; the window is activated so key presses reach it
    // and focus checks hold.
    std::unique_ptr<MinistryOpenForm> Open(int ministry = 5)
    {
        auto form = std::make_unique<MinistryOpenForm>(state, services.Get());
        form->OpenForm(qint16(ministry));
        EXPECT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return form;
    }

    // Add, the last name typed and left with Down; the pickers answer with the rows given (empty: None or
    // Cancel).
    void AddByKeyboard(MinistryOpenForm &form, const QString &last, const QString &family,
                       const QString &person)
    {
        // The family picker is driven when a family or a person is given; the person picker only
        // when a person is given, so two empty strings queue nothing.
        if (!family.isEmpty() || !person.isEmpty())
            services.modal.Drive<parish::ParentsListForm>(
                [family](parish::ParentsListForm &picker) { Pick(picker, family); });
        if (!person.isEmpty())
            services.modal.Drive<parish::ChildrenListForm>(
                [person](parish::ChildrenListForm &picker) { Pick(picker, person); });
        // F4 starts the add, and Down leaving the last name runs the look-up that opens the queued
        // pickers.
        Press(&form, QString(), Qt::Key_F4);
        Type(&form, QStringLiteral("Text(0)"), last);
        Press(&form, QStringLiteral("Text(0)"), Qt::Key_Down);
    }

    // An empty row rejects the picker, like None or Cancel; otherwise the first entry starting
    // with row is chosen and accepted. The ASSERT ends only this helper, not the calling test.
    static void Pick(parish::FamilyListPicker &picker, const QString &row)
    {
        if (row.isEmpty()) {
            picker.reject();
            return;
        }
        const auto items = picker.List()->findItems(row, Qt::MatchStartsWith);
        ASSERT_FALSE(items.isEmpty()) << row.toStdString();
        picker.List()->setCurrentItem(items.front());
        Click(&picker, QStringLiteral("AcceptButton"));
    }

    static QString Box(const MinistryOpenForm &form, const QString &name)
    {
        return form.findChild<QLineEdit *>(name)->text();
    }

    // Rows with both ID and FamilyID 0 are left out; ordered by family then ID, so index 1 is the
    // second family's member. Columns: 0 family, 1 ID, 2 ministry ID, 3 ministry name, 4 first
    // name, 5 salutation.
    std::vector<QVariantList> Members() const
    {
        return QueryRows(Ministry(),
                         QStringLiteral("SELECT FamilyID, ID, MinistryID, \"Ministry Name\", "
                                        "\"First Name\", Salutation FROM Members WHERE ID <> 0 OR "
                                        "FamilyID <> 0 ORDER BY FamilyID, ID"));
    }

    TempFolders folders;
    startup::AppState state;
    FakeServices services{folders};
};

TEST_F(MinistryOpenFormTest, LaysOutTheMinistrysFieldsAndShowsItsName)
{
    auto form = Open();
    // The window takes the ministry's name as its title.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Choir"));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("Date1"))->isVisibleTo(form.get()));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("Date2"))->isVisibleTo(form.get()));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("mText(0)"))->isVisibleTo(form.get()));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("mText(1)"))->isVisibleTo(form.get()));
    // The ministry's text label shows in lblText(4), and no members means a total of 0.
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblText(4)"))->text(), QStringLiteral("Voice"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("TotalRecords"))->text(), QStringLiteral("0"));
    // The note pad's tip finds its button under this window's name.
    form->ToolTips().ShowTip(11);
    EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolTipBox"))->isVisible());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("txtToolTip"))->text(), QStringLiteral("Note Pad"));
}

// The name captions show whole, inside the teal block they stand on; the check box too.
TEST_F(MinistryOpenFormTest, NameCaptionsShowWholeOnTheTealBlock)
{
    auto form = Open();
    // Shape1 is the block; the check box and every label ending in "Name:" or reading
    // "Salutation:" must lie inside it.
    const QRect block = Control(form.get(), QStringLiteral("Shape1"))->geometry();
    std::vector<QWidget *> onBlock{Control(form.get(), QStringLiteral("chkInactive"))};
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->text().endsWith(QLatin1String("Name:")) || label->text() == QLatin1String("Salutation:"))
            onBlock.push_back(label);
    // Four widgets: the check box and three captions.
    ASSERT_EQ(onBlock.size(), 4U);
    for (QWidget *widget : onBlock) {
        SCOPED_TRACE(widget->objectName().toStdString() + " " +
                     widget->property("text").toString().toStdString());
        EXPECT_TRUE(block.contains(widget->geometry()));
        // A size hint no wider than the widget means its text is not clipped.
        EXPECT_LE(widget->sizeHint().width(), widget->width());
    }
}

TEST_F(MinistryOpenFormTest, LookUpFillsThePersonChosen)
{
    // Each case is the family entry picked, the person picked, the member ID expected in the file
    // and the first name expected in the box.
    struct Case
    {
        const char *family;
        const char *person;
        int id;
        const char *first;
    } cases[] = {
        {"Walsh Anne", "Patrick", -1, "Patrick"},
        {"Walsh Tom", "Tom", 0, "Tom"},
        {"Walsh Anne", "Mary", 1, "Mary"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.person);
        auto form = Open();
        // Typed in lower case; the salutation is expected to begin with the capitalised last name.
        AddByKeyboard(*form, QStringLiteral("walsh"), QString::fromLatin1(c.family),
                      QString::fromLatin1(c.person));
        ASSERT_EQ(form->RecordMode(), ui::AddMode);
        EXPECT_EQ(Box(*form, QStringLiteral("Text(1)")), QString::fromLatin1(c.first));
        EXPECT_EQ(Box(*form, QStringLiteral("Text(2)")),
                  QStringLiteral("Walsh ") + QString::fromLatin1(c.first));
        // The street line ends in two spaces and the province and postal code are separated by
        // four, as the labels are built.
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblMin(3)"))->text(),
                  QStringLiteral("12 Elm St  "));
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblMin(4)"))->text(),
                  QStringLiteral("ON    K7L 1A1"));
        // After a completed look-up the focus waits in the first name.
        EXPECT_EQ(QApplication::focusWidget(), Control(form.get(), QStringLiteral("Text(1)")));
        // Page Down saves from the first name and returns to view mode.
        Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
        EXPECT_EQ(form->RecordMode(), ui::ViewMode);
        const auto rows = Members();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][1].toInt(), c.id);
        EXPECT_EQ(rows[0][2].toInt(), 5);
        EXPECT_EQ(rows[0][3].toString(), QStringLiteral("Choir"));
        EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Walsh ") + QString::fromLatin1(c.first));
        services.boxes.Answer(ui::MsgAnswer::Yes);
        // F5 answered Yes deletes the member, so each case starts with no members.
        Press(form.get(), QString(), Qt::Key_F5);
        EXPECT_TRUE(Members().empty());
    }
}

TEST_F(MinistryOpenFormTest, AddIsCancelledWhenNoPersonIsFound)
{
    // Each case is the last name typed, the family picked (empty: no pickers driven) and the
    // message expected.
    struct Case
    {
        const char *last;
        const char *family;
        const char *text; // the message, empty for none
    } cases[] = {
        {"Smith", "", "Smith is not in the Parishioners table."},
        {"", "", " is not in the Parishioners table."},
        {"O'Brien", "O'Brien", ""}, // the person picker closed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        auto form = Open();
        if (!QString::fromLatin1(c.family).isEmpty()) {
            services.modal.Drive<parish::ParentsListForm>(
                [](parish::ParentsListForm &picker) { Pick(picker, QStringLiteral("O'Brien")); });
            // Closed by its title bar: no choice, so no person.
            services.modal.Drive<parish::ChildrenListForm>(
                [](parish::ChildrenListForm &picker) { picker.close(); });
        }
        // The count before, so the picker case can show that no box was added.
        const std::size_t before = services.boxes.Boxes().size();
        // An answer is queued only when a box is expected, so none is left over for a later case.
        if (*c.text)
            services.boxes.Answer(ui::MsgAnswer::OK);
        Press(form.get(), QString(), Qt::Key_F4);
        Type(form.get(), QStringLiteral("Text(0)"), QString::fromLatin1(c.last));
        Press(form.get(), QStringLiteral("Text(0)"), Qt::Key_Down);
        EXPECT_EQ(form->RecordMode(), ui::ViewMode);
        if (*c.text) {
            EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(c.text));
            EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Not registered"));
        } else {
            EXPECT_EQ(services.boxes.Boxes().size(), before);
        }
        // With the add cancelled the focus returns to the Add button, and nothing is ever stored.
        EXPECT_EQ(QApplication::focusWidget(), Control(form.get(), QStringLiteral("AddButton")));
    }
    EXPECT_TRUE(Members().empty());
}

// The family picker of a name the register has, closed without a choice (Escape, None, its title bar):
// nothing is said, and the member typed stays with the focus in its last name, to be corrected or looked up
// again, whether the name was left with Down or taken from its list.
TEST_F(MinistryOpenFormTest, AFamilyPickerClosedWithoutAChoiceKeepsTheMemberTyped)
{
    // Three ways to close the family picker without a choice, each tried with the lists off and
    // on.
    const std::pair<const char *, std::function<void(parish::ParentsListForm &)>> closings[] = {
        {"Escape", [](parish::ParentsListForm &picker) { QTest::keyClick(&picker, Qt::Key_Escape); }},
        {"None", [](parish::ParentsListForm &picker) { Click(&picker, QStringLiteral("NoneButton")); }},
        {"title bar", [](parish::ParentsListForm &picker) { picker.close(); }},
    };
    // The lookup file must list the last name so its list can offer it when the lists are on.
    InsertRow(folders.DataDir() + QStringLiteral("/Lookup.mdb"), QStringLiteral("Last Name"),
              Row{{QStringLiteral("Name"), QStringLiteral("Walsh")}});
    for (const bool fromList : {false, true}) {
        for (const auto &[how, close] : closings) {
            SCOPED_TRACE(std::string(how) + (fromList ? ", from the list" : ", with Down"));
            // The setting is read when the window opens, so it is set before each Open.
            state.gLookupOn = fromList ? 1 : 0;
            auto form = Open();
            services.modal.Drive<parish::ParentsListForm>(close);
            const std::size_t said = services.boxes.Boxes().size();
            Press(form.get(), QString(), Qt::Key_F4);
            // Typed before the look-up so the test can show it survives the closed picker.
            Type(form.get(), QStringLiteral("mText(0)"), QStringLiteral("Soprano"));
            Control(form.get(), QStringLiteral("Text(0)"))->setFocus();
            if (fromList) {
                // List 0 stands over the last name box when the lists are on.
                ui::SimpleCombo *list = PickList(form.get(), 0);
                ASSERT_TRUE(list->isVisible());
                QTest::keyClicks(list->LineEdit(), QStringLiteral("walsh"));
                QTest::keyClick(list->LineEdit(), Qt::Key_Return);
            } else {
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Walsh"));
                Press(form.get(), QStringLiteral("Text(0)"), Qt::Key_Down);
            }
            // No handler left waiting means the picker did open and was closed by the queued
            // handler.
            EXPECT_EQ(services.modal.Pending(), 0u);
            EXPECT_EQ(services.boxes.Boxes().size(), said);
            EXPECT_EQ(form->RecordMode(), ui::AddMode);
            EXPECT_EQ(Box(*form, QStringLiteral("Text(0)")), QStringLiteral("Walsh"));
            EXPECT_EQ(Box(*form, QStringLiteral("mText(0)")), QStringLiteral("Soprano"));
            // The last name's list, when the lists are on, stands over its box and takes its keys.
            const auto nameBox = [&](int index) {
                return fromList ? PickList(form.get(), index)->objectName()
                                : QStringLiteral("Text(%1)").arg(index);
            };
            EXPECT_EQ(FocusedControl(), nameBox(0));

            // Looked up again, the family and person are chosen and the member saved with what was typed.
            services.modal.Drive<parish::ParentsListForm>(
                [](parish::ParentsListForm &picker) { Pick(picker, QStringLiteral("Walsh Tom")); });
            services.modal.Drive<parish::ChildrenListForm>(
                [](parish::ChildrenListForm &picker) { Pick(picker, QStringLiteral("Tom")); });
            // The same key as the first time runs the look-up again, now with pickers that choose.
            QTest::keyClick(QApplication::focusWidget(), fromList ? Qt::Key_Return : Qt::Key_Down);
            EXPECT_EQ(FocusedControl(), nameBox(1));
            Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
            EXPECT_EQ(form->RecordMode(), ui::ViewMode);
            ASSERT_EQ(Members().size(), 1u);
            // Family 2 was chosen, and the first name comes from the person picked.
            EXPECT_EQ(Members()[0][0].toInt(), 2);
            EXPECT_EQ(Members()[0][4].toString(), QStringLiteral("Tom"));
            services.boxes.Answer(ui::MsgAnswer::Yes);
            Press(form.get(), QString(), Qt::Key_F5);
            ASSERT_TRUE(Members().empty());
        }
    }
}

TEST_F(MinistryOpenFormTest, QuotedNamesAreFoundAndAMissingQueryIsMadeAgain)
{
    // The parish file's stored query is deleted before Open; the look-up below must still work, so
    // the window makes it again.
    db::DBEngine::Workspaces(0).OpenDatabase(Parish()).QueryDefs().Delete(QStringLiteral("FindParentQuery"));
    auto form = Open();
    // The family picker is chosen by the start "the"; the salutation begins with a capital.
    AddByKeyboard(*form, QStringLiteral("the \"Rock\""), QStringLiteral("the"), QStringLiteral("Jo"));
    EXPECT_EQ(Box(*form, QStringLiteral("Text(2)")), QStringLiteral("The \"Rock\" Jo"));
    Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
    AddByKeyboard(*form, QStringLiteral("O'Brien"), QStringLiteral("O'Brien"), QStringLiteral("Kate"));
    Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
    // Members are ordered by family, so family 4 comes before family 6 and index 1 holds the
    // quoted name.
    ASSERT_EQ(Members().size(), 2u);
    EXPECT_EQ(Members()[1][5].toString(), QStringLiteral("The \"Rock\" Jo"));
}

TEST_F(MinistryOpenFormTest, APickedSalutationOfFortyOneCharactersIsKeptWhole)
{
    // A family whose last and first names make a 41-character salutation.
    Family(7, QStringLiteral("Abernathy-Wolfington"), QStringLiteral("Maximilian-Alexander"));
    auto form = Open();
    AddByKeyboard(*form, QStringLiteral("Abernathy-Wolfington"), QStringLiteral("Abernathy"),
                  QStringLiteral("Maximilian"));
    const QString whole = QStringLiteral("Abernathy-Wolfington Maximilian-Alexander");
    ASSERT_EQ(whole.size(), 41);
    EXPECT_EQ(Box(*form, QStringLiteral("Text(2)")), whole);
    // Typing stops at 40 characters.
    auto *salutation = form->findChild<QLineEdit *>(QStringLiteral("Text(2)"));
    // 39 characters plus three typed keys leaves 40: only the first typed key is kept.
    salutation->setText(whole.left(39));
    salutation->setFocus();
    salutation->end(false);
    QTest::keyClicks(salutation, QStringLiteral("xyz"));
    EXPECT_EQ(salutation->text(), whole.left(39) + QLatin1Char('x'));
    // Set back whole before the save; the file is expected to hold all 41 characters.
    salutation->setText(whole);
    Press(form.get(), QStringLiteral("Text(2)"), Qt::Key_PageDown);
    ASSERT_EQ(Members().size(), 1u);
    EXPECT_EQ(Members()[0][5].toString(), whole);
}

TEST_F(MinistryOpenFormTest, APersonJoinsAMinistryOnce)
{
    // The spouse of family 1 is already a member, so the look-up below finds the same person.
    Member(1, -1, QStringLiteral("Walsh"), QStringLiteral("Patrick"));
    auto form = Open();
    AddByKeyboard(*form, QStringLiteral("Walsh"), QStringLiteral("Walsh Anne"), QStringLiteral("Patrick"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
    // The refusal names the ministry; the add stays open and Escape cancels it, leaving the one
    // row.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Already a member of Choir."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Ministries"));
    EXPECT_EQ(form->RecordMode(), ui::AddMode);
    Press(form.get(), QString(), Qt::Key_Escape);
    EXPECT_EQ(Members().size(), 1u);
}

// A new member is added only for the person the look-up showed, read again inside the save: the spouse
// replaced by another person, or the last child deleted and a new one given its number (under the same name
// too), while the other computer holds the file, is refused in plain words with nothing written and the
// typing kept; looked up again, the person as the family now holds them is added.
TEST_F(MinistryOpenFormTest, AMemberIsAddedOnlyForThePersonTheLookUpShowed)
{
    // Each case changes the chosen person in the parish file while the save runs: the spouse
    // deleted and added back under another name, or the child deleted and added back with the same
    // family, ID and names under another rowid.
    const struct
    {
        const char *what;
        const char *person;
        const char *elsewhere;
        const char *refusal;
        const char *again; // the person looked up again
        int id;
    } cases[] = {
        {"the spouse replaced", "Patrick",
         "DELETE FROM Spouse WHERE ID = 1; INSERT INTO Spouse (ID, \"Last Name\", \"First Name\") VALUES (1, "
         "'Walsh', 'Robert')",
         "Patrick Walsh was changed or replaced meanwhile, so the membership was not added. The family now "
         "holds Robert Walsh in that place.",
         "Robert", -1},
        {"the last child deleted and another given its number", "Mary",
         "DELETE FROM Children WHERE FamilyID = 1 AND ID = 1; INSERT INTO Children (rowid, FamilyID, ID, "
         "\"Last Name\", \"First Name\") VALUES (1000, 1, 1, 'Walsh', 'Mary')",
         "Mary Walsh was changed or replaced meanwhile, so the membership was not added. The family now "
         "holds "
         "Mary Walsh in that place.",
         "Mary", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open();
        AddByKeyboard(*form, QStringLiteral("Walsh"), QStringLiteral("Walsh Anne"),
                      QString::fromLatin1(c.person));
        ASSERT_EQ(form->RecordMode(), ui::AddMode);
        // Extra text typed before the save, to show it is kept after the refusal.
        form->findChild<QLineEdit *>(QStringLiteral("mText(0)"))->setText(QStringLiteral("Tenor"));
        {
            // The change lives only for this block; Held and Committed are both asserted around
            // the Accept.
            ChangeMeanwhile other(Parish(), QString::fromUtf8(c.elsewhere));
            ASSERT_TRUE(other.Held());
            services.boxes.Answer(ui::MsgAnswer::OK);
            Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
            ASSERT_TRUE(other.Committed());
        }
        // Each refusal ends with the same advice to look the person up again.
        EXPECT_EQ(services.boxes.Last().text,
                  QString::fromUtf8(c.refusal) +
                      QStringLiteral(" Look the person up again from the last name."));
        EXPECT_TRUE(Members().empty());
        EXPECT_EQ(form->RecordMode(), ui::AddMode);
        EXPECT_EQ(Box(*form, QStringLiteral("mText(0)")), QStringLiteral("Tenor"));
        // Nothing is written, the add stays open and the focus goes back to the last name for the
        // new look-up.
        EXPECT_EQ(QApplication::focusWidget(), Control(form.get(), QStringLiteral("Text(0)")));

        services.modal.Drive<parish::ParentsListForm>(
            [](parish::ParentsListForm &picker) { Pick(picker, QStringLiteral("Walsh Anne")); });
        services.modal.Drive<parish::ChildrenListForm>(
            [again = QString::fromLatin1(c.again)](parish::ChildrenListForm &picker) {
                Pick(picker, again);
            });
        Press(form.get(), QStringLiteral("Text(0)"), Qt::Key_Down);
        Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
        EXPECT_EQ(form->RecordMode(), ui::ViewMode);
        // The saved row holds family 1, the case's ID, ministry 5 and the person found the second
        // time.
        EXPECT_EQ(Members(),
                  (std::vector<QVariantList>{{1LL, qlonglong(c.id), 5LL, QStringLiteral("Choir"),
                                              QString::fromLatin1(c.again),
                                              QStringLiteral("Walsh ") + QString::fromLatin1(c.again)}}));
        // Cleared so the next case starts with no member in family 1.
        QueryRows(Ministry(), QStringLiteral("DELETE FROM Members WHERE FamilyID = 1"));
    }
}

// A member deleted elsewhere while it is changed is added again by the next Accept only while its person is
// still one of the family.
TEST_F(MinistryOpenFormTest, AMemberDeletedWhileChangedIsAddedAgainOnlyForAPersonStillInTheFamily)
{
    Member(1, -1, QStringLiteral("Walsh"), QStringLiteral("Patrick"));
    auto form = Open();
    // F6 edits the one member, the spouse of family 1.
    Press(form.get(), QString(), Qt::Key_F6);
    form->findChild<QLineEdit *>(QStringLiteral("mText(0)"))->setText(QStringLiteral("Tenor"));
    // The member and its spouse are both deleted while the edit is open.
    QueryRows(Ministry(), QStringLiteral("DELETE FROM Members WHERE FamilyID = 1"));
    QueryRows(Parish(), QStringLiteral("DELETE FROM Spouse WHERE ID = 1"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
    // The first Accept finds the member gone.
    EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kRecordLostText));
    services.boxes.Answer(ui::MsgAnswer::OK);
    // The second Accept tries to add it again and is refused, since its person has left the
    // family.
    Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
    EXPECT_EQ(
        services.boxes.Last().text,
        QStringLiteral("Patrick Walsh is no longer one of the family (removed meanwhile), so the membership "
                       "was not added. Look the person up again from the last name."));
    EXPECT_TRUE(Members().empty());
    // Still adding, and the typed extra text is kept.
    EXPECT_EQ(form->RecordMode(), ui::AddMode);
    EXPECT_EQ(Box(*form, QStringLiteral("mText(0)")), QStringLiteral("Tenor"));
}

TEST_F(MinistryOpenFormTest, AcceptRefusesWhatCannotBeStored)
{
    auto form = Open();
    // No name.
    AddByKeyboard(*form, QStringLiteral("Walsh"), QStringLiteral("Walsh Tom"), QStringLiteral("Tom"));
    // A cleared first name must be refused with Missing Name and the add kept.
    form->findChild<QLineEdit *>(QStringLiteral("Text(1)"))->clear();
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(form.get(), QStringLiteral("Text(1)"), Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Record must have a name."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Missing Name"));
    EXPECT_EQ(form->RecordMode(), ui::AddMode);
    // A date that is none, left, becomes today's with the focus kept; Accept refuses one typed and keeps it.
    form->findChild<QLineEdit *>(QStringLiteral("Text(1)"))->setText(QStringLiteral("Tom"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    // A date whose day February does not have; leaving it with Down raises a Date error box, puts
    // in the fake clock's date and keeps the focus there.
    Type(form.get(), QStringLiteral("Date1"), QStringLiteral("31/02/2026"));
    Press(form.get(), QStringLiteral("Date1"), Qt::Key_Down);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Date error"));
    EXPECT_EQ(Box(*form, QStringLiteral("Date1")), ui::FormatDate(services.clock.Today()));
    EXPECT_EQ(QApplication::focusWidget(), Control(form.get(), QStringLiteral("Date1")));
    // Typed again, the bad date is refused by Page Down and kept as typed.
    form->findChild<QLineEdit *>(QStringLiteral("Date1"))->setText(QStringLiteral("31/02/2026"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(form.get(), QStringLiteral("Date1"), Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    EXPECT_EQ(form->RecordMode(), ui::AddMode);
    EXPECT_EQ(Box(*form, QStringLiteral("Date1")), QStringLiteral("31/02/2026"));
    EXPECT_TRUE(Members().empty());
    // Mended, it is stored once.
    form->findChild<QLineEdit *>(QStringLiteral("Date1"))->setText(QStringLiteral("1/3/2026"));
    Press(form.get(), QStringLiteral("Date1"), Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    EXPECT_EQ(Members().size(), 1u);
    // A member whose look-up never ran has no person: the file refuses it.
    Press(form.get(), QString(), Qt::Key_F4);
    Type(form.get(), QStringLiteral("Text(0)"), QStringLiteral("Nobody"));
    form->findChild<QLineEdit *>(QStringLiteral("Text(1)"))->setText(QStringLiteral("Else"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_EQ(form->RecordMode(), ui::AddMode);
    Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(Members().size(), 1u);
}

// Accepted with the pointer while a box holds the focus, the member is shown as any other: no box keeps the
// colours and the selection of the box being typed in.
TEST_F(MinistryOpenFormTest, AcceptLeavesNoBoxMarkedAsTypedIn)
{
    auto form = Open();
    AddByKeyboard(*form, QStringLiteral("Walsh"), QStringLiteral("Walsh Tom"), QStringLiteral("Tom"));
    auto *last = form->findChild<QLineEdit *>(QStringLiteral("Text(0)"));
    // Focus by the mouse gives the box the navy typing colour, asserted so the check after Accept
    // means something.
    last->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(ui::BackColor(last), ui::kNavy);
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    // After Accept the box is white again with no selection.
    EXPECT_EQ(ui::BackColor(last), ui::kWhite);
    EXPECT_FALSE(last->hasSelectedText());
}

TEST_F(MinistryOpenFormTest, AnExtraTextTypedFromTheStartStartsAfreshInCapitals)
{
    auto form = Open();
    AddByKeyboard(*form, QStringLiteral("Walsh"), QStringLiteral("Walsh Tom"), QStringLiteral("Tom"));
    auto *voice = form->findChild<QLineEdit *>(QStringLiteral("mText(0)"));
    Type(form.get(), QStringLiteral("mText(0)"), QStringLiteral("alto"));
    // The first letter typed into an empty box is capitalised.
    EXPECT_EQ(voice->text(), QStringLiteral("Alto"));
    // Home then typing replaces the text rather than inserting, again starting in capitals.
    Press(form.get(), QStringLiteral("mText(0)"), Qt::Key_Home);
    QTest::keyClicks(voice, QStringLiteral("sop"));
    EXPECT_EQ(voice->text(), QStringLiteral("Sop"));
    // An accented letter goes to the end, whatever the caret.
    voice->setCursorPosition(0);
    // An accented key sent as a raw event, so its text reaches the box as typed.
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(voice, &accent);
    EXPECT_EQ(voice->text(), QStringLiteral("Sop\u00e9"));
}

TEST_F(MinistryOpenFormTest, EditShowsTheSpousesCurrentNameAndTurnsTheListsOffForItsTime)
{
    // Stored under a short first name; the window must show the spouse's current first name and
    // work telephone.
    Member(1, -1, QStringLiteral("Walsh"), QStringLiteral("Pat"));
    state.gLookupOn = 1;
    auto form = Open();
    EXPECT_EQ(Box(*form, QStringLiteral("Text(1)")), QStringLiteral("Patrick"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblMin(6)"))->text(), QStringLiteral("555-0102"));
    // F6 turns the lists off during the edit; Escape ends it and turns them back on.
    Press(form.get(), QString(), Qt::Key_F6);
    EXPECT_EQ(state.gLookupOn, 0);
    Press(form.get(), QString(), Qt::Key_Escape);
    EXPECT_EQ(state.gLookupOn, 1);
    Press(form.get(), QString(), Qt::Key_F6);
    // A saved edit also turns the lists back on and stores the current first name.
    Press(form.get(), QString(), Qt::Key_PageDown);
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(Members()[0][4].toString(), QStringLiteral("Patrick"));
}

// A member whose family cannot be read is shown with the reason, not with blank lines that say nothing.
TEST_F(MinistryOpenFormTest, AFamilyThatCannotBeReadIsSaidSo)
{
    Member(1, 0, QStringLiteral("Walsh"), QStringLiteral("Anne"));
    // Renaming the parishioners table makes the family unreadable when the window opens.
    QueryRows(Parish(), QStringLiteral("ALTER TABLE Parishioners RENAME TO Damaged"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    auto form = Open();
    // A box starting with the stated text and titled Error is raised on open; the last name still
    // shows and the address stays blank.
    ASSERT_FALSE(services.boxes.Boxes().empty());
    EXPECT_TRUE(services.boxes.Last().text.startsWith(
        QStringLiteral("The address and telephone of this member's family cannot be read: ")))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_EQ(Box(*form, QStringLiteral("Text(0)")), QStringLiteral("Walsh"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblMin(5)"))->text(), QString());
}

TEST_F(MinistryOpenFormTest, FindAndDelete)
{
    Member(1, 0, QStringLiteral("Walsh"), QStringLiteral("Anne"));
    Member(4, 0, QStringLiteral("O'Brien"), QStringLiteral("Kate"));
    Member(2, 0, QStringLiteral("Walsh"), QStringLiteral("Tom"));
    // Ministry 1's member is not counted, so the total and the find list show 3.
    Member(3, 0, QStringLiteral("Adams"), QStringLiteral("Una"), 1); // another ministry's
    auto form = Open();
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("TotalRecords"))->text(), QStringLiteral("3"));
    // F7 opens the find list of the ministry's members.
    Press(form.get(), QString(), Qt::Key_F7);
    auto *list = form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"));
    ASSERT_EQ(list->ListCount(), 3);
    list->SetListIndex(list->FindExact(QStringLiteral("O'Brien Kate")));
    // Return on the chosen entry shows that member and returns to view mode.
    QTest::keyClick(list->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("O'Brien Kate"));
    // Escape closes the list alone.
    Press(form.get(), QString(), Qt::Key_F7);
    EXPECT_EQ(form->RecordMode(), ui::FindMode);
    QTest::keyClick(list->LineEdit(), Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    EXPECT_TRUE(form->isVisible());

    // Deleting the last by last name shows the one before.
    form->Data1().MoveLast();
    const QString last = form->Data1().Caption();
    services.boxes.Answer(ui::MsgAnswer::Yes);
    Press(form.get(), QString(), Qt::Key_F5);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete ") + last + QLatin1Char('?'));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("TotalRecords"))->text(), QStringLiteral("2"));
    EXPECT_NE(form->Data1().Caption(), last);
    EXPECT_TRUE(form->Data1().HasCurrent());
}

TEST_F(MinistryOpenFormTest, MembersWhoReadAlikeAreFoundEachByTheirOwnEntry)
{
    // Father and son of one family, and the father again in another family: three "O'Neil John".
    Family(8, QStringLiteral("O'Neil"), QStringLiteral("John"));
    Family(9, QStringLiteral("O'Neil"), QStringLiteral("John"));
    InsertRow(Parish(), QStringLiteral("Children"),
              Row{{QStringLiteral("FamilyID"), 8},
                  {QStringLiteral("ID"), 2},
                  {QStringLiteral("Last Name"), QStringLiteral("O'Neil")},
                  {QStringLiteral("First Name"), QStringLiteral("John")}});
    Member(1, 0, QStringLiteral("Walsh"), QStringLiteral("Anne"));
    Member(8, 0, QStringLiteral("O'Neil"), QStringLiteral("John"));
    Member(8, 2, QStringLiteral("O'Neil"), QStringLiteral("John"));
    Member(9, 0, QStringLiteral("O'Neil"), QStringLiteral("John"));
    auto form = Open();
    auto *list = form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"));
    QStringList opened;
    for (int entry = 0; entry < 3; ++entry) {
        Press(form.get(), QString(), Qt::Key_F7);
        ASSERT_EQ(list->ListCount(), 4);
        // The three alike entries sit together from the first one found, so adding 0, 1, 2 selects
        // each.
        list->SetListIndex(list->FindExact(QStringLiteral("O'Neil John")) + entry);
        ASSERT_EQ(list->Text(), QStringLiteral("O'Neil John"));
        QTest::keyClick(list->LineEdit(), Qt::Key_Return);
        // Family and member ID of the record opened, e.g. "8/2" for the child.
        opened << QStringLiteral("%1/%2")
                      .arg(form->Data1().Field(QStringLiteral("FamilyID")).ToInt())
                      .arg(form->Data1().Field(QStringLiteral("ID")).ToInt());
    }
    // Sorted because the order of the alike entries is not fixed; the three opened records must
    // all differ.
    opened.sort();
    EXPECT_EQ(opened.join(u' '), QStringLiteral("8/0 8/2 9/0"));
    // Typed text that no entry was chosen for finds the first it starts.
    Press(form.get(), QString(), Qt::Key_F7);
    // Typing without choosing finds the first member whose caption starts with the text.
    QTest::keyClicks(list->LineEdit(), QStringLiteral("wal"));
    QTest::keyClick(list->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Walsh Anne"));
}

TEST_F(MinistryOpenFormTest, NameListsLearnTakeAndForget)
{
    const QString lookup = folders.DataDir() + QStringLiteral("/Lookup.mdb");
    // Two last names already in the lookup file, so the last-name list starts with 2.
    for (const char *name : {"Walsh", "Smith"})
        InsertRow(lookup, QStringLiteral("Last Name"),
                  Row{{QStringLiteral("Name"), QString::fromLatin1(name)}});
    // Reads one lookup table's names sorted and joined by commas.
    const auto names = [&lookup](const char *table) {
        QStringList out;
        for (const QVariantList &row : QueryRows(
                 lookup,
                 QStringLiteral("SELECT Name FROM \"%1\" ORDER BY Name").arg(QString::fromLatin1(table))))
            out << row[0].toString();
        return out.join(QLatin1Char(','));
    };
    state.gLookupOn = 1;
    auto form = Open();
    auto *lastList = PickList(form.get(), 0);
    auto *firstList = PickList(form.get(), 1);

    // Add opens the last-name list; a name taken from it runs the look-up and opens the first-name list.
    services.modal.Drive<parish::ParentsListForm>(
        [](parish::ParentsListForm &picker) { Pick(picker, QStringLiteral("Walsh Anne")); });
    services.modal.Drive<parish::ChildrenListForm>(
        [](parish::ChildrenListForm &picker) { Pick(picker, QStringLiteral("Patrick")); });
    Press(form.get(), QString(), Qt::Key_F4);
    ASSERT_TRUE(lastList->isVisible());
    ASSERT_EQ(lastList->ListCount(), 2);
    QTest::keyClicks(lastList->LineEdit(), QStringLiteral("walsh"));
    // Typing in the list also fills the box behind it.
    EXPECT_EQ(Box(*form, QStringLiteral("Text(0)")), QStringLiteral("Walsh"));
    QTest::keyClick(lastList->LineEdit(), Qt::Key_Return);
    // Taking a name already listed adds nothing to the lookup file.
    EXPECT_EQ(names("Last Name"), QStringLiteral("Smith,Walsh"));
    // The look-up ran: the salutation is filled and the first-name list opens in place of the
    // last-name list.
    EXPECT_EQ(Box(*form, QStringLiteral("Text(2)")), QStringLiteral("Walsh Patrick"));
    ASSERT_TRUE(firstList->isVisible());
    EXPECT_FALSE(lastList->isVisible());
    // Enter learns the first name the list lacks.
    QTest::keyClick(firstList->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(names("First Name"), QStringLiteral("Patrick"));
    EXPECT_EQ(QApplication::focusWidget(), Control(form.get(), QStringLiteral("Text(2)")));
    EXPECT_FALSE(firstList->isVisible());

    Press(form.get(), QStringLiteral("Text(2)"), Qt::Key_PageDown);
    EXPECT_EQ(Members().size(), 1u);

    // An edit turns the lists off for its time; F4 turns them on again and opens the box's list.
    Press(form.get(), QString(), Qt::Key_F6);
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_FALSE(lastList->isVisible());
    Press(form.get(), QStringLiteral("Text(0)"), Qt::Key_F4);
    EXPECT_EQ(state.gLookupOn, 1);
    ASSERT_TRUE(lastList->isVisible());
    // "smith" beside "Smith" and a blank text learn nothing; F5 forgets the entry shown, unasked.
    lastList->LineEdit()->setText(QStringLiteral("smith"));
    QTest::keyClick(lastList->LineEdit(), Qt::Key_Return);
    Control(form.get(), QStringLiteral("Text(1)"))->setFocus();
    firstList->LineEdit()->clear();
    QTest::keyClick(firstList->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(names("Last Name"), QStringLiteral("Smith,Walsh"));
    EXPECT_EQ(names("First Name"), QStringLiteral("Patrick"));
    Control(form.get(), QStringLiteral("Text(0)"))->setFocus();
    // F5 on a chosen entry removes it from the file and the list, with no question asked.
    lastList->SetListIndex(lastList->FindExact(QStringLiteral("Smith")));
    QTest::keyClick(lastList->LineEdit(), Qt::Key_F5);
    EXPECT_EQ(names("Last Name"), QStringLiteral("Walsh"));
    EXPECT_EQ(lastList->ListCount(), 1);

    // F4 turns the lists off for every form and keeps it; again, on.
    QTest::keyClick(lastList->LineEdit(), Qt::Key_F4);
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), {}), QStringLiteral("0"));
    EXPECT_FALSE(lastList->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Control(form.get(), QStringLiteral("Text(0)")));
    Press(form.get(), QStringLiteral("Text(0)"), Qt::Key_F4);
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), {}), QStringLiteral("1"));
    EXPECT_TRUE(lastList->isVisible());
    // Escape ends the edit with the list closed and the lists left on; the stored member is
    // unchanged.
    Press(form.get(), QString(), Qt::Key_Escape);
    EXPECT_FALSE(lastList->isVisible());
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(Members()[0][5].toString(), QStringLiteral("Walsh Patrick"));
}

// Returns the first visible top-level widget of type T with the given object name, or null when
// none matches.
template <typename T> T *TopLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(widget);
            found && found->objectName() == name && found->isVisible())
            return found;
    return nullptr;
}

TEST_F(MinistryOpenFormTest, TheTableOpensTheMembersAndGetsThemBack)
{
    int restored = 0;
    ministries::MinistryHost host;
    host.restoreMainPanel = [&restored] { ++restored; };
    // showChild does nothing here; the members window is found among the top-level widgets
    // instead.
    host.showChild = [](QWidget *) {};
    const auto opener = ministries::MakeMinistryOpener(state, services.Get(), host);
    opener();
    auto *table = TopLevel<ministries::MinistryForm>(QStringLiteral("MinistryForm"));
    ASSERT_NE(table, nullptr);
    auto *list = table->findChild<QComboBox *>(QStringLiteral("Combo1"));
    list->setCurrentIndex(list->findText(QStringLiteral("Choir")));
    Click(table, QStringLiteral("OpenButton"));
    // QPointer so the test can see the window become null once it is deleted.
    QPointer<MinistryOpenForm> members = TopLevel<MinistryOpenForm>(QStringLiteral("MinistryOpenForm"));
    ASSERT_NE(members, nullptr);
    EXPECT_TRUE(members->isMaximized());
    EXPECT_EQ(members->MinistryId(), 5);
    // The members window opens maximized on ministry 5 and the table is hidden.
    EXPECT_FALSE(table->isVisible());

    // The main button brings the members forward, as they are.
    QApplication::setActiveWindow(members.data());
    // An add is started so the test can show the opener keeps it.
    Press(members.data(), QString(), Qt::Key_F4);
    // Called while the members are open, the opener brings them forward without showing the table
    // or ending the add.
    opener();
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(members->RecordMode(), ui::AddMode);
    // The first Escape cancels the add; the second closes the members window.
    Press(members.data(), QString(), Qt::Key_Escape);

    Press(members.data(), QString(), Qt::Key_Escape);
    // The closed window is deleted only when the posted deferred deletes run; then the table shows
    // again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(members.isNull());
    EXPECT_TRUE(table->isVisible());
    // The restore callback waits until the table itself is closed.
    EXPECT_EQ(restored, 0);
    Press(table, QString(), Qt::Key_Escape);
    EXPECT_EQ(restored, 1);
}

// Each button of the toolbar takes the mouse where it shows.
TEST_F(MinistryOpenFormTest, ToolbarButtonsTakeTheMouse)
{
    auto form = Open();
    // Made active so the toolbar buttons can react to the mouse.
    QApplication::setActiveWindow(form.get());
    ExpectToolbarTakesMouse(Control(form.get(), QStringLiteral("ToolBarPict")));
}

} // namespace
} // namespace vestrel::test
