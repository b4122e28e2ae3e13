#include "ui/Application.h"

#include "db/EngineError.h"
#include "ui/MessageBoxService.h"

#include <cstdio>

namespace vestrel::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEscaped(std::current_exception());
        return false;
    }
}

void Application::ShowEscaped(const std::exception_ptr &error)
{
    const QString text = EscapedErrorText(error);
    if (m_boxes)
        m_boxes->Error(text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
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
