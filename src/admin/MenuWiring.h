#pragma once

#include "shared/ModuleOpener.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::admin {

// What the administration commands need of the main window besides a module window's host: the main panel
// hidden while the browser or the year end shows, and the statistics rebuild the year end runs first (the
// words of its failure, none when it stored them).
struct AdminHost : shared::WindowHost
{
    std::function<void()> hideMainPanel;
    std::function<std::optional<QString>()> updateStatistics;
};

// A menu item's command, by the item's name.
struct MenuCommand
{
    QString item;
    std::function<void()> run;
};

// File > Backup or Restore Files, Rebuild Weekly Table and Recreate Lookup table, and System > Browse a
// Table, Delete records, Edit Field Content and Yearend, for the main window's dispatcher.
std::vector<MenuCommand> AdministrationCommands(startup::AppState &state, const ui::Services &services,
                                                AdminHost host);

} // namespace vestrel::admin
