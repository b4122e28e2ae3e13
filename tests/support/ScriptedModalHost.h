#pragma once

#include "ui/ModalHost.h"

#include <QString>

#include <deque>
#include <functional>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

namespace vestrel::test {

// Modal dialogs for tests: each dialog is shown (without a nested event loop) and handed to the next scripted
// driver, which types and clicks in it; the dialog's result is returned. A dialog with no driver, or one the
// driver leaves open, fails the test and counts as rejected.
class ScriptedModalHost : public ui::ModalHost
{
public:
    using Driver = std::function<void(QDialog &)>;

    ~ScriptedModalHost() override;

    // Queues the driver of the next dialog.
    ScriptedModalHost &Drive(Driver driver);
    // Queues a driver for a dialog of type D; another type fails the test.
    template <typename D, typename F> ScriptedModalHost &Drive(F drive)
    {
        return Drive(Driver([drive](QDialog &dialog) {
            auto *typed = dynamic_cast<D *>(&dialog);
            if (!typed) {
                ADD_FAILURE() << "Expected a dialog of type " << typeid(D).name() << ", got "
                              << dialog.metaObject()->className();
                return;
            }
            drive(*typed);
        }));
    }

    int Run(QDialog &dialog) override;

    // The class names of the dialogs shown, in order.
    const std::vector<QString> &Shown() const { return m_shown; }
    std::size_t Pending() const { return m_drivers.size(); }

private:
    std::deque<Driver> m_drivers;
    std::vector<QString> m_shown;
};

} // namespace vestrel::test
