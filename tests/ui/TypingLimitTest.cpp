#include "ui/TypingLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

// A box of the family window's kind: a name of at most 30 characters typed.
class TypingLimitTest : public ::testing::Test
{
protected:
    TypingLimitTest()
    {
        box.resize(120, 24);
        ui::SetTypingLimit(&box, 30);
        box.show();
        box.setFocus();
    }

    void Paste(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        box.paste();
    }

    QLineEdit box;
};

const QString kLong = QStringLiteral("Maximiliano-Wolfgang Wojciechowski-Lindqvi"); // 42
const QString kFull = QStringLiteral("Bartholomew-Emmanuel Fitzgeral");             // 30

} // namespace

// Typing, pasting and a key a form types for the user (insert) stop at the limit; a paste keeps what fits of
// its start, and a key into a full box changes nothing at all.
TEST_F(TypingLimitTest, WhatIsTypedStopsAtTheLimit)
{
    EXPECT_EQ(ui::TypingLimit(&box), 30);
    QTest::keyClicks(&box, kLong);
    EXPECT_EQ(box.text(), kLong.left(30));
    // The keys refused leave the box's undo as it was.
    box.undo();
    EXPECT_EQ(box.text(), QString());

    box.clear();
    QTest::keyClicks(&box, QStringLiteral("Anne "));
    Paste(kLong);
    EXPECT_EQ(box.text(), QStringLiteral("Anne ") + kLong.left(25));
    EXPECT_EQ(box.cursorPosition(), 30);

    // In the middle: what comes after the caret stays.
    box.setText(QStringLiteral("Anne Smith"));
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClicks(&box, QStringLiteral("Mary "));
    Paste(kLong);
    EXPECT_EQ(box.text(), QStringLiteral("Mary ") + kLong.left(15) + QStringLiteral("Anne Smith"));

    QSignalSpy changed(&box, &QLineEdit::textChanged);
    QSignalSpy edited(&box, &QLineEdit::textEdited);
    box.insert(QStringLiteral("W"));
    QTest::keyClicks(&box, QStringLiteral("xyz"));
    Paste(QStringLiteral("more"));
    EXPECT_EQ(box.text().size(), 30);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(edited.count(), 0);

    // A limit set again replaces the first.
    ui::SetTypingLimit(&box, 40);
    QTest::keyClicks(&box, QStringLiteral("abc"));
    EXPECT_EQ(box.text().size(), 33);
    EXPECT_EQ(ui::TypingLimit(&box), 40);
}

// A value the program sets is never cut, shows from its start and stays as it is until typed over; typing
// cannot make it longer, but it can be shortened or typed over where it stands.
TEST_F(TypingLimitTest, AValueSetByTheProgramIsWholeAndShownFromItsStart)
{
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        if (focused)
            box.setFocus();
        else
            box.clearFocus();
        box.clear();
        box.setText(kLong);
        EXPECT_EQ(box.text(), kLong);
        EXPECT_EQ(box.cursorPosition(), 0);
        box.setReadOnly(true);
        box.setText(kFull);
        box.setText(kLong);
        EXPECT_EQ(box.text(), kLong);
        EXPECT_EQ(box.cursorPosition(), 0);
        box.setReadOnly(false);
        EXPECT_TRUE(box.hasAcceptableInput());
    }

    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, QStringLiteral("x"));
    Paste(QStringLiteral("yz"));
    EXPECT_EQ(box.text(), kLong);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), kLong.left(41));
    QTest::keyClicks(&box, QStringLiteral("i"));
    EXPECT_EQ(box.text(), kLong.left(41));
    // Over a selection, as long as it grows no longer.
    box.setSelection(0, 11);
    Paste(QStringLiteral("Max"));
    EXPECT_EQ(box.text(), QStringLiteral("Max") + kLong.mid(11, 30));
    QTest::keyClicks(&box, QStringLiteral("i"));
    EXPECT_EQ(box.text().size(), 33);
    // Undoing the shortening brings back no more than the box held before it.
    box.undo();
    EXPECT_EQ(box.text().size(), 33);
    // Return still reports the entry: the value is acceptable as it stands.
    QSignalSpy returned(&box, &QLineEdit::returnPressed);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(returned.count(), 1);

    // Emptied and typed again, the limit holds as before.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, kLong);
    EXPECT_EQ(box.text(), kLong.left(30));
}
