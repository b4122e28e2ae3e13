#pragma once

#include "ui/FormBase.h"

class QTabWidget;

namespace vestrel::shell {

// The list of menu shortcuts and of the keys the module windows share, on two tabs. F3 switches
// tabs; Close, Enter or Escape closes it.
class QuickKeysForm : public ui::FormDialog
{
    Q_OBJECT
public:
    explicit QuickKeysForm(const ui::Services &services, QWidget *parent = nullptr);

protected:
    bool PreviewKey(QKeyEvent *key) override;

private:
    QTabWidget *m_tabs = nullptr;
};

} // namespace vestrel::shell
