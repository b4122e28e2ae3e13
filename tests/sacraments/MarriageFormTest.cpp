/*
 * Drives the marriage register form and its applicant register through the keyboard, the mouse and
 * queued dialog answers, then checks focus, box texts and the rows written to the register,
 * applicant and lookup files. Each test gets fresh temporary folders, application state filled
 * with church defaults, and fake services whose clock reads 14 December 2026. Dialog answers are
 * queued in services.boxes and modal forms are scripted through services.modal before the button
 * that opens them is clicked. Open builds the form and must come after any files a test prepares,
 * since the register is read when the form loads.
 */
#include "sacraments/MarriageForm.h"
#include "db/Formats.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/DBEngine.h"
#include "sacraments/RegisterDrivers.h"
#include "sacraments/RegisterOpener.h"
#include "shared/PastYearForm.h"
#include "shared/SacSortForm.h"
#include "startup/AppState.h"
#include "support/ChurchDefaults.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "ui/DataControl.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vestrel;
using sacraments::RegisterForm;
using sacraments::RegisterKind;
using ui::MsgAnswer;

namespace {

class MarriageFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        test::SetChurchDefaults(state);
        state.gLookupOn = 0;
        // The fixed date makes the transfer's cutoff and the date a bad entry is reset to
        // predictable; the applicant wedded 13 December 2026 falls before it.
        services.clock.SetToday(QDate(2026, 12, 14));
    }

    // Resetting the pointer destroys any form from an earlier call, so FieldOrder can open a fresh
    // one for each register.
    void Open()
    {
        form.reset(sacraments::MakeRegisterForm(RegisterKind::Marriage, state, services));
        ASSERT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    QWidget *Control(const QString &name) const { return test::Control(form.get(), name); }
    QString Text(const char *name) const { return ui::BoxText(Control(QString::fromLatin1(name))); }
    // Returns "(none)" when nothing has focus so a failed expectation prints a name instead of
    // dereferencing null.
    QString Focused() const
    {
        const QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QStringLiteral("(none)");
    }
    QString Panel(const char *name) const
    {
        return form->findChild<ui::Panel3D *>(QString::fromLatin1(name))->Caption();
    }
    int Page() const { return form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->currentIndex(); }
    void Click(const char *name) { test::Click(form.get(), QString::fromLatin1(name)); }
    // The key goes to whatever holds the focus, so each call's target depends on where the
    // previous step left it.
    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Types into the focused box, then moves on with Enter.
    void Enter(const QString &text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        Key(Qt::Key_Return);
    }
    bool Checked(const char *name) const
    {
        return qobject_cast<QAbstractButton *>(Control(QString::fromLatin1(name)))->isChecked();
    }
    // For columns "ID, Couple" and where "WHERE ID > 0" the query is "SELECT ID, Couple FROM
    // Marriage WHERE ID > 0 ORDER BY ID"; ordering by ID keeps vector comparisons stable.
    std::vector<QVariantList> Rows(const QString &file, const QString &columns,
                                   const QString &where = {}) const
    {
        return test::QueryRows(folders.DataDir() + QLatin1Char('/') + file,
                               QStringLiteral("SELECT %1 FROM Marriage %2 ORDER BY ID").arg(columns, where));
    }

    void DrivePastYear(const QString &year, const QString &folder)
    {
        test::DrivePastYear(services.modal, year, folder);
    }
    QString OlderRegister(const char *name, const QStringList &dropped)
    {
        return test::OlderRegister(folders, name, QStringLiteral("Marriage"), dropped);
    }
    // Counts the Marriage table's columns in a folder's Sacramen.mdb, used to see which columns
    // opening a past year adds.
    int MarriageFields(const QString &folder) const
    {
        const db::Database file =
            db::DBEngine::Workspaces(0).OpenDatabase(folder + QStringLiteral("/Sacramen.mdb"));
        return file.TableDefs().Item(QStringLiteral("Marriage")).Fields().Count();
    }
    QStringList FindEntries() const
    {
        return test::Entries(form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo")));
    }

    test::TempFolders folders;
    startup::AppState state;
    test::FakeServices services{folders};
    std::unique_ptr<RegisterForm> form;
};

// One focus step: start in from, press key, expect focus in to; applicants picks the register the
// step belongs to, while course and local set the course box and the place option before the key.
struct Move
{
    const char *from;
    Qt::Key key;
    const char *to;
    bool applicants = false;
    bool course = false;
    bool local = true;
};

} // namespace

TEST_F(MarriageFormTest, FieldOrder)
{
    const Qt::Key D = Qt::Key_Down, U = Qt::Key_Up, E = Qt::Key_Return, F3 = Qt::Key_F3;
    // Rows marked true run only on the applicant register, where the phones sit between the birth
    // and baptism dates; from chkCourse, Down reaches courseDate when the course is ticked,
    // wedTime when local, and wedChurch(6) for another church.
    const Move moves[] = {
        {"gText(0)", U, "gText(0)"},
        {"gText(0)", E, "gText(1)"},
        {"gText(5)", D, "gBirthDate"},
        {"gBirthDate", D, "gBaptDate"},
        {"gBirthDate", E, "gHPhone", true},
        {"gHPhone", E, "gWPhone", true},
        {"gHPhone", U, "gText(6)", true},
        {"gWPhone", E, "gBaptDate", true},
        {"gBaptDate", U, "gBirthDate"},
        {"gBaptDate", U, "gWPhone", true},
        {"gBaptDate", D, "gText(6)"},
        {"gText(6)", U, "gBaptDate"},
        {"gText(9)", E, "gText(10)"},
        {"gText(10)", D, "bText(0)"},
        {"bBirthDate", U, "bText(5)"},
        {"bText(10)", E, "Text(0)"},
        {"Text(1)", D, "WedDate"},
        {"WedDate", U, "Text(1)"},
        {"Text(4)", D, "mlText"},
        {"Text(4)", D, "chkCourse", true},
        {"chkCourse", D, "courseDate", true, true},
        {"chkCourse", D, "wedTime", true, false, true},
        {"chkCourse", D, "wedChurch(6)", true, false, false},
        {"chkCourse", U, "Text(4)", true},
        {"chkCourse", E, "courseDate", true, false},
        {"chkCourse", E, "Option3D1", true, true},
        {"courseDate", D, "wedChurch(6)", true, true, false},
        {"wedChurch(6)", U, "Option3D2", true, false, false},
        {"wedChurch(8)", E, "wedChurch(9)", true, false, false},
        {"wedChurch(9)", E, "mlText", true, false, false},
        {"wedTime", E, "mlText", true},
        // F3 goes round the pages to each one's first box.
        {"gText(3)", F3, "bText(0)"},
        {"bText(4)", F3, "Text(0)"},
        {"Text(2)", F3, "gText(0)"},
    };
    // The whole table runs once per register; each pass opens a new form and adds a record so
    // every box is empty and enabled.
    for (bool applicants : {false, true}) {
        Open();
        if (applicants)
            Click("ApplicantButton");
        Click("AddButton");
        for (const Move &move : moves) {
            if (move.applicants != applicants)
                continue;
            // Course and place are set before each step, since the next box after chkCourse and
            // courseDate depends on them.
            auto *course = form->findChild<QCheckBox *>(QStringLiteral("chkCourse"));
            course->setChecked(move.course);
            form->findChild<QRadioButton *>(move.local ? QStringLiteral("Option3D1")
                                                       : QStringLiteral("Option3D2"))
                ->setChecked(true);
            const QString from = QString::fromLatin1(move.from);
            // The page holding the start box is made current first, because a widget on a hidden
            // tab is not visible and cannot take focus.
            auto *tabs = form->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(Control(from)))
                    tabs->setCurrentIndex(i);
            }
            Control(from)->setFocus(Qt::OtherFocusReason);
            // An assertion here stops the test, so a key is never sent from a box the step did not
            // mean.
            ASSERT_EQ(Focused(), from) << "cannot focus " << move.from;
            Key(move.key);
            EXPECT_EQ(Focused(), QString::fromLatin1(move.to))
                << move.from << " " << QKeySequence(move.key).toString().toStdString()
                << (applicants ? " (applicants)" : "") << (move.course ? " course" : "")
                << (move.local ? " local" : " other church");
        }
        // Cancel leaves add mode so the next pass starts from the record view.
        Click("CancelButton");
    }
    // The wedding's time and church take no focus while the other place is chosen.
    Click("AddButton");
    // The form left by the loop is the applicant one; wedChurch(7) on page 2 passes the focus on,
    // and it ends on the Cancel button.
    form->findChild<QRadioButton *>(QStringLiteral("Option3D1"))->setChecked(true);
    form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    Control(QStringLiteral("wedChurch(7)"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Focused(), QStringLiteral("CancelButton"));
}

TEST_F(MarriageFormTest, EntryKeepsWhatIsTyped)
{
    Open();
    Click("ApplicantButton");
    Click("AddButton");
    // The church's religion fills an empty box only; a religion typed stays.
    Control(QStringLiteral("gText(3)"))->setFocus();
    // The box starts empty after Add; taking the focus fills it with the church defaults'
    // religion.
    EXPECT_EQ(Text("gText(3)"), QStringLiteral("Catholic"));
    Enter(QStringLiteral("anglican"));
    Control(QStringLiteral("gText(3)"))->setFocus();
    // "anglican" is stored with a capital first letter, and focusing the box again does not
    // replace it with the default.
    EXPECT_EQ(Text("gText(3)"), QStringLiteral("Anglican"));

    // Both phones start with the church's prefix while empty; a number typed stays.
    Control(QStringLiteral("gWPhone"))->setFocus();
    EXPECT_EQ(Text("gWPhone"), QStringLiteral("(613)"));
    // The typed number follows the prefix, and leaving and coming back keeps "(613) 555-7000"
    // whole.
    QTest::keyClicks(Control(QStringLiteral("gWPhone")), QStringLiteral(" 555-7000"));
    Control(QStringLiteral("gHPhone"))->setFocus();
    Control(QStringLiteral("gWPhone"))->setFocus();
    EXPECT_EQ(Text("gWPhone"), QStringLiteral("(613) 555-7000"));

    // An impossible date left is said, becomes today's and is given the focus back; Accept refuses one typed
    // and keeps it as typed.
    services.boxes.Answer(MsgAnswer::OK);
    Control(QStringLiteral("gBirthDate"))->setFocus();
    QTest::keyClicks(Control(QStringLiteral("gBirthDate")), QStringLiteral("31/02/1998"));
    Control(QStringLiteral("gBaptDate"))->setFocus();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    EXPECT_EQ(Focused(), QStringLiteral("gBirthDate"));
    EXPECT_EQ(Text("gBirthDate"), ui::FormatDate(services.clock.Today()));
    // SetBoxText writes without focus changes, so no date check runs; the names are filled so the
    // date is the only thing Accept can refuse.
    ui::SetBoxText(Control(QStringLiteral("gBirthDate")), QStringLiteral("31/02/1998"));
    ui::SetBoxText(Control(QStringLiteral("gText(0)")), QStringLiteral("Murphy"));
    ui::SetBoxText(Control(QStringLiteral("bText(0)")), QStringLiteral("Oneil"));
    ui::SetBoxText(Control(QStringLiteral("bText(1)")), QStringLiteral("Ann"));
    // Counting boxes first proves Accept showed exactly one new message.
    const std::size_t shown = services.boxes.Boxes().size();
    services.boxes.Answer(MsgAnswer::OK);
    Click("AcceptButton");
    EXPECT_EQ(services.boxes.Boxes().size(), shown + 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    // The form stays in record mode 2 instead of returning to 0 as after a save, and the date
    // keeps its typed text.
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(Text("gBirthDate"), QStringLiteral("31/02/1998"));
}

TEST_F(MarriageFormTest, CouplesByKeyboardAndApplicants)
{
    Open();
    EXPECT_TRUE(QFileInfo::exists(folders.DataDir() + QStringLiteral("/Sacramen.mdb")));
    EXPECT_EQ(Text("TotalRecords"), QStringLiteral("0"));
    // The caption is the register's name padded with 24 spaces; for the applicants it becomes
    // "Marriage Applicant" with the same padding.
    EXPECT_EQ(Panel("Panel3D1"), QStringLiteral("Marriage Record") + QString(24, QLatin1Char(' ')));
    EXPECT_EQ(Panel("CouplePanel"), QStringLiteral(" - "));
    EXPECT_EQ(form->SortField(), QStringLiteral("Couple"));
    services.boxes.Answer(MsgAnswer::OK);
    // With an empty table, Edit only reports that there is no record.
    Click("EditButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("There is no record in Marriage table."));

    // A couple typed from the keyboard, page after page.
    Click("AddButton");
    EXPECT_EQ(Focused(), QStringLiteral("gText(0)"));
    EXPECT_EQ(Panel("CouplePanel"), QStringLiteral(" "));
    // The trailing space is kept in the last name, so the saved column is "Murphy " while Couple
    // trims it to "Murphy - Oneil" and the caption keeps both spaces.
    Enter(QStringLiteral("murphy "));
    // Five Returns pass gText(1) to gText(5); the religion box fills itself with "Catholic" on the
    // way, which the saved row shows.
    for (int i = 1; i <= 5; ++i)
        Key(Qt::Key_Return);
    // The date is read day first and stored as a day count: 3 April 1990 is 32966.
    Enter(QStringLiteral("3/4/1990"));
    // An empty Enter leaves the baptism date blank before the church box.
    Enter(QString());
    // The church name with its quotes is saved once in the lookup Churches table; the query binds
    // it as a parameter, so the quotes need no escaping.
    Enter(QStringLiteral("st \"Mary's\""));
    // Four Returns pass gText(7) to gText(10), and the last one moves to the bride's page.
    for (int i = 7; i <= 10; ++i)
        Key(Qt::Key_Return);
    EXPECT_EQ(Focused(), QStringLiteral("bText(0)"));
    EXPECT_EQ(Page(), 1);
    Enter(QStringLiteral("oneil"));
    Enter(QStringLiteral("ann"));
    Click("AcceptButton");
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Rows(QStringLiteral("Sacramen.mdb"),
                   QStringLiteral("ID, Couple, \"Groom Last Name\", \"Groom Religion\", \"gBirth Date\""),
                   QStringLiteral("WHERE ID > 0")),
              (std::vector<QVariantList>{{1LL, QStringLiteral("Murphy - Oneil"), QStringLiteral("Murphy "),
                                          QStringLiteral("Catholic"), 32966.0}}));
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Murphy  - Oneil"));
    EXPECT_EQ(test::QueryRows(folders.DataDir() + QStringLiteral("/Lookup.mdb"),
                              QStringLiteral("SELECT COUNT(*) FROM Churches WHERE Name = ?"),
                              {QStringLiteral("St \"Mary's\"")}),
              std::vector<QVariantList>{{1LL}});

    // The applicants: their file is made; a couple with phones and another church.
    Click("ApplicantButton");
    EXPECT_TRUE(QFileInfo::exists(folders.DataDir() + QStringLiteral("/Applican.mdb")));
    EXPECT_EQ(Panel("Panel3D1"), QStringLiteral("Marriage Applicant") + QString(24, QLatin1Char(' ')));
    Click("AddButton");
    Enter(QStringLiteral("chen"));
    // The work phone is never focused, so it gets no prefix and is saved as null.
    Control(QStringLiteral("gHPhone"))->setFocus();
    QTest::keyClicks(Control(QStringLiteral("gHPhone")), QStringLiteral(" 555-1111"));
    Control(QStringLiteral("bText(0)"))->setFocus();
    Enter(QStringLiteral("rossi"));
    Enter(QStringLiteral("lia"));
    Control(QStringLiteral("WedDate"))->setFocus();
    QTest::keyClicks(Control(QStringLiteral("WedDate")), QStringLiteral("13/12/2026"));
    // Choosing the other church moves the focus to its first line; the saved row then has Local 0.
    QTest::mouseClick(Control(QStringLiteral("Option3D2")), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(Focused(), QStringLiteral("wedChurch(6)"));
    // "st. paul " is saved trimmed with only its first letter capitalised, "St. paul".
    Enter(QStringLiteral("st. paul "));
    Enter(QStringLiteral("1 Main St"));
    Click("AcceptButton");
    ASSERT_EQ(form->RecordMode(), 0);
    const QString applicantColumns = QStringLiteral(
        "Couple, \"Groom Telephone\", \"Groom Workphone\", Local, \"Wedding Place\", \"Church Address1\"");
    const std::vector<QVariantList> saved{{QStringLiteral("Chen - Rossi"), QStringLiteral("(613) 555-1111"),
                                           QVariant(), 0LL, QStringLiteral("St. paul"),
                                           QStringLiteral("1 Main St")}};
    EXPECT_EQ(Rows(QStringLiteral("Applican.mdb"), applicantColumns, QStringLiteral("WHERE ID > 0")), saved);

    // Add then Cancel shows that couple's boxes again; Edit and Accept keep them.
    Click("AddButton");
    EXPECT_EQ(Text("gHPhone"), QString());
    Click("CancelButton");
    EXPECT_EQ(Text("gHPhone"), QStringLiteral("(613) 555-1111"));
    EXPECT_TRUE(Checked("Option3D2"));
    EXPECT_EQ(Text("wedChurch(6)"), QStringLiteral("St. paul"));
    Click("EditButton");
    EXPECT_EQ(form->Data1().Caption(), QStringLiteral("Editing record"));
    // Accepting an unchanged edit leaves the saved row exactly as before.
    Click("AcceptButton");
    EXPECT_EQ(Rows(QStringLiteral("Applican.mdb"), applicantColumns, QStringLiteral("WHERE ID > 0")), saved);

    // Delete asks first.
    services.boxes.Answer(MsgAnswer::No);
    Click("DeleteButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete Chen - Rossi?"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete record"));
    EXPECT_EQ(Text("TotalRecords"), QStringLiteral("1"));

    // Transfer moves the couple married yesterday to the register's next ID.
    services.boxes.Answer(MsgAnswer::Yes);
    services.boxes.Answer(MsgAnswer::OK);
    Click("TransferButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("1 records transferred."));
    const auto &boxes = services.boxes.Boxes();
    ASSERT_GE(boxes.size(), 2U);
    // The confirmation is the second to last box; its cutoff is the clock's date formatted long.
    EXPECT_EQ(
        boxes[boxes.size() - 2].text,
        QStringLiteral("All applicant records whose Date of Marriage occurred prior to ") +
            db::FormatLongDate(QDate(2026, 12, 14)) +
            QStringLiteral(" will be transferred to the permanent sacrament file.\r\r               Proceed "
                           "with the transfer?"));
    // The transferred couple gets ID 2, the next after the register's ID 1, and the applicant
    // total drops to 0.
    EXPECT_EQ(
        Rows(QStringLiteral("Sacramen.mdb"), QStringLiteral("ID, Couple"), QStringLiteral("WHERE ID > 0")),
        (std::vector<QVariantList>{{1LL, QStringLiteral("Murphy - Oneil")},
                                   {2LL, QStringLiteral("Chen - Rossi")}}));
    EXPECT_EQ(Text("TotalRecords"), QStringLiteral("0"));
}

TEST_F(MarriageFormTest, PastYearBringsAnOlderRegisterUpAndShowsItByLastNames)
{
    // The older register lacks both reference columns and both birth dates, leaving 31 columns in
    // its Marriage table.
    const QString older =
        OlderRegister("older", {QStringLiteral("Groom Reference"), QStringLiteral("Bride Reference"),
                                QStringLiteral("gBirth Date"), QStringLiteral("bBirth Date")});
    ASSERT_EQ(MarriageFields(older), 31);
    test::InsertRow(older + QStringLiteral("/Sacramen.mdb"), QStringLiteral("Marriage"),
                    {{QStringLiteral("ID"), 4},
                     {QStringLiteral("Couple"), QStringLiteral("Chen - Rossi")},
                     {QStringLiteral("Groom Last Name"), QStringLiteral("Chen")},
                     {QStringLiteral("Bride Last Name"), QStringLiteral("Rossi")}});
    Open();
    // Two visits check that opening the same older file again adds nothing more: the count stays
    // 33 both times.
    for (int visit = 0; visit < 2; ++visit) {
        DrivePastYear(QStringLiteral("2010"), older);
        Click("PastYearButton");
        // SavedPastDir holds the folder the past year was opened from.
        ASSERT_EQ(form->SavedPastDir(), older);
        // Both references once; the birth dates the older file lacks stay empty and take no typing.
        EXPECT_EQ(MarriageFields(older), 33);
        // The sort field is Groom Last Name while the past year is shown, and it stays so after
        // returning to the current year.
        EXPECT_EQ(form->SortField(), QStringLiteral("Groom Last Name"));
        EXPECT_EQ(Text("TotalRecords"), QStringLiteral("1"));
        Click("Data1Last");
        EXPECT_EQ(Panel("CouplePanel"), QStringLiteral("Chen - Rossi"));
        EXPECT_EQ(Text("gBirthDate"), QString());
        // LacksField reports that the birth date box has no column behind it in this file.
        EXPECT_TRUE(form->Data1().LacksField(Control(QStringLiteral("gBirthDate"))));
        Click("FindButton");
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
                  QStringLiteral("Groom Last Name - Name"));
        EXPECT_EQ(FindEntries(), QStringList{QStringLiteral("Chen - Rossi")});
        Click("LstCancelButton");
        Click("CurrentYearButton");
        EXPECT_EQ(form->SortField(), QStringLiteral("Groom Last Name"));
        EXPECT_EQ(Text("TotalRecords"), QStringLiteral("0"));
    }

    // A past file without the register's table: said, and the current year stays as it was.
    const QString broken = OlderRegister("broken", {});
    services.boxes.Answer(MsgAnswer::OK);
    DrivePastYear(QStringLiteral("2009"), broken);
    Click("PastYearButton");
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Past Year"));
    EXPECT_TRUE(form->SavedPastDir().isEmpty());
    EXPECT_FALSE(Control(QStringLiteral("PastYearButton"))->isHidden());
    EXPECT_TRUE(Control(QStringLiteral("CurrentYearButton"))->isHidden());
    EXPECT_EQ(Text("TotalRecords"), QStringLiteral("0"));
}

TEST_F(MarriageFormTest, SortOnTheWeddingDateListsDatedCouplesFirstToLast)
{
    test::CreateSacramentFile(folders.DataDir());
    const QString file = folders.DataDir() + QStringLiteral("/Sacramen.mdb");
    // Each row's Couple is built from the two last names with " - " between them, the format the
    // find list shows.
    const auto couple = [&](int id, const char *groom, const char *bride, const QVariant &date) {
        test::InsertRow(file, QStringLiteral("Marriage"),
                        {{QStringLiteral("ID"), id},
                         {QStringLiteral("Couple"),
                          QString::fromLatin1(groom) + QStringLiteral(" - ") + QString::fromLatin1(bride)},
                         {QStringLiteral("Groom Last Name"), QString::fromLatin1(groom)},
                         {QStringLiteral("Bride Last Name"), QString::fromLatin1(bride)},
                         {QStringLiteral("Wedding Date"), date}});
    };
    couple(1, "Murphy", "Oneil", QDate(2026, 6, 1));
    couple(2, "Chen", "Rossi", QDate(2025, 9, 12));
    // The third couple has no wedding date.
    couple(3, "Adams", "Brown", QVariant());
    Open();
    Click("FindButton");
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
              QStringLiteral("Couple - Name"));
    // Sorted by Couple, the find list shows all three couples in alphabetical order.
    EXPECT_EQ(FindEntries(), (QStringList{QStringLiteral("Adams - Brown"), QStringLiteral("Chen - Rossi"),
                                          QStringLiteral("Murphy - Oneil")}));
    Click("LstCancelButton");

    // The sort dialog is scripted to choose option 1 and accept; the form then opens its find list
    // at once.
    services.modal.Drive<shared::SacSortForm>([](shared::SacSortForm &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("OptionSort(1)"))->setChecked(true);
        test::Click(&dialog, QStringLiteral("AcceptButton"));
    });
    Click("SortButton");
    EXPECT_EQ(form->SortField(), QStringLiteral("Wedding Date"));
    EXPECT_EQ(form->RecordMode(), RegisterForm::FindMode);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
              QStringLiteral("Wedding Date - Name"));
    // Sorted by date, each entry starts with its date in dd/MM/yyyy and runs oldest first; the
    // couple without a date is absent.
    EXPECT_EQ(FindEntries(), (QStringList{QStringLiteral("12/09/2025 - Chen - Rossi"),
                                          QStringLiteral("01/06/2026 - Murphy - Oneil")}));
}

// A pick list writes only into the box it was opened for: changing page with a list open, by F3 or a click on
// a tab, leaves the other partner's box as it was.
TEST_F(MarriageFormTest, APageChangedWithAListOpenWritesOnlyIntoTheListsOwnBox)
{
    test::CreateLookupFile(folders.DataDir());
    // With lookup on, focusing a name, religion or church box gives the focus to the editor inside
    // a pick list.
    state.gLookupOn = 1;
    struct Case
    {
        const char *groom;
        const char *bride;
        const char *brides; // what the bride's box holds
        const char *typed;  // into the groom's list, without Enter
    };
    // Each case pairs a groom's box with the bride's box of the same row, gives the bride a value
    // and types a different one into the groom's list.
    const Case cases[] = {{"gText(0)", "bText(0)", "Byrne", "Kelly"},
                          {"gText(3)", "bText(3)", "Anglican", "Baptist"},
                          {"gText(6)", "bText(6)", "St. Ann", "St. Kevin"}};
    Open();
    auto *tabs = form->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    for (bool byTab : {false, true}) {
        for (const Case &c : cases) {
            const QString groom = QString::fromLatin1(c.groom);
            const QString how = QString::fromLatin1(c.groom) + (byTab ? " tab click" : " F3");
            Click("AddButton");
            ASSERT_EQ(Page(), 0);
            ui::SetBoxText(Control(QString::fromLatin1(c.bride)), QString::fromLatin1(c.brides));
            Control(groom)->setFocus();
            ASSERT_NE(qobject_cast<ui::SimpleCombo *>(QApplication::focusWidget()->parentWidget()), nullptr)
                << how.toStdString(); // the list took the focus
            // The typed text is left without Enter, so the list is still open when the page
            // changes.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
            ASSERT_EQ(Text(c.groom), QString::fromLatin1(c.typed)) << how.toStdString();

            if (byTab)
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
            else
                Key(Qt::Key_F3);
            EXPECT_EQ(Page(), 1) << how.toStdString();
            EXPECT_EQ(Text(c.bride), QString::fromLatin1(c.brides)) << how.toStdString();
            EXPECT_EQ(Text(c.groom), QString::fromLatin1(c.typed)) << how.toStdString();
            // Only the F3 case for the last names is saved, and its Couple "Kelly - Byrne" shows
            // the groom's typed name and the bride's own; the others cancel, so each case starts
            // from a new Add.
            if (!byTab && groom == QLatin1String("gText(0)")) {
                Click("AcceptButton");
                ASSERT_EQ(form->RecordMode(), 0);
                EXPECT_EQ(Rows(QStringLiteral("Sacramen.mdb"), QStringLiteral("Couple"),
                               QStringLiteral("WHERE ID > 0")),
                          std::vector<QVariantList>{{QStringLiteral("Kelly - Byrne")}});
            } else {
                Click("CancelButton");
            }
        }
    }
}

// The wedding church's lines take special characters, not a date: each shows the special-character button
// and hides the calendar, whatever field held the focus before.
TEST_F(MarriageFormTest, TheWeddingChurchLinesShowTheSpecialCharacterButton)
{
    Open();
    Click("ApplicantButton");
    Click("AddButton");
    // Choosing the other church lets the four church lines take focus; page 2 holds the wedding
    // date and those lines.
    form->findChild<QRadioButton *>(QStringLiteral("Option3D2"))->setChecked(true);
    form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    QWidget *calendar = Control(QStringLiteral("CalendarButton"));
    QWidget *spChar = Control(QStringLiteral("SpCharButton"));
    for (int line = 6; line <= 9; ++line) {
        // The wedding date is focused first on every pass, so the calendar is shown before each
        // church line is tested.
        Control(QStringLiteral("WedDate"))->setFocus();
        ASSERT_FALSE(calendar->isHidden());
        ASSERT_TRUE(spChar->isHidden());
        const QString name = QStringLiteral("wedChurch(%1)").arg(line);
        Control(name)->setFocus();
        ASSERT_EQ(Focused(), name);
        EXPECT_TRUE(calendar->isHidden()) << line;
        EXPECT_FALSE(spChar->isHidden()) << line;
        EXPECT_TRUE(spChar->isEnabled()) << line;
    }
}
