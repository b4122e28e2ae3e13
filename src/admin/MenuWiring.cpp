#include "admin/MenuWiring.h"

#include "admin/CopyFile.h"
#include "admin/MaintenanceCommands.h"
#include "admin/MassDeleteForm.h"
#include "admin/MassEditForm.h"
#include "admin/TableBrowseForm.h"
#include "admin/YearendForm.h"

#include "ui/MessageBoxes.h"
#include "ui/Services.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace vestrel::admin {

std::vector<MenuCommand> AdministrationCommands(startup::AppState &state, const ui::Services &services,
                                                AdminHost host)
{
    std::vector<MenuCommand> commands;
    const auto add = [&commands](const char *item, std::function<void()> run) {
        commands.push_back({QString::fromLatin1(item), std::move(run)});
    };
    QWidget *owner = host.owner;
    add("SaveToBackup", [&state, &services, owner] { OpenCopyFile(state, services, CopyMode::Backup, owner); });
    add("CopyToHardDisk",
        [&state, &services, owner] { OpenCopyFile(state, services, CopyMode::Restore, owner); });
    add("RebuildWeekly", [&state, &services] { static_cast<void>(RebuildWeeklyTable(state, services)); });
    const std::pair<const char *, int> pickLists[] = {
        {"RedoFirstName", 1}, {"RedoLastName", 2}, {"RedoReligion", 3}};
    for (const auto &[item, list] : pickLists)
        add(item, [&state, &services, list = list] {
            static_cast<void>(RecreateLookupTable(state, services, list));
        });

    // One browser at a time: the command brings the open one forward.
    auto browser = std::make_shared<QPointer<TableBrowseForm>>();
    add("TableBrowse", [&state, &services, host, browser] {
        try {
            if (!*browser) {
                *browser = new TableBrowseForm(state, services);
                QObject::connect(*browser, &TableBrowseForm::Exited, *browser, host.restoreMainPanel);
            }
            host.hideMainPanel();
            host.showChild(*browser);
            (*browser)->parentWidget()->showMaximized();
            (*browser)->FocusFileList();
        } catch (const std::exception &error) {
            services.boxes.Plain(QString::fromUtf8(error.what()));
        }
    });

    // Bulk delete and bulk edit: a fresh dialog each time, modal, the main panel left as it is.
    add("MassDelete", [&state, &services, owner] {
        MassDeleteForm dialog(state, services, owner);
        services.modal.Run(dialog);
    });
    add("MassEdit", [&state, &services, owner] {
        MassEditForm dialog(state, services, owner);
        services.modal.Run(dialog);
    });

    // One year-end window at a time: the command shows the open one again.
    auto open = std::make_shared<QPointer<YearendForm>>();
    add("Yearend", [&state, &services, host, open] {
        if (!*open)
            *open = new YearendForm(state, services, host.updateStatistics, host.restoreMainPanel, host.owner);
        host.hideMainPanel();
        (*open)->show();
        (*open)->raise();
        // The form takes the keys at once, also where no window manager activates new windows.
        (*open)->activateWindow();
    });
    return commands;
}

} // namespace vestrel::admin
