/*
 * Drives the main window through Qt and GoogleTest. A fixture builds an MDIForm1 over fake
 * services, wires its ten module slots and a set of named commands to counters, then shows the
 * window and its main panel. Each test logs in, presses keys, clicks buttons or triggers actions,
 * and then checks which entries are enabled, what message boxes said, which windows remain and
 * what the help service was asked. The fake message boxes are given their answers before the step
 * that raises them. Two lifetime counters show whether a program end or an unload actually
 * happened.
 */
#include "shared/ModuleOpener.h"
#include "shared/rules/PasswordHash.h"
#include "shared/WindowHelpers.h"
#include "shell/AboutForm.h"
#include "shell/MDIForm1.h"
#include "shell/QuickKeysForm.h"
#include "startup/AccessLevels.h"
#include "startup/AppState.h"
#include "ui/FormBase.h"
#include "ui/Panel3D.h"

#include "FakeUsers.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace vestrel;
using namespace vestrel::shell;
using shared::HashPassword;
using shared::VerifyPassword;
using test::Click;
using test::FakeUsers;
using test::Press;
using test::Type;

namespace {

// Hashes ROSE once, on the first call, and returns the same string after that, so user rows and
// the login panel's own pair share one stored hash. Typing rose in lower case still matches,
// because the login panel upper-cases what is typed.
const QString &KnownHash()
{
    static const QString hash = HashPassword(QStringLiteral("ROSE"));
    return hash;
}

// Builds the expected set of entry names. Plain names stand for actions or widgets, and each
// button index n becomes the object name MainButton(n). For example, buttons {0, 10} add
// MainButton(0) and MainButton(10).
std::set<QString> Entries(std::initializer_list<const char *> names, std::initializer_list<int> buttons)
{
    std::set<QString> out;
    for (const char *name : names)
        out.insert(QString::fromLatin1(name));
    for (int b : buttons)
        out.insert(QStringLiteral("MainButton(%1)").arg(b));
    return out;
}

// Lists every entry the access checks look at, including all eleven main buttons 0 to 10. Levels
// -1 and 0 expect exactly this set, and EnabledEntries examines only these names.
const std::set<QString> &FullAccess()
{
    static const std::set<QString> full = Entries({"File",
                                                   "Module",
                                                   "Reports",
                                                   "System",
                                                   "ToolsMenu",
                                                   "Window",
                                                   "HelpMenu",
                                                   "ParModule",
                                                   "DonModule",
                                                   "SacModule",
                                                   "MinModule",
                                                   "ProModule",
                                                   "Parreport",
                                                   "DonReport",
                                                   "MinReport",
                                                   "ProReport",
                                                   "SacramentsReports",
                                                   "MassStipend",
                                                   "ApplicantsReports",
                                                   "TableBrowse",
                                                   "ChurchDef",
                                                   "RepairMenu",
                                                   "ExitModule",
                                                   "SpecCharacters"},
                                                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    return full;
}

// A main window with every module and command wired to counters, as the finished program will have.
class MainWindowTest : public ::testing::Test
{
protected:
    // Fills in the church details, makes the window over the fake services and hooks up the
    // counters. Modules 0 to 9 and the listed commands are wired so that their entries can become
    // enabled, since an unwired one stays closed. The window is then shown and activated before
    // its main panel is shown.
    MainWindowTest()
    {
        state.programDir = QStringLiteral("/nowhere");
        state.gChurchName = QStringLiteral("St. Anne");
        state.gChurchCity = QStringLiteral("Ottawa");
        state.gChurchProv = QStringLiteral("ON");
        window = std::make_unique<MDIForm1>(state, services.Get());
        // The first callback counts program ends, as Escape or Cancel on the login panel cause.
        // The second counts unloads, as a confirmed exit causes.
        window->SetLifetime({[this] { ++ended; }, [this] { ++unloaded; }});
        for (int i = 0; i < 10; ++i)
            window->SetModule(i, [this, i] { ++opened[i]; });
        for (const char *item :
             {"Parreport",    "DonReport",      "MinReport",           "BaptReport",     "ConfReport",
              "DeathReport",  "FirstEucReport", "MarReport",           "MassReport",     "StipendReport",
              "ABapReport",   "AConReport",     "AFirstReport",        "AMarReport",     "TableBrowse",
              "ChurchDef",    "DelFundPledge",  "MassDelete",          "MassEdit",       "Users",
              "Yearend",      "SpecCharacters", "CalendarMenu",        "CopyToHardDisk", "SaveToBackup",
              "RepairMenu",   "RebuildWeekly",  "ParishionerTotalDon", "SummaryUpdate",  "RedoFirstName",
              "RedoLastName", "RedoReligion"})
            window->SetCommand(QString::fromLatin1(item), [] {});
        window->show();
        window->activateWindow();
        // The key, focus and activation checks in the tests need the window to be active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The tests read the main panel's visibility and focus as the sign that no module window
        // is up.
        window->PictureMain()->show();
    }

    // Registers ANNE at the given level and logs in the way a user would. Return on the name moves
    // on to the password, and PageDown on the password completes the login without Accept, as the
    // level test shows. Levels outside 0 to 6, such as 7, are stored as given, so the panel
    // decides how to take them.
    void LoginAt(int level)
    {
        // Both the row and the panel's own pair carry the hash of ROSE.
        users.rows[QStringLiteral("ANNE")] = {QStringLiteral("ANNE"), KnownHash(), level};
        window->ShowLoginPanel(users, {QStringLiteral("QUORBEX"), KnownHash()});
        Type(window.get(), QStringLiteral("Text1"), QStringLiteral("anne"));
        Press(window.get(), QStringLiteral("Text1"), Qt::Key_Return);
        Type(window.get(), QStringLiteral("Text2"), QStringLiteral("rose"));
        Press(window.get(), QStringLiteral("Text2"), Qt::Key_PageDown);
    }

    // Looks the name up first as a QAction, then as any widget, such as a MainButton panel. A name
    // found as neither is reported as a test failure and reads as disabled, so a renamed entry
    // cannot pass unnoticed.
    bool Enabled(const QString &name) const
    {
        if (auto *action = window->findChild<QAction *>(name))
            return action->isEnabled();
        if (auto *widget = window->findChild<QWidget *>(name))
            return widget->isEnabled();
        ADD_FAILURE() << "no entry " << name.toStdString();
        return false;
    }

    // Which of the entries open at full access are open now.
    std::set<QString> EnabledEntries() const
    {
        std::set<QString> on;
        // Only FullAccess names are examined, so the result compares directly with an expected
        // set.
        for (const QString &name : FullAccess()) {
            if (Enabled(name))
                on.insert(name);
        }
        return on;
    }

    // Supplies the message boxes and help requests the tests inspect, and is handed to each form
    // through Get().
    test::FakeServices services;
    // Login writes gAccessLevel here, and the church fields feed the About box.
    startup::AppState state;
    FakeUsers users;
    std::unique_ptr<MDIForm1> window;
    // A map, so an index that was never opened reads as zero.
    std::map<int, int> opened;
    // Counts calls to the first lifetime callback.
    int ended = 0;
    // Counts calls to the second lifetime callback.
    int unloaded = 0;
};

} // namespace

TEST_F(MainWindowTest, EachLevelOpensOnlyItsMenusAndButtons)
{
    // What stays open at every level once a login succeeds.
    const std::set<QString> base = Entries({"File", "Module", "Reports", "ToolsMenu", "Window", "HelpMenu",
                                            "RepairMenu", "ExitModule", "SpecCharacters"},
                                           {10});
    // Adds a level's own entries to base. For example, level 6 gets base plus MinModule, MinReport
    // and MainButton(2).
    auto with = [&](std::initializer_list<const char *> names, std::initializer_list<int> buttons) {
        std::set<QString> all = base;
        const std::set<QString> more = Entries(names, buttons);
        all.insert(more.begin(), more.end());
        return all;
    };
    // Level 1 opens everything except the System menu, TableBrowse and ChurchDef.
    const std::set<QString> levelOne = [&] {
        std::set<QString> s = FullAccess();
        for (const char *name : {"System", "TableBrowse", "ChurchDef"})
            s.erase(QString::fromLatin1(name));
        return s;
    }();
    // -1 stands for a login with the panel's own name and password pair rather than a user row. 7
    // is a stored level outside the accepted range and gets only base.
    const std::map<int, std::set<QString>> expected = {
        {-1, FullAccess()},
        {0, FullAccess()},
        {1, levelOne},
        {2, with({"ParModule", "DonModule", "Parreport", "DonReport"}, {0, 1})},
        {3, with({"ParModule", "SacModule", "Parreport", "SacramentsReports", "MassStipend",
                  "ApplicantsReports"},
                 {0, 4, 5, 6, 7, 8, 9})},
        {4, with({"ParModule", "MinModule", "Parreport", "MinReport"}, {0, 2})},
        {5, with({"SacModule", "SacramentsReports", "MassStipend", "ApplicantsReports"}, {4, 5, 6, 7, 8, 9})},
        {6, with({"MinModule", "MinReport"}, {2})},
        {7, base},
    };
    // Each level gets a fresh window, because a completed login cannot be undone on the same one.
    // Every command name in FullAccess is among those wired here.
    for (const auto &[level, entries] : expected) {
        SCOPED_TRACE(level);
        window = std::make_unique<MDIForm1>(state, services.Get());
        for (int i = 0; i < 10; ++i)
            window->SetModule(i, [] {});
        for (const char *item : {"Parreport", "DonReport", "MinReport", "BaptReport", "MassReport",
                                 "ABapReport", "TableBrowse", "ChurchDef", "RepairMenu", "SpecCharacters"})
            window->SetCommand(QString::fromLatin1(item), [] {});
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->PictureMain()->show();
        // The pair given to ShowLoginPanel is typed in upper case and accepted by a click. The
        // state keeps level -1 and every entry opens.
        if (level == -1) {
            window->ShowLoginPanel(users, {QStringLiteral("QUORBEX"), KnownHash()});
            Type(window.get(), QStringLiteral("Text1"), QStringLiteral("QUORBEX"));
            Type(window.get(), QStringLiteral("Text2"), QStringLiteral("ROSE"));
            Click(window.get(), QStringLiteral("AcceptButton"));
        } else {
            LoginAt(level);
        }
        // A stored level outside 0 to 6 is taken as no level at all.
        EXPECT_EQ(state.gAccessLevel, level == 7 ? startup::NoAccessLevel : level);
        // Any entry opened or closed beyond the level's set makes the two sets differ.
        EXPECT_EQ(EnabledEntries(), entries);
    }
}

TEST_F(MainWindowTest, BeforeLoginOnlyExitIsOpenAndWithoutUsersEverythingIs)
{
    // Until a login succeeds, only File, Window, HelpMenu, ExitModule and the exit button are
    // enabled, the level stays at -1 and the password box is shown.
    window->ShowLoginPanel(users, {QStringLiteral("QUORBEX"), KnownHash()});
    EXPECT_EQ(EnabledEntries(), Entries({"File", "Window", "HelpMenu", "ExitModule"}, {10}));
    EXPECT_EQ(state.gAccessLevel, -1);
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("PasswordPictBox"))->isVisible());

    // A second window opened without login sets the shared level to 0 and enables the wired
    // entries, including RepairMenu and button 3.
    auto open = std::make_unique<MDIForm1>(state, services.Get());
    for (int i = 0; i < 10; ++i)
        open->SetModule(i, [] {});
    open->SetCommand(QStringLiteral("RepairMenu"), [] {});
    open->OpenWithoutLogin();
    EXPECT_EQ(state.gAccessLevel, 0);
    EXPECT_TRUE(open->findChild<QAction *>(QStringLiteral("RepairMenu"))->isEnabled());
    EXPECT_TRUE(open->findChild<QWidget *>(QStringLiteral("MainButton(3)"))->isEnabled());
}

TEST_F(MainWindowTest, UnwiredModulesAndCommandsStayClosed)
{
    // Nothing is wired, so even at full access buttons 0 to 9, the module and report entries and
    // the Module menu stay disabled. Button 10 and items such as Notepad, HelpAbout, Cascade and
    // ExitModule do not need wiring.
    MDIForm1 bare(state, services.Get());
    bare.OpenWithoutLogin();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(bare.findChild<QWidget *>(QStringLiteral("MainButton(%1)").arg(i))->isEnabled()) << i;
    EXPECT_TRUE(bare.findChild<QWidget *>(QStringLiteral("MainButton(10)"))->isEnabled());
    for (const char *name : {"ParModule", "Parreport", "TableBrowse", "RepairMenu", "MsBackup", "Module"})
        EXPECT_FALSE(bare.findChild<QAction *>(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char *name : {"Notepad", "HelpAbout", "QuickKeys", "HelpContents", "Cascade", "ExitModule"})
        EXPECT_TRUE(bare.findChild<QAction *>(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(MainWindowTest, DispatcherRefusesWithTheModuleTextAndOpensOtherwise)
{
    // Level 5 opens the Sac module and buttons 4 to 9 only, so modules 0 and 3 are refused.
    LoginAt(5);
    // One OK answer for each refusal box that follows.
    services.boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK);
    // Calling RunModule for a module closed at this level shows an Exclamation box that names the
    // module. The counter stays at 0 and the main panel stays visible.
    window->RunModule(0);
    ASSERT_EQ(services.boxes.Boxes().size(), 1u);
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("You are not authorized to run \rthe Parishioners Module."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Unauthorized User"));
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Exclamation);
    EXPECT_EQ(opened[0], 0);
    EXPECT_TRUE(window->PictureMain()->isVisible());

    window->RunModule(3);
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("You are not authorized to run \rthe Profiles Module."));

    // Button 4 is open at level 5, so the module opens once and the main panel is hidden. The
    // module here opens no window, so RestoreMainPanel brings the panel back.
    Click(window.get(), QStringLiteral("MainButton(4)"));
    EXPECT_EQ(opened[4], 1);
    EXPECT_FALSE(window->PictureMain()->isVisible());
    window->RestoreMainPanel();
    EXPECT_TRUE(window->PictureMain()->isVisible());
}

TEST_F(MainWindowTest, ExitQuestionUnloadsOnYesOnly)
{
    // Without login the main panel gets focus at once, and the Escape step below relies on that.
    window->OpenWithoutLogin();
    EXPECT_TRUE(window->PictureMain()->hasFocus());
    // Answering No to the exit button's question leaves the unload count at 0.
    services.boxes.Answer(ui::MsgAnswer::No);
    Click(window.get(), QStringLiteral("MainButton(10)"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Do you wish to exit Vestrel?"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Exit Vestrel"));
    // Enter alone answers No.
    EXPECT_EQ(services.boxes.Last().buttons, ui::MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(unloaded, 0);
    services.boxes.Answer(ui::MsgAnswer::No);
    ASSERT_TRUE(window->PictureMain()->hasFocus());
    // Escape on the main panel asks the same question, which makes a second box.
    Press(window->PictureMain(), QString(), Qt::Key_Escape);
    EXPECT_EQ(services.boxes.Boxes().size(), 2u);
    // Yes to the menu's Exit unloads exactly once.
    services.boxes.Answer(ui::MsgAnswer::Yes);
    window->findChild<QAction *>(QStringLiteral("ExitModule"))->trigger();
    EXPECT_EQ(unloaded, 1);
}

TEST_F(MainWindowTest, ExitAsksEachModuleWindowAndStopsWhenOneStaysOpen)
{
    // A module window whose exit command keeps it open, as one with unsaved work does.
    class Stubborn : public ui::ModuleWindow
    {
    public:
        using ui::ModuleWindow::ModuleWindow;
        // When set, the next exit request unloads the form.
        bool willClose = false;
        // Number of exit requests received.
        int asked = 0;

    protected:
        // Counts each request and unloads only when willClose is set. Otherwise the form stays
        // open, and that halts the program's exit.
        void ExitRequested() override
        {
            ++asked;
            if (willClose)
                Unload();
        }
    };
    window->OpenWithoutLogin();
    // Held by a QPointer so the test would notice if the form were deleted.
    QPointer<Stubborn> form = new Stubborn(services.Get());
    window->ShowChild(form);

    services.boxes.Answer(ui::MsgAnswer::Yes);
    // Yes was given, but the form stayed open after being asked once, so the program does not
    // unload.
    window->ExitQuestion();
    EXPECT_EQ(form->asked, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(unloaded, 0);

    // Now the form closes on request, and the same Yes unloads the program.
    form->willClose = true;
    services.boxes.Answer(ui::MsgAnswer::Yes);
    window->ExitQuestion();
    EXPECT_EQ(unloaded, 1);
}

namespace {

// A record window as the registers and the family form are: an edit pending keeps it open.
class RecordStub : public ui::ModuleWindow, public ui::RecordWindow
{
public:
    // A module window with a caption and a pending switch that the tests flip. Its ExitRequested
    // always unloads, so only EditPending can hold an exit back.
    RecordStub(const ui::Services &services, const QString &caption) : ui::ModuleWindow(services)
    {
        setWindowTitle(caption);
    }
    bool pending = false;
    int asked = 0;
    // Reports whatever the test last set in pending.
    bool EditPending() const override { return pending; }

protected:
    // Counts requests, so a test can show that no window was asked while an edit was pending.
    void ExitRequested() override
    {
        ++asked;
        Unload();
    }
};

} // namespace

// Ctrl+X, then Yes: a record still being changed in any window keeps the program and every window open, and
// says which window holds it.
TEST_F(MainWindowTest, ExitWithARecordBeingChangedNamesItsWindowAndClosesNothing)
{
    window->OpenWithoutLogin();
    QPointer<RecordStub> death = new RecordStub(services.Get(), QStringLiteral("Death"));
    QPointer<RecordStub> baptism = new RecordStub(services.Get(), QStringLiteral("Baptism"));
    // Baptism is shown before Death, so Death is on top until the exit check brings Baptism
    // forward.
    window->ShowChild(baptism);
    window->ShowChild(death);
    baptism->pending = true;

    // Yes to the exit question, then OK to the notice that names the window.
    services.boxes.Answer(ui::MsgAnswer::Yes);
    services.boxes.Answer(ui::MsgAnswer::OK);
    // Ctrl+X on the main window raises the exit question.
    QTest::keyClick(window.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Accept or cancel the record being changed in the Baptism window before exiting "
                             "Vestrel."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Exit Vestrel"));
    EXPECT_EQ(unloaded, 0);
    ASSERT_TRUE(death && baptism);
    // Neither window was asked to exit: the pending check happens before any window is closed.
    EXPECT_EQ(death->asked + baptism->asked, 0);
    EXPECT_TRUE(death->isVisible());
    EXPECT_TRUE(baptism->isVisible());
    ASSERT_NE(window->MdiArea()->activeSubWindow(), nullptr);
    // The window holding the edit is made the active one, so the user lands on it.
    EXPECT_EQ(window->MdiArea()->activeSubWindow()->widget(), baptism.data());

    // Once the record is accepted or cancelled, the program exits.
    baptism->pending = false;
    // With no edit pending, the same Yes unloads the program.
    services.boxes.Answer(ui::MsgAnswer::Yes);
    window->ExitQuestion();
    EXPECT_EQ(unloaded, 1);
}

namespace {

// A window of its own beside the main window (as the ministry table is), holding an edit or not; its exit
// shows the main panel again, as the module windows' exits do.
class DialogStub : public ui::FormDialog, public ui::RecordWindow
{
public:
    // A separate top-level form that deletes itself on close and supplies its own wording for a
    // pending edit. Its exit unloads it and then runs the given callback, which in the tests
    // either shows another window or brings back the main panel.
    DialogStub(const ui::Services &services, const QString &caption, std::function<void()> onExit)
        : ui::FormDialog(services), m_onExit(std::move(onExit))
    {
        setWindowTitle(caption);
        // Lets the QPointer checks see the form go once deferred deletes are flushed.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    bool pending = false;
    bool EditPending() const override { return pending; }
    // This wording appears in the exit notice, while a title-bar close shows ui::kPendingEditText
    // instead, as the test checks.
    QString PendingEditExitText() const override
    {
        return QStringLiteral("Print the ranges typed in the %1 window or close it.").arg(windowTitle());
    }

protected:
    // Unloads first, then runs the callback, so a callback that shows another window runs while
    // this one is already closing.
    void ExitRequested() override
    {
        Unload();
        if (m_onExit)
            m_onExit();
    }

private:
    std::function<void()> m_onExit;
};

} // namespace

// Every window takes part in the exit check, on its own as well as in the window area, and a window's own
// words for its edit are used. With nothing pending, Yes ends the program the first time: no window brings
// the main panel, or another window, back while they close.
TEST_F(MainWindowTest, ExitAsksEveryWindowAndYesEndsTheProgramTheFirstTime)
{
    window->OpenWithoutLogin();
    bool everyClosed = false;
    // Replaces the unload callback with one that records whether CloseEveryWindow reports every
    // window closed.
    window->SetLifetime({[this] { ++ended; }, [&everyClosed] { everyClosed = CloseEveryWindow(); }});
    QPointer<RecordStub> baptism = new RecordStub(services.Get(), QStringLiteral("Baptism"));
    window->ShowChild(baptism);
    // The ministry table, shown again by the members window's exit, as that window's Exit does.
    QPointer<DialogStub> table =
        new DialogStub(services.Get(), QStringLiteral("Ministry Table"), [this] { window->RestoreMainPanel(); });
    QPointer<DialogStub> members = new DialogStub(services.Get(), QStringLiteral("Members"), [&table] {
        if (table)
            table->show();
    });
    table->show();
    members->show();
    members->activateWindow();
    // The table is separate from the window area but still takes part in the check.
    table->pending = true;

    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    // The table's own wording appears, every window stays visible, and everyClosed stays false.
    window->ExitQuestion();
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Print the ranges typed in the Ministry Table window or close it."));
    ASSERT_TRUE(table && members && baptism);
    EXPECT_TRUE(table->isVisible() && members->isVisible() && baptism->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(everyClosed);
    // A title-bar close does not pass over it either.
    services.boxes.Answer(ui::MsgAnswer::OK);
    // close() returns false because the close event is refused while the edit is pending, and the
    // notice uses the default text.
    EXPECT_FALSE(table->close());
    EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kPendingEditText));

    table->pending = false;
    table->hide(); // gone back behind the members window
    services.boxes.Answer(ui::MsgAnswer::Yes);
    // One Yes now closes all three windows, even though the members exit tries to show the table
    // again.
    window->ExitQuestion();
    EXPECT_TRUE(everyClosed);
    // Flushes deferred deletes so the QPointers read null for the deleted windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(table);
    EXPECT_FALSE(members);
    EXPECT_FALSE(baptism);
    EXPECT_FALSE(window->isVisible());
}

// The Window menu lists the open windows below Cascade and Tile, in the window area and on their own, the
// active one checked; choosing one brings it forward. Cascade keeps each window's size.
TEST_F(MainWindowTest, TheWindowMenuListsTheOpenWindowsAndCascadeKeepsTheirSize)
{
    window->OpenWithoutLogin();
    QPointer<RecordStub> mass = new RecordStub(services.Get(), QStringLiteral("Mass"));
    QPointer<RecordStub> stipend = new RecordStub(services.Get(), QStringLiteral("Stipends & Intentions"));
    window->ShowChild(mass);
    window->ShowChild(stipend);
    QPointer<DialogStub> table = new DialogStub(services.Get(), QStringLiteral("Ministry Table"), {});
    table->show();
    // Activates the main window again after the table was shown on its own.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *menu = window->findChild<QMenu *>(QStringLiteral("Window"));
    // Emits aboutToShow so the menu rebuilds its window list, then flattens the menu to text. A
    // checked item gets a trailing * and a separator becomes -. In action text, && is an escaped
    // literal ampersand.
    const auto listed = [menu] {
        emit menu->aboutToShow();
        QStringList items;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                items << QStringLiteral("-");
            else
                items << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        }
        return items;
    };
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("&Cascade"), QStringLiteral("&Tile"), QStringLiteral("-"),
                                     QStringLiteral("&1 Mass"), QStringLiteral("&2 Stipends && Intentions *"),
                                     QStringLiteral("&3 Ministry Table")}));
    // Listed afresh each time, never twice.
    menu->findChild<QAction *>(QStringLiteral("WindowList(0)"))->trigger();
    // WindowList(0) is the first listed window, and triggering it activates Mass.
    EXPECT_EQ(window->MdiArea()->activeSubWindow()->widget(), mass.data());
    EXPECT_EQ(listed().mid(3), (QStringList{QStringLiteral("&1 Mass *"), QStringLiteral("&2 Stipends && Intentions"),
                                            QStringLiteral("&3 Ministry Table")}));
    table->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the table is deleted, five items remain: Cascade, Tile, the separator and the two
    // windows in the area.
    EXPECT_EQ(listed().size(), 5);

    // Each form's parent is the frame the area gave it.
    QMdiSubWindow *first = qobject_cast<QMdiSubWindow *>(mass->parentWidget());
    QMdiSubWindow *second = qobject_cast<QMdiSubWindow *>(stipend->parentWidget());
    ASSERT_TRUE(first && second);
    first->showNormal();
    second->showNormal();
    first->resize(240, 160);
    second->resize(280, 180);
    // Cascade keeps the sizes just set. It puts the first frame at the origin and the second at an
    // equal positive offset in x and y.
    window->findChild<QAction *>(QStringLiteral("Cascade"))->trigger();
    EXPECT_EQ(first->size(), QSize(240, 160));
    EXPECT_EQ(second->size(), QSize(280, 180));
    EXPECT_EQ(first->pos(), QPoint(0, 0));
    EXPECT_GT(second->pos().x(), 0);
    EXPECT_EQ(second->pos().x(), second->pos().y());
    // The window in use stays in use.
    EXPECT_EQ(window->MdiArea()->activeSubWindow(), first);
}

// Windows opened maximised, as the modules open, come back from Cascade, the restore button and the Window menu
// at the size their forms were laid out at, never as bare title bars.
TEST_F(MainWindowTest, WindowsOpenedMaximisedComeBackAtTheirLaidOutSize)
{
    window->OpenWithoutLogin();
    // A large main window leaves room for both laid-out sizes.
    window->resize(1200, 900);
    QPointer<RecordStub> mass = new RecordStub(services.Get(), QStringLiteral("Mass"));
    // Mass gets its laid-out size by resize, and family gets it by a minimum size.
    mass->resize(520, 300);
    QPointer<RecordStub> family = new RecordStub(services.Get(), QStringLiteral("Parishioner Record"));
    family->setMinimumSize(600, 340);
    std::vector<QMdiSubWindow *> frames;
    for (RecordStub *form : {mass.data(), family.data()}) {
        window->ShowChild(form);
        frames.push_back(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
        // Every frame starts maximised, as module windows open.
        frames.back()->showMaximized();
    }
    // A form counts as usable when its frame is not maximised and it is at least its laid-out
    // size, for example Mass at 520 by 300 or more.
    const auto usable = [](const RecordStub *form, QSize laidOut) {
        return !form->parentWidget()->isMaximized() && form->width() >= laidOut.width() &&
               form->height() >= laidOut.height();
    };
    // Coming out of maximised, each window must keep at least that size, with Mass placed left of
    // family.
    window->findChild<QAction *>(QStringLiteral("Cascade"))->trigger();
    EXPECT_TRUE(usable(mass, QSize(520, 300))) << mass->size().width() << "x" << mass->size().height();
    EXPECT_TRUE(usable(family, QSize(600, 340))) << family->size().width() << "x" << family->size().height();
    EXPECT_LT(frames[0]->pos().x(), frames[1]->pos().x());

    // Maximised and restored by its button; minimised and chosen in the Window menu.
    frames[0]->showMaximized();
    // The restore button case: back to at least 520 by 300.
    frames[0]->showNormal();
    EXPECT_TRUE(usable(mass, QSize(520, 300)));
    // Minimised, then picked as WindowList(1) from a freshly built menu, family comes back usable
    // and active.
    frames[1]->showMinimized();
    auto *menu = window->findChild<QMenu *>(QStringLiteral("Window"));
    emit menu->aboutToShow();
    menu->findChild<QAction *>(QStringLiteral("WindowList(1)"))->trigger();
    EXPECT_TRUE(usable(family, QSize(600, 340))) << family->size().width() << "x" << family->size().height();
    EXPECT_EQ(window->MdiArea()->activeSubWindow(), frames[1]);
}

// The main window starts as large, and as maximised, as the last session left it; the first time, it is placed.
TEST_F(MainWindowTest, TheWindowKeepsItsSizeAndMaximisedStateBetweenStarts)
{
    // Before any session has been saved there is no place to restore, so RestorePlace returns
    // false.
    EXPECT_FALSE(MDIForm1(state, services.Get()).RestorePlace());
    window->OpenWithoutLogin();
    window->resize(900, 700);
    services.boxes.Answer(ui::MsgAnswer::Yes);
    // A confirmed exit saves the size, and the next window restores 900 by 700, not maximised.
    window->ExitQuestion();
    ASSERT_EQ(unloaded, 1);
    {
        MDIForm1 next(state, services.Get());
        ASSERT_TRUE(next.RestorePlace());
        next.show();
        EXPECT_EQ(next.size(), QSize(900, 700));
        EXPECT_FALSE(next.isMaximized());
    }
    window->showMaximized();
    // Waits until the window system has applied the maximised state, so that the exit saves it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->isMaximized(); }));
    services.boxes.Answer(ui::MsgAnswer::Yes);
    window->ExitQuestion();
    MDIForm1 next(state, services.Get());
    ASSERT_TRUE(next.RestorePlace());
    next.show();
    EXPECT_TRUE(next.isMaximized());
}

// A module window opened through its opener lives in one frame of the window area: a second opening brings
// it forward, one made afresh keeps a record being changed, and Exit closes and deletes it.
TEST_F(MainWindowTest, ModuleWindowsOpenOnceAndGoAtExit)
{
    window->OpenWithoutLogin();
    // Routes the opener's windows into this window's area and its panel restore back to this
    // window.
    shared::WindowHost host;
    host.showChild = [this](QWidget *form) { window->ShowChild(form); };
    host.restoreMainPanel = [this] { window->RestoreMainPanel(); };
    shared::ModuleWindowMaker maker;
    // Makes a new Baptism form on each call.
    maker.make = [this](const shared::WindowHost &) -> ui::ModuleWindow * {
        return new RecordStub(services.Get(), QStringLiteral("Baptism"));
    };
    // MakeAfresh means that a repeated opening makes a new form in place of the open one.
    maker.whenOpen = [](const ui::ModuleWindow &) { return shared::WhenOpen::MakeAfresh; };
    const auto open = shared::MakeModuleOpener(host, maker);
    // The first opening puts the form in the only frame, maximised, and hides the main panel.
    open();
    ASSERT_EQ(window->MdiArea()->subWindowList().size(), 1);
    QPointer<RecordStub> form =
        static_cast<RecordStub *>(window->MdiArea()->subWindowList().front()->widget());
    EXPECT_TRUE(form->parentWidget()->isMaximized());
    EXPECT_FALSE(window->PictureMain()->isVisible());

    // With an edit pending, a second opening shows the pending-edit notice. The same form stays in
    // the single frame, so nothing is replaced.
    form->pending = true;
    services.boxes.Answer(ui::MsgAnswer::OK);
    open();
    EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kPendingEditText));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form);
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);

    form->pending = false;
    // Exit then closes and deletes the form and leaves the area empty.
    services.boxes.Answer(ui::MsgAnswer::Yes);
    window->ExitQuestion();
    EXPECT_EQ(unloaded, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
}

// F1 opens the page of the window in use, at its context of the moment; the menu item, and F1 with no such
// window, open the contents.
TEST_F(MainWindowTest, F1OpensTheHelpOfTheWindowInUse)
{
    window->OpenWithoutLogin();
    QPointer<RecordStub> form = new RecordStub(services.Get(), QStringLiteral("Baptism"));
    // A focused box inside the form, so that F1 comes from within it.
    auto *box = new QLineEdit(form);
    form->SetHelpContextID(1400);
    window->ShowChild(form);
    box->setFocus();
    // Context of the most recent help request; -1 stands for the contents.
    const auto lastContext = [this] { return services.help.requests.back().context; };

    QTest::keyClick(box, Qt::Key_F1);
    ASSERT_EQ(services.help.requests.size(), 1u);
    // F1 asks the help file Vestrel.hlp for the context the form holds at the moment of the
    // keypress.
    EXPECT_EQ(lastContext(), 1400);
    EXPECT_EQ(services.help.requests.back().helpFile, QStringLiteral("Vestrel.hlp"));
    form->SetHelpContextID(13); // a pick list took the focus
    QTest::keyClick(box, Qt::Key_F1);
    EXPECT_EQ(lastContext(), 13);
    // The Help Contents item asks for -1 even while the form is active.
    window->findChild<QAction *>(QStringLiteral("HelpContents"))->trigger();
    EXPECT_EQ(lastContext(), -1);

    // With the form gone and the main panel focused, F1 falls back to the contents, which makes
    // four requests in all.
    form->Unload();
    window->RestoreMainPanel();
    ASSERT_TRUE(window->PictureMain()->hasFocus());
    QTest::keyClick(window->PictureMain(), Qt::Key_F1);
    ASSERT_EQ(services.help.requests.size(), 4u);
    EXPECT_EQ(lastContext(), -1);
}

TEST_F(MainWindowTest, MainButtonsLightUpOneAtATime)
{
    auto *first = window->findChild<ui::Panel3D *>(QStringLiteral("MainButton(0)"));
    auto *second = window->findChild<ui::Panel3D *>(QStringLiteral("MainButton(1)"));
    // Sends a synthetic mouse move at (5, 5) inside the widget, as hovering does.
    auto move = [](QWidget *widget) {
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    // Hovering sets the lit value 0x00C0FFFF. Moving to another button returns the first to
    // 0x00C0C0C0, so only one button is lit at a time.
    move(first);
    EXPECT_EQ(first->BackColor(), 0x00C0FFFFu);
    move(second);
    EXPECT_EQ(first->BackColor(), 0x00C0C0C0u);
    EXPECT_EQ(second->BackColor(), 0x00C0FFFFu);

    // A closed button does not light up: the mouse over it counts as over the main panel.
    window->ShowLoginPanel(users, {QStringLiteral("QUORBEX"), KnownHash()});
    // Showing the login panel closed button 0. An enter event on it lights nothing and leaves
    // every button at the resting value.
    ASSERT_FALSE(first->isEnabled());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), first->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(first, &enter);
    EXPECT_EQ(first->BackColor(), 0x00C0C0C0u);
    EXPECT_EQ(second->BackColor(), 0x00C0C0C0u);
}

TEST_F(MainWindowTest, LoginRefusesUnknownUsersAndWrongPasswords)
{
    // ANNE exists at level 2 with the hash of ROSE.
    users.rows[QStringLiteral("ANNE")] = {QStringLiteral("ANNE"), KnownHash(), 2};
    window->ShowLoginPanel(users, {QStringLiteral("QUORBEX"), KnownHash()});

    services.boxes.Answer(ui::MsgAnswer::OK);
    // Text1 upper-cases what is typed. An unknown name is refused with a box, and focus goes back
    // to the name box.
    Type(window.get(), QStringLiteral("Text1"), QStringLiteral("bob"));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("BOB"));
    Press(window.get(), QStringLiteral("Text1"), Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("BOB is not a registered user."));
    EXPECT_TRUE(window->findChild<QLineEdit *>(QStringLiteral("Text1"))->hasFocus());

    // Cleared, so the name box holds only ANNE before the next attempt.
    window->findChild<QLineEdit *>(QStringLiteral("Text1"))->clear();
    Type(window.get(), QStringLiteral("Text1"), QStringLiteral("anne"));
    Press(window.get(), QStringLiteral("Text1"), Qt::Key_Return);
    services.boxes.Answer(ui::MsgAnswer::OK);
    // A wrong password shows Invalid password!, empties the password box and leaves the level at
    // -1.
    Type(window.get(), QStringLiteral("Text2"), QStringLiteral("lily"));
    Press(window.get(), QStringLiteral("Text2"), Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid password!"));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("Text2"))->text(), QString());
    EXPECT_EQ(state.gAccessLevel, -1);

    // The right password followed by Return shows the new-password button and moves focus to
    // Accept. The login completes only on Accept, which sets level 2 and hides the password box.
    Type(window.get(), QStringLiteral("Text2"), QStringLiteral("rose"));
    Press(window.get(), QStringLiteral("Text2"), Qt::Key_Return);
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("NewPasswordButton"))->isVisible());
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("AcceptButton"))->hasFocus());
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(state.gAccessLevel, 2);
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("PasswordPictBox"))->isVisible());
}

TEST_F(MainWindowTest, FirstLoginChoosesThePassword)
{
    // No stored password marks the first login, so the panel asks for a new one.
    users.rows[QStringLiteral("ANNE")] = {QStringLiteral("ANNE"), std::nullopt, 4};
    window->ShowLoginPanel(users, {QStringLiteral("QUORBEX"), KnownHash()});
    Type(window.get(), QStringLiteral("Text1"), QStringLiteral("anne"));
    Press(window.get(), QStringLiteral("Text1"), Qt::Key_Return);
    const auto *passwordLabel = window->findChild<QLabel *>(QStringLiteral("lblPassword"));
    EXPECT_EQ(passwordLabel->text(), QStringLiteral("New Password:"));
    // On one line, whole, in the face the label shows.
    EXPECT_FALSE(passwordLabel->wordWrap());
    // The label's text fits within its width at its own font.
    EXPECT_LE(passwordLabel->fontMetrics().horizontalAdvance(passwordLabel->text()), passwordLabel->width());
    // The new password is masked like any other.
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("Text2"))->echoMode(), QLineEdit::Password);
    // After the first entry and Return, the box empties and the label asks for confirmation.
    Type(window.get(), QStringLiteral("Text2"), QStringLiteral("tulip"));
    Press(window.get(), QStringLiteral("Text2"), Qt::Key_Return);
    // Typed again, unseen, to be sure of it: a slip is said and the choice starts again.
    auto *password = window->findChild<QLineEdit *>(QStringLiteral("Text2"));
    EXPECT_EQ(password->text(), QString());
    EXPECT_EQ(passwordLabel->text(), QStringLiteral("Confirm Password:"));
    EXPECT_LE(passwordLabel->fontMetrics().horizontalAdvance(passwordLabel->text()), passwordLabel->width());
    services.boxes.Answer(ui::MsgAnswer::OK);
    // The mistyped confirmation is refused on Accept. The label goes back to New Password and
    // nothing is stored.
    Type(window.get(), QStringLiteral("Text2"), QStringLiteral("tulpi"));
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("The two passwords are not the same. Type the new password again."));
    EXPECT_EQ(passwordLabel->text(), QStringLiteral("New Password:"));
    EXPECT_FALSE(users.rows[QStringLiteral("ANNE")].password);
    // Types tulip as the new password and then as its confirmation, each ended by Return. Accept
    // then stores the hash of TULIP and logs in at level 4.
    for (int typed = 0; typed < 2; ++typed) {
        Type(window.get(), QStringLiteral("Text2"), QStringLiteral("tulip"));
        Press(window.get(), QStringLiteral("Text2"), Qt::Key_Return);
    }
    Click(window.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(state.gAccessLevel, 4);
    ASSERT_TRUE(users.rows[QStringLiteral("ANNE")].password);
    EXPECT_TRUE(VerifyPassword(*users.rows[QStringLiteral("ANNE")].password, QStringLiteral("TULIP")));
}

TEST_F(MainWindowTest, EscapeOrCancelOnTheLoginPanelEndsTheProgram)
{
    // Escape in the name box, and then Cancel, each run the end callback once, while the unload
    // callback never runs.
    window->ShowLoginPanel(users, {QStringLiteral("QUORBEX"), KnownHash()});
    Press(window.get(), QStringLiteral("Text1"), Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
    Click(window.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(unloaded, 0);
}

TEST(HelpBoxes, AboutShowsTheChurchAndQuickKeysSwitchTabsWithF3)
{
    test::FakeServices services;
    startup::AppState state;
    state.gChurchName = QStringLiteral("St. Anne");
    state.gChurchCity = QStringLiteral("Ottawa");
    state.gChurchProv = QStringLiteral("ON");
    // The labels read the church name, city and province from the state.
    QPointer<AboutForm> about = new AboutForm(state, services.Get());
    about->show();
    EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("lblName"))->text(), QStringLiteral("St. Anne"));
    EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("lblAddress"))->text(), QStringLiteral("Ottawa, ON"));
    // Escape closes the About box, so it is either hidden or deleted.
    Press(about, QStringLiteral("OkayButton"), Qt::Key_Escape);
    EXPECT_FALSE(about && about->isVisible());

    QPointer<QuickKeysForm> keys = new QuickKeysForm(services.Get());
    keys->show();
    auto *tabs = keys->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    // The quick keys form opens on the second tab. F3 switches between the two tabs, and Return on
    // Close closes the form.
    EXPECT_EQ(tabs->currentIndex(), 1);
    Press(keys, QStringLiteral("CloseButton"), Qt::Key_F3);
    EXPECT_EQ(tabs->currentIndex(), 0);
    Press(keys, QStringLiteral("CloseButton"), Qt::Key_F3);
    EXPECT_EQ(tabs->currentIndex(), 1);
    Press(keys, QStringLiteral("CloseButton"), Qt::Key_Return);
    EXPECT_FALSE(keys && keys->isVisible());
}

// A dialog-like form in the window area: a frame with a close box only, centred in the area, never resized.
TEST_F(MainWindowTest, FixedDialogChildOpensCentredWithoutSizeButtons)
{
    window->OpenWithoutLogin();
    QPointer<ui::ModuleWindow> form = new ui::ModuleWindow(services.Get());
    form->setFixedSize(300, 180);
    // A fixed dialog frame has only a close box, an equal minimum and maximum size, and sits at
    // shared::CentredPosition inside the area.
    window->ShowChild(form, MDIForm1::ChildFrame::FixedDialog);
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    const QRect area = frame->parentWidget()->rect();
    EXPECT_EQ(frame->pos(), shared::CentredPosition(frame->size(), area));
    EXPECT_TRUE(area.contains(frame->geometry()));
    form->Unload();
}

// A fixed dialog opened over a maximised module window stays whole and centred, not maximised with its left
// edge cut off.
TEST_F(MainWindowTest, FixedDialogChildOverAMaximisedWindowStaysWhole)
{
    window->OpenWithoutLogin();
    window->resize(1000, 800);
    QPointer<RecordStub> family = new RecordStub(services.Get(), QStringLiteral("Parishioner Record"));
    window->ShowChild(family);
    // The maximised family window must not make the dialog open maximised too.
    family->parentWidget()->showMaximized();
    QPointer<ui::ModuleWindow> dialog = new ui::ModuleWindow(services.Get());
    dialog->setFixedSize(300, 180);
    window->ShowChild(dialog, MDIForm1::ChildFrame::FixedDialog);
    auto *frame = qobject_cast<QMdiSubWindow *>(dialog->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Lets pending layout and geometry events run before the frame is checked.
    QTest::qWait(50);
    EXPECT_FALSE(frame->isMaximized());
    const QRect area = frame->parentWidget()->rect();
    EXPECT_TRUE(area.contains(frame->geometry()));
    EXPECT_EQ(frame->pos(), shared::CentredPosition(frame->size(), area));
    // The dialog keeps its fixed 300 by 180 size.
    EXPECT_EQ(dialog->size(), QSize(300, 180));
    dialog->Unload();
}

TEST_F(MainWindowTest, MainPanelComesBackOnceNoModuleWindowIsVisible)
{
    window->OpenWithoutLogin();
    QPointer<ui::ModuleWindow> first = new ui::ModuleWindow(services.Get());
    QPointer<ui::ModuleWindow> second = new ui::ModuleWindow(services.Get());
    window->ShowChild(first);
    window->ShowChild(second);
    EXPECT_FALSE(window->PictureMain()->isVisible());

    // With second still shown, RestoreMainPanel keeps the panel hidden.
    first->Unload();
    window->RestoreMainPanel();
    EXPECT_FALSE(window->PictureMain()->isVisible());
    // The help window is no form of the program: left open, it does not keep the main panel away.
    QWidget help;
    // A widget carrying the help window's name is left open. RestoreMainPanel disregards it and
    // shows the panel once second unloads.
    help.setObjectName(QLatin1String(os::HtmlHelp::kWindowName));
    help.show();
    second->Unload();
    window->RestoreMainPanel();
    EXPECT_TRUE(window->PictureMain()->isVisible());
}

// A form of its own window (church information, repair) that closes takes the keyboard with it where no
// window manager hands it on: the main window takes it back, so its menu keys work at once.
TEST_F(MainWindowTest, MainWindowTakesTheKeysBackWhenASeparateFormCloses)
{
    window->OpenWithoutLogin();
    // A separate top-level dialog takes activation and is then hidden. RestoreMainPanel must make
    // the main window active again, and the wait confirms that it does.
    QWidget form(nullptr, Qt::Dialog);
    form.setGeometry(100, 100, 300, 200);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.hide();
    window->RestoreMainPanel();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}
