#include "shared/WindowHelpers.h"
#include "startup/AppState.h"

#include "support/FakeServices.h"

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
