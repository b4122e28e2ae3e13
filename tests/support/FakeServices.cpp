/*
 * Builds the services bundle from the test doubles. The default constructor makes and keeps its
 * own temporary folders; the other borrows the caller's. Both keep settings in settings.ini in
 * that folder and use its program folder.
 */
#include "support/FakeServices.h"

namespace vestrel::test {

FakeServices::FakeServices() : m_ownFolders(std::make_unique<TempFolders>())
{
    Init(m_ownFolders->ProgramDir(), m_ownFolders->Path(QStringLiteral("settings.ini")));
}

FakeServices::FakeServices(const TempFolders &folders)
{
    Init(folders.ProgramDir(), folders.Path(QStringLiteral("settings.ini")));
}

void FakeServices::Init(const QString &programDir, const QString &settingsFile)
{
    m_settingsFile = settingsFile;
    m_settings = std::make_unique<os::QtSettingsStore>(settingsFile);
    m_programFolder = std::make_unique<os::ProgramFolder>(programDir);
    m_services = std::make_unique<ui::Services>(
        ui::Services{*m_settings, clock, launcher, help, screen, *m_programFolder, boxes, modal, gauge});
}

} // namespace vestrel::test
