#include "datastore/KeptRows.h"
#include "support/FormDriver.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/Application.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// The sanitizers' options live in the binary, so a test case runs alike under ctest and by hand. Qt and
// fontconfig keep some allocations for the life of the process: those libraries alone are suppressed.
// The runtimes look these hooks up by their reserved names.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1";
}
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" VESTREL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform cannot raise windows, grab the keyboard and the like, and says so each time; that
// says nothing about the test.
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    g_defaultHandler(type, context, message);
}

} // namespace

// Every test binary runs with the program's application object on the offscreen platform, so widgets can be
// built headless.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // ctest runs many test processes at once: each gets a home of its own, so per-user files (settings among
    // them) are never shared with another test or with the user's own.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home folder: %s\n", qPrintable(home.errorString()));
        return EXIT_FAILURE;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    g_defaultHandler = qInstallMessageHandler(QuietHandler);
    vestrel::ui::Application app(argc, argv);
    // An error that escapes a slot or event handler shows a box no test expects, which fails that test.
    vestrel::test::ScriptedMessageBoxes unexpected;
    app.SetMessageBoxes(&unexpected);
    vestrel::test::AccessKeyWatch accessKeys;
    app.installEventFilter(&accessKeys);
    QApplication::setApplicationName(QStringLiteral("Vestrel"));
    // Per-user files of code under test go to a test location inside that home, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    vestrel::db::SetKeptFields(vestrel::datastore::FieldsKeptUpToDate());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
