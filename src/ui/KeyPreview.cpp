#include "ui/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>

namespace vestrel::ui {

namespace {
const char *const kPreviewProperty = "vestrelKeyPreview";

// A form inside another (a module window in the main window) previews its own keys; the outer one does not.
bool InInnerForm(const QWidget *form, const QObject *receiver)
{
    for (auto *widget = qobject_cast<const QWidget *>(receiver); widget && widget != form;
         widget = widget->parentWidget()) {
        if (widget->property(kPreviewProperty).toBool())
            return true;
    }
    return false;
}

// An open list (a combo box's list, a menu) is a popup window of its own that takes the keys while it is
// open. It closes itself on Escape, sometimes as the key is announced, before the key itself arrives: either
// way the key was the list's, and the form must not take it as its own Escape.
bool InPopup(const QObject *receiver)
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    return widget && widget->window()->windowType() == Qt::Popup;
}

const char *const kOwnEscapeProperty = "vestrelOwnEscape";

// A shown list that closes itself on Escape (TakesOwnEscape), or a control inside one.
bool InOwnEscapeList(const QWidget *form, const QObject *receiver)
{
    for (auto *widget = qobject_cast<const QWidget *>(receiver); widget && widget != form;
         widget = widget->parentWidget()) {
        if (widget->property(kOwnEscapeProperty).toBool())
            return widget->isVisible();
    }
    return false;
}
} // namespace

KeyPreview::KeyPreview(QWidget *form, Handler handler)
    : QObject(form), m_form(form), m_handler(std::move(handler))
{
    form->setProperty(kPreviewProperty, true);
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::BelongsTo(const QWidget *form, const QObject *receiver)
{
    const QWidget *widget = qobject_cast<const QWidget *>(receiver);
    while (widget) {
        if (widget == form)
            return true;
        // A popup belongs to the control that opened it; any other window is a form of its own.
        if (widget->isWindow() && widget->windowType() != Qt::Popup)
            return false;
        widget = widget->parentWidget();
    }
    return false;
}

void KeyPreview::TakesOwnEscape(QWidget *list)
{
    list->setProperty(kOwnEscapeProperty, true);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        m_lastEvent = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !BelongsTo(m_form, watched))
        return false;
    // Qt hands an ignored key to each parent in turn with the same event object; the form acts on the
    // first delivery only.
    const QWidget *previous = qobject_cast<const QWidget *>(m_lastReceiver.data());
    const QWidget *current = qobject_cast<const QWidget *>(watched);
    if (event == m_lastEvent && previous && current && current != previous &&
        current->isAncestorOf(previous)) {
        m_lastReceiver = watched;
        return false;
    }
    m_lastEvent = event;
    m_lastReceiver = watched;
    if (!m_form->isEnabled() || InInnerForm(m_form, watched))
        return false;
    if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        (InPopup(watched) || InOwnEscapeList(m_form, watched)))
        return false;
    // The handler may close the form for good, deleting this preview with it before it returns.
    const QPointer<KeyPreview> alive(this);
    const bool consumed = m_handler(static_cast<QKeyEvent *>(event));
    if (!alive)
        return consumed;
    // The handler may have run a dialog whose own keys passed through here meanwhile.
    m_lastEvent = event;
    m_lastReceiver = watched;
    return consumed;
}

} // namespace vestrel::ui
