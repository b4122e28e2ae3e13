/*
 * Opens each of the program's windows and dialogs by name, for tests that loop over many of them.
 * A fixed table pairs each AppWindow value with a captureless function that builds the window,
 * loads or opens it as the program would, and shows it either as a child in the main window's area
 * (InArea) or as a self-deleting window of its own (OnItsOwn). OpenWindow looks the name up in
 * that table; Opens and OpensAdding wrap that lookup as WindowOpener values, the latter also
 * pressing the window's Add button. Discard then ends whatever a case left open, whichever way the
 * window was shown.
 */
#include "EveryWindow.h"

#include "admin/CopyFile.h"
#include "admin/MassDeleteForm.h"
#include "admin/MassEditForm.h"
#include "admin/TableBrowseForm.h"
#include "admin/YearendForm.h"
#include "datastore/fixdata/FixData.h"
#include "donations/DonEntriesForm.h"
#include "donations/DonReportForm.h"
#include "ministries/MassForm.h"
#include "ministries/MassReportsForm.h"
#include "ministries/MinistryForm.h"
#include "ministries/MinistryOpenForm.h"
#include "ministries/MinistryReportForm.h"
#include "ministries/StipendForm.h"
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
#include "shell/ChurchInfoForm.h"
#include "shell/MDIForm1.h"
#include "shell/UsersForm.h"
#include "startup/AppState.h"

#include "support/FormDriver.h"

#include <QCoreApplication>
#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>

namespace vestrel::test {

namespace {

using State = startup::AppState;
using Services = ui::Services;
using Main = shell::MDIForm1;

// Builds the register form for one sacrament kind through the shared factory, loads it, and places
// it in the main window's area.
QWidget *Register(sacraments::RegisterKind kind, State &s, const Services &v, Main &w)
{
    sacraments::RegisterForm *form = sacraments::MakeRegisterForm(kind, s, v);
    // A failed Load is recorded as a test failure, but the form is still shown and returned so the
    // case can carry on and report more.
    EXPECT_TRUE(form->Load());
    return InArea(w, form);
}

// One row per window, searched by OpenWindow. The openers are lambdas with no captures, so they
// convert to plain function pointers and the table can be a constant array.
const struct
{
    AppWindow window;
    QWidget *(*open)(State &, const Services &, Main &);
} kWindows[] = {
    {AppWindow::Backup,
     [](State &s, const Services &v, Main &w) {
         // Dialogs shown on their own are given the main window as parent and deleted when they
         // close.
         return OnItsOwn(new admin::CopyFile(s, v, admin::CopyMode::Backup, &w));
     }},
    {AppWindow::Restore,
     [](State &s, const Services &v, Main &w) {
         return OnItsOwn(new admin::CopyFile(s, v, admin::CopyMode::Restore, &w));
     }},
    {AppWindow::BulkEdit,
     [](State &s, const Services &v, Main &w) { return OnItsOwn(new admin::MassEditForm(s, v, &w)); }},
    {AppWindow::BulkDelete,
     [](State &s, const Services &v, Main &w) { return OnItsOwn(new admin::MassDeleteForm(s, v, &w)); }},
    {AppWindow::Repair,
     [](State &s, const Services &v, Main &w) {
         // The repair dialog works on the state's lookup database through a pointer, with an empty
         // fourth argument.
         return OnItsOwn(new datastore::FixData(v, shared::ContextOf(s), &s.gLookupDb, {}, &w));
     }},
    {AppWindow::YearEnd,
     [](State &s, const Services &v, Main &w) {
         // The first callback returns an empty optional, so the form is given no value from it.
         return OnItsOwn(new admin::YearendForm(
             s, v, [] { return std::optional<QString>(); }, {}, &w));
     }},
    {AppWindow::TableBrowser,
     [](State &s, const Services &v, Main &w) { return InArea(w, new admin::TableBrowseForm(s, v)); }},
    {AppWindow::Family,
     [](State &s, const Services &v, Main &w) { return InArea(w, new parish::ParForm(s, v)); }},
    {AppWindow::ParishionerReports,
     [](State &s, const Services &v, Main &w) {
         auto *dialog = new parish::ParReportForm(s, v, &w);
         // Opened with an empty string argument; the call must report success for the case to
         // count as opened.
         EXPECT_TRUE(dialog->OpenForm(QString()));
         return OnItsOwn(dialog);
     }},
    {AppWindow::FormLetter,
     [](State &s, const Services &v, Main &w) {
         auto *dialog = new parish::FormLetter(s, v, &w);
         EXPECT_TRUE(dialog->OpenForm(parish::FormLetter::Caller::Parishioners, {}));
         return OnItsOwn(dialog);
     }},
    {AppWindow::Donations,
     [](State &s, const Services &v, Main &w) {
         auto *form = new donations::DonEntriesForm(s, v);
         EXPECT_TRUE(form->Load());
         return InArea(w, form);
     }},
    {AppWindow::DonationReports,
     [](State &s, const Services &v, Main &w) {
         auto *dialog = new donations::DonReportForm(s, v, &w);
         EXPECT_TRUE(dialog->OpenForm(QString()));
         return OnItsOwn(dialog);
     }},
    {AppWindow::Baptism, [](State &s, const Services &v,
                            Main &w) { return Register(sacraments::RegisterKind::Baptism, s, v, w); }},
    {AppWindow::Confirmation,
     [](State &s, const Services &v, Main &w) {
         return Register(sacraments::RegisterKind::Confirmation, s, v, w);
     }},
    {AppWindow::FirstEucharist,
     [](State &s, const Services &v, Main &w) {
         return Register(sacraments::RegisterKind::FirstEucharist, s, v, w);
     }},
    {AppWindow::Marriage, [](State &s, const Services &v,
                             Main &w) { return Register(sacraments::RegisterKind::Marriage, s, v, w); }},
    {AppWindow::Death,
     [](State &s, const Services &v, Main &w) { return Register(sacraments::RegisterKind::Death, s, v, w); }},
    {AppWindow::ApplicantReports,
     [](State &s, const Services &v, Main &w) {
         auto *dialog = new sacraments::ApplicantReportForm(s, v, {}, &w);
         EXPECT_TRUE(dialog->OpenForm(QStringLiteral("Confirmation"), QString()));
         return OnItsOwn(dialog);
     }},
    {AppWindow::Mass,
     [](State &s, const Services &v, Main &w) {
         auto *form = new ministries::MassForm(s, v);
         EXPECT_TRUE(form->Load());
         return InArea(w, form);
     }},
    {AppWindow::MassReports,
     [](State &s, const Services &v, Main &w) {
         auto *dialog = new ministries::MassReportsForm(s, v, &w);
         EXPECT_TRUE(dialog->OpenMassReport(QStringLiteral("Mass")));
         return OnItsOwn(dialog);
     }},
    {AppWindow::Stipends,
     [](State &s, const Services &v, Main &w) { return InArea(w, new ministries::StipendForm(s, v)); }},
    {AppWindow::MinistryTable,
     [](State &s, const Services &v, Main &w) {
         auto *form = new ministries::MinistryForm(s, v, {}, &w);
         EXPECT_TRUE(form->Load());
         return OnItsOwn(form);
     }},
    {AppWindow::Members,
     [](State &s, const Services &v, Main &w) {
         auto *form = new ministries::MinistryOpenForm(s, v);
         // Opens the ministry whose ID is 1 before loading; the form is then placed in the main
         // window's area.
         form->OpenForm(1);
         EXPECT_TRUE(form->Load());
         return InArea(w, form);
     }},
    {AppWindow::MinistryReports,
     [](State &s, const Services &v, Main &w) {
         auto *dialog = new ministries::MinistryReportForm(s, v, {}, &w);
         EXPECT_TRUE(dialog->OpenForm(std::nullopt));
         return OnItsOwn(dialog);
     }},
    {AppWindow::Profiles,
     [](State &s, const Services &v, Main &w) { return InArea(w, new profiles::Profiles(s, v)); }},
    {AppWindow::Users, [](State &s, const Services &v,
                          Main &w) { return InArea(w, new shell::UsersForm(s.SystemDbPath(), v)); }},
    {AppWindow::ChurchInformation,
     [](State &s, const Services &v, Main &w) { return OnItsOwn(new shell::ChurchInfoForm(s, v, {}, &w)); }},
    {AppWindow::Calendar,
     [](State &, const Services &v, Main &w) {
         auto *dialog = new shared::CalendarForm(v, &w);
         // A fixed date is passed so the calendar shows the same month on every run.
         dialog->OpenCalendar(QDate(2026, 5, 17), {});
         return OnItsOwn(dialog);
     }},
    {AppWindow::FolderPicker,
     [](State &, const Services &v, Main &w) {
         auto *dialog = new shared::FileAssist(v, &w);
         dialog->OpenForm({});
         return OnItsOwn(dialog);
     }},
    {AppWindow::CriterionBuilder,
     [](State &s, const Services &v, Main &w) {
         auto *dialog = new shared::UserDefinedCriterionForm(v, s.gDataDir, &w);
         EXPECT_TRUE(dialog->OpenForm(QString(), QStringLiteral("Parishioners"),
                                      QStringLiteral("Parishio.mdb"), shared::criterion::Form::Sql, {}));
         return OnItsOwn(dialog);
     }},
};

} // namespace

// ShowChild places the form in the main window's area; the same pointer is returned so openers can
// chain calls.
QWidget *InArea(shell::MDIForm1 &main, QWidget *form)
{
    main.ShowChild(form);
    return form;
}

QWidget *OnItsOwn(QWidget *form)
{
    // Closing the window then deletes it; Discard and the exit test rely on this, since a QPointer
    // to it turns null once the deferred delete runs.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->activateWindow();
    return form;
}

// Clicks the window's Add button to start a new record and returns the same window, so it wraps
// OpenWindow directly.
QWidget *Adding(QWidget *form)
{
    Click(form, QStringLiteral("AddButton"));
    return form;
}

void Discard(const QPointer<QWidget> &form)
{
    // Runs pending deferred deletes first, so a self-deleting window that was closed is really
    // gone and its QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deletes only what is still alive: a window deleted above leaves a null pointer, and deleting
    // null does nothing, so nothing is deleted twice.
    delete form.data();
}

QWidget *OpenWindow(AppWindow window, State &state, const Services &services, Main &main)
{
    // Linear search of the table for the row whose window matches.
    const auto *row = std::find_if(std::begin(kWindows), std::end(kWindows),
                                   [window](const auto &r) { return r.window == window; });
    // An unknown name is recorded as a failure and yields null instead of calling through the end
    // iterator.
    EXPECT_NE(row, std::end(kWindows));
    return row == std::end(kWindows) ? nullptr : row->open(state, services, main);
}

WindowOpener Opens(AppWindow window)
{
    // Captures the name by value, so the opener can be stored in a static case table and called
    // later.
    return [window](State &state, const Services &services, Main &main) {
        return OpenWindow(window, state, services, main);
    };
}

WindowOpener OpensAdding(AppWindow window)
{
    return [window](State &state, const Services &services, Main &main) {
        // The window is opened first and then has its Add button clicked.
        return Adding(OpenWindow(window, state, services, main));
    };
}

} // namespace vestrel::test
