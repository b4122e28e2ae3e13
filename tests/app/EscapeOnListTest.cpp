#include "ministries/MinistryOpenForm.h"
#include "shell/MDIForm1.h"
#include "ui/FormBase.h"
#include "ui/SimpleCombo.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vestrel;

namespace {

using EscapeOnListTest = test::EveryFileParish;

// One window or dialog that holds drop-down lists, opened and shown as its opener shows it.
struct ListWindow
{
    const char *name;
    test::WindowOpener open;
    // Whether Escape with no list open closes it (with the lists on show).
    bool escapeCloses = true;
};

const std::vector<ListWindow> &Windows()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    using test::AppWindow;
    using test::Opens;
    static const std::vector<ListWindow> windows = {
        {"backup", Opens(AppWindow::Backup)},
        {"restore", Opens(AppWindow::Restore)},
        {"bulk edit", Opens(AppWindow::BulkEdit)},
        {"bulk delete", Opens(AppWindow::BulkDelete)},
        {"repair", Opens(AppWindow::Repair)},
        {"family",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                             {{QStringLiteral("ID"), 7},
                              {QStringLiteral("Last Name"), QStringLiteral("O'Brien")},
                              {QStringLiteral("First Name"), QStringLiteral("Mary")}});
             QWidget *form = test::OpenWindow(AppWindow::Family, s, v, w);
             // The find list, which Escape leaves for the pick lists.
             test::Press(form, QString(), Qt::Key_F7);
             return form;
         },
         false},
        {"donations", Opens(AppWindow::Donations)},
        {"parishioner reports", Opens(AppWindow::ParishionerReports)},
        {"form letter", Opens(AppWindow::FormLetter), false},
        {"donation reports", Opens(AppWindow::DonationReports)},
        {"applicant reports",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Applican.mdb"), QStringLiteral("Confirmation"),
                             {{QStringLiteral("ID"), 3},
                              {QStringLiteral("Last Name"), QStringLiteral("Dupuis")},
                              {QStringLiteral("Teacher"), QStringLiteral("Sr. Agnes")}});
             QWidget *dialog = test::OpenWindow(AppWindow::ApplicantReports, s, v, w);
             // The course report lists the teachers.
             test::Click(dialog, QStringLiteral("ReportOption3"));
             return dialog;
         }},
        {"ministry table", Opens(AppWindow::MinistryTable)},
        {"ministry reports", Opens(AppWindow::MinistryReports)},
        {"mass reports", Opens(AppWindow::MassReports)},
        {"profiles",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = test::OpenWindow(AppWindow::Profiles, s, v, w);
             // Its lists show once a profile is chosen from the outline.
             auto *outline = form->findChild<QTreeWidget *>(QStringLiteral("Outline1"));
             emit outline->itemClicked(outline->topLevelItem(0), 0);
             return form;
         }},
        {"calendar", Opens(AppWindow::Calendar)},
        {"folder picker", Opens(AppWindow::FolderPicker)},
        {"criterion builder", Opens(AppWindow::CriterionBuilder)},
    };
    return windows;
}

// A record window with pick lists, opened with a new record started and the lists on, and a box whose list
// opens as the box is entered.
struct PickListWindow
{
    const char *name;
    test::WindowOpener open;
    const char *box;
};

const std::vector<PickListWindow> &PickListWindows()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    using test::AppWindow;
    using test::OpensAdding;
    static const std::vector<PickListWindow> windows = {
        {"family", OpensAdding(AppWindow::Family), "Text(11)"},
        {"confirmation", OpensAdding(AppWindow::Confirmation), "Text(6)"},
        {"baptism", OpensAdding(AppWindow::Baptism), "bText(8)"},
        {"marriage", OpensAdding(AppWindow::Marriage), "Text(2)"},
        {"death", OpensAdding(AppWindow::Death), "Text(0)"},
        {"mass", OpensAdding(AppWindow::Mass), "Text(2)"},
        {"members",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Ministry.mdb"), QStringLiteral("Ministries"),
                             {{QStringLiteral("ID"), 5}, {QStringLiteral("Name"), QStringLiteral("Choir")}});
             auto *form = new ministries::MinistryOpenForm(s, v);
             form->OpenForm(5);
             EXPECT_TRUE(form->Load());
             return test::Adding(test::InArea(w, form));
         },
         "Text(0)"},
    };
    return windows;
}

ui::SimpleCombo *ShownPickList(const QWidget *form)
{
    for (ui::SimpleCombo *combo : form->findChildren<ui::SimpleCombo *>()) {
        if (combo->isVisible())
            return combo;
    }
    return nullptr;
}

} // namespace

// Escape in a pick list closes the list only: the record stays as typed, the box the list served has the
// focus with what was typed there, and its list stays closed. A second Escape, with no list open, cancels
// the record as ever.
TEST_F(EscapeOnListTest, EscapeInAPickListClosesTheListAndKeepsTheRecord)
{
    for (const PickListWindow &c : PickListWindows()) {
        SCOPED_TRACE(c.name);
        shell::MDIForm1 window(state, services.Get());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.OpenWithoutLogin();
        state.gLookupOn = 1;
        const QPointer<QWidget> form = c.open(state, services.Get(), window);
        ASSERT_TRUE(form);
        const auto *record = dynamic_cast<const ui::RecordWindow *>(form.data());
        ASSERT_NE(record, nullptr);
        auto *box = form->findChild<QLineEdit *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        test::EnterAfresh(box);
        ui::SimpleCombo *list = ShownPickList(form);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), list->LineEdit());
        QTest::keyClicks(list->LineEdit(), QStringLiteral("Zed"));

        QTest::keyClick(list->LineEdit(), Qt::Key_Escape);
        test::RunDeferred();
        EXPECT_TRUE(record->EditPending());
        EXPECT_EQ(ShownPickList(form), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), QStringLiteral("Zed"));

        QTest::keyClick(box, Qt::Key_Escape);
        test::RunDeferred();
        EXPECT_FALSE(record->EditPending());
        test::Discard(form);
    }
}

// Escape on an open drop-down list closes the list only, in every window and dialog that has one: the window
// stays open with the focus on the list's box. With no list open, Escape is the window's again.
TEST_F(EscapeOnListTest, EscapeOnAnOpenListClosesTheListOnly)
{
    for (const ListWindow &c : Windows()) {
        SCOPED_TRACE(c.name);
        shell::MDIForm1 window(state, services.Get());
        window.show();
        window.OpenWithoutLogin();
        const QPointer<QWidget> form = c.open(state, services.Get(), window);
        ASSERT_TRUE(form);
        test::RunDeferred();
        int lists = 0;
        for (QComboBox *list : form->findChildren<QComboBox *>()) {
            if (!list->isVisible() || !list->isEnabled() || list->count() == 0)
                continue;
            SCOPED_TRACE(list->objectName().toStdString());
            ++lists;
            list->setFocus(Qt::TabFocusReason);
            test::RunDeferred();
            if (!list->view()->isVisible())
                list->showPopup();
            ASSERT_TRUE(list->view()->isVisible());
            QTest::keyClick(list->view(), Qt::Key_Escape);
            test::RunDeferred();
            if (!form || !form->isVisible()) {
                ADD_FAILURE() << "the window closed";
                break;
            }
            EXPECT_FALSE(list->view()->isVisible());
            EXPECT_EQ(list->window()->focusWidget(), list);
        }
        EXPECT_GT(lists, 0);
        // With no list open, Escape is the window's own again.
        if (form && form->isVisible() && c.escapeCloses) {
            QWidget *focus = form->focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Escape);
            test::RunDeferred();
            EXPECT_TRUE(!form || !form->isVisible());
        }
        test::Discard(form);
    }
}
