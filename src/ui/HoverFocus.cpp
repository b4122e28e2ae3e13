#include "ui/HoverFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace vestrel::ui {

namespace {

constexpr char kHoverMark[] = "vestrelHoverMark";

// What a button the pointer gave the focus to keeps: whether it is still only pointed at, and the box of its
// window that had the focus before.
class HoverMark : public QObject
{
public:
    explicit HoverMark(QWidget *button) : QObject(button)
    {
        button->setProperty(kHoverMark, QVariant::fromValue(static_cast<QObject *>(this)));
        button->installEventFilter(this);
    }

    bool pointedAt = false;
    QPointer<QWidget> box;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!pointedAt)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pointedAt = false;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            return key == Qt::Key_Space || key == Qt::Key_Select;
        }
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                pointedAt = false;
                break;
            case Qt::MouseFocusReason:
                break;
            default:
                // The window came back to the front (another closed over it): the typing goes on where it was.
                if (box && box != watched && box->isEnabled() && box->isVisible())
                    box->setFocus(Qt::OtherFocusReason);
                break;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

HoverMark *MarkOf(const QWidget *button)
{
    return button ? static_cast<HoverMark *>(button->property(kHoverMark).value<QObject *>()) : nullptr;
}

// The window a control belongs to: a child window of the main window's area, or a window of its own.
QWidget *WindowOf(QWidget *control)
{
    QWidget *window = control;
    while (!window->isWindow() && !qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        window = window->parentWidget();
    return window;
}

} // namespace

void FocusOnHover(QWidget *button)
{
    HoverMark *mark = MarkOf(button);
    if (!mark)
        mark = new HoverMark(button);
    // The focus widget of the window itself, kept while the window is not the active one.
    QWidget *had = WindowOf(button)->focusWidget();
    if (had == button && !mark->pointedAt)
        return; // clicked or reached by Tab already: chosen
    if (const HoverMark *before = MarkOf(had); before && before->pointedAt)
        mark->box = before->box;
    else if (had && had != button)
        mark->box = had;
    mark->pointedAt = true;
    button->setFocus(Qt::MouseFocusReason);
}

bool PointedAtOnly(const QWidget *button)
{
    const HoverMark *mark = MarkOf(button);
    return mark && mark->pointedAt;
}

} // namespace vestrel::ui
