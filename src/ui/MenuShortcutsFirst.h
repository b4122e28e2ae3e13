#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace vestrel::ui {

// The text-editing keys Ctrl+A, C, V, X and Z (select all, copy, paste, cut, undo).
bool IsTextEditingKey(const QKeyEvent *key);
// A box that takes typed text (not read-only, not disabled): a line box, a text area, an editable drop-down,
// a spin or date box.
bool IsEditableTextBox(const QObject *object);

// Lets the menu shortcuts of a window win over the keys of the controls inside it, as the program's menus
// expect; but in an editable text box with the focus the text-editing keys edit the text, and only there
// (elsewhere they stay the quick keys the menus show).
class MenuShortcutsFirst : public QObject
{
public:
    explicit MenuShortcutsFirst(QWidget *window);
    ~MenuShortcutsFirst() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsMenuShortcut(const QKeySequence &keys) const;

    QPointer<QWidget> m_window;
};

} // namespace vestrel::ui
