/*
 * Builds the opener for the donation entry window. Each window is created on demand, and a form
 * that fails to Load is deleted, so the opener gets null. The form gets the host's two openers,
 * its Exited signal is tied to restoring the main panel, and focus starts on EnvelBox.
 */
#include "donations/DonEntriesForm.h"

namespace vestrel::donations {

std::function<void()> MakeDonEntriesOpener(startup::AppState &state, const ui::Services &services,
                                           DonEntriesHost host)
{
    shared::ModuleWindowMaker maker;
    // Both host openers are copied into the lambda because host is moved into MakeModuleOpener
    // afterwards. state and services are held by reference, so they must outlive the opener.
    maker.make = [&state, &services, openParForm = host.openParForm,
                  openReports = host.openReports](const shared::WindowHost &window) -> ui::ModuleWindow * {
        auto *form = new DonEntriesForm(state, services);
        if (!form->Load()) {
            delete form;
            return nullptr;
        }
        form->SetParFormOpener(openParForm);
        form->SetReportOpener(openReports);
        if (window.restoreMainPanel)
            QObject::connect(form, &DonEntriesForm::Exited, form, window.restoreMainPanel);
        return form;
    };
    maker.focus = QStringLiteral("EnvelBox");
    return shared::MakeModuleOpener(std::move(host), std::move(maker));
}

} // namespace vestrel::donations
