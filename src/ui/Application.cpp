#include "ui/Application.h"

#include "db/EngineError.h"
#include "ui/MessageBoxService.h"

#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace vestrel::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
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
