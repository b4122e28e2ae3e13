#pragma once

#include <QPointer>

#include <functional>

class QWidget;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}
namespace vestrel::shell {
class MDIForm1;
}

namespace vestrel::test {

// The program's windows and dialogs that the tests over every window open. A test that runs over them names
// each from here, so a window is opened the same way in all of them.
enum class AppWindow {
    Backup,
    Restore,
    BulkEdit,
    BulkDelete,
    Repair,
    YearEnd,
    TableBrowser,
    Family,
    ParishionerReports,
    FormLetter,
    Donations,
    DonationReports,
    Baptism,
    Confirmation,
    FirstEucharist,
    Marriage,
    Death,
    ApplicantReports,
    Mass,
    MassReports,
    Stipends,
    MinistryTable,
    Members,
    MinistryReports,
    Profiles,
    Users,
    ChurchInformation,
    Calendar,
    FolderPicker,
    CriterionBuilder,
};

using WindowOpener = std::function<QWidget *(startup::AppState &, const ui::Services &, shell::MDIForm1 &)>;

// Opens the window loaded and shown as its opener shows it: in the main window's area, or on its own (and
// gone when closed). What a test does in it next is the test's own.
QWidget *OpenWindow(AppWindow window, startup::AppState &state, const ui::Services &services,
                    shell::MDIForm1 &main);
// The same, for a test's table; and the window opened with a new record started by its Add button.
WindowOpener Opens(AppWindow window);
WindowOpener OpensAdding(AppWindow window);

QWidget *InArea(shell::MDIForm1 &main, QWidget *form);
QWidget *OnItsOwn(QWidget *form);
// A new record started in the window by its Add button.
QWidget *Adding(QWidget *form);

// Ends what a case left open: a window on its own that closed is deleted as it asked, one still open now.
void Discard(const QPointer<QWidget> &form);

} // namespace vestrel::test
