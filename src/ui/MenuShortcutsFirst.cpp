#include "ui/MenuShortcutsFirst.h"

#include "ui/KeyPreview.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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

bool IsTextEditingKey(const QKeyEvent *key)
{
    if (key->modifiers() != Qt::ControlModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
        return true;
    default:
        return false;
    }
}

bool IsEditableTextBox(const QObject *object)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(object))
        return !box->isReadOnly() && box->isEnabled();
    if (const auto *text = qobject_cast<const QTextEdit *>(object))
        return !text->isReadOnly() && text->isEnabled();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(object))
        return !plain->isReadOnly() && plain->isEnabled();
    // An editable drop-down, a spin box and a date box keep the focus themselves and hand the keys to the
    // line of text inside them.
    if (const auto *combo = qobject_cast<const QComboBox *>(object))
        return combo->isEditable() && combo->isEnabled() && IsEditableTextBox(combo->lineEdit());
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(object))
        return !spin->isReadOnly() && spin->isEnabled();
    return false;
}

bool MenuShortcutsFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !m_window || !KeyPreview::BelongsTo(m_window, watched))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Select all, copy, paste, cut and undo edit the text of a box being typed in: the menus' windows on the
    // same keys (some of them destructive) opened from inside a box and lost work.
    if (IsTextEditingKey(key) && watched == QApplication::focusWidget() && IsEditableTextBox(watched))
        return false;
    // Left unaccepted, the key goes to the shortcut, not to the text box.
    return IsMenuShortcut(QKeySequence(key->keyCombination()));
}

} // namespace vestrel::ui
