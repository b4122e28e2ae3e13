#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace vestrel::shared {

// A command button of a dialog, named and placed; never a default button, so Enter does only
// what the form's own rules say.
QPushButton *CommandButton(QWidget *parent, const QString &name, const QString &caption,
                           const QRect &geometry);

// A grey face and grey buttons; text boxes and lists keep their white ground.
void GreyFace(QWidget *form);

// The fixed grey face and bold 8.25-point font of the shared dialogs.
void DialogFace(QWidget *dialog);

} // namespace vestrel::shared
