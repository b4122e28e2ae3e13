/*
 * Tests the Death register form: adding, editing and cancelling burials by keyboard, the refusals
 * and message boxes, past-year files, pick lists, and sort and find. The fixture points the state
 * at temporary program and data folders and fixes the fake clock's day. It then opens the form
 * through MakeRegisterForm, shows it and makes it the active window so key clicks reach it. Keys
 * and Keys send input to whatever widget holds the focus, so each step relies on the focus left by
 * the one before. Rows are inserted into and read from Sacramen.mdb directly to set up and check
 * the file. Message boxes are answered from queued replies in services.boxes.
 */
#include "sacraments/DeathForm.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/DBEngine.h"
#include "sacraments/RegisterDrivers.h"
#include "sacraments/RegisterOpener.h"
#include "shared/PastYearForm.h"
#include "shared/SacSortForm.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "ui/DataControl.h"
#include "ui/SimpleCombo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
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

// Fixture for one Death form; the form is held in a QPointer so a window deleted by Exit is seen
// as null.
class DeathFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gPastor = QStringLiteral("Fr. John Doyle");
        // Pick lists are off unless a test turns them on, as PickLists does.
        state.gLookupOn = 0;
        // "Today" for the form is 14/12/2026, the date a blank or refused date box is expected to
        // take.
        services.clock.SetToday(QDate(2026, 12, 14));
    }
    // Deleting through data() is a no-op when the window has already been deleted, since the
    // QPointer is then null.
    void TearDown() override { delete form.data(); }

    void Open()
    {
        form = sacraments::MakeRegisterForm(RegisterKind::Death, state, services);
        // Load on an empty data folder makes the files, as the first test checks.
        ASSERT_TRUE(form->Load());
        form->show();
        // Key clicks go to the focused widget, which needs the form to be the active window.
        QApplication::setActiveWindow(form);
    }
    QString SacramentFile() const { return folders.DataDir() + QStringLiteral("/Sacramen.mdb"); }
    // The row is taken by value so the ID and both names can be appended to the caller's extra
    // columns.
    void Insert(qint16 id, const char *last, const char *first, Row more = {})
    {
        more.push_back({QStringLiteral("ID"), id});
        more.push_back({QStringLiteral("Last Name"), QString::fromUtf8(last)});
        more.push_back({QStringLiteral("First Name"), QString::fromUtf8(first)});
        test::InsertRow(SacramentFile(), QStringLiteral("Death"), more);
    }
    std::vector<QVariantList> Rows(const QString &columns, const QString &where = {}) const
    {
        // The optional WHERE clause goes before ORDER BY ID, which keeps the row order stable for
        // comparisons.
        return test::QueryRows(SacramentFile(),
                               QStringLiteral("SELECT %1 FROM Death %2 ORDER BY ID").arg(columns, where));
    }
    QWidget *Control(const char *name) const { return test::Control(form, QString::fromLatin1(name)); }
    QString Text(const char *name) const { return ui::BoxText(Control(name)); }
    QString Focused() const
    {
        const QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QStringLiteral("(none)");
    }
    bool Shown(const char *name) const { return !Control(name)->isHidden(); }
    void Click(const char *name) { test::Click(form, QString::fromLatin1(name)); }
    // Both key helpers send to the current focus widget, not to a named control.
    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    void Keys(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    ui::SimpleCombo *List(int index) const { return test::PickList(form, index); }
    bool ListFocused(int index) const { return List(index)->LineEdit()->hasFocus(); }
    void DriveSort(int option, const QString &field = {}) { test::DriveSort(services.modal, option, field); }
    void DrivePastYear(const QString &year, const QString &folder)
    {
        test::DrivePastYear(services.modal, year, folder);
    }
    // Makes a past year's register with the named Death columns dropped and returns its folder.
    QString PastRegister(const char *name, const QStringList &dropped)
    {
        return test::OlderRegister(folders, name, QStringLiteral("Death"), dropped);
    }

    // Members are built in declaration order, so folders exists before services is made from it.
    test::TempFolders folders;
    startup::AppState state;
    test::FakeServices services{folders};
    // Becomes null when the window is deleted; the opener test checks this after Exit.
    QPointer<RegisterForm> form;
};

// On an empty data folder: the files are made, Edit has nothing to work on, and a burial is added by
// keyboard, the Date of Death refused while blank however the box is passed.
TEST_F(DeathFormTest, EmptyFolderAddAcceptAndCancel)
{
    Open();
    EXPECT_TRUE(QFileInfo::exists(SacramentFile()));
    EXPECT_TRUE(QFileInfo::exists(folders.DataDir() + QStringLiteral("/Lookup.mdb")));
    // Neither the parish register nor the applicants are read.
    EXPECT_FALSE(QFileInfo::exists(folders.DataDir() + QStringLiteral("/Parishio.mdb")));
    EXPECT_EQ(Text("TotalRecords"), QStringLiteral("0"));
    EXPECT_EQ(form->Data1().Caption(), QString());
    EXPECT_FALSE(Shown("ApplicantButton"));
    EXPECT_FALSE(Shown("DeleteButton"));
    EXPECT_FALSE(Shown("TransferButton"));
    // Edit and Find each show a box on an empty table; the reply is queued before each click.
    for (const char *command : {"EditButton", "FindButton"}) {
        services.boxes.Answer(MsgAnswer::OK);
        Click(command);
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("There is no record in Death table."))
            << command;
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No record"));
    }

    Click("AddButton");
    EXPECT_EQ(form->RecordMode(), RegisterForm::AddMode);
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Adding New Record"));
    // A new record starts with the pastor as minister and a blank place of burial.
    EXPECT_EQ(Text("Text(6)"), QStringLiteral("Fr. John Doyle"));
    EXPECT_EQ(Text("Text(5)"), QString());
    EXPECT_EQ(Focused(), QStringLiteral("Text(0)"));
    // Typed in lower case; the saved record reads "Kelly", as the caption and row below show.
    Keys(QStringLiteral("kelly"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("Rose"));

    // Accept by Page Down, the Date of Death never visited, and leaving it blank are both refused. Accept
    // leaves the box blank with the focus; left blank it becomes today's, so the next key moves on.
    services.boxes.Answer(MsgAnswer::OK).Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Date error"));
    EXPECT_EQ(form->RecordMode(), RegisterForm::AddMode);
    EXPECT_EQ(Focused(), QStringLiteral("deathDate"));
    Key(Qt::Key_Down);
    // Four boxes in all so far: the Edit and Find boxes plus the two date refusals.
    EXPECT_EQ(services.boxes.Boxes().size(), 4U);
    EXPECT_EQ(Focused(), QStringLiteral("deathDate"));
    // The blank box has taken the fake clock's today, in day/month/year order.
    EXPECT_EQ(Text("deathDate"), QStringLiteral("14/12/2026"));
    Keys(QStringLiteral("3/12/2026"));
    Key(Qt::Key_Down);
    EXPECT_EQ(Focused(), QStringLiteral("sacDate"));
    // test::Type sets a box's text by name without moving through the fields.
    test::Type(form, QStringLiteral("Text(3)"), QStringLiteral("87"));
    test::Type(form, QStringLiteral("Text(5)"), QStringLiteral("Cataraqui Cemetery"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    EXPECT_EQ(Focused(), QStringLiteral("AddButton"));
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Kelly, Rose"));
    EXPECT_EQ(Text("TotalRecords"), QStringLiteral("1"));
    // Age is stored as the typed text "87", and the minister kept the prefilled pastor.
    EXPECT_EQ(Rows(QStringLiteral("ID, \"Last Name\", Age, Minister, \"Place of Burial\""),
                   QStringLiteral("WHERE ID > 0")),
              (std::vector<QVariantList>{{1LL, QStringLiteral("Kelly"), QStringLiteral("87"),
                                          QStringLiteral("Fr. John Doyle"),
                                          QStringLiteral("Cataraqui Cemetery")}}));

    // The next burial keeps the place; a missing name is refused with the exclamation; Cancel (Escape)
    // leaves no row and shows the record before again.
    Key(Qt::Key_F4);
    // F4 starts the next burial with the place of burial carried over from the last one.
    EXPECT_EQ(Text("Text(5)"), QStringLiteral("Cataraqui Cemetery"));
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("First and Last Name must have a value."));
    EXPECT_EQ(services.boxes.Last().icon, MsgIcon::Exclamation);
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    EXPECT_EQ(Focused(), QStringLiteral("AddButton"));
    // The unfiltered count is two while the record count shows one, so the table holds one row
    // that the count and the ID > 0 filter leave out; Cancel added none.
    EXPECT_EQ(Rows(QStringLiteral("ID")).size(), 2U);
    EXPECT_EQ(Text("Text(0)"), QStringLiteral("Kelly"));

    // An invalid Date of Burial is refused, becomes today's and keeps the focus; a blank one is accepted.
    Key(Qt::Key_F6);
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Editing Record"));
    // 31 February is not a date, so leaving the box is refused and today's date replaces it.
    test::Type(form, QStringLiteral("sacDate"), QStringLiteral("31/02/2026"));
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_Down);
    EXPECT_EQ(Focused(), QStringLiteral("sacDate"));
    EXPECT_EQ(Text("sacDate"), QStringLiteral("14/12/2026"));
    // An emptied Date of Burial is allowed, unlike the Date of Death.
    qobject_cast<QLineEdit *>(Control("sacDate"))->clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(Focused(), QStringLiteral("Text(4)"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
}

// The dispatcher makes the window once: choosing the module again brings it forward as it is, past year,
// mode and all; after Exit the next choice opens a new window on the current year.
TEST_F(DeathFormTest, TheModuleBringsTheOpenWindowForward)
{
    test::CreateSacramentFile(folders.DataDir());
    Insert(11, "Kelly", "Rose");
    // The past year's register keeps its own layout: an older Death table without Age.
    const QString older = PastRegister("1995", {QStringLiteral("Age")});
    test::InsertRow(older + QStringLiteral("/Sacramen.mdb"), QStringLiteral("Death"),
                    Row{{QStringLiteral("ID"), 4},
                        {QStringLiteral("Last Name"), QStringLiteral("Byrne")},
                        {QStringLiteral("First Name"), QStringLiteral("Tom")}});
    std::vector<std::tuple<QString, qint16, QString>> certificates;
    sacraments::RegisterHost host;
    // Records each certificate request so the table, id and folder handed over can be checked.
    host.openCertificate = [&certificates](const QString &table, qint16 id, const QString &dir) {
        certificates.emplace_back(table, id, dir);
    };
    const auto open = sacraments::MakeRegisterOpener(RegisterKind::Death, state, services, host);
    open();
    // The opener does not return the window, so it is found among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *death = qobject_cast<sacraments::DeathForm *>(w))
            form = death;
    }
    ASSERT_TRUE(form);
    QApplication::setActiveWindow(form);
    form->Data1().MoveLast();
    // F11 asks for a certificate of the record on show, with the current data folder.
    test::Press(form, QString(), Qt::Key_F11);
    ASSERT_EQ(certificates.size(), 1U);
    EXPECT_EQ(certificates.back(), std::make_tuple(QStringLiteral("Death"), qint16(11), folders.DataDir()));

    DrivePastYear(QStringLiteral("1995"), older);
    // F10 opens the past year through the driven Past Year dialog.
    test::Press(form, QString(), Qt::Key_F10);
    EXPECT_EQ(Text("lblPastFiles"), QStringLiteral("1995 file"));
    EXPECT_TRUE(Shown("CurrentYearButton"));
    EXPECT_FALSE(Shown("ApplicantButton"));
    form->Data1().MoveLast();
    test::Press(form, QString(), Qt::Key_F11);
    // The saved past folder starts with the older register's folder and is the one handed to the
    // certificate request.
    EXPECT_TRUE(form->SavedPastDir().startsWith(older));
    EXPECT_EQ(certificates.back(), std::make_tuple(QStringLiteral("Death"), qint16(4), form->SavedPastDir()));
    Click("EditButton");
    EXPECT_EQ(form->RecordMode(), RegisterForm::EditMode);

    RegisterForm *before = form;
    // A second opening returns the same window, still in edit mode on the past record.
    open();
    EXPECT_EQ(form.data(), before);
    EXPECT_EQ(form->RecordMode(), RegisterForm::EditMode);
    EXPECT_EQ(form->SavedPastYear(), QStringLiteral("1995"));
    EXPECT_EQ(Text("Text(0)"), QStringLiteral("Byrne"));
    test::Type(form, QStringLiteral("Text(1)"), QStringLiteral("Thomas"));
    test::Type(form, QStringLiteral("deathDate"), QStringLiteral("2/2/1995"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    const db::Database file =
        db::DBEngine::Workspaces(0).OpenDatabase(older + QStringLiteral("/Sacramen.mdb"));
    // The past file's Death table is read back to check its field count after the save.
    EXPECT_EQ(file.TableDefs().Item(QStringLiteral("Death")).Fields().Count(), 10);
    EXPECT_EQ(test::QueryRows(older + QStringLiteral("/Sacramen.mdb"),
                              QStringLiteral("SELECT \"First Name\" FROM Death WHERE ID = 4")),
              std::vector<QVariantList>{{QStringLiteral("Thomas")}});

    // Exit releases the window; the next opening starts afresh on the current year.
    Key(Qt::Key_Escape);
    // Exit deletes the window later; posted deferred deletes are run here so the QPointer goes
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    open();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Only a visible Death form is taken, so a hidden one is not picked up by mistake.
        if (auto *death = qobject_cast<sacraments::DeathForm *>(w); death && death->isVisible())
            form = death;
    }
    ASSERT_TRUE(form);
    EXPECT_NE(form.data(), before);
    EXPECT_EQ(form->SavedPastYear(), QString());
    EXPECT_TRUE(Shown("PastYearButton"));
}

// A register whose records hold every ID refuses Add, naming its table, and stays in view mode.
TEST_F(DeathFormTest, AddRefusesWhenEveryIdIsHeld)
{
    test::CreateSacramentFile(folders.DataDir());
    // A recursive query fills IDs 1 to 32767, the largest qint16, leaving no free ID for Add.
    test::QueryRows(SacramentFile(),
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32767) "
                                   "INSERT INTO Death (ID, \"Last Name\", \"First Name\") SELECT i, 'Kelly', "
                                   "'Rose' FROM n"));
    Open();
    services.boxes.Answer(MsgAnswer::OK);
    Click("AddButton");
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("No record can be added to the Death table: its records have used every ID up to "
                             "32767."));
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    // The accept/cancel controls never appear because Add is refused.
    EXPECT_FALSE(Shown("AcceptCancelPict"));
}

// A past register without the Death table: the message, and the current year stays on show as it was.
TEST_F(DeathFormTest, APastYearThatFailsAfterOpeningLeavesTheCurrentYear)
{
    test::CreateSacramentFile(folders.DataDir());
    Insert(11, "Kelly", "Rose");
    // The past register made with no columns dropped; the opening of it fails after the Past Year
    // dialog.
    const QString broken = PastRegister("1990", {});
    Open();
    DrivePastYear(QStringLiteral("1990"), broken);
    services.boxes.Answer(MsgAnswer::OK);
    Click("PastYearButton");
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Past Year"));
    EXPECT_EQ(form->SavedPastDir(), QString());
    EXPECT_TRUE(Shown("PastYearButton"));
    EXPECT_FALSE(Shown("lblPastFiles"));
    // The sort field and the record on show are those of the current year, as before the attempt.
    EXPECT_EQ(form->SortField(), QStringLiteral("Last Name"));
    EXPECT_EQ(Text("TotalRecords"), QStringLiteral("1"));
    form->Data1().MoveLast();
    EXPECT_EQ(Text("Text(0)"), QStringLiteral("Kelly"));
}

// The lists: names join their tables once; the places of burial are the saved ones, never extended or
// deleted, and F2 there does nothing; the minister's list leads to the remarks.
TEST_F(DeathFormTest, PickLists)
{
    test::CreateSacramentFile(folders.DataDir());
    test::CreateLookupFile(folders.DataDir());
    Insert(11, "Kelly", "Rose",
           {{QStringLiteral("Place of Burial"), QStringLiteral("St. Mary's \"Old\" Cemetery")}});
    Insert(12, "Byrne", "Tom", {{QStringLiteral("Place of Burial"), QStringLiteral("Cataraqui")}});
    Insert(13, "Adams", "Ann", {{QStringLiteral("Place of Burial"), QStringLiteral("Cataraqui")}});
    // Turns the pick lists on for this test.
    state.gLookupOn = 1;
    Open();
    const QString lookup = folders.DataDir() + QStringLiteral("/Lookup.mdb");
    // Counts rows holding exactly the name, through a bound parameter, so names with quotes need
    // no escaping.
    const auto count = [&lookup](const QString &table, const QString &name) {
        return test::QueryRows(lookup, QStringLiteral("SELECT Name FROM \"%1\" WHERE Name = ?").arg(table),
                               {name})
            .size();
    };

    // The second pass adds a name already in its table, and the count stays at one, so no
    // duplicate is added.
    for (int pass = 0; pass < 2; ++pass) {
        Click("AddButton");
        ASSERT_TRUE(ListFocused(0));
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
                  QStringLiteral("Last Name:"));
        EXPECT_TRUE(Shown("PLDeleteButton"));
        Keys(QStringLiteral("o'brien"));
        // Typing "o'brien" shows "O'brien": only the first letter is raised.
        EXPECT_EQ(Text("Text(0)"), QStringLiteral("O'brien"));
        Key(Qt::Key_Return);
        EXPECT_TRUE(ListFocused(1));
        EXPECT_EQ(count(QStringLiteral("Last Name"), QStringLiteral("O'brien")), 1U);
        // Escape closes the list only; the next, in the box, drops the record.
        Key(Qt::Key_Escape);
        EXPECT_EQ(form->RecordMode(), RegisterForm::AddMode);
        Key(Qt::Key_Escape);
        EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    }

    // A name holding double quotes joins its table, and F5 deletes it from the table and the list.
    Click("AddButton");
    // Return on an empty last name moves straight on to the first-name list.
    Key(Qt::Key_Return);
    ASSERT_TRUE(ListFocused(1));
    Keys(QStringLiteral("the \"Rock\""));
    Key(Qt::Key_Return);
    EXPECT_EQ(count(QStringLiteral("First Name"), QStringLiteral("The \"Rock\"")), 1U);
    ASSERT_TRUE(ListFocused(1));
    EXPECT_TRUE(test::Entries(List(1)).contains(QStringLiteral("The \"Rock\"")));
    Keys(QStringLiteral("The \"Rock\""));
    // F5 deletes the typed name from both the lookup table and the list.
    Key(Qt::Key_F5);
    EXPECT_EQ(count(QStringLiteral("First Name"), QStringLiteral("The \"Rock\"")), 0U);
    EXPECT_FALSE(test::Entries(List(1)).contains(QStringLiteral("The \"Rock\"")));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);

    Click("AddButton");
    // Focusing the place of burial opens list 2, which shows no delete button.
    form->findChild<QWidget *>(QStringLiteral("Text(5)"))->setFocus();
    ASSERT_TRUE(ListFocused(2));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
              QStringLiteral("Burial Place:"));
    EXPECT_FALSE(Shown("PLDeleteButton"));
    // The entries are the distinct saved places, sorted: Cataraqui appears once though two records
    // hold it.
    EXPECT_EQ(test::Entries(List(2)),
              (QStringList{QStringLiteral("Cataraqui"), QStringLiteral("St. Mary's \"Old\" Cemetery")}));
    Key(Qt::Key_F2);
    Key(Qt::Key_F5);
    // F2 and F5 on the burial list open no dialog and leave both entries in place.
    EXPECT_TRUE(services.modal.Shown().empty());
    EXPECT_EQ(test::Entries(List(2)).size(), 2);
    Keys(QStringLiteral("Pine Hill"));
    Key(Qt::Key_Return);
    // The new place goes into the field but not into the list's saved entries, and list 2 moves on
    // to the minister.
    EXPECT_EQ(Text("Text(5)"), QStringLiteral("Pine Hill"));
    EXPECT_TRUE(ListFocused(2));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(), QStringLiteral("Minister:"));
    Keys(QStringLiteral("Fr. Paul"));
    Key(Qt::Key_Return);
    // Return on the minister's list moves the focus to the remarks.
    EXPECT_EQ(Focused(), QStringLiteral("mlText"));
    EXPECT_EQ(count(QStringLiteral("Priests"), QStringLiteral("Fr. Paul")), 1U);
    EXPECT_EQ(Text("Text(6)"), QStringLiteral("Fr. Paul"));
    Key(Qt::Key_Escape);
    // Escape from a list and then from its field gives the field back the normal colours.
    Click("AddButton");
    ASSERT_TRUE(ListFocused(0));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focused(), QStringLiteral("Text(0)"));
    Key(Qt::Key_Escape);
    // After the two Escapes the last-name box has its normal white base colour again.
    EXPECT_EQ(Control("Text(0)")->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(Rows(QStringLiteral("ID")).size(), 4U);
}

// Sort by Date of Burial lists the dated records by date then last name; Age orders by its text; the find
// list takes typing unchanged.
TEST_F(DeathFormTest, SortAndFind)
{
    test::CreateSacramentFile(folders.DataDir());
    Insert(11, "Kelly", "Rose",
           {{QStringLiteral("Date of Burial"), QDate(2026, 3, 4)},
            {QStringLiteral("Age"), QStringLiteral("9")}});
    Insert(12, "Byrne", "Tom",
           {{QStringLiteral("Date of Burial"), QDate(2026, 3, 4)},
            {QStringLiteral("Age"), QStringLiteral("100")}});
    Insert(13, "Adams", "Ann", {{QStringLiteral("Age"), QStringLiteral("85")}});
    Open();
    const auto find = [this] {
        return test::Entries(form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo")));
    };

    // Option 1 of the sort dialog sorts by Date of Burial.
    DriveSort(1);
    Click("SortButton");
    EXPECT_EQ(form->SortField(), QStringLiteral("Date of Burial"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
              QStringLiteral("Date of Burial - Name"));
    // Adams has no burial date and is left out; the two on the same date order by last name.
    EXPECT_EQ(find(),
              (QStringList{QStringLiteral("04/03/2026 - Byrne"), QStringLiteral("04/03/2026 - Kelly")}));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focused(), QStringLiteral("FindButton"));
    EXPECT_TRUE(form->isVisible());

    DriveSort(2, QStringLiteral("Age"));
    Click("SortButton");
    // Age sorts as text, so "100" comes before "85" and "85" before "9".
    EXPECT_EQ(find(), (QStringList{QStringLiteral("100 - Byrne"), QStringLiteral("85 - Adams"),
                                   QStringLiteral("9 - Kelly")}));
    Key(Qt::Key_Escape);

    DriveSort(0);
    Click("SortButton");
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(), QStringLiteral("Name"));
    auto *list = form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"));
    Keys(QStringLiteral("byrne"));
    // The find list keeps the typed text as is, without raising the first letter.
    EXPECT_EQ(list->Text(), QStringLiteral("byrne"));
    list->SetText(QStringLiteral("Byrne, Tom"));
    // Return on an entry moves the form to that record and the focus back to Find.
    Key(Qt::Key_Return);
    EXPECT_EQ(Text("Text(0)"), QStringLiteral("Byrne"));
    EXPECT_EQ(Focused(), QStringLiteral("FindButton"));
}

} // namespace
