#pragma once

#include "ui/FormBase.h"

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::shell {

// The about box: the product, its version and the church it serves. Modeless; Enter or Escape
// closes it.
class AboutForm : public ui::FormDialog
{
    Q_OBJECT
public:
    AboutForm(const startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

protected:
    bool PreviewKey(QKeyEvent *key) override;
};

} // namespace vestrel::shell
