/*
 * Checks that each question listed here whose Yes cannot be undone is shown with No as its
 * default, and that stray keys after a window closes over the family window delete nothing. Each
 * kQuestions entry pairs a box title with a function that opens its window on the
 * EveryRecordParish fixture and triggers the question. DestructiveQuestionTest queues Yes for any
 * earlier questions, then No, runs that function, and inspects the recorded boxes. StrayKeysTest
 * drives the main window with the family and Donations windows, and compares the count of
 * parishioners before and after the typing.
 */
#include "admin/CopyFile.h"
#include "admin/MassDeleteForm.h"
#include "admin/MassEditForm.h"
#include "admin/TableBrowseForm.h"
#include "admin/YearendForm.h"
#include "admin/rules/CopyFileRules.h"
#include "db/DBEngine.h"
#include "donations/DelFundPledgeForm.h"
#include "donations/DonEntriesForm.h"
#include "donations/DonReportForm.h"
#include "donations/rules/DonReportRules.h"
#include "ministries/MassForm.h"
#include "ministries/MinistryForm.h"
#include "ministries/MinistryOpenForm.h"
#include "ministries/StipendForm.h"
#include "parish/ParForm.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "shell/MDIForm1.h"
#include "shell/UsersForm.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include "EveryRecordParish.h"
#include "support/FormDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vestrel;
using test::Click;
using test::EveryRecordParish;
using ui::MsgAnswer;

namespace {

// One question: how it is reached (answers for the boxes before it already queued), and its title.
struct Question
{
    const char *name;
    const char *title;
    // Opens the window and does what raises the question. It runs with the answers already queued,
    // so the question it reaches is answered No and nothing is deleted.
    std::function<void(EveryRecordParish &)> ask;
    // Yes/No questions answered Yes before the one looked at (the second question of a deletion of all).
    int yesBefore = 0;
};

// Opens the family window on family 1; used by the Family, Child, Pledge and FamilyGift entries.
parish::ParForm *Family(EveryRecordParish &t)
{
    auto *form = t.Show(new parish::ParForm(t.state, t.services.Get()));
    form->Data(1).FindFirst(QStringLiteral("ID = 1"));
    return form;
}

// Opens and loads the baptism register, switches it to applicants, then clicks Data1Last, so
// Delete and Transfer have a record to act on.
sacraments::RegisterForm *Applicants(EveryRecordParish &t)
{
    auto *form = t.Show(sacraments::MakeRegisterForm(sacraments::RegisterKind::Baptism, t.state, t.services));
    EXPECT_TRUE(form->Load());
    Click(form, QStringLiteral("ApplicantButton"));
    Click(form, QStringLiteral("Data1Last"));
    return form;
}

// Delete records over every child: its first question, then the second one for a deletion of all.
void DeleteAllChildren(EveryRecordParish &t)
{
    auto *dialog = t.Show(new admin::MassDeleteForm(t.state, t.services.Get()));
    // Picks file, table and "All Records" by typing keys. All Records is what leads to the second
    // question that DeleteEveryRecord looks at.
    test::PickByKeys(dialog, QStringLiteral("Combo1"), QStringLiteral("Parishio.mdb"));
    test::PickByKeys(dialog, QStringLiteral("Combo2"), QStringLiteral("Children"));
    test::PickByKeys(dialog, QStringLiteral("Combo3"), QStringLiteral("All Records"));
    Click(dialog, QStringLiteral("AcceptButton"));
}

// Each name becomes a gtest case name. Each title must equal the title of the box as shown, and
// the test checks it against the last box.
const Question kQuestions[] = {
    {"Family", "Delete record",
     [](EveryRecordParish &t) { Click(Family(t), QStringLiteral("DeleteButton")); }},
    {"Child", "Delete Child",
     [](EveryRecordParish &t) {
         parish::ParForm *form = Family(t);
         form->ShowChildrenTab();
         Click(form, QStringLiteral("DeleteButton"));
     }},
    {"Pledge", "Delete Pledge",
     [](EveryRecordParish &t) {
         parish::ParForm *form = Family(t);
         form->ShowPledgesTab();
         Click(form, QStringLiteral("DeleteButton"));
     }},
    {"FamilyGift", "Delete Donation",
     [](EveryRecordParish &t) {
         parish::ParForm *form = Family(t);
         Click(form, QStringLiteral("DonationPanel"));
         Click(form, QStringLiteral("MinDeleteButton"));
     }},
    {"FundPledges", "Delete Fund Pledges",
     [](EveryRecordParish &t) {
         auto *form = t.Show(new donations::DelFundPledgeForm(t.state, t.services.Get()));
         ASSERT_TRUE(form->Load());
         // Selects the first fund listed before Delete.
         form->findChild<QListWidget *>(QStringLiteral("List1"))->setCurrentRow(0);
         Click(form, QStringLiteral("DeleteButton"));
     }},
    {"DonationEntry", "Delete Entry",
     [](EveryRecordParish &t) {
         auto *form = t.Show(new donations::DonEntriesForm(t.state, t.services.Get()));
         ASSERT_TRUE(form->Load());
         // Types envelope 12 and amount 10, each closed by Enter, so the grid has an entry. Enter
         // on the grid's first row comes before Delete is clicked.
         auto *envelope = form->findChild<QLineEdit *>(QStringLiteral("EnvelBox"));
         envelope->setFocus();
         QTest::keyClicks(envelope, QStringLiteral("12"));
         QTest::keyClick(envelope, Qt::Key_Return);
         auto *amount = form->findChild<QLineEdit *>(QStringLiteral("AmountBox"));
         QTest::keyClicks(amount, QStringLiteral("10"));
         QTest::keyClick(amount, Qt::Key_Return);
         auto *grid = form->findChild<QAbstractItemView *>(QStringLiteral("DonGrid"));
         grid->setFocus();
         grid->setCurrentIndex(grid->model()->index(0, 0));
         QTest::keyClick(grid, Qt::Key_Return);
         Click(form, QStringLiteral("DeleteButton"));
     }},
    {"Applicant", "Delete Record",
     [](EveryRecordParish &t) { Click(Applicants(t), QStringLiteral("DeleteButton")); }},
    {"Transfer", "Transfer Records",
     [](EveryRecordParish &t) { Click(Applicants(t), QStringLiteral("TransferButton")); }},
    {"Mass", "Delete Record",
     [](EveryRecordParish &t) {
         auto *form = t.Show(new ministries::MassForm(t.state, t.services));
         ASSERT_TRUE(form->Load());
         // Moves to the last mass record, so Delete has a record to act on.
         form->Data1().MoveLast();
         Click(form, QStringLiteral("DeleteButton"));
     }},
    {"Stipend", "Delete Record",
     [](EveryRecordParish &t) {
         auto *form = t.Show(new ministries::StipendForm(t.state, t.services.Get()));
         form->findChild<ui::DataControl *>(QStringLiteral("Data1"))->MoveLast();
         Click(form, QStringLiteral("DeleteButton"));
     }},
    {"Ministry", "Delete Ministry",
     [](EveryRecordParish &t) {
         auto *form = t.Show(new ministries::MinistryForm(t.state, t.services.Get(), [] {}));
         ASSERT_TRUE(form->Load());
         auto *list = form->findChild<QComboBox *>(QStringLiteral("Combo1"));
         list->setCurrentIndex(list->findText(QStringLiteral("Choir")));
         // Calls DeleteMinistry directly once Choir is selected in Combo1.
         form->DeleteMinistry();
     }},
    {"Member", "Delete Record",
     [](EveryRecordParish &t) {
         auto *form = new ministries::MinistryOpenForm(t.state, t.services.Get());
         // OpenForm is called before the window is shown and loaded.
         form->OpenForm(5);
         t.Show(form);
         ASSERT_TRUE(form->Load());
         form->DeleteMember();
     }},
    {"User", "Delete record",
     [](EveryRecordParish &t) {
         // The users window is opened on VestSys.mdb in the program folder, not in the data
         // folder.
         auto *form = t.Show(
             new shell::UsersForm(t.folders.ProgramDir() + QStringLiteral("/VestSys.mdb"), t.services));
         Click(form, QStringLiteral("DeleteButton"));
     }},
    {"BrowsedRow", "Delete record",
     [](EveryRecordParish &t) {
         auto *form = t.Show(new admin::TableBrowseForm(t.state, t.services.Get()));
         form->FocusFileList();
         auto *files = form->findChild<QListWidget *>(QStringLiteral("List1"));
         files->setCurrentItem(files->findItems(QStringLiteral("Parishio.mdb"), Qt::MatchContains).first());
         test::Press(form, QStringLiteral("List1"), Qt::Key_Return);
         auto *tables = form->findChild<QListWidget *>(QStringLiteral("List2"));
         tables->setCurrentItem(tables->findItems(QStringLiteral("Children"), Qt::MatchExactly).first());
         test::Press(form, QStringLiteral("List2"), Qt::Key_Return);
         // Chooses the first Children row; F5 then raises the browser's delete question.
         form->findChild<ui::DataGrid *>(QStringLiteral("DBGrid1"))->ChooseRow(0);
         test::Press(form, QStringLiteral("DBGrid1"), Qt::Key_F5);
     }},
    {"DeleteRecords", "Mass Deletion", DeleteAllChildren},
    {"DeleteEveryRecord", "Mass Deletion", DeleteAllChildren, 1},
    {"EditFieldContent", "Edit Field Content",
     [](EveryRecordParish &t) {
         auto *dialog = t.Show(new admin::MassEditForm(t.state, t.services.Get()));
         test::PickByKeys(dialog, QStringLiteral("Combo1"), QStringLiteral("Parishio.mdb"));
         test::PickByKeys(dialog, QStringLiteral("Combo2"), QStringLiteral("Parishioners"));
         test::PickByKeys(dialog, QStringLiteral("Combo3"), QStringLiteral("Baptized"));
         test::PickByKeys(dialog, QStringLiteral("Combo4"), QStringLiteral("All Records"));
         auto *value = dialog->findChild<QLineEdit *>(QStringLiteral("Text1"));
         // Setting every record's Baptized to true and pressing Enter in Text1 raises the Edit
         // Field Content question.
         value->setText(QStringLiteral("true"));
         test::Press(dialog, QStringLiteral("Text1"), Qt::Key_Return);
     }},
    {"RestoreReplace", "Copy File",
     [](EveryRecordParish &t) {
         const QString usb = t.folders.Path(QStringLiteral("usb"));
         QDir().mkpath(usb);
         // Puts a backup of Parishio.mdb in a usb folder and points BackupFolder there, so a
         // restore has a file to replace the data file with.
         admin::BackupFile({t.File("Parishio.mdb"), usb + QStringLiteral("/Parishio.mdb")});
         t.services.Settings().Write(QStringLiteral("BackupFolder"), usb);
         // Registers a script for the CopyFile dialog when it is run modally: pick Parishio.mdb,
         // press Enter, then Save. Rejecting a dialog still open lets the modal call return.
         t.services.modal.Drive<admin::CopyFile>([](admin::CopyFile &dialog) {
             auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("Combo1"));
             combo->setCurrentIndex(combo->findText(QStringLiteral("Parishio.mdb"), Qt::MatchContains));
             test::Press(&dialog, QStringLiteral("Combo1"), Qt::Key_Return);
             Click(&dialog, QStringLiteral("SaveButton"));
             if (dialog.isVisible())
                 dialog.reject();
         });
         admin::OpenCopyFile(t.state, t.services, admin::CopyMode::Restore);
     }},
    // Receipts over gifts of two calendar years would add them up as one year's.
    {"ReceiptsOverTwoYears", "Tax Receipts",
     [](EveryRecordParish &t) {
         // Adds a gift for envelope 12 dated in a different calendar year, so yearly tax receipts
         // would cover gifts of two years.
         test::InsertRow(t.File("Parishio.mdb"), QStringLiteral("Donations"),
                         {{QStringLiteral("ID"), 1},
                          {QStringLiteral("Envelope"), QStringLiteral("    12")},
                          {QStringLiteral("Donation Date"), QDate(2025, 12, 28)},
                          {QStringLiteral("Amount"), 20.0},
                          {QStringLiteral("Fund"), QStringLiteral(" ")}});
         auto *dialog = t.Show(new donations::DonReportForm(t.state, t.services.Get()));
         ASSERT_TRUE(dialog->OpenForm(QString()));
         test::Choose(dialog, QStringLiteral("Combo1"),
                      donations::donreport::ReportCaptions().at(donations::donreport::kTaxReceipts));
         Click(dialog, QStringLiteral("YearlyOption"));
         Click(dialog, QStringLiteral("AcceptButton"));
     }},
    {"YearEnd", "Yearend Routine",
     [](EveryRecordParish &t) {
         // The year 2026 is over.
         t.services.clock.Set(QDateTime(QDate(2027, 1, 12), QTime(9, 0)));
         // The Yearend form gets a callback that returns an empty optional and one that does
         // nothing.
         auto *form = t.Show(new admin::YearendForm(
             t.state, t.services, [] { return std::optional<QString>(); }, [] {}));
         Click(form, QStringLiteral("ProceedButton"));
     }},
};

class DestructiveQuestionTest : public EveryRecordParish, public ::testing::WithParamInterface<Question>
{
};

// Every question whose Yes cannot be undone has No as its default, so an Enter meant for something else never
// answers it Yes.
TEST_P(DestructiveQuestionTest, HasNoAsItsDefault)
{
    const Question &question = GetParam();
    // Queues Yes for each earlier question and No for the one looked at, so a wrongly
    // Yes-defaulted question is still answered No.
    for (int i = 0; i < question.yesBefore; ++i)
        services.boxes.Answer(MsgAnswer::Yes);
    services.boxes.Answer(MsgAnswer::No);
    question.ask(*this);
    // Zero pending proves every queued answer was used, so the question looked at was reached.
    ASSERT_EQ(services.boxes.Pending(), 0u) << "the question was not asked";
    const test::ScriptedMessageBoxes::Box &asked = services.boxes.Last();
    EXPECT_EQ(asked.title, QString::fromLatin1(question.title)) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, ui::MsgButtons::YesNoDefaultNo) << asked.text.toStdString();
    // Besides the last box, no box shown along the way may use plain YesNo buttons.
    for (const test::ScriptedMessageBoxes::Box &box : services.boxes.Boxes())
        EXPECT_NE(box.buttons, ui::MsgButtons::YesNo) << box.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, DestructiveQuestionTest, ::testing::ValuesIn(kQuestions),
                         [](const ::testing::TestParamInfo<Question> &question) {
                             return std::string(question.param.name);
                         });

using StrayKeysTest = EveryRecordParish;

// Counts Parishioners straight from the file through DBEngine workspace 0, independent of the
// windows' data controls.
int Families(const QString &file)
{
    return db::DBEngine::Workspaces(0)
        .OpenDatabase(file)
        .OpenRecordset(QStringLiteral("Select Count(*) as n From Parishioners"), db::RecordsetType::Snapshot)
        .Field(QStringLiteral("n"))
        .ToInt();
}

// Donations over the family window, the pointer resting on the family's Delete button: Escape closes
// Donations, the focus goes back where it was in the family window, and the envelopes and amounts typed next,
// each closed by Enter, delete nothing.
TEST_F(StrayKeysTest, EnterAfterTheWindowAboveClosesDeletesNothing)
{
    // The main window must be active, because focus and key handling below depend on an active
    // window.
    shell::MDIForm1 window(state, services.Get());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenWithoutLogin();
    auto *family = new parish::ParForm(state, services.Get());
    window.ShowChild(family);
    family->Data(1).FindFirst(QStringLiteral("ID = 1"));
    // Runs deferred work, so the focus the family window sets for itself has landed before it is
    // read.
    test::RunDeferred();
    // Where the family window put the focus itself.
    QWidget *box = QApplication::focusWidget();
    ASSERT_TRUE(box && family->isAncestorOf(box));
    const int families = Families(File("Parishio.mdb"));

    // On its way the pointer passes over the toolbar, which gives Delete the focus; Enter and Space there
    // press nothing.
    auto *remove = family->findChild<QWidget *>(QStringLiteral("DeleteButton"));
    // A mouse move at point (5, 5) inside Delete, sent directly, stands for the pointer crossing
    // the toolbar.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), remove->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(remove, &move);
    ASSERT_TRUE(remove->hasFocus());
    QTest::keyClick(remove, Qt::Key_Return);
    QTest::keyClick(remove, Qt::Key_Space);
    // Neither Enter nor Space on the focused Delete may show any box.
    EXPECT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();

    auto *donations = new donations::DonEntriesForm(state, services.Get());
    ASSERT_TRUE(donations->Load());
    window.ShowChild(donations);
    test::RunDeferred();
    // Escape goes to whatever Donations focused, which closes it; afterwards only the family
    // subwindow is left.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    test::RunDeferred();
    ASSERT_EQ(window.findChild<QMdiArea *>()->subWindowList().size(), 1);
    // What the pointer at rest over Delete is sent once the window above it has gone.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), remove->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(remove, &enter);
    test::RunDeferred();
    EXPECT_EQ(QApplication::focusWidget(), box);

    // Two envelope and amount pairs, each closed by Enter, typed into whatever holds the focus at
    // each step.
    for (const char *typed : {"102", "15.50", "103", "20"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // No box starting with "Delete" may have been shown, and the number of families must be
    // unchanged.
    for (const test::ScriptedMessageBoxes::Box &asked : services.boxes.Boxes())
        EXPECT_FALSE(asked.text.startsWith(QStringLiteral("Delete"))) << asked.text.toStdString();
    EXPECT_EQ(Families(File("Parishio.mdb")), families);
}

} // namespace
