#pragma once

#include "os/Clock.h"
#include "os/Help.h"
#include "os/Launcher.h"
#include "os/ProgramFolder.h"
#include "os/Screen.h"
#include "os/SettingsStore.h"
#include "ui/DataGauge.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalHost.h"

#include <memory>

namespace vestrel::ui {

// The platform services a form uses, handed to it when it is made (real ones in the program, fakes in tests).
struct Services
{
    os::SettingsStore &settings;
    os::Clock &clock;
    os::Launcher &launcher;
    os::Help &help;
    os::Screen &screen;
    const os::ProgramFolder &programFolder;
    MessageBoxes &boxes;
    ModalHost &modal;
    DataGauge &gauge;
};

// The name forms give the help service; the help pages stand for it.
inline const QString kHelpFile = QStringLiteral("Vestrel.hlp");

// The real services of the running program, owned in one place (main creates one).
class RealServices
{
public:
    RealServices();
    ~RealServices();

    const Services &Get() const { return *m_services; }
    os::DesktopScreen &Screen() { return *m_screen; }
    os::HtmlHelp &Help() { return *m_help; }
    QtMessageBoxes &Boxes() { return *m_boxes; }

private:
    std::unique_ptr<os::QtSettingsStore> m_settings;
    std::unique_ptr<os::SystemClock> m_clock;
    std::unique_ptr<os::ProcessLauncher> m_launcher;
    std::unique_ptr<os::HtmlHelp> m_help;
    std::unique_ptr<os::DesktopScreen> m_screen;
    std::unique_ptr<os::ProgramFolder> m_programFolder;
    std::unique_ptr<QtMessageBoxes> m_boxes;
    std::unique_ptr<ExecModalHost> m_modal;
    std::unique_ptr<DataGaugeForm> m_gauge;
    std::unique_ptr<Services> m_services;
};

} // namespace vestrel::ui
