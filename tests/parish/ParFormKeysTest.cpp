/*
 * Tests the family form's checks and keys. They cover envelope formatting and duplicates,
 * including one saved by another connection while this save waits, date checks, toolbar keys and
 * tabs, and where tool tips are placed. They also cover switching every data control to a past
 * year's files, and the opener that hosts the form in an MDI area. Message boxes, dialogs, help
 * and program starts go through FakeServices: answers are queued before the key that raises them,
 * and what was shown is checked afterwards.
 */
#include "ParFormFixture.h"

#include "parish/ParFormOpener.h"
#include "shared/PastYearForm.h"
#include "support/ChangeMeanwhile.h"
#include "ui/Twips.h"

#include <QDir>
#include <QEnterEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabBar>

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using test::RunDeferred;
using ui::MsgAnswer;

TEST_F(ParFormTest, EnvelopesAreFormattedAndAnotherFamilysNumberIsRefused)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("    12"));
    auto form = Open();
    // F4 starts a new family. The envelope is typed in lowercase and comes back in uppercase,
    // padded to six characters.
    Key(Qt::Key_F4);
    Keys(QStringLiteral("Clark"));
    Find(form.get(), QStringLiteral("Text(5)"))->setFocus();
    Keys(QStringLiteral("loose"));
    services.boxes.Answer(MsgAnswer::OK);
    // Leaving the box with Down checks the number. " LOOSE" belongs to the file's
    // loose-collections family, so it is refused and the focus stays in the box.
    Key(Qt::Key_Down);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Envelope  LOOSE is already in use."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Entry Error"));
    EXPECT_EQ(FocusName(), QStringLiteral("Text(5)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(5)")), QStringLiteral(" LOOSE"));

    // Page Down accepts without leaving the box: the number is checked again there.
    Keys(QStringLiteral("12"));
    // The first name is set by code, so the focus remains in the envelope box.
    Find(form.get(), QStringLiteral("Text(1)"))->setText(QStringLiteral("Carl"));
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Envelope     12 is already in use."));
    // The form is still in the mode F4 set and nothing was written: the file holds only Brown and
    // the loose family.
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners")), 2);
    // The typed text replaces the refused number, since "a7" is stored alone, uppercased and
    // padded to "    A7".
    Keys(QStringLiteral("a7"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(
        Rows(Parish(), QStringLiteral("SELECT Envelope FROM Parishioners WHERE ID = 2"))[0][0].toString(),
        QStringLiteral("    A7"));

    // A family keeps its own number when edited.
    ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = 1")));
    Key(Qt::Key_F6);
    Find(form.get(), QStringLiteral("Text(5)"))->setFocus();
    Key(Qt::Key_Down);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    // Only the two refusals above were shown; family 1's own number raised no message.
    EXPECT_EQ(services.boxes.Boxes().size(), 2u);
}

// Two computers saving new families under one free envelope: the other's family lands while this save waits
// for the file, and this save, asking again once it holds the file, is refused in the form's words with
// everything typed kept; another number then saves it.
TEST_F(ParFormTest, AnEnvelopeGivenElsewhereWhileTheSaveWaitsIsRefused)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    auto form = Open();
    Key(Qt::Key_F4);
    Keys(QStringLiteral("Clark"));
    Find(form.get(), QStringLiteral("Text(1)"))->setText(QStringLiteral("Carl"));
    Find(form.get(), QStringLiteral("Text(5)"))->setFocus();
    Keys(QStringLiteral("777"));
    // The helper holds the file with the other family's insert pending, and Held confirms that
    // before this save begins.
    test::ChangeMeanwhile other(Parish(), QStringLiteral("INSERT INTO Parishioners (ID, \"Last Name\", "
                                                         "\"First Name\", Envelope) VALUES (2, 'Dunn', "
                                                         "'Dora', '   777')"));
    ASSERT_TRUE(other.Held());
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    // Committed shows that the other insert landed during this Page Down.
    EXPECT_TRUE(other.Committed());
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Envelope    777 is already in use."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Entry Error"));
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(FocusName(), QStringLiteral("Text(5)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(0)")), QStringLiteral("Clark"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(1)")), QStringLiteral("Carl"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(5)")), QStringLiteral("   777"));
    // Only Dunn holds 777, so the refused family wrote no row.
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT ID, \"Last Name\" FROM Parishioners WHERE Envelope = "
                                            "'   777'")),
              (std::vector<QVariantList>{{2LL, QStringLiteral("Dunn")}}));

    // setText replaces the number without typing. The save then gives ID 3, after Dunn's 2.
    Find(form.get(), QStringLiteral("Text(5)"))->setText(QStringLiteral("778"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Rows(Parish(), QStringLiteral("SELECT ID, \"First Name\" FROM Parishioners WHERE Envelope = "
                                            "'   778'")),
              (std::vector<QVariantList>{{3LL, QStringLiteral("Carl")}}));
}

TEST_F(ParFormTest, InvalidDatesAreRefusedWithTheFormsMessage)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddSpouse(1, QStringLiteral("Brown"), QStringLiteral("Anne"));
    auto form = Open();
    // Family 1 has a spouse, so both date boxes and the spouse tab can be reached.
    ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = 1")));
    form->ShowDetailsTab();
    Key(Qt::Key_F6);
    for (const QString &box : {QStringLiteral("fWedDate"), QStringLiteral("fBirthDate")}) {
        // RunDeferred runs the work the form queued on the focus change before the focus is read.
        Find(form.get(), box)->setFocus();
        RunDeferred();
        EXPECT_EQ(FocusName(), box) << "the date left holds a valid date";
        // The 31st of February is no real day, so it is refused and the box shows its earlier
        // valid text again.
        Keys(QStringLiteral("31/02/1990"));
        services.boxes.Answer(MsgAnswer::OK);
        Key(Qt::Key_Down);
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Date error"));
        EXPECT_EQ(FocusName(), box);
        EXPECT_EQ(TextOf(form.get(), box), QStringLiteral("15/06/2026"));
    }
    // Left by a click, the box is checked once the focus has moved, and takes it back.
    Keys(QStringLiteral("31/02/1990"));
    // The count of boxes is taken first, so exactly one new message can be asserted.
    const std::size_t shown = services.boxes.Boxes().size();
    services.boxes.Answer(MsgAnswer::OK);
    Find(form.get(), QStringLiteral("fWedDate"))->setFocus();
    RunDeferred();
    ASSERT_EQ(services.boxes.Boxes().size(), shown + 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    EXPECT_EQ(FocusName(), QStringLiteral("fBirthDate"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("fBirthDate")), QStringLiteral("15/06/2026"));

    // The spouse's birth date, accepted straight from the box with Page Down.
    form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    Find(form.get(), QStringLiteral("sBirthDate"))->setFocus();
    // Month 13 makes this date invalid, which shows these boxes read the day first.
    Keys(QStringLiteral("1/13/1980"));
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date."));
    // The refused date stopped the save, so the form is still in the mode F6 set.
    EXPECT_EQ(form->RecordMode(), 1);
    Find(form.get(), QStringLiteral("sBirthDate"))->setText(QStringLiteral("1/12/1980"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    // Birth Date is stored as a count of days. Matching QDate's count for day 1 of month 12
    // confirms "1/12/1980" was read day first.
    EXPECT_EQ(
        Rows(Parish(), QStringLiteral("SELECT \"Birth Date\" FROM Spouse WHERE ID = 1"))[0][0].toDouble(),
        QDate(1899, 12, 30).daysTo(QDate(1980, 12, 1)));
}

TEST_F(ParFormTest, ToolbarKeysBrowseSwitchTabsAndLeave)
{
    AddFamily(1, QStringLiteral("Adams"), QStringLiteral("Ann"));
    AddFamily(2, QStringLiteral("Brown"), QStringLiteral("Peter"));
    auto form = Open();
    // The spy counts Exited, so leaving the form can be told apart from keys that only change
    // tabs.
    QSignalSpy exited(form.get(), &parish::ParForm::Exited);
    // In name order the families run Adams, Brown, then the loose family.
    ASSERT_EQ(CaptionName(*form), QStringLiteral("Adams, Ann"));
    // Page Up on the first family and Page Down on the last keep it shown; the bar's arrows wrap.
    Key(Qt::Key_PageUp);
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Adams, Ann"));
    // Three Page Downs from Adams reach Brown, then the loose family, and the third leaves it
    // shown.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Collections, Loose"));
    Click(form.get(), QStringLiteral("Data1Next"));
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Adams, Ann"));
    Click(form.get(), QStringLiteral("Data1Previous"));
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Collections, Loose"));

    // F2 shows the next enabled tab; Escape on the Children tab goes back to the first one.
    auto *tabs = Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"));
    // F2 moves to tab 1, which also sets the form's help context.
    Key(Qt::Key_F2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(form->HelpContextID(), 1002);
    Key(Qt::Key_F2);
    EXPECT_EQ(tabs->currentIndex(), 3); // no spouse: the Spouse tab is passed over
    EXPECT_EQ(FocusName(), QStringLiteral("AddButton"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(exited.count(), 0);

    // While a family is changed, the edit bar's keys neither leave nor run toolbar commands.
    Key(Qt::Key_F4);
    Find<QWidget>(form.get(), QStringLiteral("SpCharButton"))->setFocus();
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F10, Qt::Key_F12, Qt::Key_PageDown})
        Key(key);
    EXPECT_EQ(form->RecordMode(), 2);
    // No dialog was opened. Escape then drops the new family, and the count of three shows it was
    // never saved.
    EXPECT_TRUE(services.modal.Shown().empty());
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(Count(Parish(), QStringLiteral("SELECT COUNT(*) FROM Parishioners")), 3);

    // Help by the tab shown; the note pad; Escape on the toolbar leaves.
    Click(form.get(), QStringLiteral("HelpButton"));
    ASSERT_EQ(services.help.requests.size(), 1u);
    // Tab 0 is shown again, so the help request carries that tab's context.
    EXPECT_EQ(services.help.requests[0].context, 1000);
    Click(form.get(), QStringLiteral("NotepadButton(0)"));
    ASSERT_EQ(services.launcher.starts.size(), 1u);
    EXPECT_EQ(services.launcher.starts[0].program, QStringLiteral("Write.exe"));
    // Escape with the focus on the toolbar's AddButton emits Exited once and hides the form.
    form->findChild<QWidget *>(QStringLiteral("AddButton"))->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ParFormTest, ToolTipsStandUnderTheirButtons)
{
    auto form = Open();
    // Enter and move events stand for the mouse arriving on a button, and ShowTip is then called
    // directly rather than waited for.
    const auto hover = [&](const char *name) {
        QWidget *button = Control(form.get(), QString::fromLatin1(name));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(button, &enter);
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), button->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        form->ShowTip();
        return button;
    };
    QWidget *box = Control(form.get(), QStringLiteral("ToolTipBox"));
    QWidget *edit = hover("EditButton");
    EXPECT_EQ(form->TipCode(), 5);
    EXPECT_TRUE(box->isVisible());
    // The tip sits at the edit button's x at a fixed height; for MinAddButton it is placed further
    // right and lower.
    EXPECT_EQ(box->pos(), QPoint(edit->x(), ui::Px(720)));
    EXPECT_GE(box->width(), ui::Px(325));
    EXPECT_EQ(Find<QLabel>(form.get(), QStringLiteral("txtToolTip"))->text(), QStringLiteral("Edit"));
    // Hovering has also put the focus on the hovered button.
    EXPECT_EQ(FocusName(), QStringLiteral("EditButton"));
    QWidget *minAdd = hover("MinAddButton");
    EXPECT_EQ(box->pos(), QPoint(minAdd->x() + ui::Px(7045), ui::Px(1440)));
    EXPECT_GE(box->width(), ui::Px(375));
    // Onto the tab control: the tip goes at once.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(Control(form.get(), QStringLiteral("SSTab1"))->findChild<QTabBar *>(),
                                &enter);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(ParFormTest, PastYearSwitchesEveryFileOrNone)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    // The 2024 folder is left empty, while the 2023 one gets a Parishio.mdb holding family 5.
    const QString empty = folders.Path(QStringLiteral("2024"));
    const QString past = folders.Path(QStringLiteral("2023"));
    QDir().mkpath(empty);
    QDir().mkpath(past);
    test::CreateParishFile(past);
    test::InsertRow(past + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                    {{QStringLiteral("ID"), 5},
                     {QStringLiteral("Last Name"), QStringLiteral("Older")},
                     {QStringLiteral("First Name"), QStringLiteral("Olga")},
                     {QStringLiteral("Envelope"), QStringLiteral("    40")}});
    state.gCurrentYear = QStringLiteral("2025");
    auto form = Open();
    // Queues the picker's answer for the next F10: both boxes are filled and the dialog is
    // accepted.
    const auto choose = [&](const QString &year, const QString &folder) {
        services.modal.Drive<shared::PastYearForm>([=](shared::PastYearForm &picker) {
            picker.findChild<QLineEdit *>(QStringLiteral("PastYear"))->setText(year);
            picker.findChild<QLineEdit *>(QStringLiteral("PastDir"))->setText(folder);
            picker.accept();
        });
    };

    choose(QStringLiteral("2024"), empty);
    services.boxes.Answer(MsgAnswer::OK);
    // F10 shows the picker. A folder with no Parishio.mdb is refused, and the family file, past
    // year folder and record total stay as they were.
    Key(Qt::Key_F10);
    EXPECT_EQ(services.boxes.Last().text, empty + QStringLiteral(" Parishio.Mdb file does not exist."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Past Year"));
    EXPECT_TRUE(form->PastYearDir().isEmpty());
    EXPECT_TRUE(Control(form.get(), QStringLiteral("PastYearButton"))->isVisible());
    EXPECT_EQ(form->FamilyDb().Name(), Parish());
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("1"));

    choose(QStringLiteral("2023"), past);
    // With a valid folder, the family file and Data(2) to Data(4) all switch to it. The name order
    // shows that file's loose family first, ahead of Older.
    Key(Qt::Key_F10);
    EXPECT_EQ(form->PastYearDir(), past);
    EXPECT_EQ(form->FamilyDb().Name(), past + QStringLiteral("/Parishio.mdb"));
    EXPECT_EQ(CaptionName(*form), QStringLiteral("Collections, Loose"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblPastFiles")), QStringLiteral("2023 Files"));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("CurrentYearButton"))->isVisible());
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(form->Data(i).Database().Name(), past + QStringLiteral("/Parishio.mdb")) << i;

    // That year's family is deleted there; its memberships are in the data folder's Ministry.mdb.
    AddMember(5, 0);
    AddMember(1, 0);
    ASSERT_TRUE(form->Data(1).FindFirst(QStringLiteral("ID = 5")));
    // Yes answers the deletion question that F5 raises.
    services.boxes.Answer(MsgAnswer::Yes);
    Key(Qt::Key_F5);
    EXPECT_EQ(Count(past + QStringLiteral("/Parishio.mdb"),
                    QStringLiteral("SELECT COUNT(*) FROM Parishioners WHERE ID = 5")),
              0);
    EXPECT_EQ(Count(Ministry(), QStringLiteral("SELECT COUNT(*) FROM Members WHERE FamilyID = 5")), 0);
    EXPECT_EQ(Count(Ministry(), QStringLiteral("SELECT COUNT(*) FROM Members WHERE FamilyID = 1")), 1);

    // A second F10 returns every file to the data folder and hides the past files label.
    Key(Qt::Key_F10);
    EXPECT_TRUE(form->PastYearDir().isEmpty());
    EXPECT_EQ(form->FamilyDb().Name(), Parish());
    EXPECT_FALSE(Control(form.get(), QStringLiteral("lblPastFiles"))->isVisible());
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("1"));
}

TEST_F(ParFormTest, TheOpenerKeepsOneFormMaximisedAndTheMainPanelComesBack)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    int restored = 0;
    // The host's callbacks stand in for the main window: showChild puts the form in an MDI frame
    // shown normal, and restoreMainPanel counts its calls.
    parish::ParFormHost host;
    host.showChild = [&area](QWidget *form) {
        QMdiSubWindow *frame = area.addSubWindow(form);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->showNormal();
    };
    host.restoreMainPanel = [&restored] { ++restored; };
    // The opener is made once and called each time the form is wanted.
    const std::function<void()> open = parish::MakeParFormOpener(state, services.Get(), host);
    open();
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow *frame = area.subWindowList().front();
    // Though the host showed the frame normal, it ends up maximised, with the focus on AddButton
    // and the report button disabled.
    EXPECT_TRUE(frame->isMaximized());
    auto *form = qobject_cast<parish::ParForm *>(frame->widget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->focusWidget(), Control(form, QStringLiteral("AddButton")));
    EXPECT_FALSE(Control(form, QStringLiteral("ReportButton"))->isEnabled());

    // ExitForm calls restoreMainPanel once.
    form->ExitForm();
    EXPECT_EQ(restored, 1);
    // The frame has WA_DeleteOnClose, so its deletion is posted; flushing DeferredDelete removes
    // it from the area.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // Opening again after the exit gives exactly one frame.
    open();
    EXPECT_EQ(area.subWindowList().size(), 1);
}
