#include "admin/MassDeleteForm.h"
#include "admin/MassEditForm.h"
#include "admin/TableBrowseForm.h"
#include "admin/YearendForm.h"
#include "donations/DonEntriesForm.h"
#include "ministries/MassForm.h"
#include "ministries/MinistryForm.h"
#include "ministries/MinistryOpenForm.h"
#include "ministries/StipendForm.h"
#include "parish/ParForm.h"
#include "profiles/Profiles.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "shell/ChurchInfoForm.h"
#include "shell/MDIForm1.h"
#include "shell/UsersForm.h"
#include "startup/AppState.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"

#include "EveryFileParish.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vestrel;
using test::Click;
using test::Press;
using test::Type;

namespace {

using ExitCheckTest = test::EveryFileParish;

// How one window is opened with an edit pending, and how that edit is dropped again.
struct WindowCase
{
    const char *name;
    // Opens the window (in the main window's area or on its own) and starts an edit in it.
    std::function<QWidget *(startup::AppState &, const ui::Services &, shell::MDIForm1 &)> open;
    std::function<void(QWidget *)> drop;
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
    return form;
}

void ClickIn(QWidget *form, const char *button)
{
    Click(form, QString::fromLatin1(button));
}

QWidget *Register(sacraments::RegisterKind kind, startup::AppState &state, const ui::Services &services,
                  shell::MDIForm1 &window)
{
    sacraments::RegisterForm *form = sacraments::MakeRegisterForm(kind, state, services);
    EXPECT_TRUE(form->Load());
    InArea(window, form);
    ClickIn(form, "AddButton");
    return form;
}

const std::vector<WindowCase> &Windows()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    const auto cancel = [](QWidget *form) { ClickIn(form, "CancelButton"); };
    static const std::vector<WindowCase> windows = {
        {"family",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = InArea(w, new parish::ParForm(s, v));
             ClickIn(form, "AddButton");
             return form;
         },
         cancel},
        {"baptism", [](State &s, const Services &v, Main &w) { return Register(sacraments::RegisterKind::Baptism, s, v, w); },
         cancel},
        {"marriage", [](State &s, const Services &v, Main &w) { return Register(sacraments::RegisterKind::Marriage, s, v, w); },
         cancel},
        {"death", [](State &s, const Services &v, Main &w) { return Register(sacraments::RegisterKind::Death, s, v, w); },
         cancel},
        {"mass",
         [](State &s, const Services &v, Main &w) {
             auto *form = new ministries::MassForm(s, v);
             EXPECT_TRUE(form->Load());
             InArea(w, form);
             ClickIn(form, "AddButton");
             return static_cast<QWidget *>(form);
         },
         cancel},
        {"stipends",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = InArea(w, new ministries::StipendForm(s, v));
             ClickIn(form, "AddButton");
             return form;
         },
         cancel},
        {"ministry table",
         [](State &s, const Services &v, Main &w) {
             auto *form = new ministries::MinistryForm(s, v, {}, &w);
             EXPECT_TRUE(form->Load());
             OnItsOwn(form);
             ClickIn(form, "AddButton");
             return static_cast<QWidget *>(form);
         },
         [](QWidget *form) { ClickIn(form, "NoneButton"); }},
        {"members",
         [](State &s, const Services &v, Main &w) {
             auto *form = new ministries::MinistryOpenForm(s, v);
             form->OpenForm(1);
             EXPECT_TRUE(form->Load());
             InArea(w, form);
             ClickIn(form, "AddButton");
             return static_cast<QWidget *>(form);
         },
         cancel},
        {"donations",
         [](State &s, const Services &v, Main &w) {
             auto *form = new donations::DonEntriesForm(s, v);
             EXPECT_TRUE(form->Load());
             InArea(w, form);
             Type(form, QStringLiteral("EnvelBox"), QStringLiteral("LOOSE"));
             Press(form, QStringLiteral("EnvelBox"), Qt::Key_Return);
             Type(form, QStringLiteral("AmountBox"), QStringLiteral("12.50"));
             return static_cast<QWidget *>(form);
         },
         [](QWidget *form) { form->findChild<QLineEdit *>(QStringLiteral("AmountBox"))->clear(); }},
        {"users",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = InArea(w, new shell::UsersForm(s.SystemDbPath(), v));
             ClickIn(form, "AddButton");
             return form;
         },
         cancel},
        {"profiles options",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = InArea(w, new profiles::Profiles(s, v));
             Type(form, QStringLiteral("FromRange(0)"), QStringLiteral("18"));
             return form;
         },
         // Typed ranges are dropped by the window's own Exit, which closes it.
         [](QWidget *form) { ClickIn(form, "ExitButton"); }},
        {"table browser",
         [](State &s, const Services &v, Main &w) {
             auto *form = new admin::TableBrowseForm(s, v);
             InArea(w, form);
             auto *files = form->findChild<QListWidget *>(QStringLiteral("List1"));
             files->setCurrentRow(3);
             Press(form, QStringLiteral("List1"), Qt::Key_Return);
             auto *tables = form->findChild<QListWidget *>(QStringLiteral("List2"));
             tables->setCurrentItem(tables->findItems(QStringLiteral("Funds"), Qt::MatchExactly).value(0));
             Press(form, QStringLiteral("List2"), Qt::Key_Return);
             auto *grid = form->findChild<ui::DataGrid *>(QStringLiteral("DBGrid1"));
             const QModelIndex cell = grid->model()->index(0, grid->model()->columnCount() - 1);
             grid->setCurrentIndex(cell);
             grid->edit(cell);
             return static_cast<QWidget *>(form);
         },
         [](QWidget *form) {
             auto *grid = form->findChild<ui::DataGrid *>(QStringLiteral("DBGrid1"));
             if (QWidget *editor = grid->indexWidget(grid->currentIndex()))
                 QTest::keyClick(editor, Qt::Key_Escape);
         }},
        {"bulk edit",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OnItsOwn(new admin::MassEditForm(s, v, &w));
             Type(form, QStringLiteral("Text1"), QStringLiteral("Kingston"));
             return form;
         },
         cancel},
        {"bulk delete",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OnItsOwn(new admin::MassDeleteForm(s, v, &w));
             // The criterion builder's answer, as it writes it.
             form->findChild<QLabel *>(QStringLiteral("sqlUDF"))->setText(QStringLiteral("[City] = 'Kingston'"));
             return form;
         },
         cancel},
        {"year end",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OnItsOwn(new admin::YearendForm(s, v, [] { return true; }, {}, &w));
             Type(form, QStringLiteral("txtDirectory"), QStringLiteral("2025"));
             return form;
         },
         cancel},
        {"church information",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OnItsOwn(new shell::ChurchInfoForm(s, v, {}, &w));
             Type(form, QStringLiteral("Text(0)"), QStringLiteral("Fr. Kell"));
             return form;
         },
         cancel},
    };
    return windows;
}

} // namespace

// Every window that can hold an edit, in the main window's area or on its own: with the edit pending, Exit is
// refused naming the window and nothing is lost; once the edit is dropped, Yes ends the program at once.
TEST_F(ExitCheckTest, EveryWindowHoldingAnEditKeepsTheProgramOpenUntilItIsDropped)
{
    for (const WindowCase &c : Windows()) {
        SCOPED_TRACE(c.name);
        shell::MDIForm1 window(state, services.Get());
        bool everyClosed = false;
        window.SetLifetime({[] {}, [&everyClosed] { everyClosed = shell::CloseEveryWindow(); }});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.OpenWithoutLogin();
        const QPointer<QWidget> form = c.open(state, services.Get(), window);
        ASSERT_TRUE(form);
        const auto *record = dynamic_cast<const ui::RecordWindow *>(form.data());
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->EditPending());
        ASSERT_EQ(services.boxes.Pending(), 0u);

        services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
        window.ExitQuestion();
        ASSERT_TRUE(form);
        EXPECT_FALSE(form->windowTitle().isEmpty());
        EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral(" the %1 window").arg(form->windowTitle())))
            << services.boxes.Last().text.toStdString();
        EXPECT_FALSE(everyClosed);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(record->EditPending());

        c.drop(form);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Dropped, or gone with the window its own Exit closed.
        if (form) {
            EXPECT_FALSE(record->EditPending());
        }
        services.boxes.Answer(ui::MsgAnswer::Yes);
        window.ExitQuestion();
        EXPECT_TRUE(everyClosed);
        EXPECT_FALSE(window.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(form);
        services.boxes.ClearAnswers();
    }
}
