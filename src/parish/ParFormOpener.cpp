#include "parish/ParFormOpener.h"

#include "parish/ParForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace vestrel::parish {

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

} // namespace

std::function<void()> MakeParFormOpener(startup::AppState &state, const ui::Services &services,
                                        ParFormHost host)
{
    auto form = std::make_shared<QPointer<ParForm>>();
    return [&state, &services, host = std::move(host), form] {
        if (!*form) {
            auto *made = new ParForm(state, services);
            if (!made->Loaded()) {
                delete made;
                if (host.restoreMainPanel)
                    host.restoreMainPanel();
                return;
            }
            made->SetReportOpener(host.openReports);
            if (host.restoreMainPanel)
                QObject::connect(made, &ParForm::Exited, made, host.restoreMainPanel);
            *form = made;
        }
        ParForm *shown = *form;
        host.showChild(shown);
        if (auto *frame = qobject_cast<QMdiSubWindow *>(shown->parentWidget())) {
            frame->showMaximized();
            MakeRoomFor(frame, shown);
        } else
            shown->showMaximized();
        shown->raise();
        shown->activateWindow();
        if (auto *add = shown->findChild<QWidget *>(QStringLiteral("AddButton")); add && add->isVisible())
            add->setFocus();
    };
}

} // namespace vestrel::parish
