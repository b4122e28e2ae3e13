#pragma once

#include <QDialog>

namespace vestrel::ui {

// Every modal dialog is shown through this host and returns its result (QDialog::Accepted or Rejected, or the
// value given to done()), so tests can drive dialogs without a nested event loop.
class ModalHost
{
public:
    virtual ~ModalHost() = default;
    virtual int Run(QDialog &dialog) = 0;
};

// Shows the dialog modally with its own event loop.
class ExecModalHost : public ModalHost
{
public:
    int Run(QDialog &dialog) override { return dialog.exec(); }
};

} // namespace vestrel::ui
