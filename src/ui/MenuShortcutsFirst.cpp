#include "ui/MenuShortcutsFirst.h"

#include "ui/KeyPreview.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace vestrel::ui {

MenuShortcutsFirst::MenuShortcutsFirst(QWidget *window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

MenuShortcutsFirst::~MenuShortcutsFirst()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool MenuShortcutsFirst::IsMenuShortcut(const QKeySequence &keys) const
{
    for (const QAction *action : m_window->findChildren<QAction *>()) {
        if (action->isEnabled() && action->shortcuts().contains(keys))
            return true;
    }
    return false;
}

bool MenuShortcutsFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !m_window || !KeyPreview::BelongsTo(m_window, watched))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Left unaccepted, the key goes to the shortcut, not to the text box.
    return IsMenuShortcut(QKeySequence(key->keyCombination()));
}

} // namespace vestrel::ui
