/*
 * Checks that the editing keys Ctrl+A, C, X, V and Z edit the text of each kind of box a user
 * types in, instead of running the main window's commands on the same keys. Each kBoxes entry
 * opens one window, either in the main window's MDI area or as a window of its own, and returns
 * the box that should hold the focus. Reach brings a control's tab page into view and focuses it.
 * The test counts every command wired to those keys, types into the box, runs the keys and checks
 * clipboard and text after each, then checks that nothing ran, no window opened and no box
 * appeared.
 */
#include "admin/CopyFile.h"
#include "donations/DonEntriesForm.h"
#include "parish/ParForm.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "shared/UserDefinedCriterionForm.h"
#include "shell/MDIForm1.h"
#include "ui/DataControl.h"

#include "EveryRecordParish.h"
#include "support/FormDriver.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

using namespace vestrel;
using test::Click;
using test::EveryRecordParish;

namespace {

// A box a user types in, of one kind, in one window; open readies the window so the box takes typing and
// gives it the focus.
struct TypedBox
{
    const char *name;
    // Returns the box that should hold the focus; the test asserts it is the focus widget before
    // typing.
    std::function<QWidget *(EveryRecordParish &, shell::MDIForm1 &)> open;
    // What is typed there: a name, or an envelope number where the box takes six characters.
    const char *text = "O'Brien";
};

// Lets gtest show a failing parameter by its name.
void PrintTo(const TypedBox &box, std::ostream *out)
{
    *out << box.name;
}

// Brings a control's page of a tab control into view and gives it the focus.
QWidget *Reach(QWidget *form, const QString &name)
{
    // Returns null after a failed EXPECT when the form has no child of that name, which the
    // caller's ASSERT_NE then reports.
    auto *control = form->findChild<QWidget *>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    if (!control)
        return nullptr;
    // Walks from the control up to the form. Any widget whose parent is a QStackedWidget inside a
    // QTabWidget is a tab page, so its page is made current, which also opens pages of nested
    // tabs.
    for (QWidget *w = control; w && w != form; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    control->setFocus(Qt::OtherFocusReason);
    // Runs deferred work, so focus and page changes queued by the form settle before the caller
    // reads the focus.
    test::RunDeferred();
    return control;
}

QWidget *InArea(shell::MDIForm1 &window, QWidget *form)
{
    // Returns the form, so callers can chain it.
    window.ShowChild(form);
    return form;
}

// Opens the family window in the MDI area on family 1; callers click Edit or Find after it.
parish::ParForm *FamilyBeingChanged(EveryRecordParish &t, shell::MDIForm1 &window)
{
    auto *form = new parish::ParForm(t.state, t.services.Get());
    InArea(window, form);
    form->Data(1).FindFirst(QStringLiteral("ID = 1"));
    return form;
}

QWidget *Donations(EveryRecordParish &t, shell::MDIForm1 &window)
{
    auto *form = new donations::DonEntriesForm(t.state, t.services.Get());
    // The form is loaded before it goes into the MDI area.
    EXPECT_TRUE(form->Load());
    InArea(window, form);
    Reach(form, QStringLiteral("EnvelBox"));
    return form;
}

sacraments::RegisterForm *BaptismBeingAdded(EveryRecordParish &t, shell::MDIForm1 &window)
{
    sacraments::RegisterForm *form =
        sacraments::MakeRegisterForm(sacraments::RegisterKind::Baptism, t.state, t.services);
    EXPECT_TRUE(form->Load());
    InArea(window, form);
    // Add puts a new record in edit, so its boxes take typing.
    Click(form, QStringLiteral("AddButton"));
    return form;
}

QWidget *CriterionBuilder(EveryRecordParish &t)
{
    // Opened as a window of its own and kept in t.windows; the callback passed to OpenForm does
    // nothing.
    auto *form = new shared::UserDefinedCriterionForm(t.services, t.folders.DataDir());
    t.windows.emplace_back(form);
    EXPECT_TRUE(form->OpenForm(QString(), QStringLiteral("Parishioners"), QStringLiteral("Parishio.mdb"),
                               shared::criterion::Form::Sql, [](const QString &, const QString &) {}));
    form->show();
    // Made the active window so the focus it sets lands there and not in the main window.
    QApplication::setActiveWindow(form);
    return form;
}

QWidget *CopyFile(EveryRecordParish &t)
{
    auto *form = new admin::CopyFile(t.state, t.services.Get(), admin::CopyMode::Backup);
    t.windows.emplace_back(form);
    form->show();
    QApplication::setActiveWindow(form);
    return form;
}

const TypedBox kBoxes[] = {
    {"FamilyLine",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         parish::ParForm *form = FamilyBeingChanged(t, w);
         Click(form, QStringLiteral("EditButton"));
         return Reach(form, QStringLiteral("Text(0)"));
     }},
    {"FamilyRemarks",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         parish::ParForm *form = FamilyBeingChanged(t, w);
         Click(form, QStringLiteral("EditButton"));
         return Reach(form, QStringLiteral("mlText(0)"));
     }},
    {"FamilyFindList",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         parish::ParForm *form = FamilyBeingChanged(t, w);
         Click(form, QStringLiteral("FindButton"));
         // The focus ends wherever Find puts it; that widget is returned as is.
         return QApplication::focusWidget();
     }},
    {"PledgeSchedule",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         parish::ParForm *form = FamilyBeingChanged(t, w);
         form->ShowPledgesTab();
         Click(form, QStringLiteral("EditButton"));
         return Reach(form, QStringLiteral("SchedCombo"));
     }},
    {"DonationEnvelope",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         return Reach(Donations(t, w), QStringLiteral("EnvelBox"));
     },
     "102"},
    {"DonationName",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         Reach(Donations(t, w), QStringLiteral("DonName"));
         // Returns the focus widget rather than DonName itself, as reaching DonName may leave the
         // focus on another box.
         return QApplication::focusWidget();
     }},
    {"RegisterLine",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         return Reach(BaptismBeingAdded(t, w), QStringLiteral("bText(8)"));
     }},
    {"RegisterRemarks",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         return Reach(BaptismBeingAdded(t, w), QStringLiteral("mlText"));
     }},
    {"RegisterPickList",
     [](EveryRecordParish &t, shell::MDIForm1 &w) {
         // gLookupOn is set before the register is made; the widget that ends up focused is
         // returned, not bText(8) itself.
         t.state.gLookupOn = 1;
         Reach(BaptismBeingAdded(t, w), QStringLiteral("bText(8)"));
         return QApplication::focusWidget();
     }},
    {"CriterionValue",
     [](EveryRecordParish &t, shell::MDIForm1 &) {
         return Reach(CriterionBuilder(t), QStringLiteral("Start(1)"));
     }},
    {"CopyFileSource",
     [](EveryRecordParish &t, shell::MDIForm1 &) {
         auto *list = qobject_cast<QComboBox *>(Reach(CopyFile(t), QStringLiteral("Combo1")));
         // The list drops open as the box is reached; typing goes on in the box once it is closed.
         list->hidePopup();
         test::RunDeferred();
         return list;
     }},
    {"CopyFileTarget", [](EveryRecordParish &t,
                          shell::MDIForm1 &) { return Reach(CopyFile(t), QStringLiteral("FileTarget")); }},
};

class EditingKeysTest : public EveryRecordParish, public ::testing::WithParamInterface<TypedBox>
{
};

// Sends Ctrl plus the key to whatever holds the focus at that moment, so a focus change during the
// test changes the target.
void Press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
}

// Select all, copy, cut, paste and undo edit the text of every kind of box a user types in, in every window,
// and never run the menu command that has the same key.
TEST_P(EditingKeysTest, EditTheTextAndOpenNothing)
{
    shell::MDIForm1 window(state, services.Get());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The menu commands on the five keys (the masses, confirmations, deleting a fund's pledges, deleting
    // records, and the exit question), counted when they run.
    std::map<QString, int> commands;
    // Returns a callback that adds one to the counter under that name, so a run command is
    // recorded instead of opening its window.
    const auto count = [&commands](const char *name) { return [&commands, name] { ++commands[name]; }; };
    window.SetModule(5, count("ConfirmModule"));
    window.SetModule(9, count("MassModule"));
    window.SetCommand(QStringLiteral("DelFundPledge"), count("DelFundPledge"));
    window.SetCommand(QStringLiteral("MassDelete"), count("MassDelete"));
    window.OpenWithoutLogin();
    int watched = 0;
    // Also counts every enabled action that has one of the five shortcuts, under its object name.
    // Exactly 5 must be found, so an added or lost shortcut fails the test.
    for (QAction *action : window.findChildren<QAction *>()) {
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z})
            if (action->isEnabled() && action->shortcuts().contains(QKeySequence(Qt::CTRL | key))) {
                ++watched;
                QObject::connect(action, &QAction::triggered, &window,
                                 [&commands, action] { ++commands[action->objectName()]; });
            }
    }
    ASSERT_EQ(watched, 5);

    QWidget *box = GetParam().open(*this, window);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), box);
    const int windowsBefore = int(window.findChild<QMdiArea *>()->subWindowList().size());
    // Reads a combo box's current text and any other box through ui::BoxText.
    const auto text = [box] {
        if (auto *combo = qobject_cast<QComboBox *>(box))
            return combo->currentText();
        return ui::BoxText(box);
    };
    const QString typed = QString::fromLatin1(GetParam().text);
    ui::SetBoxText(box, typed);
    // A combo box also gets its edit text set, since ui::SetBoxText alone may not reach the
    // editable part.
    if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->setEditText(typed);
    // Sets the clipboard to "before", so the check after Ctrl+C proves the copy wrote to it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // For "O'Brien": A and C put "O'Brien" on the clipboard, X leaves the box empty, V twice gives
    // "O'BrienO'Brien", and Z takes back only the last paste.
    Press(Qt::Key_A);
    Press(Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), typed);
    Press(Qt::Key_X);
    EXPECT_EQ(text(), QString());
    Press(Qt::Key_V);
    Press(Qt::Key_V);
    EXPECT_EQ(text(), typed + typed);
    Press(Qt::Key_Z);
    EXPECT_EQ(text(), typed);

    // Afterwards the focus must still be in the box, with no command counted, no subwindow added,
    // and no message or modal box shown.
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(commands.empty()) << commands.begin()->first.toStdString();
    EXPECT_EQ(int(window.findChild<QMdiArea *>()->subWindowList().size()), windowsBefore);
    EXPECT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();
    EXPECT_TRUE(services.modal.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EditingKeysTest, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<TypedBox> &box) {
                             return std::string(box.param.name);
                         });

} // namespace
