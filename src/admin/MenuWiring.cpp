#include "admin/MenuWiring.h"

#include "admin/CopyFile.h"
#include "admin/MaintenanceCommands.h"
#include "admin/MassDeleteForm.h"
#include "admin/MassEditForm.h"
#include "admin/TableBrowseForm.h"
#include "admin/YearendForm.h"

#include "shell/MDIForm1.h"
#include "ui/MessageBoxes.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace vestrel::admin {

void WireAdministration(shell::MDIForm1 &window, std::function<bool()> updateStatistics)
{
    window.SetCommand(QStringLiteral("SaveToBackup"), [&window] {
        OpenCopyFile(window.State(), window.Services(), CopyMode::Backup, &window);
    });
    window.SetCommand(QStringLiteral("CopyToHardDisk"), [&window] {
        OpenCopyFile(window.State(), window.Services(), CopyMode::Restore, &window);
    });
    window.SetCommand(QStringLiteral("RebuildWeekly"), [&window] {
        static_cast<void>(RebuildWeeklyTable(window.State(), window.Services()));
    });
    const std::pair<const char *, int> pickLists[] = {
        {"RedoFirstName", 1}, {"RedoLastName", 2}, {"RedoReligion", 3}};
    for (const auto &[item, list] : pickLists)
        window.SetCommand(QString::fromLatin1(item), [&window, list] {
            static_cast<void>(RecreateLookupTable(window.State(), window.Services(), list));
        });

    // One browser at a time: the command brings the open one forward.
    auto browser = std::make_shared<QPointer<TableBrowseForm>>();
    window.SetCommand(QStringLiteral("TableBrowse"), [&window, browser] {
        try {
            if (!*browser) {
                *browser = new TableBrowseForm(window.State(), window.Services());
                QObject::connect(*browser, &TableBrowseForm::Exited, &window,
                                 [&window] { window.RestoreMainPanel(); });
            }
            window.PictureMain()->hide();
            window.ShowChild(*browser);
            (*browser)->parentWidget()->showMaximized();
            (*browser)->FocusFileList();
        } catch (const std::exception &error) {
            window.Services().boxes.Plain(QString::fromUtf8(error.what()));
        }
    });

    // Bulk delete and bulk edit: a fresh dialog each time, modal, the main panel left as it is.
    window.SetCommand(QStringLiteral("MassDelete"), [&window] {
        MassDeleteForm dialog(window.State(), window.Services(), &window);
        window.Services().modal.Run(dialog);
    });
    window.SetCommand(QStringLiteral("MassEdit"), [&window] {
        MassEditForm dialog(window.State(), window.Services(), &window);
        window.Services().modal.Run(dialog);
    });

    // One year-end window at a time: the command shows the open one again.
    auto open = std::make_shared<QPointer<YearendForm>>();
    window.SetCommand(QStringLiteral("Yearend"),
                      [&window, open, updateStatistics = std::move(updateStatistics)] {
                          if (!*open)
                              *open = new YearendForm(
                                  window.State(), window.Services(), updateStatistics,
                                  [&window] { window.RestoreMainPanel(); }, &window);
                          window.PictureMain()->hide();
                          (*open)->show();
                          (*open)->raise();
                          // The form takes the keys at once, also where no window manager activates new
                          // windows.
                          (*open)->activateWindow();
                      });
}

} // namespace vestrel::admin
