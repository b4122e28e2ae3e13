/*
 * Runs each modal dialog by handing it to the next queued driver. Run records the dialog's class
 * name, shows it with its result preset to Rejected and calls the driver. It then returns the
 * dialog's result, unless the driver left the dialog visible.
 */
#include "support/ScriptedModalHost.h"

namespace vestrel::test {

ScriptedModalHost::~ScriptedModalHost()
{
    if (!m_drivers.empty())
        ADD_FAILURE() << m_drivers.size() << " scripted dialog driver(s) never used";
}

ScriptedModalHost &ScriptedModalHost::Drive(Driver driver)
{
    m_drivers.push_back(std::move(driver));
    return *this;
}

int ScriptedModalHost::Run(QDialog &dialog)
{
    m_shown.push_back(QString::fromLatin1(dialog.metaObject()->className()));
    if (m_drivers.empty()) {
        ADD_FAILURE() << "Unexpected modal dialog " << dialog.metaObject()->className() << " \""
                      << dialog.windowTitle().toStdString() << "\"";
        return QDialog::Rejected;
    }
    Driver driver = std::move(m_drivers.front());
    m_drivers.pop_front();
    // Presetting the result means a driver that hides the dialog without accepting it yields
    // Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    driver(dialog);
    if (dialog.isVisible()) {
        ADD_FAILURE() << "The driver left dialog " << dialog.metaObject()->className() << " open";
        dialog.hide();
        return QDialog::Rejected;
    }
    return dialog.result();
}

} // namespace vestrel::test
