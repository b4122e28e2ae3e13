#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a long trace when no display can be reached; say it in one line instead.
bool DisplayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!DisplayAvailable()) {
        std::fputs("Vestrel needs a graphical display; none was found (start it from a desktop "
                   "session, or under a virtual one: xvfb-run -a ./vestrel).\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vestrel"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vestrel"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
