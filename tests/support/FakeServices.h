#pragma once

#include "os/ProgramFolder.h"
#include "os/SettingsStore.h"
#include "support/FakeOs.h"
#include "support/RecordingDataGauge.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedModalHost.h"
#include "support/TempFolders.h"
#include "ui/Services.h"

#include <memory>

namespace vestrel::test {

// Every platform service as a test double, in one object: scripted boxes and dialogs, a fixed clock and
// screen, recorded help, launches and progress, and settings in an INI file of a temporary folder.
// The program folder is the temporary one of the given TempFolders (or of its own).
class FakeServices
{
public:
    FakeServices();
    explicit FakeServices(const TempFolders &folders);

    const ui::Services &Get() const { return *m_services; }
    operator const ui::Services &() const { return *m_services; }

    ScriptedMessageBoxes boxes;
    ScriptedModalHost modal;
    FixedClock clock;
    FakeLauncher launcher;
    FakeHelp help;
    FixedScreen screen;
    RecordingDataGauge gauge;

    os::SettingsStore &Settings() { return *m_settings; }
    const os::ProgramFolder &ProgramFolder() const { return *m_programFolder; }
    const QString &SettingsFile() const { return m_settingsFile; }

private:
    void Init(const QString &programDir, const QString &settingsFile);

    std::unique_ptr<TempFolders> m_ownFolders;
    QString m_settingsFile;
    std::unique_ptr<os::QtSettingsStore> m_settings;
    std::unique_ptr<os::ProgramFolder> m_programFolder;
    std::unique_ptr<ui::Services> m_services;
};

} // namespace vestrel::test
