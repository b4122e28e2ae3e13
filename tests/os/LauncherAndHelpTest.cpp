/*
 * Tests for the process launcher and the HTML help service, run against real files in temporary
 * folders. Launcher tests start small shell scripts that record the arguments they receive, then
 * read that record back to check how Start passed them, which program it chose and how it reported
 * the end. Help tests write small HTML pages, look pages up by context number and show them in the
 * help window. They check where that window sits on screen, how it scrolls and which keys close
 * it.
 */
#include "os/Help.h"
#include "os/Launcher.h"
#include "support/TempFolders.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <gtest/gtest.h>

using namespace vestrel;
using test::WriteFile;

namespace {

// Puts a folder first on PATH for the life of the object.
class PathGuard
{
public:
    // The folder goes before every old entry, joined with the Unix separator ':', so a program
    // looked up by name is found there first and a copy elsewhere on the system is hidden.
    explicit PathGuard(const QString &folder) : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_old);
    }
    ~PathGuard() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

// A stand-in program that writes its arguments, one per line, to a file. The file appears whole (written
// aside, then renamed), so a reader never sees only the first lines.
QString MakeRecorder(const QString &folder, const QString &name, const QString &output)
{
    // QString::arg replaces only %1, the output path, so the script's own '%s' reaches printf
    // unchanged. For the arguments "a b" and "c", the file ends up holding "a b\nc\n".
    QString path = folder + QLatin1Char('/') + name;
    WriteFile(
        path,
        QStringLiteral(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part' && mv '%1.part' '%1'\n")
            .arg(output)
            .toUtf8());
    // Owner-only read, write and execute; without the execute bit the launcher could not start the
    // script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Polls every 20 ms for up to 10 s and accepts the file only once it ends in a newline. On timeout
// it returns an empty array, so the caller's comparison fails instead of hanging. A recorder given
// no arguments writes an empty file, which never passes this check.
QByteArray WaitForFile(const QString &path)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray content = file.readAll();
            if (content.endsWith('\n'))
                return content;
        }
        QThread::msleep(20);
    }
    return {};
}

} // namespace

// The name is matched without regard to case and after any directory part, so
// "C:\Windows\write.exe" counts. A name without ".exe" does not count.
TEST(Launcher, KnowsTheWindowsOnlyProgramsByName)
{
    EXPECT_TRUE(os::ProcessLauncher::IsWindowsOnlyProgram(QStringLiteral("Write.exe")));
    EXPECT_TRUE(os::ProcessLauncher::IsWindowsOnlyProgram(QStringLiteral("WRITE.EXE")));
    EXPECT_TRUE(os::ProcessLauncher::IsWindowsOnlyProgram(QStringLiteral("C:\\Windows\\write.exe")));
    EXPECT_TRUE(os::ProcessLauncher::IsWindowsOnlyProgram(QStringLiteral("Mwbackup.exe")));
    EXPECT_FALSE(os::ProcessLauncher::IsWindowsOnlyProgram(QStringLiteral("Write")));
    EXPECT_FALSE(os::ProcessLauncher::IsWindowsOnlyProgram(QStringLiteral("libreoffice")));
}

// A missing bare name, a missing absolute path and an empty program name are all reported as
// NotFound, not as a failed start.
TEST(Launcher, ReportsAMissingProgramAsNotFound)
{
    os::ProcessLauncher launcher;
    EXPECT_EQ(launcher.Start(QStringLiteral("no-such-editor-here"), {QStringLiteral("x.doc")}),
              os::LaunchResult::NotFound);
    EXPECT_EQ(launcher.Start(QStringLiteral("/no/such/folder/editor"), {}), os::LaunchResult::NotFound);
    EXPECT_EQ(launcher.Start(QString(), {}), os::LaunchResult::NotFound);
    // There is nothing to hand the desktop without a document.
    EXPECT_EQ(launcher.Start(QStringLiteral("Mwbackup.exe"), {}), os::LaunchResult::NotFound);
}

// The first argument holds a space, a semicolon and a $(...) substitution. If a shell parsed the
// command line, it would split the argument and run touch. Getting the argument back as one line,
// with no "pwned" file, shows it arrived untouched.
TEST(Launcher, PassesEachArgumentWholeWithoutAShell)
{
    test::TempFolders folders;
    const QString output = folders.Path(QStringLiteral("args.txt"));
    const QString program = MakeRecorder(folders.Root(), QStringLiteral("editor"), output);
    const QString tricky = QStringLiteral("/tmp/My Notes; touch %1/pwned $(id).doc").arg(folders.Root());

    os::ProcessLauncher launcher;
    ASSERT_EQ(launcher.Start(program, {tricky, QStringLiteral("second")}), os::LaunchResult::Started);
    EXPECT_EQ(WaitForFile(output), (tricky + QStringLiteral("\nsecond\n")).toUtf8());
    EXPECT_FALSE(QFile::exists(folders.Path(QStringLiteral("pwned"))));
}

// Asking for Write.exe makes the launcher run xdg-open, found through PATH. Here that is the
// recorder in ProgramDir, which must receive the document as its only argument.
TEST(Launcher, OpensTheDocumentOfWriteWithTheDesktopOpener)
{
    test::TempFolders folders;
    const QString output = folders.Path(QStringLiteral("opened.txt"));
    MakeRecorder(folders.ProgramDir(), QStringLiteral("xdg-open"), output);
    PathGuard path(folders.ProgramDir());

    os::ProcessLauncher launcher;
    const QString document = folders.ProgramDir() + QStringLiteral("/Notepad.doc");
    ASSERT_EQ(launcher.Start(QStringLiteral("Write.exe"), {document}), os::LaunchResult::Started);
    EXPECT_EQ(WaitForFile(output), (document + QLatin1Char('\n')).toUtf8());
}

// The opener is the launcher's own: a test hands it a stand-in that ends as a desktop's does when it opened
// the document (0), found no application for it (3, 4), or crashed. Start does not wait for the end.
TEST(Launcher, HearsHowTheDesktopOpenerEnded)
{
    test::TempFolders folders;
    const QString document = folders.Path(QStringLiteral("My Notes.doc"));
    const std::pair<const char *, int> endings[] = {
        {"exit 0", 0}, {"exit 3", 3}, {"exit 4", 4}, {"kill -9 $$", -1}};
    for (const auto &[ending, heard] : endings) {
        SCOPED_TRACE(ending);
        const QString opener = folders.Path(QStringLiteral("opener"));
        QFile::remove(opener);
        WriteFile(opener, QStringLiteral("#!/bin/sh\n[ \"$1\" = '%1' ] || exit 9\nsleep 0.2\n%2\n")
                              .arg(document, QString::fromLatin1(ending))
                              .toUtf8());
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        os::ProcessLauncher launcher(opener);
        std::vector<int> codes;
        ASSERT_EQ(launcher.Start(QStringLiteral("Write.exe"), {document},
                                 [&codes](int code) { codes.push_back(code); }),
                  os::LaunchResult::Started);
        EXPECT_TRUE(codes.empty());
        // qWaitFor runs the event loop, which is how the end-of-process callback gets delivered;
        // the callback must be called exactly once.
        EXPECT_TRUE(QTest::qWaitFor([&codes] { return !codes.empty(); }, 10000));
        EXPECT_EQ(codes, std::vector<int>{heard});
    }
    // An opener that is not there.
    os::ProcessLauncher missing(folders.Path(QStringLiteral("no-opener")));
    EXPECT_EQ(missing.Start(QStringLiteral("Write.exe"), {document}), os::LaunchResult::NotFound);
}

TEST(HtmlHelp, ShowsThePageOfAContextOrSaysThereIsNone)
{
    test::TempFolders folders;
    WriteFile(folders.Path(QStringLiteral("index.html")), "<html><body><h1>Contents</h1></body></html>");
    WriteFile(folders.Path(QStringLiteral("calendar.html")),
              "<html><body><a name=\"14\"></a><h1>Calendar</h1><a name=\"140\"></a></body></html>");
    WriteFile(folders.Path(QStringLiteral("users.html")),
              "<html><body><h2 id=\"11\">Users</h2></body></html>");

    os::HtmlHelp help(folders.Root());
    EXPECT_EQ(help.PageFor(14), folders.Path(QStringLiteral("calendar.html")));
    // Page 11 names its context only in an id attribute, and that is not enough for a lookup.
    EXPECT_EQ(help.PageFor(11), QString()); // only <a> anchors name contexts
    EXPECT_EQ(help.PageFor(1), QString());

    help.ShowTopic(QStringLiteral("Vestrel.hlp"), 14);
    ASSERT_NE(help.Window(), nullptr);
    EXPECT_TRUE(help.Window()->isVisible());
    EXPECT_TRUE(help.Window()->toPlainText().contains(QStringLiteral("Calendar")));

    // An unknown context still shows the window, with a fixed text in place of a page.
    help.ShowTopic(QStringLiteral("Vestrel.hlp"), 9999);
    EXPECT_TRUE(
        help.Window()->toPlainText().contains(QStringLiteral("Help is not available for this topic.")));

    help.ShowContents(QStringLiteral("Vestrel.hlp"));
    EXPECT_TRUE(help.Window()->toPlainText().contains(QStringLiteral("Contents")));
}

TEST(HtmlHelp, OpensOverTheMainWindowShowsAShortPageWholeAndClosesWithEscapeOrCtrlW)
{
    test::TempFolders folders;
    WriteFile(folders.Path(QStringLiteral("system.html")),
              "<html><body><h1>Church and users</h1><p>Users.</p><h2><a name=\"24\"></a>Church</h2>"
              "<p>Defaults.</p></body></html>");
    QByteArray longPage = "<html><body><h1>Registers</h1>";
    for (int i = 0; i < 200; ++i)
        longPage += "<p>A paragraph of the registers.</p>";
    // Context 25 comes after 200 paragraphs, so reaching it requires scrolling down.
    longPage += "<h2><a name=\"25\"></a>Repair</h2><p>Last.</p></body></html>";
    WriteFile(folders.Path(QStringLiteral("registers.html")), longPage);

    QWidget main;
    main.setGeometry(120, 90, 560, 420);
    main.show();
    os::HtmlHelp help(folders.Root());
    help.SetMainWindow(&main);

    help.ShowTopic(QStringLiteral("Vestrel.hlp"), 24);
    QTextBrowser *window = help.Window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The help window's centre must lie within 2 pixels (Manhattan distance) of the main window's
    // centre.
    EXPECT_LE((window->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
    // A scroll range of 0 means the window grew tall enough to show the whole short page.
    EXPECT_EQ(window->verticalScrollBar()->maximum(), 0); // the page's title and all of it in sight
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // A page taller than the screen allows stays on the screen, scrolled to its topic.
    help.ShowTopic(QStringLiteral("Vestrel.hlp"), 25);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Even for this long page, the window's frame must stay inside the screen's available area.
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    EXPECT_GT(window->verticalScrollBar()->value(), 0);
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST(HtmlHelp, TheSuppliedPagesHaveContentsAndATopicForEveryFormsContext)
{
    // Uses the help pages that ship in the source tree, not temporary ones.
    os::HtmlHelp help(test::SourceDir() + QStringLiteral("/resources/help"));
    EXPECT_TRUE(QFile::exists(test::SourceDir() + QStringLiteral("/resources/help/index.html")));
    // Every context number a form or panel hands the help service.
    const int contexts[] = {11,   13,   14,   17,   21,   22,   23,   24,   25,   26,   27,   28,   1000,
                            1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1100,
                            1101, 1102, 1201, 1202, 1203, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 1901};
    // The context number is printed with each failure, so a missing topic can be found.
    for (int context : contexts)
        EXPECT_FALSE(help.PageFor(context).isEmpty()) << context;
}
