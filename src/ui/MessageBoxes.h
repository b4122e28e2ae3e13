#pragma once

#include "ui/MessageBoxService.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vestrel::ui {

// Message boxes on QMessageBox, over the active window (the given parent window when none is active).
class QtMessageBoxes : public MessageBoxes
{
public:
    explicit QtMessageBoxes(QWidget *parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget *parent) { m_parent = parent; }

    MsgAnswer Show(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace vestrel::ui
