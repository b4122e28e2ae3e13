#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace vestrel::ui {

// Every modal dialog is shown through this host and returns its result (QDialog::Accepted or Rejected, or the
// value given to done()), so tests can drive dialogs without a nested event loop.
class ModalHost
{
public:
    virtual ~ModalHost() = default;
    virtual int Run(QDialog &dialog) = 0;
};

// Shows the dialog modally with its own event loop; afterwards the window beneath gets the keys back, which
// without a window manager nobody else does.
class ExecModalHost : public ModalHost
{
public:
    int Run(QDialog &dialog) override
    {
        const QPointer<QWidget> before = QApplication::activeWindow();
        const int result = dialog.exec();
        QPointer<QWidget> beneath = dialog.parentWidget() ? dialog.parentWidget()->window() : before.data();
        if (beneath && beneath != &dialog && beneath->isVisible()) {
            beneath->activateWindow();
            // At once, not when the window system gets round to it: a message box shown next stands on
            // the window beneath, not on the main window, and gives the keys back to it.
            QApplication::setActiveWindow(beneath);
        }
        return result;
    }
};

} // namespace vestrel::ui
