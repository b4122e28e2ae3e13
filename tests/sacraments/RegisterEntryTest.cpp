/*
 * Drives the sacrament register forms by keys and clicks to check how entry behaves: where focus
 * goes for each key, first-key rules in name, date and phone boxes, date checks, the phone prefix,
 * the special-character picker, and pick lists kept in the lookup file. Each test first builds a
 * form with RegisterEntryTest::Add, because every control helper reaches widgets through form.
 * Fake services supply the clock, message boxes, modal dialogs and settings. Answers to message
 * boxes and modal scripts are queued before the step that raises them. Results are read back from
 * widgets, application state, settings and the database files.
 */
#include "sacraments/RegisterForm.h"

#include "db/DBEngine.h"
#include "sacraments/RegisterOpener.h"
#include "shared/SpecialChar.h"
#include "startup/AppState.h"
#include "support/ChurchDefaults.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vestrel;
using sacraments::RegisterForm;
using sacraments::RegisterKind;
using ui::MsgAnswer;

namespace {

// Holds temporary folders, the application state pointed at them and fake services built over the
// same folders; gtest makes a fresh fixture for each test, so nothing carries over between tests.
class RegisterEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state's program and data folders point at the temporary ones before the church
        // defaults are applied, and today is fixed as 14 December 2026, so the date tests below
        // can expect 14/12/2026.
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        test::SetChurchDefaults(state);
        services.clock.SetToday(QDate(2026, 12, 14));
    }

    // Opens a form (in the applicant view when asked) and starts a new record.
    void Add(RegisterKind kind, bool applicants, qint16 lookupOn = 0)
    {
        // Set before the form is created and loaded, so the pick-list tests can start with lists
        // on (1) and the others with them off (0).
        state.gLookupOn = lookupOn;
        // reset destroys any form left by an earlier Add in the same test, as in the telephone
        // test's loop.
        form.reset(sacraments::MakeRegisterForm(kind, state, services));
        ASSERT_TRUE(form->Load());
        form->show();
        // The form is made the active window so focus changes register as the application's focus
        // widget, which Focused and Type read.
        QApplication::setActiveWindow(form.get());
        if (applicants)
            test::Click(form.get(), QStringLiteral("ApplicantButton"));
        test::Click(form.get(), QStringLiteral("AddButton"));
        // Mode 2 is a new record being entered; once a record is accepted the tests expect 0.
        ASSERT_EQ(form->RecordMode(), 2);
    }

    QWidget *Control(const QString &name) const { return test::Control(form.get(), name); }
    static QString Focused() { return test::FocusedControl(); }
    // Gives a control the focus as a click would, its page of the baptism form shown first.
    void Focus(const QString &name)
    {
        QWidget *control = Control(name);
        // A control on a hidden page cannot take focus, so the tab page holding it is made current
        // first; forms without SSTab1 go straight to setFocus.
        if (auto *tabs = form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(control))
                    tabs->setCurrentIndex(i);
            }
        }
        // Moving focus here runs the leaving checks of the control that had it, which the date and
        // phone tests rely on.
        control->setFocus(Qt::OtherFocusReason);
    }
    QString Text(const QString &name) const { return ui::BoxText(Control(name)); }
    void SetText(const QString &name, const QString &text) { ui::SetBoxText(Control(name), text); }
    void Key(const QString &name, Qt::Key key) { QTest::keyClick(Control(name), key); }
    // Types into whatever has focus, which may not be the control last focused when the form has
    // moved focus into a pick list.
    void Type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    // Declared before services, so it is built first and services can be constructed from it.
    test::TempFolders folders;
    startup::AppState state;
    test::FakeServices services{folders};
    // Owned here so that reset in Add destroys the previous form before a new one is made.
    std::unique_ptr<RegisterForm> form;
};

// A key in a control of a new record, and the control that has the focus afterwards.
struct Move
{
    // Object names, compared with the name of the control that ends up focused.
    const char *from;
    Qt::Key key;
    const char *to;
    // The view the move is checked in; each move runs in that view only.
    bool applicants = false;
    const char *checked = nullptr; // the check box ticked first
};

} // namespace

// Runs a table of moves against one register form, in its register view and then in its applicant
// view.
class FieldOrder : public RegisterEntryTest
{
protected:
    void Walk(RegisterKind kind, const std::vector<Move> &moves)
    {
        // Each view gets its own new record: Add opens it and Cancel closes it at the end of the
        // loop body.
        for (bool applicants : {false, true}) {
            Add(kind, applicants);
            for (const Move &move : moves) {
                // Because a move runs only in its own view, the same control can appear with a
                // different result for each view.
                if (move.applicants != applicants)
                    continue;
                // Every check box is set before each move: ticked only when its name matches
                // checked, and cleared otherwise, including when checked is null. This way no move
                // depends on the boxes left by the one before it.
                for (QCheckBox *check : form->findChildren<QCheckBox *>())
                    check->setChecked(move.checked && check->objectName() == QLatin1String(move.checked));
                const QString from = QString::fromLatin1(move.from);
                Focus(from);
                // ASSERT ends the whole Walk here, because a move that cannot start from its
                // control proves nothing about the key.
                ASSERT_EQ(Focused(), from) << "cannot focus " << move.from;
                Key(from, move.key);
                // The message names the key, the view and the ticked box, so a failing row can be
                // found in the table.
                EXPECT_EQ(Focused(), QString::fromLatin1(move.to))
                    << move.from << " key " << QKeySequence(move.key).toString().toStdString()
                    << (applicants ? " (applicants)" : "") << (move.checked ? " checked " : "")
                    << (move.checked ? move.checked : "");
            }
            // Cancel drops the new record before the next view's Add.
            test::Click(form.get(), QStringLiteral("CancelButton"));
        }
    }
};

TEST_F(FieldOrder, Baptism)
{
    // Return is used here; the confirmation table uses the keypad Enter, so both keys are covered.
    const Qt::Key D = Qt::Key_Down, U = Qt::Key_Up, E = Qt::Key_Return;
    // Rows without the applicants flag run only in the register view, not in both; the rows at the
    // end check the applicant view, where course and phone controls take part in the order.
    Walk(RegisterKind::Baptism, {
                                    {"bText(0)", D, "bText(1)"},
                                    {"bText(0)", U, "bText(0)"},
                                    {"bText(1)", U, "bText(0)"},
                                    {"bText(2)", E, "sacDate"},
                                    {"sacDate", D, "bText(4)"},
                                    {"sacDate", U, "bText(2)"},
                                    {"bText(7)", E, "birthDate"},
                                    {"birthDate", D, "bText(3)"},
                                    {"bText(3)", D, "OptionMale"},
                                    {"OptionMale", D, "OptionFemale"},
                                    {"OptionMale", E, "bText(8)"},
                                    {"OptionFemale", E, "bText(8)"},
                                    {"bText(8)", U, "OptionFemale"},
                                    {"bText(12)", D, "ChkConvert"},
                                    // Old Faith is skipped unless Convert is ticked; Enter ticks it.
                                    {"ChkConvert", D, "mlText"},
                                    {"ChkConvert", D, "bText(13)", false, "ChkConvert"},
                                    {"ChkConvert", E, "bText(13)"},
                                    {"ChkConvert", E, "mlText", false, "ChkConvert"},
                                    {"bText(13)", D, "bText(14)", false, "ChkConvert"},
                                    {"bText(13)", U, "ChkConvert", false, "ChkConvert"},
                                    {"bText(14)", U, "ChkConvert"},
                                    {"bText(14)", U, "bText(13)", false, "ChkConvert"},
                                    {"bText(14)", E, "mlText"},
                                    {"ConfirmDate", U, "ConfirmDate"},
                                    {"ConfirmDate", E, "confirmChurch"},
                                    {"confirmChurch", D, "WedDate"},
                                    {"WedDate", D, "Spouse"},
                                    {"Spouse", E, "wedChurch"},
                                    {"wedChurch", U, "Spouse"},
                                    {"bText(0)", Qt::Key_F3, "ConfirmDate"},
                                    {"mlText", Qt::Key_F3, "bText(0)"},
                                    // Applicants: the course box and the phone stand where the reference is.
                                    {"bText(13)", D, "ChkRCIA", true, "ChkConvert"},
                                    {"ChkRCIA", D, "Phone", true},
                                    {"ChkRCIA", D, "CourseDate", true, "ChkRCIA"},
                                    {"ChkRCIA", E, "CourseDate", true},
                                    {"ChkRCIA", E, "Phone", true, "ChkRCIA"},
                                    {"ChkRCIA", U, "ChkConvert", true},
                                    {"CourseDate", D, "Phone", true, "ChkRCIA"},
                                    {"Phone", D, "mlText", true},
                                    {"Phone", U, "ChkRCIA", true},
                                    {"Phone", U, "CourseDate", true, "ChkRCIA"},
                                });
}

TEST_F(FieldOrder, Confirmation)
{
    // Key_Enter is the keypad key, which Qt treats as separate from Return.
    const Qt::Key D = Qt::Key_Down, U = Qt::Key_Up, E = Qt::Key_Enter;
    Walk(RegisterKind::Confirmation, {
                                         {"Text(0)", E, "Text(1)"},
                                         {"Text(0)", U, "Text(0)"},
                                         {"Text(2)", D, "sacDate"},
                                         {"sacDate", D, "Text(3)"},
                                         {"Text(3)", U, "sacDate"},
                                         {"Text(4)", D, "Text(5)"},
                                         {"Text(5)", D, "Text(6)"},
                                         {"Text(9)", D, "baptDate"},
                                         {"baptDate", D, "Text(10)"},
                                         {"Text(10)", U, "baptDate"},
                                         {"Text(11)", E, "Text(12)"},
                                         {"Text(13)", D, "Text(14)"},
                                         {"Text(14)", U, "Text(13)"},
                                         {"Text(15)", D, "Text(16)"},
                                         {"Text(16)", U, "Text(15)"},
                                         {"Text(16)", D, "mlText"},
                                         {"Text(15)", D, "phone", true},
                                         {"phone", E, "ChkCourse", true},
                                         {"phone", U, "Text(15)", true},
                                         // Enter leaves Course as it is.
                                         {"ChkCourse", E, "mlText", true},
                                         {"ChkCourse", E, "CourseDate", true, "ChkCourse"},
                                         {"ChkCourse", U, "phone", true},
                                         {"CourseDate", D, "Text(16)", true, "ChkCourse"},
                                         {"Text(16)", U, "ChkCourse", true},
                                         {"Text(16)", U, "CourseDate", true, "ChkCourse"},
                                     });
}

TEST_F(FieldOrder, FirstEucharist)
{
    const Qt::Key D = Qt::Key_Down, U = Qt::Key_Up, E = Qt::Key_Return;
    Walk(RegisterKind::FirstEucharist, {
                                           {"Text(0)", D, "Text(1)"},
                                           {"Text(2)", E, "sacDate"},
                                           {"Text(4)", D, "bDate"},
                                           {"bDate", D, "Text(11)"},
                                           {"Text(11)", D, "baptDate"},
                                           {"baptDate", U, "Text(11)"},
                                           {"Text(5)", U, "baptDate"},
                                           {"Text(8)", D, "Text(9)"},
                                           {"Text(9)", U, "Text(8)"},
                                           {"Text(10)", D, "mlText"},
                                           {"Text(10)", D, "phone", true},
                                           {"phone", U, "Text(10)", true},
                                           {"phone", E, "chkCourse", true},
                                           // Enter ticks or clears Course before moving on.
                                           {"chkCourse", E, "CourseDate", true},
                                           {"chkCourse", E, "mlText", true, "chkCourse"},
                                           {"chkCourse", D, "mlText", true},
                                           {"chkCourse", D, "CourseDate", true, "chkCourse"},
                                           {"CourseDate", D, "mlText", true, "chkCourse"},
                                           {"CourseDate", U, "chkCourse", true, "chkCourse"},
                                       });
}

namespace {

// A name-box, date-box or phone-box key with the caret where the case puts it.
struct Typing
{
    const char *box;
    // Text put into the box before it is focused again.
    const char *before;
    bool home; // the caret moved to the start with Home first
    // The keys to send. A lone "\b" is sent as Backspace, and a leading \x1b[End] marker means End
    // is pressed and the rest is typed after it.
    const char *typed;
    // The text the box must hold afterwards.
    const char *after;
};

// Double-clicks the picker cell whose panel is named SC(n), to choose that cell's character.
void DoubleClickCell(shared::SpecialChar &picker, int cell)
{
    QTest::mouseDClick(picker.findChild<ui::Panel3D *>(QStringLiteral("SC(%1)").arg(cell)), Qt::LeftButton);
}

} // namespace

TEST_F(RegisterEntryTest, FirstKeysDatesPhoneAndSpecialCharacters)
{
    // Opened in the applicant view, where the Phone box exists.
    Add(RegisterKind::Baptism, true);
    const Typing cases[] = {
        {"bText(1)", "Jones", false, "smith", "Smith"}, // typed over the selection, with a capital
        {"bText(1)", "Smith", true, "j", "J"},
        {"bText(1)", "Smith", false, "\b", ""},
        {"bText(1)", "Ann", false, "\x1b[End]e", "Anne"}, // the caret elsewhere: typed as it is
        {"birthDate", "", false, "x", "x"},               // no capital in a date box
        {"birthDate", "01/02/2020", false, "3", "3"},
        {"birthDate", "01/02/2020", false, "\b", ""},
        {"Phone", "555", true, "6", "6"},
        {"mlText", "abc", true, "x", "xabc"}, // no first-key rule in the remarks
    };
    for (const Typing &c : cases) {
        const QString box = QString::fromLatin1(c.box);
        Focus(box);
        SetText(box, QString::fromLatin1(c.before));
        // Leaving for another box and coming back makes each case enter the box fresh. In the
        // first case the text is then selected, so the typed smith replaces Jones.
        Focus(QStringLiteral("bText(0)"));
        Focus(box);
        if (c.home)
            Key(box, Qt::Key_Home);
        const QString typed = QString::fromLatin1(c.typed);
        // Backspace and End are sent as real key presses, because keyClicks would send them as
        // characters.
        if (typed == QLatin1String("\b"))
            Key(box, Qt::Key_Backspace);
        else if (typed.startsWith(QLatin1String("\x1b[End]"))) {
            Key(box, Qt::Key_End);
            // mid(6) drops the six-character marker, so only e is typed after End, and Ann becomes
            // Anne.
            Type(typed.mid(6));
        } else
            Type(typed);
        EXPECT_EQ(Text(box), QString::fromLatin1(c.after)) << c.box << " <- " << c.typed;
    }

    // An invalid date left is refused and becomes today's, selected, with the focus; a blank one passes.
    Focus(QStringLiteral("birthDate"));
    // 31 February is not a date, so leaving the box must reject it.
    SetText(QStringLiteral("birthDate"), QStringLiteral("31/02/1990"));
    // The OK answer is queued before focus leaves, which is the step that raises the message box.
    services.boxes.Answer(MsgAnswer::OK);
    Focus(QStringLiteral("bText(3)"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Date error"));
    EXPECT_EQ(Focused(), QStringLiteral("birthDate"));
    // 14/12/2026 is the fake clock's today, set in SetUp.
    EXPECT_EQ(Text(QStringLiteral("birthDate")), QStringLiteral("14/12/2026"));
    EXPECT_EQ(static_cast<QLineEdit *>(Control(QStringLiteral("birthDate")))->selectedText(),
              QStringLiteral("14/12/2026"));
    // Accept, however reached, checks again, and leaves the date as typed for the user to mend.
    SetText(QStringLiteral("birthDate"), QStringLiteral("31/02/1990"));
    // A last and first name are filled in; the record accepted later shows them as the caption
    // Brown, Bob.
    SetText(QStringLiteral("bText(0)"), QStringLiteral("Brown"));
    SetText(QStringLiteral("bText(1)"), QStringLiteral("Bob"));
    services.boxes.Answer(MsgAnswer::OK);
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Date error"));
    // Still 2: the rejected Accept keeps the new record open.
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(Text(QStringLiteral("birthDate")), QStringLiteral("31/02/1990"));
    // The box count is taken so the blank-date step can show that it raised no further box.
    const std::size_t boxes = services.boxes.Boxes().size();
    // A box holding only spaces counts as blank and is let through.
    SetText(QStringLiteral("birthDate"), QStringLiteral("  "));
    Focus(QStringLiteral("bText(3)"));
    EXPECT_EQ(services.boxes.Boxes().size(), boxes);
    EXPECT_EQ(Focused(), QStringLiteral("bText(3)"));

    // The phone box gets the church's prefix while empty; a number typed is kept.
    SetText(QStringLiteral("Phone"), QString());
    // Focusing the empty phone box fills in the prefix.
    Focus(QStringLiteral("Phone"));
    EXPECT_EQ(Text(QStringLiteral("Phone")), QStringLiteral("(613)"));
    Type(QStringLiteral(" 555-0199"));
    Focus(QStringLiteral("mlText"));
    // Leaving and coming back shows that a typed number survives the box's leave and enter
    // handling.
    Focus(QStringLiteral("Phone"));
    EXPECT_EQ(Text(QStringLiteral("Phone")), QStringLiteral("(613) 555-0199"));
    // Left holding only the prefix, it holds nothing.
    SetText(QStringLiteral("Phone"), QString());
    Focus(QStringLiteral("Phone"));
    // Left with only the prefix, the box is emptied.
    Focus(QStringLiteral("mlText"));
    EXPECT_EQ(Text(QStringLiteral("Phone")), QString());

    // F2 in a name box puts the character at the end; the button puts it at the caret.
    Focus(QStringLiteral("bText(2)"));
    SetText(QStringLiteral("bText(2)"), QStringLiteral("Jos"));
    auto *middle = static_cast<QLineEdit *>(Control(QStringLiteral("bText(2)")));
    // The caret is placed after the first letter so each insertion shows where it lands.
    middle->setCursorPosition(1);
    // The next special-character dialog is scripted to double-click the same cell each time; the é
    // in the assertions is the character it gives.
    services.modal.Drive<shared::SpecialChar>(
        [](shared::SpecialChar &picker) { DoubleClickCell(picker, 40); });
    Key(QStringLiteral("bText(2)"), Qt::Key_F2);
    // F2 ignores the caret at 1 and appends: Jos becomes José.
    EXPECT_EQ(Text(QStringLiteral("bText(2)")), QStringLiteral("Jos\u00E9"));
    middle->setCursorPosition(1);
    services.modal.Drive<shared::SpecialChar>(
        [](shared::SpecialChar &picker) { DoubleClickCell(picker, 40); });
    test::Click(form.get(), QStringLiteral("SpCharButton"));
    // The button inserts at the caret, which is reset to 1: José becomes Jéosé.
    EXPECT_EQ(Text(QStringLiteral("bText(2)")), QStringLiteral("J\u00E9os\u00E9"));

    // Enter in the marriage church accepts the record.
    SetText(QStringLiteral("birthDate"), QString());
    Focus(QStringLiteral("wedChurch"));
    Key(QStringLiteral("wedChurch"), Qt::Key_Return);
    // Mode 0 means the record was saved; its caption is the last name, a comma, then the first
    // name.
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Brown, Bob"));

    // A shown record passes the focus on to Add and takes no typing.
    Focus(QStringLiteral("bText(0)"));
    // With no record being entered, focusing a field sends focus on to AddButton.
    EXPECT_EQ(Focused(), QStringLiteral("AddButton"));
}

// A telephone still holding only the offered prefix is stored empty when the record is accepted from inside
// it, by Page Down or by the Accept button; a number typed after the prefix is kept.
TEST_F(RegisterEntryTest, ATelephoneHoldingOnlyTheOfferedPrefixIsStoredEmpty)
{
    // Each case gives how the record is accepted, what is typed after the prefix, and what must be
    // stored.
    const struct
    {
        bool pageDown;
        const char *typed;
        const char *stored;
    } cases[] = {{true, "", ""}, {false, "", ""}, {true, " 555-0199", "(613) 555-0199"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pageDown ? "Page Down" : "Accept") << " '" << c.typed << "'");
        // Each pass opens a new form in the applicant view; the reset in Add drops the form from
        // the pass before.
        Add(RegisterKind::Baptism, true);
        SetText(QStringLiteral("bText(0)"), QStringLiteral("Brown"));
        SetText(QStringLiteral("bText(1)"), QStringLiteral("Bob"));
        Focus(QStringLiteral("Phone"));
        // The prefix must be there first, or the empty-storage cases would prove nothing.
        ASSERT_EQ(Text(QStringLiteral("Phone")), QStringLiteral("(613)"));
        Type(QString::fromLatin1(c.typed));
        if (c.pageDown)
            Key(QStringLiteral("Phone"), Qt::Key_PageDown);
        else
            form->findChild<QPushButton *>(QStringLiteral("AcceptButton"))->click();
        ASSERT_EQ(form->RecordMode(), 0);
        // Applicant records go to Applican.mdb. Ordering by ID descending puts the highest ID
        // first, which the test takes as the record just saved.
        const auto stored =
            test::QueryRows(folders.DataDir() + QStringLiteral("/Applican.mdb"),
                            QStringLiteral("SELECT Telephone FROM \"Baptism\" ORDER BY ID DESC"));
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored[0][0].toString(), QString::fromLatin1(c.stored));
    }
}

namespace {

// Adds helpers that read the lookup file and work the form's three pick lists.
class PickLists : public RegisterEntryTest
{
protected:
    QString Lookup() const { return folders.DataDir() + QStringLiteral("/Lookup.mdb"); }
    // Names come back sorted, so the comparisons do not depend on the order rows were added.
    std::vector<QVariantList> Names(const QString &table) const
    {
        return test::QueryRows(Lookup(), QStringLiteral("SELECT Name FROM \"%1\" ORDER BY Name").arg(table));
    }
    ui::SimpleCombo *List(int index) const { return test::PickList(form.get(), index); }
    // The list shown, or -1.
    int Shown() const
    {
        // Checks lists 0 to 2 in turn and returns the first one that is not hidden.
        for (int i = 0; i < 3; ++i) {
            if (!List(i)->isHidden())
                return i;
        }
        return -1;
    }
    // A list must be shown when these are called, since the list they use comes from Shown.
    void TypeInList(const QString &text) { QTest::keyClicks(List(Shown())->LineEdit(), text); }
    void PressInList(Qt::Key key) { QTest::keyClick(List(Shown())->LineEdit(), key); }
};

} // namespace

TEST_F(PickLists, NamesAreTakenAddedAndDeleted)
{
    // The lookup file starts with no names, so the table checks below see only what the test adds.
    test::CreateLookupFile(folders.DataDir());
    // Lookup flag 1, so the lists start on.
    Add(RegisterKind::Confirmation, false, 1);

    // A new first name joins its table and is offered in the next field and the next record.
    Focus(QStringLiteral("Text(1)"));
    // Focusing the first-name box opens list 1 and moves focus into its combo; the FieldName label
    // shows which field the list serves.
    ASSERT_EQ(Shown(), 1);
    EXPECT_EQ(Focused(), QStringLiteral("Combo(1)"));
    EXPECT_EQ(test::Control(form.get(), QStringLiteral("FieldName"))->property("text").toString(),
              QStringLiteral("First Name:"));
    TypeInList(QStringLiteral("zed"));
    EXPECT_EQ(Text(QStringLiteral("Text(1)")), QStringLiteral("Zed")); // mirrored, with a capital
    // Return stores the new name in the First Name table.
    PressInList(Qt::Key_Return);
    EXPECT_EQ(Names(QStringLiteral("First Name")), std::vector<QVariantList>{{QStringLiteral("Zed")}});
    EXPECT_EQ(Text(QStringLiteral("Text(1)")), QStringLiteral("Zed"));
    EXPECT_EQ(Focused(), QStringLiteral("Combo(1)")); // Text(2) opened the same list
    EXPECT_GE(List(1)->FindExact(QStringLiteral("Zed")), 0);
    // The same name in other letters, and a blank, add nothing.
    TypeInList(QStringLiteral("zED"));
    PressInList(Qt::Key_Return);
    EXPECT_EQ(Focused(), QStringLiteral("sacDate"));
    Focus(QStringLiteral("Text(7)"));
    // Return on an empty list moves on without storing a blank name.
    PressInList(Qt::Key_Return);
    EXPECT_EQ(Focused(), QStringLiteral("Text(8)"));
    EXPECT_EQ(Names(QStringLiteral("First Name")), std::vector<QVariantList>{{QStringLiteral("Zed")}});

    // Names with quotes are added and deleted (F5, no question).
    for (const QString &name : {QStringLiteral("O'Neil"), QStringLiteral("The \"Rock\"")}) {
        // Text(6) uses list 2, which is backed by the Priests table.
        Focus(QStringLiteral("Text(6)"));
        ASSERT_EQ(Shown(), 2);
        // The list is cleared first so the typed name is not added onto text left in it.
        List(2)->SetText(QString());
        TypeInList(name);
        PressInList(Qt::Key_Return);
        EXPECT_EQ(Names(QStringLiteral("Priests")), std::vector<QVariantList>{{name}});
        Focus(QStringLiteral("Text(6)"));
        // The name is selected in the list before F5, so it is the entry deleted.
        List(2)->SetListIndex(List(2)->FindExact(name));
        QTest::keyClick(List(2)->LineEdit(), Qt::Key_F5);
        EXPECT_TRUE(Names(QStringLiteral("Priests")).empty()) << name.toStdString();
        EXPECT_EQ(List(2)->FindExact(name), -1);
        EXPECT_EQ(Focused(), QStringLiteral("Combo(2)"));
    }
    // No add or delete raised a message box.
    EXPECT_TRUE(services.boxes.Boxes().empty());

    // F4 switches the lists off and on, and the setting remembers it.
    Focus(QStringLiteral("Text(14)"));
    ASSERT_EQ(Shown(), 2);
    // F4 inside a list turns lookups off: the flag and the Onlookup setting become 0, the list
    // hides, and focus goes back to the field.
    QTest::keyClick(List(2)->LineEdit(), Qt::Key_F4);
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("0"));
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(Focused(), QStringLiteral("Text(14)"));
    // F4 in the field turns lookups back on and opens list 2 again.
    Key(QStringLiteral("Text(14)"), Qt::Key_F4);
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("1"));
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(Focused(), QStringLiteral("Combo(2)"));

    // Saved, then changed: the lists stay off until Accept or Cancel.
    SetText(QStringLiteral("Text(0)"), QStringLiteral("Brown"));
    // Accept saves the record; mode 0 confirms it was saved.
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(form->RecordMode(), 0);
    test::Click(form.get(), QStringLiteral("EditButton"));
    // Editing the saved record turns the global flag off while the record is open; Cancel puts it
    // back to 1.
    EXPECT_EQ(state.gLookupOn, 0);
    Focus(QStringLiteral("Text(1)"));
    EXPECT_EQ(Shown(), -1);
    test::Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(state.gLookupOn, 1);
}

TEST_F(PickLists, ChurchesBringTheirAddressAndAMissingQueryIsMadeAgain)
{
    test::CreateLookupFile(folders.DataDir());
    // St. Jude has only a name, so its address, city and province are empty.
    test::InsertRow(Lookup(), QStringLiteral("Churches"),
                    {{QStringLiteral("Name"), QStringLiteral("St. Jude")}});
    test::InsertRow(Lookup(), QStringLiteral("Churches"),
                    {{QStringLiteral("Name"), QStringLiteral("St. Mary")},
                     {QStringLiteral("Church Address"), QStringLiteral("1 Main")},
                     {QStringLiteral("Church City"), QStringLiteral("Perth")},
                     {QStringLiteral("Church Province"), QStringLiteral("ON")}});
    // The ChurchesLookup query is deleted from the lookup file, so the church lists below only
    // work if the form makes it again.
    db::DBEngine::Workspaces(0).OpenDatabase(Lookup()).QueryDefs().Delete(QStringLiteral("ChurchesLookup"));

    // Baptism: the church's name, city and province in one box, empty parts and all.
    Add(RegisterKind::Baptism, false, 1);
    Focus(QStringLiteral("confirmChurch"));
    ASSERT_EQ(Shown(), 2);
    List(2)->SetListIndex(List(2)->FindExact(QStringLiteral("St. Jude")));
    PressInList(Qt::Key_Return);
    // Name, city and province are joined as name - city, province; with the last two empty this
    // gives St. Jude - , .
    EXPECT_EQ(Text(QStringLiteral("confirmChurch")), QStringLiteral("St. Jude - , "));
    EXPECT_EQ(Focused(), QStringLiteral("WedDate"));
    test::Click(form.get(), QStringLiteral("CancelButton"));

    // First eucharist: the address fills the block's other lines and the focus goes to School.
    Add(RegisterKind::FirstEucharist, false, 1);
    Focus(QStringLiteral("Text(5)"));
    ASSERT_EQ(Shown(), 2);
    List(2)->SetListIndex(List(2)->FindExact(QStringLiteral("St. Mary")));
    PressInList(Qt::Key_Return);
    EXPECT_EQ(Text(QStringLiteral("Text(5)")), QStringLiteral("St. Mary"));
    EXPECT_EQ(Text(QStringLiteral("Text(6)")), QStringLiteral("1 Main"));
    EXPECT_EQ(Text(QStringLiteral("Text(7)")), QStringLiteral("Perth"));
    EXPECT_EQ(Text(QStringLiteral("Text(8)")), QStringLiteral("ON"));
    EXPECT_EQ(Focused(), QStringLiteral("Combo(2)")); // School opened its own list
    // PickField reports 9, the field the shown list now serves.
    EXPECT_EQ(form->PickField(), 9);
    // Neither church pick raised a message box.
    EXPECT_TRUE(services.boxes.Boxes().empty());
}
