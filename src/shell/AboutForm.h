#pragma once

#include <QDialog>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::shell {

// The about box: the product, its version and the church it serves. Modeless; Enter or Escape
// closes it.
class AboutForm : public QDialog
{
    Q_OBJECT
public:
    AboutForm(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
};

} // namespace vestrel::shell
