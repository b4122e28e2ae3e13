#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vestrel::ui {

// Lets the menu shortcuts of a window win over the editing keys of the text boxes inside it (Ctrl+C runs the
// menu's command rather than Copy), as the program's menus expect.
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
