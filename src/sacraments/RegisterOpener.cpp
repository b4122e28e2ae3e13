/*
 * Builds register forms by kind and wraps them as module openers for the main window.
 * MakeRegisterForm constructs the form and opens its register; MakeRegisterOpener's make callback
 * calls it, wires the exit signal and the report and certificate openers, then loads the form. The
 * whenOpen callback chooses between bringing an open form forward and making it afresh, using the
 * form's keepsOpenWindow trait.
 */
#include "sacraments/RegisterOpener.h"

#include "sacraments/BaptismForm.h"
#include "sacraments/ConfirmForm.h"
#include "sacraments/DeathForm.h"
#include "sacraments/FirstEucForm.h"
#include "sacraments/MarriageForm.h"

namespace vestrel::sacraments {

RegisterForm *MakeRegisterForm(RegisterKind kind, startup::AppState &state, const ui::Services &services)
{
    switch (kind) {
    case RegisterKind::Baptism: {
        auto *form = new BaptismForm(state, services);
        form->OpenBaptism(QStringLiteral("Baptism"));
        return form;
    }
    case RegisterKind::Confirmation: {
        auto *form = new ConfirmForm(state, services);
        form->OpenConfirm(QStringLiteral("Confirmation"));
        return form;
    }
    case RegisterKind::FirstEucharist: {
        auto *form = new FirstEucForm(state, services);
        form->OpenFirstEuc(QStringLiteral("First Eucharist"));
        return form;
    }
    case RegisterKind::Marriage: {
        auto *form = new MarriageForm(state, services);
        form->OpenMarriage(QStringLiteral("Marriage"));
        return form;
    }
    // The death form is returned as constructed, with no register-opening call.
    case RegisterKind::Death:
        return new DeathForm(state, services);
    }
    // Reached only for a value outside the enum's listed kinds.
    return nullptr;
}

std::function<void()> MakeRegisterOpener(RegisterKind kind, startup::AppState &state,
                                         const ui::Services &services, RegisterHost host)
{
    shared::ModuleWindowMaker maker;
    // State and services are captured by reference, so they must outlive the opener; the two
    // openers are copied out of host before host is moved below.
    maker.make = [kind, &state, &services, openReports = host.openReports,
                  openCertificate =
                      host.openCertificate](const shared::WindowHost &window) -> ui::ModuleWindow * {
        RegisterForm *form = MakeRegisterForm(kind, state, services);
        if (window.restoreMainPanel)
            QObject::connect(form, &RegisterForm::Exited, form, window.restoreMainPanel);
        form->SetReportOpener(openReports);
        // An empty certificate opener leaves the certificate button disabled.
        form->SetCertificateOpener(openCertificate);
        form->Load();
        return form;
    };
    maker.whenOpen = [](const ui::ModuleWindow &open) {
        // The static_cast relies on the open window having been made by this maker's make
        // callback.
        return static_cast<const RegisterForm &>(open).Traits().keepsOpenWindow
                   ? shared::WhenOpen::BringForward
                   : shared::WhenOpen::MakeAfresh;
    };
    return shared::MakeModuleOpener(std::move(host), std::move(maker));
}

} // namespace vestrel::sacraments
