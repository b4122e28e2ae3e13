#include "admin/CopyFile.h"
#include "admin/MassDeleteForm.h"
#include "admin/MassEditForm.h"
#include "datastore/fixdata/FixData.h"
#include "donations/DonEntriesForm.h"
#include "donations/DonReportForm.h"
#include "ministries/MassForm.h"
#include "ministries/MassReportsForm.h"
#include "ministries/MinistryForm.h"
#include "ministries/MinistryOpenForm.h"
#include "ministries/MinistryReportForm.h"
#include "parish/FormLetter.h"
#include "parish/ParForm.h"
#include "parish/ParReportForm.h"
#include "profiles/Profiles.h"
#include "sacraments/ApplicantReportForm.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "shared/CalendarForm.h"
#include "shared/FileAssist.h"
#include "shared/StateContext.h"
#include "shared/UserDefinedCriterionForm.h"
#include "shell/MDIForm1.h"
#include "ui/FormBase.h"
#include "ui/SimpleCombo.h"

#include "EveryFileParish.h"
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
    std::function<QWidget *(startup::AppState &, const ui::Services &, shell::MDIForm1 &)> open;
    // Whether Escape with no list open closes it (with the lists on show).
    bool escapeCloses = true;
};

QWidget *InArea(shell::MDIForm1 &window, QWidget *form)
{
    window.ShowChild(form);
    return form;
}

QWidget *OnItsOwn(QWidget *form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->activateWindow();
    return form;
}

const std::vector<ListWindow> &Windows()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    static const std::vector<ListWindow> windows = {
        {"backup",
         [](State &s, const Services &v, Main &w) {
             return OnItsOwn(new admin::CopyFile(s, v, admin::CopyMode::Backup, &w));
         }},
        {"restore",
         [](State &s, const Services &v, Main &w) {
             return OnItsOwn(new admin::CopyFile(s, v, admin::CopyMode::Restore, &w));
         }},
        {"bulk edit", [](State &s, const Services &v, Main &w) { return OnItsOwn(new admin::MassEditForm(s, v, &w)); }},
        {"bulk delete",
         [](State &s, const Services &v, Main &w) { return OnItsOwn(new admin::MassDeleteForm(s, v, &w)); }},
        {"repair",
         [](State &s, const Services &v, Main &w) {
             return OnItsOwn(new datastore::FixData(v, shared::ContextOf(s), &s.gLookupDb, {}, &w));
         }},
        {"family",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                             {{QStringLiteral("ID"), 7},
                              {QStringLiteral("Last Name"), QStringLiteral("O'Brien")},
                              {QStringLiteral("First Name"), QStringLiteral("Mary")}});
             QWidget *form = InArea(w, new parish::ParForm(s, v));
             // The find list, which Escape leaves for the pick lists.
             test::Press(form, QString(), Qt::Key_F7);
             return form;
         },
         false},
        {"donations",
         [](State &s, const Services &v, Main &w) {
             auto *form = new donations::DonEntriesForm(s, v);
             EXPECT_TRUE(form->Load());
             return InArea(w, form);
         }},
        {"parishioner reports",
         [](State &s, const Services &v, Main &w) {
             auto *dialog = new parish::ParReportForm(s, v, &w);
             EXPECT_TRUE(dialog->OpenForm(QString()));
             return OnItsOwn(dialog);
         }},
        {"form letter",
         [](State &s, const Services &v, Main &w) {
             auto *dialog = new parish::FormLetter(s, v, &w);
             EXPECT_TRUE(dialog->OpenForm(parish::FormLetter::Caller::Parishioners, {}));
             return OnItsOwn(dialog);
         },
         false},
        {"donation reports",
         [](State &s, const Services &v, Main &w) {
             auto *dialog = new donations::DonReportForm(s, v, &w);
             EXPECT_TRUE(dialog->OpenForm(QString()));
             return OnItsOwn(dialog);
         }},
        {"applicant reports",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Applican.mdb"), QStringLiteral("Confirmation"),
                             {{QStringLiteral("ID"), 3},
                              {QStringLiteral("Last Name"), QStringLiteral("Dupuis")},
                              {QStringLiteral("Teacher"), QStringLiteral("Sr. Agnes")}});
             auto *dialog = new sacraments::ApplicantReportForm(s, v, {}, &w);
             EXPECT_TRUE(dialog->OpenForm(QStringLiteral("Confirmation"), QString()));
             OnItsOwn(dialog);
             // The course report lists the teachers.
             test::Click(dialog, QStringLiteral("ReportOption3"));
             return static_cast<QWidget *>(dialog);
         }},
        {"ministry table",
         [](State &s, const Services &v, Main &w) {
             auto *form = new ministries::MinistryForm(s, v, {}, &w);
             EXPECT_TRUE(form->Load());
             return OnItsOwn(form);
         }},
        {"ministry reports",
         [](State &s, const Services &v, Main &w) {
             auto *dialog = new ministries::MinistryReportForm(s, v, {}, &w);
             EXPECT_TRUE(dialog->OpenForm(std::nullopt));
             return OnItsOwn(dialog);
         }},
        {"mass reports",
         [](State &s, const Services &v, Main &w) {
             auto *dialog = new ministries::MassReportsForm(s, v, &w);
             EXPECT_TRUE(dialog->OpenMassReport(QStringLiteral("Mass")));
             return OnItsOwn(dialog);
         }},
        {"profiles",
         [](State &s, const Services &v, Main &w) {
             auto *form = new profiles::Profiles(s, v);
             InArea(w, form);
             // Its lists show once a profile is chosen from the outline.
             auto *outline = form->findChild<QTreeWidget *>(QStringLiteral("Outline1"));
             emit outline->itemClicked(outline->topLevelItem(0), 0);
             return static_cast<QWidget *>(form);
         }},
        {"calendar",
         [](State &, const Services &v, Main &w) {
             auto *dialog = new shared::CalendarForm(v, &w);
             dialog->OpenCalendar(QDate(2026, 5, 17), {});
             return OnItsOwn(dialog);
         }},
        {"folder picker",
         [](State &, const Services &v, Main &w) {
             auto *dialog = new shared::FileAssist(v, &w);
             dialog->OpenForm({});
             return OnItsOwn(dialog);
         }},
        {"criterion builder",
         [](State &s, const Services &v, Main &w) {
             auto *dialog = new shared::UserDefinedCriterionForm(v, s.gDataDir, &w);
             EXPECT_TRUE(dialog->OpenForm(QString(), QStringLiteral("Parishioners"), QStringLiteral("Parishio.mdb"),
                                          shared::criterion::Form::Sql, {}));
             return OnItsOwn(dialog);
         }},
    };
    return windows;
}

// A record window with pick lists, opened with a new record started and the lists on, and a box whose list
// opens as the box is entered.
struct PickListWindow
{
    const char *name;
    std::function<QWidget *(startup::AppState &, const ui::Services &, shell::MDIForm1 &)> open;
    const char *box;
};

QWidget *Adding(shell::MDIForm1 &window, QWidget *form)
{
    window.ShowChild(form);
    test::Click(form, QStringLiteral("AddButton"));
    return form;
}

const std::vector<PickListWindow> &PickListWindows()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    const auto registerForm = [](sacraments::RegisterKind kind) {
        return [kind](State &s, const Services &v, Main &w) {
            sacraments::RegisterForm *form = sacraments::MakeRegisterForm(kind, s, v);
            EXPECT_TRUE(form->Load());
            return Adding(w, form);
        };
    };
    static const std::vector<PickListWindow> windows = {
        {"family", [](State &s, const Services &v, Main &w) { return Adding(w, new parish::ParForm(s, v)); },
         "Text(11)"},
        {"confirmation", registerForm(sacraments::RegisterKind::Confirmation), "Text(6)"},
        {"baptism", registerForm(sacraments::RegisterKind::Baptism), "bText(8)"},
        {"marriage", registerForm(sacraments::RegisterKind::Marriage), "Text(2)"},
        {"death", registerForm(sacraments::RegisterKind::Death), "Text(0)"},
        {"mass",
         [](State &s, const Services &v, Main &w) {
             auto *form = new ministries::MassForm(s, v);
             EXPECT_TRUE(form->Load());
             return Adding(w, form);
         },
         "Text(2)"},
        {"members",
         [](State &s, const Services &v, Main &w) {
             test::InsertRow(s.gDataDir + QStringLiteral("/Ministry.mdb"), QStringLiteral("Ministries"),
                             {{QStringLiteral("ID"), 5}, {QStringLiteral("Name"), QStringLiteral("Choir")}});
             auto *form = new ministries::MinistryOpenForm(s, v);
             form->OpenForm(5);
             EXPECT_TRUE(form->Load());
             return Adding(w, form);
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
        test::ShowPageOf(box);
        if (QApplication::focusWidget() == box)
            box->clearFocus();
        box->setFocus(Qt::OtherFocusReason);
        test::RunDeferred();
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete form.data();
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete form.data();
    }
}
