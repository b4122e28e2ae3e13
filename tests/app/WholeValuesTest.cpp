#include "ui/WholeValues.h"
#include "ministries/MinistryOpenForm.h"
#include "shell/AboutForm.h"
#include "shell/MDIForm1.h"
#include "startup/AppState.h"
#include "ui/Panel3D.h"

#include "EveryWindow.h"
#include "WholeValuesCheck.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

// A parish whose every table holds a record with every field at the longest it holds.
class WholeValuesTest : public test::LongestValuesParish
{
};

struct WindowCase
{
    test::AppWindow window;
    const char *name;
    // What is clicked once it is open, in turn: its last record, a panel.
    std::vector<const char *> clicks;
    // The access level the window is opened at: some show fewer controls to a lower one.
    qint16 level = 0;
    // A control clicked last that opens a dialog of its own, which is checked in turn and closed.
    const char *opens = nullptr;
    // Controls left out of this table: lists another table checks, or a fault listed to be mended apart.
    std::vector<const char *> leftOut = {};
    // Opens the window otherwise than the table over every window does.
    test::WindowOpener open = {};
};

// The members of the ministry that holds the longest values, with their family's address and telephones.
QWidget *LongestMinistry(startup::AppState &state, const ui::Services &services, shell::MDIForm1 &main)
{
    auto *form = new ministries::MinistryOpenForm(state, services);
    form->OpenForm(test::kLargestNumber);
    EXPECT_TRUE(form->Load());
    return test::InArea(main, form);
}

using test::AppWindow;
const WindowCase kCases[] = {
    {AppWindow::Backup, "backup", {}},
    {AppWindow::Restore, "restore", {}},
    {AppWindow::BulkEdit, "bulk edit", {}},
    {AppWindow::BulkDelete, "bulk delete", {}},
    {AppWindow::Repair, "repair", {}},
    {AppWindow::YearEnd, "year end", {}},
    {AppWindow::TableBrowser, "table browser", {}},
    // The children's list is another table's.
    {AppWindow::Family, "family", {"Data1Last"}, 0, nullptr, {"ChildrenGrid"}},
    {AppWindow::Family, "family's gifts", {"Data1Last", "DonationPanel"}, 0, nullptr, {"ChildrenGrid"}},
    {AppWindow::Family,
     "family's gifts, read only",
     {"Data1Last", "DonationPanel"},
     4,
     nullptr,
     {"ChildrenGrid"}},
    {AppWindow::Family, "family's ministries", {"Data1Last", "MinistryPanel"}, 0, nullptr, {"ChildrenGrid"}},
    {AppWindow::ParishionerReports, "parishioner reports", {}},
    {AppWindow::ParishionerReports, "tag records", {}, 0, "TagButton"},
    {AppWindow::FormLetter, "form letter", {}},
    {AppWindow::Donations, "donations", {}},
    {AppWindow::Donations, "parish funds", {}, 0, "FundsButton"},
    {AppWindow::DonationReports, "donation reports", {}},
    {AppWindow::Baptism, "baptism", {"Data1Last"}},
    {AppWindow::Confirmation, "confirmation", {"Data1Last"}},
    {AppWindow::FirstEucharist, "first eucharist", {"Data1Last"}},
    {AppWindow::Marriage, "marriage", {"Data1Last"}},
    {AppWindow::Death, "death", {"Data1Last"}},
    {AppWindow::ApplicantReports, "applicant reports", {}},
    {AppWindow::Mass, "mass", {"Data1Last"}},
    {AppWindow::MassReports, "mass reports", {}},
    {AppWindow::Stipends, "stipends", {"Data1Last"}},
    {AppWindow::MinistryTable, "ministry table", {}},
    {AppWindow::Members, "members", {}},
    {AppWindow::Members, "members with their family", {}, 0, nullptr, {}, LongestMinistry},
    {AppWindow::Members, "members' find list", {"FindButton"}, 0, nullptr, {}, LongestMinistry},
    {AppWindow::Family, "family's find list", {"Data1Last", "FindButton"}, 0, nullptr, {"ChildrenGrid"}},
    {AppWindow::Mass, "mass's find list", {"Data1Last", "FindButton"}},
    // Being changed, a record's boxes take the focus: each shows its value as in view mode.
    {AppWindow::Family, "family, editing", {"Data1Last", "EditButton"}, 0, nullptr, {"ChildrenGrid"}},
    {AppWindow::Mass, "mass, editing", {"Data1Last", "EditButton"}},
    {AppWindow::Members, "members, editing", {"EditButton"}, 0, nullptr, {}, LongestMinistry},
    {AppWindow::MinistryReports, "ministry reports", {}},
    {AppWindow::Profiles, "profiles", {}},
    {AppWindow::Users, "users", {}},
    {AppWindow::ChurchInformation, "church information", {}},
    {AppWindow::Calendar, "calendar", {}},
    {AppWindow::FolderPicker, "folder picker", {}},
    {AppWindow::CriterionBuilder, "criterion builder", {}},
};

} // namespace

// Every label, box, list box and list cell a window shows, filled with the longest values the files hold,
// shows its text whole at the window's own size and maximised: no leading digits, "$" or cents cut away. A
// box or list box too narrow for its words shows them from their start and whole where pointed at, in view
// mode as while the record is changed.
TEST_F(WholeValuesTest, EveryWindowShowsTheLongestValuesWhole)
{
    for (const WindowCase &c : kCases) {
        SCOPED_TRACE(c.name);
        state.gAccessLevel = c.level;
        shell::MDIForm1 main(state, services.Get());
        // The main window at the smallest screen a parish office works at.
        main.resize(1024, 768);
        main.show();
        main.OpenWithoutLogin();
        const QPointer<QWidget> form = c.open ? c.open(state, services.Get(), main)
                                              : test::OpenWindow(c.window, state, services.Get(), main);
        ASSERT_TRUE(form);
        test::RunDeferred();
        for (const char *click : c.clicks)
            test::Click(form, QString::fromLatin1(click));
        test::RunDeferred();
        for (const char *control : c.leftOut)
            test::Control(form, QString::fromLatin1(control))->hide();
        QStringList cut = test::CutOnEveryPage(form);
        // A window in the main window's area, maximised: what it lays out anew shows whole too.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
            frame->showMaximized();
            test::RunDeferred();
            for (const QString &line : test::CutOnEveryPage(form))
                cut << QStringLiteral("maximised: ") + line;
            frame->showNormal();
        }
        if (c.opens) {
            bool shown = false;
            services.modal.Drive([&cut, &shown](QDialog &dialog) {
                shown = true;
                test::RunDeferred();
                for (const QString &line : test::CutOnEveryPage(&dialog))
                    cut << QStringLiteral("%1: %2").arg(dialog.objectName(), line);
                dialog.reject();
            });
            test::Click(form, QString::fromLatin1(c.opens));
            EXPECT_TRUE(shown) << c.opens;
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        test::Discard(form);
    }
}

// The church's name and city at their longest on the main window, the Church Information heading and the
// About box: the name on its one line above the address, neither cut at either end.
TEST_F(WholeValuesTest, TheChurchShowsWholeWhereverItIsNamed)
{
    // A church of its own, no longer the placeholders: the Church Information window heads with it.
    test::QueryRows(
        state.SystemDbPath(),
        QStringLiteral("update System set chName = ?, ChStreet = ?, ChCity = ?, ChProv = ?, ChZip = ?"),
        {state.gChurchName, state.gChurchStreet, state.gChurchCity, state.gChurchProv, state.gChurchZip});
    shell::MDIForm1 main(state, services.Get());
    main.resize(1024, 768);
    main.show();
    main.OpenWithoutLogin();
    main.FillChurchPanel(QPixmap());
    main.RestoreMainPanel();
    test::RunDeferred();
    ASSERT_TRUE(main.PictureMain()->isVisible());
    QStringList cut = test::CutTexts(main.PictureMain());
    const auto *namePanel = main.PictureMain()->findChild<ui::Panel3D *>(QStringLiteral("ChurchNamePanel"));
    ASSERT_TRUE(namePanel);
    if (ui::TextWidth(namePanel->font(), namePanel->Caption()) > namePanel->CaptionRect().width())
        cut << QStringLiteral("the church's name runs onto a second line, under the address");

    shell::AboutForm about(state, services.Get(), &main);
    about.show();
    test::RunDeferred();
    for (const QString &line : test::CutTexts(&about))
        cut << QStringLiteral("About: ") + line;

    const QPointer<QWidget> info =
        test::OpenWindow(test::AppWindow::ChurchInformation, state, services.Get(), main);
    ASSERT_TRUE(info);
    test::RunDeferred();
    ASSERT_TRUE(info->findChild<QLabel *>(QStringLiteral("Label(0)")));
    for (const QString &line : test::CutTexts(info))
        cut << QStringLiteral("Church Information: ") + line;
    test::Discard(info);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}
