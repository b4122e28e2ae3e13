/*
 * Builds the family record form's opener: its maker creates the form, deletes it and returns null
 * if loading fails, then passes on the report opener and links the form's exit to restoring the
 * main panel.
 */
#include "parish/ParFormOpener.h"

#include "parish/ParForm.h"

namespace vestrel::parish {

std::function<void()> MakeParFormOpener(startup::AppState &state, const ui::Services &services,
                                        ParFormHost host)
{
    shared::ModuleWindowMaker maker;
    // State and services are captured by reference, so both must outlive the returned opener.
    maker.make = [&state, &services,
                  openReports = host.openReports](const shared::WindowHost &window) -> ui::ModuleWindow * {
        auto *form = new ParForm(state, services);
        if (!form->Loaded()) {
            delete form;
            return nullptr;
        }
        form->SetReportOpener(openReports);
        if (window.restoreMainPanel)
            QObject::connect(form, &ParForm::Exited, form, window.restoreMainPanel);
        return form;
    };
    maker.focus = QStringLiteral("AddButton");
    return shared::MakeModuleOpener(std::move(host), std::move(maker));
}

} // namespace vestrel::parish
