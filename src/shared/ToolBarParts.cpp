/*
 * Builds shared toolbar pieces: a hidden tool-tip box with its label and the controller that fills
 * it, and picture buttons that register their tip code with that controller. MakeToolTips runs
 * first, so that its controller can be passed to each PictureButton.
 */
#include "shared/ToolBarParts.h"

#include "shared/ToolTipTable.h"
#include "ui/Colours.h"
#include "ui/HoverFocus.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QToolButton>

namespace vestrel::shared {

ui::ToolTipController *MakeToolTips(QWidget *form, QWidget *parent, const QRect &twips, bool hoverFocuses,
                                    std::vector<ui::ToolTipEntry> table)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("ToolTipBox"));
    box->setGeometry(ui::TwipsRect(twips));
    box->setAutoFillBackground(true);
    ui::SetBackColor(box, ui::kLightYellow);
    box->hide();
    auto *label = new QLabel(box);
    label->setObjectName(QStringLiteral("txtToolTip"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(form->font());
    // The label fills the box at the size TwipsRect gave it, so the centred tip sits in the middle
    // of the box.
    label->setGeometry(0, 0, box->width(), box->height());
    auto *tips =
        new ui::ToolTipController(form, box, label, table.empty() ? FormToolTips() : std::move(table));
    if (hoverFocuses)
        QObject::connect(tips, &ui::ToolTipController::MovedOver, form,
                         [](int, QWidget *button) { ui::FocusOnHover(button); });
    return tips;
}

QToolButton *PictureButton(QWidget *bar, const QString &name, const QRect &twips, QStyle::StandardPixmap icon,
                           ui::ToolTipController *tips, int tipCode)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setGeometry(ui::TwipsRect(twips));
    button->setIcon(bar->style()->standardIcon(icon));
    // With StrongFocus the button takes the focus both from Tab and from a click.
    button->setFocusPolicy(Qt::StrongFocus);
    // A null controller leaves the button without a tip.
    if (tips)
        tips->WatchButton(button, tipCode);
    return button;
}

} // namespace vestrel::shared
