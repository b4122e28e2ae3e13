#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace vestrel::ui {

// What the user typed into a window's boxes and the window has not acted on yet, for a window that holds no
// record but keeps typed work until it uses it (options, a folder, a value for a bulk change). Typing, pasting,
// cutting or undoing in a watched box marks the work pending; the window clears it once it has used or dropped
// the work. Text the window writes itself is not the user's work and marks nothing.
class TypedWork : public QObject
{
public:
    // Watches every line box inside the window now (combo boxes' edit lines included).
    explicit TypedWork(QWidget *window);

    void Watch(QLineEdit *box);
    bool Pending() const { return m_pending; }
    void Clear() { m_pending = false; }

private:
    bool m_pending = false;
};

} // namespace vestrel::ui
