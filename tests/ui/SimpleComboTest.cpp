/*
 * Tests SimpleCombo, a combo whose entries carry data and are kept in an order that ignores case
 * and accents, with equal names keeping their arrival order. Typing in its line edit or setting
 * its text never chooses an entry. The arrow keys move the chosen index within the list's ends,
 * and a click on the list box chooses an entry and emits Clicked. The last test checks that a long
 * list lays out every entry as one row of equal height spanning the viewport.
 */
#include "ui/SimpleCombo.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;

TEST(SimpleCombo, KeepsItsEntriesInTheProgramsTextOrderWithTheirData)
{
    ui::SimpleCombo combo;
    // Each entry's data is the length of its name, so "Adams" carries 5.
    for (const char *name : {"smith", "Adams", "Émile", "Smith", "Eve", "10th"})
        combo.AddItem(QString::fromUtf8(name), QString::fromUtf8(name).size());
    // Case and accents do not split a name from its neighbours; equal names keep their order of coming.
    EXPECT_EQ(test::Entries(&combo),
              (QStringList{QStringLiteral("10th"), QStringLiteral("Adams"), QStringLiteral("Émile"),
                           QStringLiteral("Eve"), QStringLiteral("smith"), QStringLiteral("Smith")}));
    // The match ignores case but must be whole. "SMITH" finds index 4, which is "smith", the first
    // of the two equal names because it was added first. "Smit" finds nothing.
    EXPECT_EQ(combo.FindExact(QStringLiteral("SMITH")), 4);
    EXPECT_EQ(combo.FindExact(QStringLiteral("Smit")), -1);
    EXPECT_EQ(combo.ItemData(1).toInt(), 5);
    // Removing index 4 leaves five entries. An index past the end gives an empty QVariant rather
    // than failing.
    combo.RemoveItem(4);
    EXPECT_EQ(combo.ListCount(), 5);
    EXPECT_EQ(combo.ItemData(99), QVariant());
}

TEST(SimpleCombo, TypingChoosesNothingAndTheArrowsOrAClickChooseAnEntry)
{
    ui::SimpleCombo combo;
    combo.resize(200, 200);
    combo.show();
    for (const char *name : {"Brown", "Adams", "Carter"})
        combo.AddItem(QString::fromLatin1(name));
    combo.setFocus();
    // "Ca" is the start of "Carter", but the choice stays at -1 and the caret stays after the two
    // letters typed.
    QTest::keyClicks(combo.LineEdit(), QStringLiteral("Ca"));
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Ca"));
    EXPECT_EQ(combo.SelStart(), 2);

    // The sorted list is Adams, Brown, Carter. Down from index 0 goes to Brown at 1.
    combo.SetListIndex(0);
    QTest::keyClick(combo.LineEdit(), Qt::Key_Down);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Brown"));
    // Two Ups from 1 stop at 0, so the index neither wraps nor leaves the list.
    QTest::keyClick(combo.LineEdit(), Qt::Key_Up);
    QTest::keyClick(combo.LineEdit(), Qt::Key_Up);
    EXPECT_EQ(combo.ListIndex(), 0);

    QSignalSpy clicks(&combo, &ui::SimpleCombo::Clicked);
    QListWidget *list = combo.ListBox();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Carter"));
    EXPECT_EQ(combo.ListIndex(), 2);

    // Setting the text chooses nothing and leaves the caret at the start; clearing keeps the text.
    combo.SetText(QStringLiteral("Dunn"));
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.SelStart(), 0);
    // Clear empties the list but leaves the text shown.
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.Text(), QStringLiteral("Dunn"));
}

TEST(SimpleCombo, EveryEntryOfALongListIsOneLineAcrossTheWholeList)
{
    ui::SimpleCombo combo;
    combo.resize(160, 120);
    combo.show();
    // Every seventh entry is short and the rest are far wider than the 160-pixel box, so wrapping
    // or eliding would show up as a difference in row height or width.
    for (int i = 0; i < 300; ++i)
        combo.AppendItem(i % 7 ? QStringLiteral("O'Brien-Smithson, Mary Catherine Elizabeth %1").arg(i)
                               : QStringLiteral("Li %1").arg(i));
    combo.AppendItem(QStringLiteral("Ng"));
    // The rows are laid out only once events are processed, so measuring before this would read
    // unplaced rects.
    QApplication::processEvents();
    QListWidget *list = combo.ListBox();
    const int height = list->visualItemRect(list->item(0)).height();
    EXPECT_GE(height, list->fontMetrics().height());
    for (int i : {0, 1, 7, 150, 300}) {
        list->scrollToItem(list->item(i));
        const QRect rect = list->visualItemRect(list->item(i));
        EXPECT_EQ(rect.height(), height) << i;
        EXPECT_GE(rect.width(), list->viewport()->width()) << i;
        EXPECT_EQ(list->itemAt(rect.center()), list->item(i)) << i;
        // For the last entry, index 300, item(301) is null, so the point one row below must hit no
        // entry.
        EXPECT_EQ(list->itemAt(rect.center() + QPoint(0, height)), list->item(i + 1)) << i;
    }
}
