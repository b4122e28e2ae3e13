#pragma once

#include <QRect>
#include <QStyle>

#include <vector>

class QToolButton;
class QWidget;

namespace vestrel::ui {
class ToolTipController;
struct ToolTipEntry;
} // namespace vestrel::ui

namespace vestrel::shared {

// The tool tip of a form's toolbar: the hidden box `ToolTipBox` with its label `txtToolTip`, placed in
// `parent` (twips), and the controller that shows the tips of `table` (the form helper's when empty) in
// it. Where hoverFocuses, the pointer moving over a button also gives it the focus (ui::FocusOnHover).
ui::ToolTipController *MakeToolTips(QWidget *form, QWidget *parent, const QRect &twips, bool hoverFocuses,
                                    std::vector<ui::ToolTipEntry> table = {});

// A 3-D picture button of a toolbar: named, placed (twips), taking the focus from Tab and the pointer, its
// tip code watched by the controller.
QToolButton *PictureButton(QWidget *bar, const QString &name, const QRect &twips, QStyle::StandardPixmap icon,
                           ui::ToolTipController *tips, int tipCode);

} // namespace vestrel::shared
