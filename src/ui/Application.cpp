#include "ui/Application.h"

#include "db/EngineError.h"
#include "db/HandleHolders.h"
#include "ui/FormBase.h"
#include "ui/MessageBoxService.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vestrel::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

namespace {

// A key press of Alt with a printable key on its way to a control: access keys and menu titles take theirs
// before the key is pressed through, so this one belongs to no control.
bool IsStrayAltKey(const QObject *receiver, const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers held = key->modifiers();
    if (!(held & Qt::AltModifier) || (held & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (key->text().isEmpty() || !key->text().at(0).isPrint())
        return false;
    // An open menu chooses its entries by letter, Alt held or not.
    return !qobject_cast<const QMenu *>(receiver) && !qobject_cast<const QMenuBar *>(receiver);
}

// The program's form (module window or dialog) an object belongs to; null for the main window and objects of
// no form.
QObject *FormOf(QObject *object)
{
    for (; object; object = object->parent()) {
        if (dynamic_cast<FormCore *>(object))
            return object;
    }
    return nullptr;
}

} // namespace

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Dropped: a text box would type the letter into what the user is writing.
    if (IsStrayAltKey(receiver, event))
        return true;
    // A file opened while a form handles an event is held by that form.
    QObject *form = FormOf(receiver);
    if (form == receiver && event->type() == QEvent::Show)
        dynamic_cast<FormCore *>(form)->TakeLoadedHandles(form);
    std::optional<db::HolderScope> holder;
    if (form)
        holder.emplace(form);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEscaped(std::current_exception(), receiver, event);
        return false;
    }
}

void Application::ShowEscaped(const std::exception_ptr &error, QObject *receiver, QEvent *event)
{
    const QString text = EscapedErrorText(error);
    const QString where =
        receiver ? QStringLiteral("%1 \"%2\"")
                       .arg(QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName())
                 : QStringLiteral("no object");
    std::fprintf(stderr, "Vestrel: an error escaped to the event loop from %s (event %d): %s\n",
                 qPrintable(where), event ? static_cast<int>(event->type()) : 0, qPrintable(text));
    std::fflush(stderr);
    if (m_stopOnEscape)
        std::abort();
    if (m_boxes)
        m_boxes->Error(text);
}

QString EscapedErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::EngineError &e) {
        return e.Description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unexpected error occurred.");
    }
}

} // namespace vestrel::ui
