#pragma once

#include <QWidget>

namespace vestrel::ui {
struct Services;
}

namespace vestrel::shell {

// The splash window shown while start-up reads the church defaults and brings the data files up
// to date: the splash picture with the product's name, no caption and no buttons.
class HeaderForm : public QWidget
{
    Q_OBJECT
public:
    HeaderForm(const QString &splashPicture, const ui::Services &services);
};

} // namespace vestrel::shell
