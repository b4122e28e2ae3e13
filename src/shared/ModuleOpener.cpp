#include "shared/ModuleOpener.h"

#include "ui/FormBase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace vestrel::shared {

namespace {

// A main window too small for the form grows, within the screen, so that no field is cut off.
void MakeRoomFor(QMdiSubWindow *frame, const QWidget *form)
{
    QMdiArea *area = frame->mdiArea();
    QWidget *top = area ? area->window() : nullptr;
    if (!top || top->isMaximized() || top->isFullScreen())
        return;
    const QSize need = form->minimumSize() - area->viewport()->size();
    if (need.width() <= 0 && need.height() <= 0)
        return;
    const QRect screen = top->screen()->availableGeometry();
    const QSize frameExtra = top->frameGeometry().size() - top->size();
    const QSize grown = (top->size() + need.expandedTo(QSize(0, 0))).boundedTo(screen.size() - frameExtra);
    top->resize(grown);
    const QRect placed = top->frameGeometry();
    top->move(std::clamp(placed.left(), screen.left(),
                         std::max(screen.left(), screen.right() - placed.width() + 1)),
              std::clamp(placed.top(), screen.top(),
                         std::max(screen.top(), screen.bottom() - placed.height() + 1)));
}

// The window as the user closes it: its frame in the main window, else itself.
QWidget *Closable(ui::ModuleWindow *form)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        return frame;
    return form;
}

// The window in front and active, its focus control (when on show) focused.
void BringForward(QWidget *form, const QString &focus)
{
    form->raise();
    form->activateWindow();
    if (focus.isEmpty())
        return;
    if (auto *control = form->findChild<QWidget *>(focus); control && control->isVisible())
        control->setFocus();
}

void Show(const WindowHost &host, ui::ModuleWindow *form, const ModuleWindowMaker &maker)
{
    if (host.showChild)
        host.showChild(form);
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    if (maker.shownAs == ShownAs::Placed) {
        if (!frame)
            form->show();
    } else if (frame) {
        frame->showMaximized();
        MakeRoomFor(frame, form);
    } else {
        form->showMaximized();
    }
    BringForward(form, maker.focus);
}

// A window made by the opener deletes itself when it closes; one that failed to load brings the main panel
// back.
bool Made(const WindowHost &host, QWidget *form)
{
    if (!form) {
        if (host.restoreMainPanel)
            host.restoreMainPanel();
        return false;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    return true;
}

} // namespace

std::function<void()> MakeModuleOpener(WindowHost host, ModuleWindowMaker maker)
{
    auto open = std::make_shared<QPointer<ui::ModuleWindow>>();
    return [host = std::move(host), maker = std::move(maker), open] {
        // A window that has closed is on its way out, awaiting its deletion.
        if (ui::ModuleWindow *old = *open; old && !old->isHidden()) {
            const WhenOpen when = maker.whenOpen ? maker.whenOpen(*old) : WhenOpen::BringForward;
            if (when == WhenOpen::BringForward || !Closable(old)->close()) {
                Show(host, old, maker);
                return;
            }
        }
        ui::ModuleWindow *form = maker.make(host);
        if (!Made(host, form))
            return;
        *open = form;
        Show(host, form, maker);
    };
}

std::function<void()> MakeModuleOpener(WindowHost host, OwnWindowMaker maker)
{
    auto open = std::make_shared<QPointer<ui::FormDialog>>();
    return [host = std::move(host), maker = std::move(maker), open] {
        if (open->isNull()) {
            ui::FormDialog *form = maker.make(host);
            if (!Made(host, form))
                return;
            *open = form;
            // A closed dialog awaits its deletion; the next opening makes a new one (one hidden for a while
            // is still open).
            QObject::connect(form, &QDialog::finished, form, [open] { *open = nullptr; });
        }
        ui::FormDialog *form = *open;
        form->show();
        BringForward(form, maker.focus);
    };
}

} // namespace vestrel::shared
