/*
 * Checks that in every record window a date box refused on leaving shows one message, is given
 * today's date, and keeps the focus until the next Tab. Windows() builds a static table once: for
 * each window, an opener and the boxes with the text each is given. The test makes a fresh main
 * window for each entry and opens the form in it. For each box it queues an OK answer and counts
 * the message boxes shown before and after each Tab.
 */
#include "ministries/MinistryOpenForm.h"
#include "shell/MDIForm1.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vestrel;

namespace {

using RefusedDateTest = test::EveryFileParish;

// A record window, opened in the main window's area with a new record started, and its date boxes with
// the text each is left holding.
struct DateWindow
{
    const char *name;
    test::WindowOpener open;
    std::vector<std::pair<const char *, const char *>> boxes;
};

const std::vector<DateWindow> &Windows()
{
    using State = startup::AppState;
    using Services = ui::Services;
    using Main = shell::MDIForm1;
    using test::AppWindow;
    using test::OpensAdding;
    // February has no 31st, so this text is not a date.
    constexpr const char *kNoDate = "31/02/2026";
    // Static, so the table and its openers are built on the first call and kept for every later
    // one.
    static const std::vector<DateWindow> windows = {
        {"family",
         OpensAdding(AppWindow::Family),
         {{"fRegDate", kNoDate}, {"fBirthDate", kNoDate}, {"fWedDate", "13/13/13"}}},
        {"baptism",
         OpensAdding(AppWindow::Baptism),
         {{"sacDate", kNoDate}, {"birthDate", "x"}, {"ConfirmDate", kNoDate}, {"WedDate", kNoDate}}},
        {"confirmation", OpensAdding(AppWindow::Confirmation), {{"sacDate", kNoDate}, {"baptDate", kNoDate}}},
        {"first eucharist",
         OpensAdding(AppWindow::FirstEucharist),
         {{"sacDate", kNoDate}, {"baptDate", kNoDate}, {"bDate", kNoDate}}},
        {"marriage",
         OpensAdding(AppWindow::Marriage),
         {{"WedDate", kNoDate}, {"gBirthDate", kNoDate}, {"bBaptDate", kNoDate}}},
        // A date of death left blank is refused too.
        {"death", OpensAdding(AppWindow::Death), {{"sacDate", kNoDate}, {"deathDate", ""}}},
        {"mass", OpensAdding(AppWindow::Mass), {{"MassDate", kNoDate}}},
        {"stipends", OpensAdding(AppWindow::Stipends), {{"txtStipend(3)", kNoDate}}},
        {"members",
         [](State &s, const Services &v, Main &w) {
             // The row with ID 5 is written before the form is made, so it is already in the file
             // when OpenForm(5) and Load() run.
             test::InsertRow(s.gDataDir + QStringLiteral("/Ministry.mdb"), QStringLiteral("Ministries"),
                             {{QStringLiteral("ID"), 5},
                              {QStringLiteral("Name"), QStringLiteral("Choir")},
                              {QStringLiteral("Date Field1"), QStringLiteral("Joined")},
                              {QStringLiteral("Date Field2"), QStringLiteral("Left")}});
             auto *form = new ministries::MinistryOpenForm(s, v);
             form->OpenForm(5);
             EXPECT_TRUE(form->Load());
             return test::Adding(test::InArea(w, form));
         },
         {{"Date1", kNoDate}, {"Date2", kNoDate}}},
    };
    return windows;
}

} // namespace

// A date refused as its box is left (one that is no date, or a required one left blank) is said once and
// becomes today's, so the next Tab moves on, in every record window.
TEST_F(RefusedDateTest, ARefusedDateBecomesTodaysAndTheNextTabMovesOn)
{
    state.gLookupOn = 0;
    // Today is fixed here, so every refused box is expected to read 14/12/2026 afterwards.
    services.clock.SetToday(QDate(2026, 12, 14));
    for (const DateWindow &c : Windows()) {
        SCOPED_TRACE(c.name);
        shell::MDIForm1 window(state, services.Get());
        window.show();
        window.OpenWithoutLogin();
        // The QPointer turns null if the form is deleted, so the assert catches an opener that
        // returned nothing or a form that closed.
        const QPointer<QWidget> form = c.open(state, services.Get(), window);
        ASSERT_TRUE(form);
        test::RunDeferred();
        for (const auto &[name, typed] : c.boxes) {
            SCOPED_TRACE(name);
            auto *box = form->findChild<QLineEdit *>(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr);
            // Entered afresh, even where a new record starts there.
            test::EnterAfresh(box);
            ASSERT_EQ(QApplication::focusWidget(), box);
            box->setText(QString::fromLatin1(typed));
            // The count of boxes shown so far: exactly one more is expected after the first Tab,
            // and none after the second.
            const std::size_t said = services.boxes.Boxes().size();
            // Queued before the Tab, so the message raised on leaving the box gets an answer
            // without waiting.
            services.boxes.Answer(ui::MsgAnswer::OK);
            QTest::keyClick(box, Qt::Key_Tab);
            test::RunDeferred();
            EXPECT_EQ(services.boxes.Boxes().size(), said + 1);
            EXPECT_EQ(box->text(), QStringLiteral("14/12/2026"));
            // The refused box keeps the focus. The second Tab then leaves it, since today's date
            // is accepted without a new message.
            EXPECT_EQ(QApplication::focusWidget(), box);
            QTest::keyClick(box, Qt::Key_Tab);
            test::RunDeferred();
            EXPECT_EQ(services.boxes.Boxes().size(), said + 1);
            EXPECT_NE(QApplication::focusWidget(), box);
        }
        // The started record is cancelled before the form is discarded, and the next window opens
        // in a new main window.
        test::Click(form, QStringLiteral("CancelButton"));
        test::Discard(form);
    }
}
