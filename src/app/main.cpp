#include "admin/MenuWiring.h"
#include "admin/rules/Companions.h"
#include "datastore/KeptRows.h"
#include "donations/DelFundPledgeForm.h"
#include "donations/DonEntriesForm.h"
#include "donations/DonReportForm.h"
#include "donations/UpdateTotalDonations.h"
#include "ministries/MassForm.h"
#include "ministries/MassReportsForm.h"
#include "ministries/MinistryForm.h"
#include "ministries/MinistryReportForm.h"
#include "os/AllocatorPolicy.h"
#include "os/UserDataFolder.h"
#include "parish/ParFormOpener.h"
#include "parish/ParReportForm.h"
#include "profiles/Profiles.h"
#include "profiles/UpdateStatisticsTable.h"
#include "report/view/PreviewWindow.h"
#include "sacraments/ApplicantReportForm.h"
#include "sacraments/CertificatePrint.h"
#include "sacraments/RegisterOpener.h"
#include "sacraments/SacReportForm.h"
#include "sacraments/rules/ReportTexts.h"
#include "shell/AppMain.h"
#include "shell/UsersRules.h"
#include "startup/AppState.h"
#include "startup/ChurchDefaults.h"
#include "ui/Application.h"
#include "ui/Services.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a long trace when no display can be reached; say it in one line instead.
bool DisplayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

// What every module window needs of the main window: its window area, its main panel and itself as the
// owner of the windows standing on their own.
template <class Host = vestrel::shared::WindowHost> Host WindowHostOf(vestrel::shell::MDIForm1 &window)
{
    Host host;
    host.showChild = [&window](QWidget *form) { window.ShowChild(form); };
    host.restoreMainPanel = [&window] { window.RestoreMainPanel(); };
    host.owner = &window;
    return host;
}

// Each module is wired into the main window's dispatcher and menus here once it exists; until then its
// button and menu items stay closed. A module opens what belongs to a higher one through the opener it is
// handed (the donation form's "New Parishioner" gets the family record's).
void WireModules(vestrel::shell::MDIForm1 &window)
{
    const auto openReports = vestrel::parish::MakeParReportOpener(window.State(), window.Services());
    window.SetCommand(QStringLiteral("Parreport"),
                      [openReports, &window] { openReports(window.State().gDataDir); });

    auto parish = WindowHostOf<vestrel::parish::ParFormHost>(window);
    parish.openReports = openReports;
    const std::function<void()> openParForm =
        vestrel::parish::MakeParFormOpener(window.State(), window.Services(), std::move(parish));
    window.SetModule(0, openParForm);

    // Reports > Donations on the data folder; the donation form's Report button on the folder it shows.
    const auto openDonReports = vestrel::donations::MakeDonReportOpener(window.State(), window.Services());
    window.SetCommand(QStringLiteral("DonReport"),
                      [openDonReports, &window] { openDonReports(window.State().gDataDir); });

    auto donations = WindowHostOf<vestrel::donations::DonEntriesHost>(window);
    donations.openReports = openDonReports;
    donations.openParForm = openParForm;
    window.SetModule(
        1, vestrel::donations::MakeDonEntriesOpener(window.State(), window.Services(), std::move(donations)));
    window.SetCommand(QStringLiteral("ParishionerTotalDon"), [&window] {
        static_cast<void>(vestrel::donations::UpdateTotalDonations(window.State(), window.Services()));
    });
    window.SetCommand(QStringLiteral("SummaryUpdate"), [&window] {
        static_cast<void>(vestrel::profiles::UpdateStatisticsTable(window.State(), window.Services()));
    });
    // Reports > Mass and Stipend: the mass and stipend reports.
    const auto openMassReports = vestrel::ministries::MakeMassReportOpener(window.State(), window.Services());
    window.SetCommand(QStringLiteral("MassReport"),
                      [openMassReports] { openMassReports(QStringLiteral("Mass")); });
    window.SetCommand(QStringLiteral("StipendReport"),
                      [openMassReports] { openMassReports(QStringLiteral("Stipend")); });
    // Reports > Ministries and the ministry table's Report open the ministry reports on no ministry, the
    // members window's Reports on its ministry.
    const auto openMinReports = vestrel::ministries::MakeMinistryReportOpener(
        window.State(), window.Services(), [&window] { window.RestoreMainPanel(); });
    const std::function<void()> openAllMinReports = [openMinReports] { openMinReports(std::nullopt); };
    window.SetCommand(QStringLiteral("MinReport"), openAllMinReports);
    auto ministries = WindowHostOf<vestrel::ministries::MinistryHost>(window);
    ministries.memberReports = [openMinReports](const QString &ministry, int ministryId) {
        openMinReports(vestrel::ministries::minreport::MinistryRef{ministryId, ministry});
    };
    ministries.tableReports = openAllMinReports;
    window.SetModule(
        2, vestrel::ministries::MakeMinistryOpener(window.State(), window.Services(), std::move(ministries)));
    auto profiles = WindowHostOf(window);
    profiles.showChild = [&window](QWidget *form) {
        window.ShowChild(form, vestrel::shell::MDIForm1::ChildFrame::FixedDialog);
    };
    window.SetModule(3, vestrel::profiles::MakeProfilesOpener(window.State(), window.Services(), profiles));
    window.SetCommand(
        QStringLiteral("DelFundPledge"),
        vestrel::donations::MakeDelFundPledgeOpener(window.State(), window.Services(), WindowHostOf(window)));

    // Reports > Sacraments and Reports > Applicants, and the register forms' Reports button: each opens its
    // dialog on its table, the menu in the data folder, a form in the folder and view it shows.
    const auto openSacReports = vestrel::sacraments::MakeSacReportOpener(window.State(), window.Services());
    const auto openApplicantReports = vestrel::sacraments::MakeApplicantReportOpener(
        window.State(), window.Services(), [&window] { window.RestoreMainPanel(); });
    for (const vestrel::sacraments::ReportMenuItem &entry : vestrel::sacraments::ReportMenuItems()) {
        const QString table = QString::fromLatin1(entry.table);
        const auto &open = entry.applicants ? openApplicantReports : openSacReports;
        window.SetCommand(QString::fromLatin1(entry.item),
                          [open, table, &window] { open(table, window.State().gDataDir); });
    }

    using vestrel::sacraments::RegisterKind;
    auto registers = WindowHostOf<vestrel::sacraments::RegisterHost>(window);
    registers.openReports = [openSacReports, openApplicantReports](const QString &SacTable,
                                                                   const QString &PastDir, qint16,
                                                                   vestrel::sacraments::RegisterView view) {
        (view == vestrel::sacraments::RegisterView::Applicants ? openApplicantReports
                                                               : openSacReports)(SacTable, PastDir);
    };
    registers.openCertificate = vestrel::sacraments::MakeCertificateOpener(
        window.State(), window.Services(), [&window] { window.RestoreMainPanel(); });
    const std::pair<int, RegisterKind> registerModules[] = {{4, RegisterKind::Baptism},
                                                            {5, RegisterKind::Confirmation},
                                                            {6, RegisterKind::Death},
                                                            {7, RegisterKind::FirstEucharist},
                                                            {8, RegisterKind::Marriage}};
    for (const auto &[index, kind] : registerModules)
        window.SetModule(index, vestrel::sacraments::MakeRegisterOpener(kind, window.State(),
                                                                        window.Services(), registers));

    // The mass schedule, its Report and its stipend window's on the mass and stipend report dialog.
    auto masses = WindowHostOf<vestrel::ministries::MassHost>(window);
    masses.openMassReport = openMassReports;
    masses.openStipendReport = [openMassReports] { openMassReports(QStringLiteral("Stipend")); };
    window.SetModule(
        9, vestrel::ministries::MakeMassOpener(window.State(), window.Services(), std::move(masses)));

    // The browser's users are written by the users window's store.
    vestrel::admin::SetUserStoreCalls(
        {&vestrel::shell::UserStore::WriteRow, &vestrel::shell::UserStore::DeleteRefusal});
    auto admin = WindowHostOf<vestrel::admin::AdminHost>(window);
    admin.hideMainPanel = [&window] { window.PictureMain()->hide(); };
    admin.updateStatistics = [&window] {
        return vestrel::profiles::StoreStatisticsTable(window.State(), window.Services());
    };
    for (const vestrel::admin::MenuCommand &command :
         vestrel::admin::AdministrationCommands(window.State(), window.Services(), std::move(admin)))
        window.SetCommand(command.item, command.run);
}

constexpr const char *kNoDisplay =
    "Vestrel needs a graphical display; none was found (start it from a desktop "
    "session, or under a virtual one: xvfb-run -a ./vestrel).\n";

// A display that is named but cannot be reached makes Qt's platform plug-in warn and abort; while the
// application starts, those messages become the one line above.
void StartupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::_Exit(2);
    }
    if (context.category && QByteArray(context.category).startsWith("qt.qpa"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    vestrel::os::SetAllocatorPolicy();
    vestrel::db::SetKeptFields(vestrel::datastore::FieldsKeptUpToDate());
    if (!DisplayAvailable()) {
        std::fputs(kNoDisplay, stderr);
        return 2;
    }
    qInstallMessageHandler(StartupMessages);
    vestrel::ui::Application app(argc, argv);
    qInstallMessageHandler(nullptr);
    QApplication::setApplicationName(QStringLiteral("Vestrel"));
    // The program ends through the Exit question or the login panel, not when a window happens to close.
    QApplication::setQuitOnLastWindowClosed(false);

    vestrel::ui::RealServices services;
    app.SetMessageBoxes(&services.Boxes());
    vestrel::startup::AppState state;
    state.programDir = services.Get().programFolder.Path();
    const QString userData = vestrel::os::UserDataFolder();
    state.defaultDataDir = vestrel::startup::DefaultDataFolder(state.programDir, userData);
    const vestrel::startup::SystemFolder system =
        vestrel::startup::PlaceSystemFiles(state.programDir, userData);
    if (!system.error.isEmpty()) {
        services.Get().boxes.Show(system.error + QStringLiteral("\n\nVestrel cannot start."),
                                  QStringLiteral("Vestrel"), vestrel::ui::MsgIcon::Stop);
        return 1;
    }
    state.systemDir = system.folder;

    // Reports run to the default destination show in the preview window.
    vestrel::report::view::InstallPreviewWindow(
        {&services.Get().boxes, &services.Get().modal, &services.Get().settings});

    vestrel::shell::AppMain appMain(state, services.Get());
    appMain.SetWiring(WireModules);
    if (!appMain.Main())
        return 1;
    services.Screen().SetMainWindow(appMain.Window());
    services.Help().SetMainWindow(appMain.Window());
    services.Boxes().SetParent(appMain.Window());
    return QApplication::exec();
}
