#include "shared/DialogParts.h"

#include "ui/Colours.h"
#include "ui/FormBase.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace vestrel::shared {

QPushButton *CommandButton(QWidget *parent, const QString &name, const QString &caption,
                           const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

QLabel *Caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

void TypeOverFromStart(QLineEdit *box, const QKeyEvent *key)
{
    if (!key->text().isEmpty() && key->text().at(0).isPrint() && box->cursorPosition() == 0 &&
        !box->hasSelectedText())
        box->clear();
}

bool ListChoiceKey(QComboBox *combo, const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        const int step = key->key() == Qt::Key_Up ? -1 : 1;
        const int next = std::clamp(combo->currentIndex() + step, 0, combo->count() - 1);
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(next);
        return true;
    }
    if (ui::IsEnterKey(key->key())) {
        if (combo->currentIndex() >= 0)
            emit combo->activated(combo->currentIndex());
        return true;
    }
    return false;
}

bool ListChoiceKey(QListWidget *list, const QKeyEvent *key)
{
    if (!ui::IsEnterKey(key->key()))
        return false;
    if (QListWidgetItem *item = list->currentItem())
        emit list->itemActivated(item);
    return true;
}

void GreyFace(QWidget *form)
{
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, ui::BgrColor(ui::kLightGrey));
    palette.setColor(QPalette::Button, ui::BgrColor(ui::kLightGrey));
    // Disabled captions in dark grey, so they stay readable on the grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, ui::BgrColor(0x00808080));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
}

void FixedDialog(QWidget *dialog, const QString &name, const QString &title, int widthTwips, int heightTwips)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    ui::SetFixedDialogFrame(dialog);
    dialog->setFixedSize(ui::Px(widthTwips), ui::Px(heightTwips));
    GreyFace(dialog);
    QFont font = dialog->font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    dialog->setFont(font);
}

} // namespace vestrel::shared
