#include "ui/Application.h"
#include "db/EngineError.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vestrel;

// In a user's program an error that escapes a slot reaches the message-box service, and the program goes on
// with the next event.
TEST(Application, AnErrorEscapingASlotIsShownAndTheProgramGoesOn)
{
    auto *app = dynamic_cast<ui::Application *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    test::ScriptedMessageBoxes boxes;
    boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK);
    ui::MessageBoxes *before = app->SetMessageBoxes(&boxes);
    const bool stopped = app->SetStopOnEscape(false);

    QPushButton button;
    button.show();
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw db::EngineError(db::ErrorNumber::NoCurrentRecord); });
    QTest::mouseClick(&button, Qt::LeftButton);

    int later = 0;
    QTimer::singleShot(0, app, [] { throw std::runtime_error("The disk is full."); });
    QTimer::singleShot(0, app, [&later] { ++later; });
    QTRY_COMPARE_WITH_TIMEOUT(later, 1, 2000);
    app->SetMessageBoxes(before);
    app->SetStopOnEscape(stopped);

    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "No current record.");
    EXPECT_EQ(boxes.Boxes()[0].title, "Error");
    EXPECT_EQ(boxes.Boxes()[0].icon, ui::MsgIcon::Stop);
    EXPECT_EQ(boxes.Boxes()[1].text, "The disk is full.");
}

#ifndef NDEBUG
// A debug build stops at an escaped error, saying where it came from, so a handler without its own catch
// fails the test that reaches it.
TEST(ApplicationDeathTest, ADebugBuildStopsAtAnEscapedError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QPushButton button;
            button.setObjectName(QStringLiteral("AcceptButton"));
            button.show();
            QObject::connect(&button, &QPushButton::clicked,
                             [] { throw db::EngineError(db::ErrorNumber::NoCurrentRecord); });
            QTest::mouseClick(&button, Qt::LeftButton);
        },
        "escaped to the event loop from QPushButton \"AcceptButton\".*No current record");
}
#endif

// Alt with a letter reaches the control whose access key it is; Alt with any other letter reaches nothing, so a
// text box with the focus keeps what was typed, while the letter alone still types.
TEST(Application, AltWithALetterThatIsNoAccessKeyTypesNothing)
{
    QDialog dialog;
    auto *file = new QLineEdit(&dialog);
    auto *print = new QPushButton(QStringLiteral("&Print"), &dialog);
    int printed = 0;
    QObject::connect(print, &QPushButton::clicked, [&printed] { ++printed; });
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(file);
    layout->addWidget(print);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    file->setFocus();

    QTest::keyClicks(file, QStringLiteral("Parishio.mdb"));
    QTest::keyClick(file, Qt::Key_R, Qt::AltModifier);
    QTest::keyClick(file, Qt::Key_R, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(file, Qt::Key_5, Qt::AltModifier);
    EXPECT_EQ(file->text(), "Parishio.mdb");
    EXPECT_EQ(printed, 0);

    QTest::keyClick(file, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(printed, 1, 2000);
    EXPECT_EQ(file->text(), "Parishio.mdb");
    QTest::keyClick(file, Qt::Key_R);
    EXPECT_EQ(file->text(), "Parishio.mdbr");
}
