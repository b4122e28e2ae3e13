#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::shared {

// The opener of a modeless report dialog that reads one folder: one dialog at a time, made over the active
// window, deleted when it closes; a second opening hands the open dialog the new folder and brings it
// forward. The dialog offers OpenForm(folder), false when the folder's file cannot be opened (shown), and a
// report list "Combo1" that takes the focus.
template <typename Dialog>
std::function<void(const QString &folder)> OneDialogOpener(const startup::AppState &state,
                                                           const ui::Services &services)
{
    auto open = std::make_shared<QPointer<Dialog>>();
    return [&state, &services, open](const QString &folder) {
        if (Dialog *dialog = open->data()) {
            dialog->OpenForm(folder);
            dialog->raise();
            dialog->activateWindow();
            return;
        }
        const QPointer<QWidget> beneath = QApplication::activeWindow();
        auto *dialog = new Dialog(state, services, beneath.data());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The window it was opened from gets the keys back, which without a window manager nobody else does.
        QObject::connect(dialog, &QDialog::finished, dialog, [beneath] {
            if (beneath && beneath->isVisible())
                beneath->activateWindow();
        });
        if (!dialog->OpenForm(folder)) {
            delete dialog;
            return;
        }
        *open = dialog;
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        if (auto *reports = dialog->template findChild<QComboBox *>(QStringLiteral("Combo1")))
            reports->setFocus();
    };
}

} // namespace vestrel::shared
