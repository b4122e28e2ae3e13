#include "shared/DialogParts.h"

#include "ui/Colours.h"

#include <QPushButton>

namespace vestrel::shared {

QPushButton *CommandButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

void DialogFace(QWidget *dialog)
{
    ui::SetBackColor(dialog, ui::kLightGrey);
    dialog->setAutoFillBackground(true);
    QFont font = dialog->font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    dialog->setFont(font);
}

} // namespace vestrel::shared
