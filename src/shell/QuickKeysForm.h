#pragma once

#include <QDialog>

namespace vestrel::ui {
struct Services;
}

namespace vestrel::shell {

// The list of menu shortcuts and of the keys the module windows share, on two tabs. F3 switches
// tabs; Close, Enter or Escape closes it.
class QuickKeysForm : public QDialog
{
    Q_OBJECT
public:
    explicit QuickKeysForm(const ui::Services &services, QWidget *parent = nullptr);
};

} // namespace vestrel::shell
