/*
 * Checks that asking to exit the program is refused while any window holds an unsaved edit, and
 * allowed once that edit is dropped. Each case pairs an opener, which opens one window and leaves
 * an edit pending in it, with a drop function that undoes that edit in the way that window allows.
 * The test runs every case in its own fresh main window. It queues message-box answers, asks to
 * exit, and checks the refusal names the window and leaves it open. It then drops the edit, asks
 * again, and checks that every window closed and the main window is hidden.
 */
#include "shell/MDIForm1.h"
#include "startup/AppState.h"
#include "ui/DataGrid.h"
#include "ui/FormBase.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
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
    // Shown through SCOPED_TRACE so a failure names the case.
    const char *name;
    // Opens the window (in the main window's area or on its own) and starts an edit in it.
    test::WindowOpener open;
    // Undoes the pending edit, after which the window must no longer report one; it may also close
    // the window instead.
    std::function<void(QWidget *)> drop;
};

// Converts a Latin-1 button name to the QString that Click expects.
void ClickIn(QWidget *form, const char *button)
{
    Click(form, QString::fromLatin1(button));
}

const std::vector<WindowCase> &Windows()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    using test::AppWindow;
    using test::OpensAdding;
    using test::OpenWindow;
    // Most record windows drop a new record through their Cancel button; the cases below override
    // this where a window works differently.
    const auto cancel = [](QWidget *form) { ClickIn(form, "CancelButton"); };
    // Built once on first call; each opener receives state, services and the main window as
    // arguments, so the table holds no per-test objects.
    static const std::vector<WindowCase> windows = {
        {"family", OpensAdding(AppWindow::Family), cancel},
        {"baptism", OpensAdding(AppWindow::Baptism), cancel},
        {"marriage", OpensAdding(AppWindow::Marriage), cancel},
        {"death", OpensAdding(AppWindow::Death), cancel},
        {"mass", OpensAdding(AppWindow::Mass), cancel},
        {"stipends", OpensAdding(AppWindow::Stipends), cancel},
        {"ministry table", OpensAdding(AppWindow::MinistryTable),
         [](QWidget *form) { ClickIn(form, "NoneButton"); }},
        {"members", OpensAdding(AppWindow::Members), cancel},
        {"donations",
         [](State &s, const Services &v, Main &w) {
             // Typing an envelope, confirming it with Return, and then typing an amount leaves a
             // donation entry pending; clearing the amount box drops it.
             QWidget *form = OpenWindow(AppWindow::Donations, s, v, w);
             Type(form, QStringLiteral("EnvelBox"), QStringLiteral("LOOSE"));
             Press(form, QStringLiteral("EnvelBox"), Qt::Key_Return);
             Type(form, QStringLiteral("AmountBox"), QStringLiteral("12.50"));
             return form;
         },
         [](QWidget *form) { form->findChild<QLineEdit *>(QStringLiteral("AmountBox"))->clear(); }},
        {"users", OpensAdding(AppWindow::Users), cancel},
        {"profiles options",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OpenWindow(AppWindow::Profiles, s, v, w);
             // A typed range counts as a pending edit in the profiles window.
             Type(form, QStringLiteral("FromRange(0)"), QStringLiteral("18"));
             return form;
         },
         // Typed ranges are dropped by the window's own Exit, which closes it.
         [](QWidget *form) { ClickIn(form, "ExitButton"); }},
        {"table browser",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OpenWindow(AppWindow::TableBrowser, s, v, w);
             auto *files = form->findChild<QListWidget *>(QStringLiteral("List1"));
             // Picks the fourth file in the first list, then the Funds table in the second, so the
             // grid shows that table's rows.
             files->setCurrentRow(3);
             Press(form, QStringLiteral("List1"), Qt::Key_Return);
             auto *tables = form->findChild<QListWidget *>(QStringLiteral("List2"));
             tables->setCurrentItem(tables->findItems(QStringLiteral("Funds"), Qt::MatchExactly).value(0));
             Press(form, QStringLiteral("List2"), Qt::Key_Return);
             auto *grid = form->findChild<ui::DataGrid *>(QStringLiteral("DBGrid1"));
             // The first row's last column is put into edit mode, which leaves an open editor as
             // the pending edit.
             const QModelIndex cell = grid->model()->index(0, grid->model()->columnCount() - 1);
             grid->setCurrentIndex(cell);
             grid->edit(cell);
             return form;
         },
         [](QWidget *form) {
             auto *grid = form->findChild<ui::DataGrid *>(QStringLiteral("DBGrid1"));
             // Escape in the open editor cancels the cell edit; if no editor is open, there is
             // nothing to drop.
             if (QWidget *editor = grid->indexWidget(grid->currentIndex()))
                 QTest::keyClick(editor, Qt::Key_Escape);
         }},
        {"bulk edit",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OpenWindow(AppWindow::BulkEdit, s, v, w);
             Type(form, QStringLiteral("Text1"), QStringLiteral("Kingston"));
             return form;
         },
         cancel},
        {"bulk delete",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OpenWindow(AppWindow::BulkDelete, s, v, w);
             // The criterion builder's answer, as it writes it.
             form->findChild<QLabel *>(QStringLiteral("sqlUDF"))
                 ->setText(QStringLiteral("[City] = 'Kingston'"));
             return form;
         },
         cancel},
        {"year end",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OpenWindow(AppWindow::YearEnd, s, v, w);
             Type(form, QStringLiteral("txtDirectory"), QStringLiteral("2025"));
             return form;
         },
         cancel},
        {"church information",
         [](State &s, const Services &v, Main &w) {
             QWidget *form = OpenWindow(AppWindow::ChurchInformation, s, v, w);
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
        // The second lifetime callback stores what CloseEveryWindow returns, so everyClosed is
        // true only when an exit went as far as closing every window and that succeeded.
        window.SetLifetime({[] {}, [&everyClosed] { everyClosed = shell::CloseEveryWindow(); }});
        window.show();
        window.activateWindow();
        // The main window must be active before the case opens its window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.OpenWithoutLogin();
        const QPointer<QWidget> form = c.open(state, services.Get(), window);
        ASSERT_TRUE(form);
        const auto *record = dynamic_cast<const ui::RecordWindow *>(form.data());
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->EditPending());
        // No message box may be pending before the first exit request, so the answers queued next
        // are the only ones used.
        ASSERT_EQ(services.boxes.Pending(), 0u);

        // Two answers are queued: Yes to the exit question, then OK to the refusal that names the
        // open window.
        services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
        window.ExitQuestion();
        ASSERT_TRUE(form);
        EXPECT_FALSE(form->windowTitle().isEmpty());
        // The refusal must name the window by its title, which is why the title is first checked
        // to be non-empty.
        EXPECT_TRUE(
            services.boxes.Last().text.contains(QStringLiteral(" the %1 window").arg(form->windowTitle())))
            << services.boxes.Last().text.toStdString();
        EXPECT_FALSE(everyClosed);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(record->EditPending());

        // Drops the edit; some drop functions close the window instead.
        c.drop(form);
        QCoreApplication::processEvents();
        // Processing events and then flushing deferred deletes makes a self-deleting window closed
        // by its own Exit really go away, which clears the form pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Dropped, or gone with the window its own Exit closed.
        if (form) {
            EXPECT_FALSE(record->EditPending());
        }
        // Only one Yes is queued, because no refusal is expected this time.
        services.boxes.Answer(ui::MsgAnswer::Yes);
        window.ExitQuestion();
        EXPECT_TRUE(everyClosed);
        EXPECT_FALSE(window.isVisible());
        // Flushes the deferred deletes that closing every window left, so the form pointer reads
        // null for any window that was deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(form);
        // Clears any queued answers left over, so the next case starts with none.
        services.boxes.ClearAnswers();
    }
}
