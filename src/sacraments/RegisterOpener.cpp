#include "sacraments/RegisterOpener.h"

#include "sacraments/BaptismForm.h"
#include "sacraments/ConfirmForm.h"
#include "sacraments/DeathForm.h"
#include "sacraments/FirstEucForm.h"
#include "sacraments/MarriageForm.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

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
    case RegisterKind::Death:
        return new DeathForm(state, services);
    }
    return nullptr;
}

std::function<void()> MakeRegisterOpener(RegisterKind kind, startup::AppState &state,
                                         const ui::Services &services, RegisterHost host)
{
    auto open = std::make_shared<QPointer<RegisterForm>>();
    return [kind, &state, &services, host = std::move(host), open] {
        if (RegisterForm *old = *open) {
            if (old->Traits().keepsOpenWindow && !old->isHidden()) {
                if (host.showChild)
                    host.showChild(old);
                if (auto *frame = qobject_cast<QMdiSubWindow *>(old->parentWidget()))
                    frame->showMaximized();
                old->raise();
                old->activateWindow();
                return;
            }
            old->Unload();
            delete old;
        }
        RegisterForm *form = MakeRegisterForm(kind, state, services);
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (host.restoreMainPanel)
            QObject::connect(form, &RegisterForm::Exited, form, host.restoreMainPanel);
        form->SetReportOpener(host.openReports);
        form->SetCertificateOpener(host.openCertificate);
        *open = form;
        // A load that fails was reported; the form stays open as far as it got.
        form->Load();
        if (host.showChild)
            host.showChild(form);
        if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            frame->showMaximized();
        else
            form->showMaximized();
        form->raise();
        form->activateWindow();
    };
}

} // namespace vestrel::sacraments
