#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace vestrel::ui {

// Lets a form see each key pressed inside it before the control with the focus does. The handler runs once
// per key press, on its first delivery: not again while Qt passes an ignored key up to the parents. It
// returns true to consume the key, so the control never gets it. Keys of a form inside the form (a module
// window inside the main window) go to the inner form's preview only. Escape on an open list (a combo box's
// list, a menu) is the list's: it closes the list, never the form.
class KeyPreview : public QObject
{
public:
    using Handler = std::function<bool(QKeyEvent *)>;

    KeyPreview(QWidget *form, Handler handler);
    ~KeyPreview() override;

    // True when receiver lies in form: its own controls and their popups (a combo box's list), but not
    // other windows the form opened.
    static bool BelongsTo(const QWidget *form, const QObject *receiver);

    // Marks a list that stays open beside the record (a pick list): Escape in it, while it shows, is the
    // list's own, as on a popup list; the form sees only an Escape with no such list in the way.
    static void TakesOwnEscape(QWidget *list);

    // The control the key being previewed was first given to.
    QObject *Receiver() const { return m_lastReceiver; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    Handler m_handler;
    const QEvent *m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};

} // namespace vestrel::ui
