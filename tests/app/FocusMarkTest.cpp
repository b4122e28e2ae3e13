/*
 * Checks, for each record window in turn, that at most one toolbar button shows the focus mark and
 * that this button holds the keyboard focus. A button counts as marked when its style sheet is not
 * empty. The test puts one record in every table so Find has something to find, and copies two
 * data files into a 2025 folder for the past-year windows. It then takes each window through
 * opening, F7, Escape, a covering window and reactivation, checking the mark after every step.
 */
#include "shared/PastYearForm.h"
#include "shell/MDIForm1.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

using FocusMarkTest = test::EveryFileParish;

// A record window and whether its bar opens a past year.
struct MarkedWindow
{
    const char *name;
    test::AppWindow window;
    bool pastYear;
};

// Six entries set pastYear and are covered by the past-year picker through F10. The other four
// lose activation to a bare widget instead.
const MarkedWindow kWindows[] = {
    {"family", test::AppWindow::Family, true},
    {"baptism", test::AppWindow::Baptism, true},
    {"confirmation", test::AppWindow::Confirmation, true},
    {"first eucharist", test::AppWindow::FirstEucharist, true},
    {"marriage", test::AppWindow::Marriage, true},
    {"death", test::AppWindow::Death, true},
    {"donations", test::AppWindow::Donations, false},
    {"mass", test::AppWindow::Mass, false},
    {"stipends", test::AppWindow::Stipends, false},
    {"members", test::AppWindow::Members, false},
};

// The toolbar buttons that show the focus mark.
std::vector<QToolButton *> Marked(const QWidget *form)
{
    std::vector<QToolButton *> marked;
    // Any non-empty style sheet counts as the mark, whatever it holds.
    for (QToolButton *button : form->findChildren<QToolButton *>())
        if (!button->styleSheet().isEmpty())
            marked.push_back(button);
    return marked;
}

} // namespace

// Find and its Escape, then a window over it (a past year's picker) while the pointer rests over Find: at
// every step one button at most shows the focus mark, and that one has the focus.
TEST_F(FocusMarkTest, OneButtonShowsTheFocusMarkAndItHasTheFocus)
{
    // A record in every table, so Find has something to find.
    const QString data = folders.DataDir() + QLatin1Char('/');
    const auto named = [](const char *field) {
        return std::vector<std::pair<QString, QVariant>>{
            {QStringLiteral("ID"), 1}, {QString::fromLatin1(field), QStringLiteral("Byrne")}};
    };
    test::InsertRow(data + QStringLiteral("Parishio.mdb"), QStringLiteral("Parishioners"),
                    named("Last Name"));
    for (const char *table : {"Baptism", "Confirmation", "First Eucharist", "Death"})
        test::InsertRow(data + QStringLiteral("Sacramen.mdb"), QString::fromLatin1(table),
                        named("Last Name"));
    test::InsertRow(data + QStringLiteral("Sacramen.mdb"), QStringLiteral("Marriage"),
                    named("Groom Last Name"));
    test::InsertRow(data + QStringLiteral("Applican.mdb"), QStringLiteral("Mass"),
                    {{QStringLiteral("ID"), 1},
                     {QStringLiteral("Mass Date"), QDate(2026, 12, 13)},
                     {QStringLiteral("Mass Time"), QStringLiteral("09:30 AM")}});
    test::InsertRow(data + QStringLiteral("Applican.mdb"), QStringLiteral("Stipend"),
                    {{QStringLiteral("ID"), 1},
                     {QStringLiteral("Intention"), QStringLiteral("For the Byrne family")},
                     {QStringLiteral("Masses"), 1},
                     {QStringLiteral("UnScheduled"), 1}});
    test::InsertRow(data + QStringLiteral("Ministry.mdb"), QStringLiteral("Members"),
                    {{QStringLiteral("ID"), 0},
                     {QStringLiteral("FamilyID"), 1},
                     {QStringLiteral("MinistryID"), 1},
                     {QStringLiteral("Ministry Name"), QStringLiteral("Choir")},
                     {QStringLiteral("Last Name"), QStringLiteral("Byrne")},
                     {QStringLiteral("First Name"), QStringLiteral("Ciara")},
                     {QStringLiteral("Inactive"), 0}});
    // The past folder is given to the picker as both its year (2025) and its directory. Only the
    // two copied files are in it.
    const QString past = folders.DataDir() + QStringLiteral("/2025");
    QDir().mkpath(past);
    for (const char *file : {"Parishio.mdb", "Sacramen.mdb"})
        ASSERT_TRUE(QFile::copy(folders.DataDir() + QLatin1Char('/') + QString::fromLatin1(file),
                                past + QLatin1Char('/') + QString::fromLatin1(file)));
    state.gLookupOn = 0;
    for (const MarkedWindow &c : kWindows) {
        SCOPED_TRACE(c.name);
        // Each case builds its own main window inside the loop, so it is destroyed at the end of
        // the iteration. Focus and open windows do not carry into the next case.
        shell::MDIForm1 window(state, services.Get());
        window.show();
        window.OpenWithoutLogin();
        const QPointer<QWidget> form = test::OpenWindow(c.window, state, services.Get(), window);
        ASSERT_TRUE(form);
        test::RunDeferred();
        const auto look = [&form](const char *step) {
            SCOPED_TRACE(step);
            const std::vector<QToolButton *> marked = Marked(form);
            // The streamed text is built only when the assertion fails, that is when two or more
            // buttons are marked, so marked[1] exists there. A failing ASSERT returns from this
            // lambda only, and the test goes on to its next step.
            ASSERT_LE(marked.size(), 1u)
                << marked[0]->objectName().toStdString() << " and " << marked[1]->objectName().toStdString();
            if (!marked.empty()) {
                EXPECT_EQ(QApplication::focusWidget(), marked[0]) << marked[0]->objectName().toStdString();
            }
        };
        // Each key goes where the focus is, as the user's does.
        const auto key = [&form](Qt::Key pressed) {
            QWidget *focused = QApplication::focusWidget();
            // With nothing focused, for example before any box takes the focus, the key goes to
            // the form itself.
            QTest::keyClick(focused ? focused : form.data(), pressed);
            test::RunDeferred();
        };
        look("opened");
        key(Qt::Key_F7);
        look("find");
        key(Qt::Key_Escape);
        look("find left");
        // A window over it takes the keys: the past-year picker, or another program's window.
        QWidget other;
        if (c.pastYear) {
            // The handler is set up before F10 is pressed, so it is in place to fill in and accept
            // the picker that F10 opens.
            services.modal.Drive<shared::PastYearForm>([past](shared::PastYearForm &dialog) {
                QApplication::setActiveWindow(&dialog);
                dialog.findChild<QLineEdit *>(QStringLiteral("PastYear"))->setText(QStringLiteral("2025"));
                dialog.findChild<QLineEdit *>(QStringLiteral("PastDir"))->setText(past);
                test::Click(&dialog, QStringLiteral("AcceptButton"));
            });
            key(Qt::Key_F10);
        } else {
            // Showing, activating and then hiding a separate top-level widget takes activation
            // from the main window, as another program's window would.
            other.show();
            QApplication::setActiveWindow(&other);
            other.hide();
        }
        look("past year");
        // As it goes, the pointer resting over Find moves on it before the window is the active one again.
        if (auto *find = form->findChild<QToolButton *>(QStringLiteral("FindButton"));
            find && find->isVisible()) {
            // The point (5, 5) lies inside the button. The event carries it both local and mapped
            // to global.
            const QPointF at(5, 5);
            QMouseEvent move(QEvent::MouseMove, at, find->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            // sendEvent delivers the move at once, while the main window is still inactive.
            // Swapping it with the activation below would no longer test a hover before
            // reactivation.
            QCoreApplication::sendEvent(find, &move);
        }
        QApplication::setActiveWindow(&window);
        test::RunDeferred();
        look("back");
        test::Discard(form);
    }
}
