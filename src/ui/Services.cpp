/*
 * Builds each real platform service once, owned by a unique_ptr, then bundles references to all of
 * them into one Services value that Get hands out. Since Services holds references, it is built
 * last and must not outlive this object.
 */
#include "ui/Services.h"

namespace vestrel::ui {

RealServices::RealServices()
    : m_settings(std::make_unique<os::QtSettingsStore>()), m_clock(std::make_unique<os::SystemClock>()),
      m_launcher(std::make_unique<os::ProcessLauncher>()),
      m_programFolder(std::make_unique<os::ProgramFolder>(os::ProgramFolder::OfExecutable())),
      m_boxes(std::make_unique<QtMessageBoxes>()), m_modal(std::make_unique<ExecModalHost>()),
      m_gauge(std::make_unique<DataGaugeForm>())
{
    // m_help is declared before m_programFolder, so it is built here in the body, after the folder
    // it reads from exists.
    m_help = std::make_unique<os::HtmlHelp>(m_programFolder->File(QStringLiteral("Help")));
    m_screen = std::make_unique<os::DesktopScreen>();
    // m_services is declared last, so it is destroyed first, before any service its references
    // point to.
    m_services = std::make_unique<Services>(Services{*m_settings, *m_clock, *m_launcher, *m_help, *m_screen,
                                                     *m_programFolder, *m_boxes, *m_modal, *m_gauge});
}

RealServices::~RealServices() = default;

} // namespace vestrel::ui
