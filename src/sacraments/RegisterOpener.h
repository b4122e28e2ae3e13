#pragma once

#include "sacraments/RegisterDialogs.h"
#include "shared/ModuleOpener.h"

#include <functional>

class QWidget;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::sacraments {

class RegisterForm;

enum class RegisterKind { Baptism, Confirmation, FirstEucharist, Marriage, Death };

// Makes a register form and hands it its register (its OpenBaptism, OpenConfirm, OpenFirstEuc or
// OpenMarriage); it is loaded next.
RegisterForm *MakeRegisterForm(RegisterKind kind, startup::AppState &state, const ui::Services &services);

// What a register form needs of the main window it opens in.
struct RegisterHost : shared::WindowHost
{
    // The dialogs behind the Reports and Certificate buttons; an empty one leaves its button disabled.
    ReportOpener openReports;
    CertificateOpener openCertificate;
};

// The opener of one register form for the main window's dispatcher (shared::MakeModuleOpener). Each call
// makes the form afresh, hands it its register, loads it and shows it maximised, so every opening starts
// on the register of the current year; a form that keeps its open window (the death register) is only
// brought forward, as it is, while it is open. A load that fails was reported; the form stays open as far
// as it got.
std::function<void()> MakeRegisterOpener(RegisterKind kind, startup::AppState &state,
                                         const ui::Services &services, RegisterHost host);

} // namespace vestrel::sacraments
