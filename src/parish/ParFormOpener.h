#pragma once

#include "shared/ModuleOpener.h"

#include <QString>

#include <functional>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::parish {

// What the family record form needs of the main window it opens in.
struct ParFormHost : shared::WindowHost
{
    // Opens the parishioner report dialog on a data folder; the form's Reports command stays closed without.
    std::function<void(const QString &folder)> openReports;
};

// The opener of the one family record form, for the main window's dispatcher and for other modules (the
// donation form's "New Parishioner"), which receive it as a plain function (shared::MakeModuleOpener): an
// open form is brought forward as it is, with AddButton focused.
std::function<void()> MakeParFormOpener(startup::AppState &state, const ui::Services &services,
                                        ParFormHost host);

} // namespace vestrel::parish
