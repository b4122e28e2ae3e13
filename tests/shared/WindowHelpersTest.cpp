#include "shared/WindowHelpers.h"
#include "startup/AppState.h"

#include "support/FakeServices.h"

#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::shared;

TEST(WindowHelpers, CentreFormKeepsTheTitleBarOnScreen)
{
    const QRect screen(0, 0, 1024, 738);
    EXPECT_EQ(CentredPosition(QSize(424, 338), screen), QPoint(300, 210));
    EXPECT_EQ(CentredPosition(QSize(2000, 1500), screen), QPoint(0, 0));
    EXPECT_EQ(CentredPosition(QSize(2000, 100), QRect(100, 50, 1024, 738)), QPoint(100, 379));

    test::FakeServices services;
    QWidget big;
    big.resize(3000, 2000);
    CentreForm(big, services.screen);
    EXPECT_EQ(big.pos(), QPoint(0, 0));
}

TEST(WindowHelpers, NotepadStartsTheEditorOnTheDocumentOrSaysItIsMissing)
{
    test::FakeServices services;
    startup::AppState state;
    state.programDir = QStringLiteral("/opt/vestrel");
    state.systemDir = QStringLiteral("/home/ann/.local/share/Vestrel");
    state.gEditor = QStringLiteral("Write.exe");
    OpenNotepad(state, services.Get());
    ASSERT_EQ(services.launcher.starts.size(), 1u);
    EXPECT_EQ(services.launcher.starts[0].program, QStringLiteral("Write.exe"));
    // The notes are the user's, beside VestSys.mdb, not in the program folder that a build replaces.
    EXPECT_EQ(services.launcher.starts[0].arguments,
              QStringList{QStringLiteral("/home/ann/.local/share/Vestrel/Notepad.doc")});

    // A Windows editor opens the notes with the desktop's opener: that is what is missing.
    const std::pair<const char *, const char *> missing[] = {
        {"Write.exe", "xdg-open (package xdg-utils) was not found."},
        {"C:\\WINDOWS\\WRITE.EXE", "xdg-open (package xdg-utils) was not found."},
        {"gedit", "gedit not found."}};
    services.launcher.result = os::LaunchResult::NotFound;
    for (const auto &[editor, text] : missing) {
        state.gEditor = QString::fromLatin1(editor);
        services.boxes.Answer(ui::MsgAnswer::OK);
        OpenNotepad(state, services.Get());
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(text));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Open Error"));
    }
}

// The desktop's opener ended without opening the notes: said in plain words with the notes' path, once it has
// ended; an opener that opened them says nothing.
TEST(WindowHelpers, NotepadSaysWhenNoApplicationOpenedTheNotes)
{
    test::FakeServices services;
    startup::AppState state;
    state.systemDir = QStringLiteral("/home/ann/.local/share/Vestrel");
    state.gEditor = QStringLiteral("Write.exe");
    const QString said = QStringLiteral(
        "No application on this computer opened the notes, /home/ann/.local/share/Vestrel/Notepad.doc. Set "
        "one "
        "to open documents of this kind in the desktop's settings, or open the file from its folder.");
    for (const int code : {0, 3, 4, -1}) {
        SCOPED_TRACE(code);
        services.launcher.starts.clear();
        OpenNotepad(state, services.Get());
        ASSERT_EQ(services.launcher.starts.size(), 1u);
        const std::size_t before = services.boxes.Boxes().size();
        if (code != 0)
            services.boxes.Answer(ui::MsgAnswer::OK);
        services.launcher.starts[0].openerEnded(code);
        ASSERT_EQ(services.boxes.Boxes().size(), before + (code != 0 ? 1 : 0));
        if (code != 0) {
            EXPECT_EQ(services.boxes.Last().text, said);
            EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Open Error"));
        }
    }

    // An editor that is there but cannot be started is said too.
    state.gEditor = QStringLiteral("gedit");
    services.launcher.result = os::LaunchResult::Failed;
    services.boxes.Answer(ui::MsgAnswer::OK);
    OpenNotepad(state, services.Get());
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("gedit could not be started."));

    // The real launcher, its opener a stand-in that finds no application: the message comes when it ends.
    test::TempFolders folders;
    const QString opener = folders.Path(QStringLiteral("opener"));
    test::WriteFile(opener, "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    os::ProcessLauncher launcher(opener);
    const ui::Services &fake = services.Get();
    const ui::Services real{fake.settings,      fake.clock, launcher,   fake.help, fake.screen,
                            fake.programFolder, fake.boxes, fake.modal, fake.gauge};
    state.gEditor = QStringLiteral("Write.exe");
    const std::size_t before = services.boxes.Boxes().size();
    services.boxes.Answer(ui::MsgAnswer::OK);
    OpenNotepad(state, real);
    EXPECT_EQ(services.boxes.Boxes().size(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return services.boxes.Boxes().size() > before; }, 10000));
    EXPECT_EQ(services.boxes.Last().text, said);
}
