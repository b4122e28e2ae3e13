#include "ministries/MassForm.h"

#include "ministries/StipendForm.h"

#include "admin/rules/BrowseRules.h"
#include "admin/rules/Companions.h"
#include "db/DBEngine.h"
#include "db/Formats.h"
#include "ministries/rules/StipendBook.h"
#include "shared/SacSortForm.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/ToolbarClicks.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Formats.h"
#include "ui/SimpleCombo.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using ministries::MassForm;
using ui::MsgAnswer;

namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

class MassFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gPastor = QStringLiteral("Fr. John Doyle");
        state.gLookupOn = 0;
        services.clock.SetToday(QDate(2026, 12, 14));
    }
    void TearDown() override { delete form.data(); }

    void Open()
    {
        form = new MassForm(state, services);
        ASSERT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form);
    }
    QString Applicant() const { return folders.DataDir() + QStringLiteral("/Applican.mdb"); }
    // Files as they stand before the form opens, the masses' and stipends' placeholder rows included.
    void MakeFiles()
    {
        test::CreateApplicantFile(folders.DataDir());
        test::CreateLookupFile(folders.DataDir());
        test::CreateMinistryFile(folders.DataDir());
    }
    void Mass(int id, QDate date, const char *time, Row more = {})
    {
        more.push_back({QStringLiteral("ID"), id});
        more.push_back({QStringLiteral("Mass Date"), date});
        more.push_back({QStringLiteral("Mass Time"), QString::fromLatin1(time)});
        test::InsertRow(Applicant(), QStringLiteral("Mass"), more);
    }
    void Stipend(int id, const char *intention, int masses, int unscheduled)
    {
        test::InsertRow(Applicant(), QStringLiteral("Stipend"),
                        {{QStringLiteral("ID"), id},
                         {QStringLiteral("Intention"), QString::fromUtf8(intention)},
                         {QStringLiteral("Requested By"), QStringLiteral("Mary O'Neil")},
                         {QStringLiteral("Stipend Paid"), 10.0 * masses},
                         {QStringLiteral("Payment Date"), QDate(2026, 11, 2)},
                         {QStringLiteral("Masses"), masses},
                         {QStringLiteral("UnScheduled"), unscheduled}});
    }
    // Stipends as "ID:UnScheduled", masses as "ID:Stipend ID" ("-" for none), each in ID order.
    QString Counts() const
    {
        QStringList out;
        for (const QVariantList &row : test::QueryRows(
                 Applicant(), QStringLiteral("SELECT ID, UnScheduled FROM Stipend WHERE ID > 0 ORDER BY ID")))
            out << QStringLiteral("%1:%2").arg(row[0].toInt()).arg(row[1].toInt());
        return out.join(u' ');
    }
    QString Links() const
    {
        QStringList out;
        for (const QVariantList &row : test::QueryRows(
                 Applicant(), QStringLiteral("SELECT ID, \"Stipend ID\" FROM Mass WHERE ID > 0 ORDER BY ID")))
            out << QStringLiteral("%1:%2")
                       .arg(row[0].toInt())
                       .arg(row[1].isValid() ? row[1].toString() : QStringLiteral("-"));
        return out.join(u' ');
    }
    QWidget *Control(const QString &name) const { return test::Control(form, name); }
    QString Text(const QString &name) const { return ui::BoxText(Control(name)); }
    static QString Focused() { return test::FocusedControl(); }
    void Click(const char *name) { test::Click(form, QString::fromLatin1(name)); }
    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    void Keys(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    QTabWidget *Tabs() const { return form->findChild<QTabWidget *>(QStringLiteral("SSTab1")); }
    ui::SimpleCombo *List(int index) const { return test::PickList(form, index); }
    // With the lists on: the intention box's list opened, the entry of that text chosen and taken.
    void ChooseIntention(const QString &intention)
    {
        Tabs()->setCurrentIndex(4);
        Control(QStringLiteral("Text(4)"))->setFocus();
        ASSERT_TRUE(List(2)->LineEdit()->hasFocus());
        const int entry = List(2)->FindExact(intention);
        ASSERT_GE(entry, 0) << intention.toStdString();
        List(2)->SetListIndex(entry);
        Key(Qt::Key_Return);
    }
    QString Caption() const { return form->Data1().Caption(); }

    test::TempFolders folders;
    startup::AppState state;
    test::FakeServices services{folders};
    QPointer<MassForm> form;
};

// An empty data folder: the files are made, the placeholder mass alone counts as none, and the first mass
// added takes ID 1 with the pastor as celebrant and preacher, its time written in the medium form.
TEST_F(MassFormTest, PlaceholderOnlyThenTheFirstMass)
{
    test::CreateLookupFile(folders.DataDir());
    Open();
    EXPECT_TRUE(QFileInfo::exists(Applicant()));
    EXPECT_TRUE(QFileInfo::exists(folders.DataDir() + QStringLiteral("/Ministry.mdb")));
    EXPECT_EQ(Text(QStringLiteral("TotalRecords")), QStringLiteral("0"));
    for (const char *command : {"EditButton", "DeleteButton", "FindButton"}) {
        services.boxes.Answer(MsgAnswer::OK);
        Click(command);
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("There is no record in Mass table.")) << command;
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No record"));
    }
    // Until the mass report dialog is given, Report is off.
    EXPECT_FALSE(Control(QStringLiteral("ReportButton"))->isEnabled());

    Click("AddButton");
    EXPECT_EQ(Focused(), QStringLiteral("MassDate"));
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(Text(QStringLiteral("Text(2)")), state.gPastor);
    EXPECT_EQ(Text(QStringLiteral("Text(3)")), state.gPastor);
    Keys(QStringLiteral("14/12/2026"));
    Key(Qt::Key_Down);
    Keys(QStringLiteral("9:30"));
    Key(Qt::Key_Down);
    EXPECT_EQ(Text(QStringLiteral("Text(0)")), QStringLiteral("09:30 AM"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
    const auto rows = test::QueryRows(
        Applicant(), QStringLiteral("SELECT ID, \"Mass Time\", Celebrant, Preacher FROM Mass WHERE ID > 0"));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("09:30 AM"));
    EXPECT_EQ(rows[0][2].toString(), state.gPastor);
    EXPECT_EQ(Caption(), db::FormatLongDate(QDate(2026, 12, 14)) + QStringLiteral("   09:30 AM"));
    EXPECT_EQ(Text(QStringLiteral("TotalRecords")), QStringLiteral("1"));
    EXPECT_EQ(Focused(), QStringLiteral("AddButton"));

    // The placeholder is never changed: back on it, Edit and Delete refuse.
    form->Data1().MoveFirst();
    for (const auto &[command, text] : {std::pair{"EditButton", "There is no record to edit."},
                                        {"DeleteButton", "There is no record to delete."}}) {
        services.boxes.Answer(MsgAnswer::OK);
        Click(command);
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(text));
    }
}

// The day's masses list by the time they name, a text that is no time after them; Page Down walks them so,
// and the find list shows the dates in that order.
TEST_F(MassFormTest, MassesListInTheOrderOfTheirDayAndTime)
{
    MakeFiles();
    const QDate sunday(2026, 12, 13);
    Mass(1, sunday, "05:00 PM");
    Mass(2, sunday, "noon");
    Mass(3, sunday, "09:30 AM");
    Mass(4, sunday.addDays(-1), "05:00 PM");
    Mass(5, sunday, "12:00 PM");
    Open();
    QStringList seen;
    for (int i = 0; i < 6; ++i) {
        seen << QString::number(form->Data1().Field(QStringLiteral("ID")).ToInt());
        Key(Qt::Key_PageDown);
    }
    EXPECT_EQ(seen.join(u' '), QStringLiteral("0 4 3 5 1 2"));
}

// Down walks the record from the date to Requested By, showing each box's tab first; Up walks back.
TEST_F(MassFormTest, DownAndUpWalkTheTabs)
{
    MakeFiles();
    Open();
    Click("AddButton");
    Tabs()->setCurrentIndex(2);
    const struct
    {
        const char *from;
        const char *to;
        int tab;
    } downs[] = {{"Text(3)", "Text(6)", 0},   {"Text(9)", "Text(16)", 1},  {"Text(21)", "Text(10)", 2},
                 {"Text(15)", "Text(22)", 3}, {"Text(26)", "Text(27)", 3}, {"Text(27)", "Text(4)", 4},
                 {"Text(4)", "Text(5)", 4}};
    for (const auto &step : downs) {
        form->findChild<QWidget *>(QString::fromLatin1(step.from))->setFocus();
        if (Focused() != QString::fromLatin1(step.from)) {
            // A box on a page not in sight: bring its page first.
            Tabs()->setCurrentWidget(Control(QString::fromLatin1(step.from))->parentWidget());
            Control(QString::fromLatin1(step.from))->setFocus();
        }
        Key(Qt::Key_Down);
        EXPECT_EQ(Focused(), QString::fromLatin1(step.to)) << step.from;
        EXPECT_EQ(Tabs()->currentIndex(), step.tab) << step.from;
    }
    // Down from Text(27) showed the stipend's masses under the intention.
    EXPECT_FALSE(Control(QStringLiteral("dbgMasses"))->isHidden());
    const struct
    {
        const char *from;
        const char *to;
        int tab;
    } ups[] = {{"Text(4)", "Text(27)", 3}, {"Text(22)", "Text(15)", 2}, {"Text(10)", "Text(21)", 1},
               {"Text(16)", "Text(9)", 0}, {"Text(0)", "MassDate", 0},  {"MassDate", "MassDate", 0}};
    for (const auto &step : ups) {
        Tabs()->setCurrentIndex(step.tab);
        if (QWidget *box = Control(QString::fromLatin1(step.from)); !box->isVisible())
            Tabs()->setCurrentWidget(box->parentWidget());
        Control(QString::fromLatin1(step.from))->setFocus();
        Key(Qt::Key_Up);
        EXPECT_EQ(Focused(), QString::fromLatin1(step.to)) << step.from;
        EXPECT_EQ(Tabs()->currentIndex(), step.tab) << step.from;
    }
    // Down in Requested By accepts the mass.
    Tabs()->setCurrentIndex(4);
    Control(QStringLiteral("Text(5)"))->setFocus();
    Key(Qt::Key_Down);
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
}

// An invalid date left becomes today's and keeps the focus; Accept refuses one typed and keeps it as typed.
TEST_F(MassFormTest, AnInvalidDateLeftBecomesTodaysAndAcceptRefusesOne)
{
    MakeFiles();
    Open();
    Click("AddButton");
    Keys(QStringLiteral("31/02/2026"));
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_Down);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Date error"));
    EXPECT_EQ(Text(QStringLiteral("MassDate")), ui::FormatDate(services.clock.Today()));
    EXPECT_EQ(Focused(), QStringLiteral("MassDate"));
    Keys(QStringLiteral("31/02/2026"));
    services.boxes.Answer(MsgAnswer::OK);
    Click("AcceptButton");
    EXPECT_EQ(services.boxes.Boxes().size(), 2U);
    EXPECT_EQ(form->RecordMode(), MassForm::AddMode);
    EXPECT_EQ(Text(QStringLiteral("MassDate")), QStringLiteral("31/02/2026"));
    EXPECT_EQ(Text(QStringLiteral("TotalRecords")), QStringLiteral("0"));
}

// Typed from the start a box starts afresh in capitals; an accented letter goes to the end instead.
TEST_F(MassFormTest, AnAccentedKeyGoesToTheEndOfTheText)
{
    MakeFiles();
    Open();
    Click("AddButton");
    auto *head = form->findChild<QLineEdit *>(QStringLiteral("Text(1)"));
    head->setFocus();
    Keys(QStringLiteral("kelly"));
    EXPECT_EQ(head->text(), QStringLiteral("Kelly"));
    head->setCursorPosition(0);
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(head, &accent);
    EXPECT_EQ(head->text(), QStringLiteral("Kelly\u00e9"));
    head->setCursorPosition(0);
    Keys(QStringLiteral("r"));
    EXPECT_EQ(head->text(), QStringLiteral("R"));
}

// Linking through the intention list keeps each stipend's unscheduled count: a link takes one, a move
// gives one back to the old stipend, a cancelled choice and an edit without one change nothing, a failed
// save writes neither the mass nor the counts, and a deleted mass gives its stipend one back.
TEST_F(MassFormTest, IntentionLinksKeepTheUnscheduledCounts)
{
    MakeFiles();
    Stipend(1, "For the O'Brien family", 3, 3);
    Stipend(2, "Anna Kowalski", 1, 1);
    Mass(1, QDate(2026, 12, 13), "09:30 AM");
    state.gLookupOn = 1;
    Open();
    ASSERT_EQ(form->Data1().Field(QStringLiteral("ID")).ToInt(), 0);
    form->Data1().MoveLast();

    Click("EditButton");
    ChooseIntention(QStringLiteral("For the O'Brien family"));
    EXPECT_EQ(Focused(), QStringLiteral("Text(5)"));
    EXPECT_EQ(Text(QStringLiteral("Text(5)")), QStringLiteral("Mary O'Neil"));
    EXPECT_EQ(Text(QStringLiteral("Text(30)")), QStringLiteral("3"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Counts(), QStringLiteral("1:2 2:1"));
    EXPECT_EQ(Links(), QStringLiteral("1:1"));
    EXPECT_EQ(Text(QStringLiteral("Text(31)")), QStringLiteral("2"));
    // Its stipend pays for three masses: the schedule shows under the intention.
    EXPECT_FALSE(Control(QStringLiteral("dbgMasses"))->isHidden());

    // Another intention chosen, then cancelled: the mass shows its own stipend again.
    Click("EditButton");
    ChooseIntention(QStringLiteral("Anna Kowalski"));
    EXPECT_EQ(form->ShownStipend(), 2);
    Click("CancelButton");
    EXPECT_EQ(form->ShownStipend(), 1);
    EXPECT_EQ(Caption(), QStringLiteral("13/12/2026   09:30 AM"));
    Click("EditButton");
    Click("AcceptButton");
    EXPECT_EQ(Counts(), QStringLiteral("1:2 2:1"));
    EXPECT_EQ(Links(), QStringLiteral("1:1"));

    // A save the file refuses writes no count either; the edit stays open.
    test::RefuseRows(Applicant(), QStringLiteral("Mass"), QStringLiteral("UPDATE"),
                     QStringLiteral("OLD.ID = 1"));
    Click("EditButton");
    ChooseIntention(QStringLiteral("Anna Kowalski"));
    services.boxes.Answer(MsgAnswer::OK);
    Click("AcceptButton");
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_EQ(form->RecordMode(), MassForm::EditMode);
    EXPECT_EQ(Counts(), QStringLiteral("1:2 2:1"));
    Click("CancelButton");
    test::QueryRows(Applicant(), QStringLiteral("DROP TRIGGER \"Refuse Mass UPDATE\""));

    // Moved from the first stipend to the second.
    Click("EditButton");
    ChooseIntention(QStringLiteral("Anna Kowalski"));
    Click("AcceptButton");
    EXPECT_EQ(Counts(), QStringLiteral("1:3 2:0"));
    EXPECT_EQ(Links(), QStringLiteral("1:2"));

    // Deleted: the second stipend has its mass back.
    services.boxes.Answer(MsgAnswer::Yes);
    Click("DeleteButton");
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("DELETE 13/12/2026  09:30 AM schedule?"));
    EXPECT_EQ(Counts(), QStringLiteral("1:3 2:1"));
    EXPECT_EQ(Links(), QString());
}

// A stipend deleted in the stipend window while its mass is being edited counts as none: the edit saves,
// whether the stipend was the mass's own or one just chosen, and the mass keeps no link to it.
TEST_F(MassFormTest, StipendDeletedDuringTheEditCountsAsNone)
{
    MakeFiles();
    Stipend(1, "For the O'Brien family", 3, 2);
    Stipend(2, "Anna Kowalski", 1, 1);
    Mass(1, QDate(2026, 12, 13), "09:30 AM", {{QStringLiteral("Stipend ID"), 1}});
    state.gLookupOn = 1;
    Open();
    form->Data1().MoveLast();
    ASSERT_EQ(form->ShownStipend(), 1);

    Click("EditButton");
    ministries::StipendBook(db::DBEngine::Workspaces(0).OpenDatabase(Applicant())).DeleteStipend(1);
    Click("AcceptButton");
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
    EXPECT_EQ(Links(), QStringLiteral("1:-"));
    EXPECT_EQ(form->ShownStipend(), std::nullopt);

    Click("EditButton");
    ChooseIntention(QStringLiteral("Anna Kowalski"));
    ministries::StipendBook(db::DBEngine::Workspaces(0).OpenDatabase(Applicant())).DeleteStipend(2);
    Click("AcceptButton");
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
    EXPECT_EQ(Links(), QStringLiteral("1:-"));
    EXPECT_EQ(Text(QStringLiteral("Text(30)")), QString());
}

// A mass deleted elsewhere while it is changed, its stipend given back its unscheduled mass: added again by
// the next Accept, it keeps its stipend, which counts it once more; one chosen during the change wins.
TEST_F(MassFormTest, AMassAddedAgainAfterItsRowWasDeletedKeepsItsStipend)
{
    MakeFiles();
    Stipend(1, "healing of anne b", 3, 2);
    Stipend(2, "Anna Kowalski", 1, 1);
    state.gLookupOn = 1;
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "another stipend chosen" : "its own stipend");
        test::QueryRows(Applicant(), QStringLiteral("DELETE FROM Mass WHERE ID > 0"));
        test::QueryRows(Applicant(), QStringLiteral("UPDATE Stipend SET UnScheduled = Masses - (ID = 1)"));
        Mass(1, QDate(2026, 12, 20), "09:30 AM", {{QStringLiteral("Stipend ID"), 1}});
        Open();
        form->Data1().MoveLast();
        ASSERT_EQ(form->ShownStipend(), 1);

        Click("EditButton");
        if (choose)
            ChooseIntention(QStringLiteral("Anna Kowalski"));
        auto *feast = qobject_cast<QLineEdit *>(Control(QStringLiteral("Text(1)")));
        ASSERT_NE(feast, nullptr);
        feast->setText(QStringLiteral("Christmas"));
        ministries::StipendBook(db::DBEngine::Workspaces(0).OpenDatabase(Applicant())).DeleteMass(1);
        EXPECT_EQ(Counts(), QStringLiteral("1:3 2:1"));
        services.boxes.Answer(MsgAnswer::OK);
        Click("AcceptButton");
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kRecordLostText));
        EXPECT_EQ(form->RecordMode(), MassForm::AddMode);
        Click("AcceptButton");
        EXPECT_EQ(services.boxes.Pending(), 0u);
        EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
        EXPECT_EQ(Links(), choose ? QStringLiteral("1:2") : QStringLiteral("1:1"));
        EXPECT_EQ(Counts(), choose ? QStringLiteral("1:3 2:0") : QStringLiteral("1:2 2:1"));
        const auto feastday =
            test::QueryRows(Applicant(), QStringLiteral("SELECT Feastday FROM Mass WHERE ID = 1"));
        ASSERT_EQ(feastday.size(), 1u);
        EXPECT_EQ(feastday.front().front().toString(), QStringLiteral("Christmas"));
        delete form.data();
    }
}

// Who deletes a stipend: the stipend window (through its book) or the table browser.
struct StipendDeleter
{
    const char *name;
    std::function<void(const QString &dataDir, int stipendId)> remove;
};

class StipendNumberGivenAgainTest : public MassFormTest, public ::testing::WithParamInterface<StipendDeleter>
{
};

// A stipend deleted and its number given to a new stipend: the mass that showed the old stipend is saved
// without any, and the new stipend's counts stay as they were.
TEST_P(StipendNumberGivenAgainTest, NeverLinksTheMassThatShowedTheOldStipend)
{
    MakeFiles();
    Stipend(1, "For the O'Brien family", 3, 2);
    Stipend(2, "Anna Kowalski", 1, 0);
    Mass(1, QDate(2026, 12, 13), "09:30 AM", {{QStringLiteral("Stipend ID"), 2}});
    Open();
    form->Data1().MoveLast();
    ASSERT_EQ(form->ShownStipend(), 2);

    GetParam().remove(folders.DataDir(), 2);
    EXPECT_EQ(Links(), QStringLiteral("1:-"));
    Stipend(2, "For the Nguyen family", 2, 2);

    Click("EditButton");
    ui::SetBoxText(Control(QStringLiteral("Text(2)")), QStringLiteral("Fr. Seán O'Rourke"));
    Click("AcceptButton");
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
    EXPECT_EQ(Links(), QStringLiteral("1:-"));
    EXPECT_EQ(Counts(), QStringLiteral("1:2 2:2"));
}

db::Database ApplicantFile(const QString &dataDir)
{
    return db::DBEngine::Workspaces(0).OpenDatabase(dataDir + QStringLiteral("/Applican.mdb"));
}

INSTANTIATE_TEST_SUITE_P(
    MassForm, StipendNumberGivenAgainTest,
    ::testing::Values(StipendDeleter{"StipendWindow",
                                     [](const QString &dataDir, int id) {
                                         ministries::StipendBook(ApplicantFile(dataDir)).DeleteStipend(id);
                                     }},
                      StipendDeleter{"TableBrowser",
                                     [](const QString &dataDir, int id) {
                                         const admin::CompanionFiles files =
                                             admin::OpenCompanionFiles(dataDir);
                                         const db::Database applicant = ApplicantFile(dataDir);
                                         db::Recordset rows = applicant.OpenRecordset(
                                             QStringLiteral("Select * From Stipend Where ID = %1").arg(id),
                                             db::RecordsetType::Dynaset);
                                         const admin::BrowsedDeletion plan = admin::PlanBrowsedDelete(
                                             files, applicant, QStringLiteral("Stipend"), rows);
                                         ASSERT_TRUE(plan.refusal.isEmpty());
                                         admin::DeleteBrowsedRow(files, applicant, QStringLiteral("Stipend"),
                                                                 plan, [&rows] { rows.Delete(); });
                                     }}),
    [](const ::testing::TestParamInfo<StipendDeleter> &deleter) { return std::string(deleter.param.name); });

// Every button of the toolbar and the edit bar, clicked where it shows, does what its key does; the buttons
// without a key do their own command.
TEST_F(MassFormTest, EveryToolbarButtonDoesOnAClickWhatItsKeyDoes)
{
    MakeFiles();
    Mass(1, QDate(2026, 12, 13), "09:30 AM");
    int reports = 0;
    std::vector<std::unique_ptr<QWidget>> stipendWindows;
    const test::ToolbarWindow window{
        [&] {
            reports = 0;
            stipendWindows.clear();
            auto mass = std::make_unique<MassForm>(state, services);
            mass->SetReportOpener([&](const QString &, const QString &, qint16, auto) { ++reports; });
            mass->SetStipendHost([&](QWidget *stipends) { stipendWindows.emplace_back(stipends); }, {});
            EXPECT_TRUE(mass->Load());
            return std::unique_ptr<QWidget>(std::move(mass));
        },
        [&](QWidget &shown) {
            return QStringLiteral("mode %1, reports %2, stipend windows %3")
                .arg(static_cast<int>(static_cast<MassForm &>(shown).RecordMode()))
                .arg(reports)
                .arg(stipendWindows.size());
        }};
    const auto onMass = [](QWidget &shown) { static_cast<MassForm &>(shown).Data1().MoveLast(); };
    const auto editing = [](QWidget &shown) {
        auto &mass = static_cast<MassForm &>(shown);
        mass.Data1().MoveLast();
        mass.EditRecord();
    };
    const auto sortCancelled = [](test::FakeServices &s) {
        s.modal.Drive<shared::SacSortForm>(
            [](shared::SacSortForm &dialog) { test::Click(&dialog, QStringLiteral("CancelButton")); });
    };
    const auto answerNo = [](test::FakeServices &s) { s.boxes.Answer(MsgAnswer::No); };
    test::CheckToolbarClicks(
        services, window,
        {
            {QStringLiteral("AddButton"), Qt::Key_F4},
            {QStringLiteral("DeleteButton"), Qt::Key_F5, onMass, answerNo},
            {QStringLiteral("EditButton"), Qt::Key_F6, onMass},
            {QStringLiteral("FindButton"), Qt::Key_F7},
            {QStringLiteral("SortButton"), Qt::Key_F8, {}, sortCancelled},
            {QStringLiteral("ReportButton"), Qt::Key_F9, onMass},
            {QStringLiteral("ExitButton"), Qt::Key_Escape},
            {QStringLiteral("AcceptButton"), Qt::Key_PageDown, editing},
            {QStringLiteral("CancelButton"), Qt::Key_Escape, editing},
            {QStringLiteral("HelpButton"), Qt::Key_unknown, {}, {}, QStringLiteral("help 1900")},
            {QStringLiteral("NotePadButton(0)"), Qt::Key_unknown, {}, {}, QStringLiteral("started")},
            {QStringLiteral("NotePadButton(1)"), Qt::Key_unknown, editing, {}, QStringLiteral("started")},
            {QStringLiteral("StipendButton"), Qt::Key_unknown, {}, {}, QStringLiteral("stipend windows 1")},
        });
}

// The registers' own controls (the view switch, Transfer, Certificate, the church blocks) belong to the
// register windows: the schedule is built with none of them.
TEST_F(MassFormTest, HoldsNoneOfTheRegistersOwnControls)
{
    MakeFiles();
    Open();
    for (const char *name : {"ApplicantButton", "TransferButton", "CertificateButton", "lblChurch"})
        EXPECT_EQ(form->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
}

// A stipend added in the stipend window while the schedule stays open is in the intention list at its next
// opening and is linked; the Stipend button brings the one window forward.
TEST_F(MassFormTest, StipendAddedMeanwhileIsChosenAndLinked)
{
    MakeFiles();
    state.gLookupOn = 1;
    Open();
    Click("StipendButton");
    ministries::StipendForm *window = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<ministries::StipendForm *>(top))
            window = found;
    ASSERT_NE(window, nullptr);
    std::unique_ptr<QWidget> closeAtEnd(window);
    EXPECT_TRUE(window->isMaximized());
    test::Click(window, QStringLiteral("AddButton"));
    test::Type(window, QStringLiteral("txtStipend(0)"), QStringLiteral("thanksgiving, Nguyen family\r"));
    test::Type(window, QStringLiteral("txtStipend(1)"), QStringLiteral("Linh Nguyen\r"));
    test::Type(window, QStringLiteral("txtStipend(2)"), QStringLiteral("20\r"));
    test::Type(window, QStringLiteral("txtStipend(3)"), QStringLiteral("12/12/2026\r"));
    test::Type(window, QStringLiteral("txtStipend(4)"), QStringLiteral("2\r"));
    ASSERT_EQ(Counts(), QStringLiteral("1:2"));
    Click("StipendButton");
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_TRUE(!qobject_cast<ministries::StipendForm *>(top) || top == window);

    QApplication::setActiveWindow(form);
    Click("AddButton");
    Keys(QStringLiteral("13/12/2026"));
    Key(Qt::Key_Down);
    Keys(QStringLiteral("17:00"));
    ChooseIntention(QStringLiteral("Thanksgiving, Nguyen family"));
    EXPECT_EQ(Text(QStringLiteral("Text(5)")), QStringLiteral("Linh Nguyen"));
    Click("AcceptButton");
    EXPECT_EQ(Counts(), QStringLiteral("1:1"));
    EXPECT_EQ(Links(), QStringLiteral("1:1"));
    EXPECT_EQ(
        test::QueryRows(Applicant(), QStringLiteral("SELECT \"Mass Time\" FROM Mass WHERE ID = 1"))[0][0],
        QStringLiteral("05:00 PM"));
}

// A celebrant typed into the priests' list joins it once; the member lists offer a ministry's members.
TEST_F(MassFormTest, RoleListsLearnPriestsAndOfferMembers)
{
    MakeFiles();
    const QString ministry = folders.DataDir() + QStringLiteral("/Ministry.mdb");
    const struct
    {
        int id;
        int ministry;
        const char *name;
    } members[] = {{1, 1, "Rose Kelly"}, {2, 1, "Tom Byrne"}, {3, 4, "Jean-Luc Côté"}};
    for (const auto &member : members)
        test::InsertRow(ministry, QStringLiteral("Members"),
                        {{QStringLiteral("ID"), member.id},
                         {QStringLiteral("FamilyID"), member.id},
                         {QStringLiteral("MinistryID"), member.ministry},
                         {QStringLiteral("Ministry Name"), QStringLiteral("Lectors")},
                         {QStringLiteral("Last Name"), QStringLiteral("X")},
                         {QStringLiteral("Salutation"), QString::fromUtf8(member.name)}});
    state.gLookupOn = 1;
    Open();
    const auto priests = [this] {
        return test::QueryRows(folders.DataDir() + QStringLiteral("/Lookup.mdb"),
                               QStringLiteral("SELECT Name FROM Priests WHERE Name = 'Fr. Paul Nowak'"))
            .size();
    };
    for (int pass = 0; pass < 2; ++pass) {
        Click("AddButton");
        Control(QStringLiteral("Text(2)"))->setFocus();
        ASSERT_TRUE(List(2)->LineEdit()->hasFocus());
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
                  QStringLiteral("Celebrant:"));
        EXPECT_FALSE(Control(QStringLiteral("PLDeleteButton"))->isHidden());
        Keys(QStringLiteral("fr. Paul Nowak"));
        Key(Qt::Key_Return);
        EXPECT_EQ(Text(QStringLiteral("Text(2)")), QStringLiteral("Fr. Paul Nowak"));
        EXPECT_EQ(priests(), 1U);
        // On to the preacher's list.
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(),
                  QStringLiteral("Preacher:"));
        // Escape closes the list only; the next abandons the mass.
        Key(Qt::Key_Escape);
        EXPECT_EQ(form->RecordMode(), MassForm::AddMode);
        Key(Qt::Key_Escape);
        EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
    }

    Click("AddButton");
    Control(QStringLiteral("Text(8)"))->setFocus();
    ASSERT_TRUE(List(2)->LineEdit()->hasFocus());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(), QStringLiteral("Lector:"));
    EXPECT_EQ(test::Entries(List(2)),
              (QStringList{QStringLiteral("Rose Kelly"), QStringLiteral("Tom Byrne")}));
    EXPECT_TRUE(Control(QStringLiteral("PLDeleteButton"))->isHidden());
    Key(Qt::Key_F5);
    EXPECT_EQ(test::Entries(List(2)).size(), 2);
    // Taking a name from the last usher box's list saves the mass with it.
    Tabs()->setCurrentIndex(3);
    Control(QStringLiteral("Text(27)"))->setFocus();
    ASSERT_TRUE(List(2)->LineEdit()->hasFocus());
    List(2)->SetListIndex(List(2)->FindExact(QString::fromUtf8("Jean-Luc Côté")));
    Key(Qt::Key_Return);
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
    EXPECT_EQ(test::QueryRows(Applicant(), QStringLiteral("SELECT Usher6 FROM Mass WHERE ID = 1"))[0][0],
              QString::fromUtf8("Jean-Luc Côté"));
}

// Sort by celebrant opens the find list of the masses that have one, in name order; a cancelled sort
// changes nothing; Date returns to the schedule.
TEST_F(MassFormTest, SortByCelebrantAndCancelledSort)
{
    MakeFiles();
    Mass(1, QDate(2026, 12, 13), "09:30 AM", {{QStringLiteral("Celebrant"), QStringLiteral("Fr. Paul")}});
    Mass(2, QDate(2026, 12, 12), "05:00 PM", {{QStringLiteral("Celebrant"), QStringLiteral("Fr. Adam")}});
    Mass(3, QDate(2026, 12, 14), "07:00 AM");
    Open();
    const auto drive = [this](int option) {
        services.modal.Drive<shared::SacSortForm>([option](shared::SacSortForm &dialog) {
            if (option < 0) {
                test::Click(&dialog, QStringLiteral("CancelButton"));
                return;
            }
            dialog.findChild<QRadioButton *>(QStringLiteral("OptionSort(%1)").arg(option))->setChecked(true);
            test::Click(&dialog, QStringLiteral("AcceptButton"));
        });
    };
    auto *find = form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"));
    drive(-1);
    Click("SortButton");
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
    EXPECT_EQ(form->SortField(), QStringLiteral("Schedule"));

    drive(0);
    Click("SortButton");
    EXPECT_EQ(form->RecordMode(), MassForm::FindMode);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(), QStringLiteral("Celebrant"));
    EXPECT_EQ(test::Entries(find), (QStringList{QStringLiteral("Fr. Adam"), QStringLiteral("Fr. Paul")}));
    find->SetListIndex(1);
    Click("LstAcceptButton");
    EXPECT_EQ(form->Data1().Field(QStringLiteral("ID")).ToInt(), 1);

    drive(1);
    Click("SortButton");
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("FieldName"))->text(), QStringLiteral("Mass Date"));
    EXPECT_EQ(test::Entries(find), (QStringList{QStringLiteral("12/12/2026"), QStringLiteral("13/12/2026"),
                                                QStringLiteral("14/12/2026")}));
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), MassForm::ViewMode);
}

TEST_F(MassFormTest, ScheduleGridKeepsTheModelContract)
{
    MakeFiles();
    Stipend(1, "For the O'Brien family", 3, 1);
    Mass(1, QDate(2026, 12, 13), "05:00 PM", {{QStringLiteral("Stipend ID"), 1}});
    Mass(2, QDate(2026, 12, 13), "09:30 AM", {{QStringLiteral("Stipend ID"), 1}});
    Open();
    form->Data1().MoveLast();
    auto *grid = form->findChild<ui::DataGrid *>(QStringLiteral("dbgMasses"));
    ASSERT_FALSE(grid->isHidden());
    QAbstractItemModelTester tester(&grid->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(grid->Model().rowCount(), 2);
    EXPECT_EQ(grid->Model().index(0, 1).data().toString(), QStringLiteral("09:30 AM"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblIntention"))->text(),
              form->findChild<QLineEdit *>(QStringLiteral("Text(4)"))->text());
}

} // namespace

// Module 9 opens one schedule, maximised with Add focused, and brings it forward at the next opening; its
// Report opens the mass report dialog on "Mass".
TEST_F(MassFormTest, OpenerShowsOneScheduleAndItsReportOpensTheMassReport)
{
    MakeFiles();
    Mass(1, QDate(2026, 12, 13), "09:30 AM");
    QStringList reports;
    ministries::MassHost host;
    host.openMassReport = [&reports](const QString &cTable) { reports << cTable; };
    const std::function<void()> open = ministries::MakeMassOpener(state, services, host);
    open();
    open();
    std::vector<MassForm *> shown;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<MassForm *>(top); found && found->isVisible())
            shown.push_back(found);
    ASSERT_EQ(shown.size(), 1U);
    form = shown.front();
    EXPECT_TRUE(form->isMaximized());
    QApplication::setActiveWindow(form);
    EXPECT_EQ(Focused(), QStringLiteral("AddButton"));
    Click("ReportButton");
    EXPECT_EQ(reports, QStringList{QStringLiteral("Mass")});
}
