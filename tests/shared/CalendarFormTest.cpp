/*
 * Drives the calendar dialog through its widgets and keys, with fake services fixing today and
 * recording help requests. The Calendar helper opens the form on a start date and routes each
 * answer through a counter into WriteInto, which writes the chosen date into a line edit. Tests
 * find the cells, year box and month list by object name, act on them, then compare the form's
 * CurrentDate, the drawn cells and the target's text.
 */
#include "shared/CalendarForm.h"

#include "support/FakeServices.h"
#include "ui/Colours.h"
#include "ui/TitleWidth.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::CalendarForm;

namespace {

// Members are declared in this order so the services exist before the form that is built on them,
// and the target before the callback that writes into it.
struct Calendar
{
    test::FakeServices services;
    CalendarForm form{services};
    QLineEdit target;
    int answers = 0;

    explicit Calendar(const QDate &start, const QString &boxText = QString())
    {
        // Today is fixed before the form opens, since a missing start date falls back to it.
        services.clock.SetToday(QDate(2026, 12, 14));
        target.setText(boxText);
        auto write = CalendarForm::WriteInto(&target);
        // Every answer is counted before it is handed on, including a cancel, so tests can check
        // that closing answers exactly once.
        form.OpenCalendar(start, [this, write](std::optional<QDate> date) {
            ++answers;
            write(date);
        });
        form.show();
    }
    QLineEdit *Cell(int i) { return form.findChild<QLineEdit *>(QStringLiteral("PDate(%1)").arg(i)); }
    QLineEdit *Year() { return form.findChild<QLineEdit *>(QStringLiteral("TextYear")); }
    QComboBox *Month() { return form.findChild<QComboBox *>(QStringLiteral("Combo1")); }
    // The current cell is looked up again before each press, because moving the date changes which
    // cell that is.
    void Key(int key) { QTest::keyClick(Cell(CurrentCell()), Qt::Key(key)); }
    // Repeats the layout's arithmetic: the weekday of the 1st with Sunday as 0, plus day - 1; 8
    // February 1997 gives 6 + 7 = 13.
    int CurrentCell() const
    {
        const QDate d = form.CurrentDate();
        return (QDate(d.year(), d.month(), 1).dayOfWeek() % 7) + d.day() - 1;
    }
};

} // namespace

TEST(CalendarForm, OpensOnTheDateWithTheMonthDrawn)
{
    Calendar c(QDate(1998, 2, 14));
    EXPECT_EQ(c.Year()->text(), QStringLiteral("1998"));
    EXPECT_EQ(c.Month()->currentText(), QStringLiteral("February"));
    EXPECT_EQ(c.Cell(0)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(c.Cell(27)->text(), QStringLiteral("28"));
    // February 1998 has 28 days from a Sunday, so cell 28 is past the month and hidden.
    EXPECT_TRUE(c.Cell(28)->isHidden());
    EXPECT_EQ(ui::BackColor(c.Cell(7)), 0x00000080u); // Sunday column
    EXPECT_EQ(ui::BackColor(c.Cell(13)), ui::kNavy);  // the current cell, 14 February
}

// A title bar that draws the caption in bold beside its buttons shows "Calendar" whole; the days stay
// centred.
TEST(CalendarForm, IsWideEnoughForItsCaption)
{
    Calendar c(QDate(1998, 2, 14));
    EXPECT_GE(c.form.width(), ui::TitleFitWidth(c.form.windowTitle()));
    const int left = c.Cell(0)->mapTo(&c.form, QPoint(0, 0)).x();
    const int right = c.Cell(6)->mapTo(&c.form, QPoint(c.Cell(6)->width(), 0)).x();
    EXPECT_NEAR((left + right) / 2, c.form.width() / 2, c.Cell(0)->width());
}

TEST(CalendarForm, KeysMoveAndEnterAccepts)
{
    // The box starts with text so the test can see Return overwrite it; PageDown and PageUp each
    // step one year and keep 8 February.
    Calendar c(QDate(1998, 1, 31), QStringLiteral("31/01/1998"));
    c.Key(Qt::Key_Right); // leaves January: February is drawn, its first day current
    EXPECT_EQ(c.form.CurrentDate(), QDate(1998, 2, 1));
    EXPECT_EQ(c.Cell(0)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(ui::BackColor(c.Cell(0)), ui::kNavy);
    c.Key(Qt::Key_Down);
    EXPECT_EQ(c.form.CurrentDate(), QDate(1998, 2, 8));
    c.Key(Qt::Key_PageDown);
    EXPECT_EQ(c.form.CurrentDate(), QDate(1999, 2, 8));
    c.Key(Qt::Key_PageUp);
    c.Key(Qt::Key_PageUp);
    EXPECT_EQ(c.form.CurrentDate(), QDate(1997, 2, 8));
    c.Key(Qt::Key_A); // cells cannot be edited
    EXPECT_EQ(c.Cell(c.CurrentCell())->text(), QStringLiteral(" 8"));
    c.Key(Qt::Key_Return);
    EXPECT_EQ(c.answers, 1);
    EXPECT_EQ(c.target.text(), QStringLiteral("08/02/1997"));
    EXPECT_FALSE(c.form.isVisible());
}

TEST(CalendarForm, CancelLeavesTheBoxAsItWas)
{
    for (const QString &text : {QString(), QStringLiteral("no date")}) {
        Calendar c(QDate(), text);
        EXPECT_EQ(c.form.CurrentDate(), QDate(2026, 12, 14)); // no date: today
        c.Key(Qt::Key_Left);
        QTest::keyClick(&c.form, Qt::Key_Escape);
        EXPECT_EQ(c.answers, 1);
        EXPECT_EQ(c.target.text(), text);
        c.form.reject(); // a second close answers nothing more
        EXPECT_EQ(c.answers, 1);
    }
}

TEST(CalendarForm, YearBoxSpinAndMonthList)
{
    Calendar c(QDate(1996, 1, 31));
    // The signal is emitted directly with index 1, as a pick of February in the list would.
    c.Month()->activated(1); // February keeps the day inside the month
    EXPECT_EQ(c.form.CurrentDate(), QDate(1996, 2, 29));

    c.Year()->setFocus();
    c.Year()->setCursorPosition(0);
    // Five digits typed from the start of the box are clipped to the upper year as they arrive,
    // and Return applies the year, clamping 29 February to the 28th.
    QTest::keyClicks(c.Year(), QStringLiteral("12345"));
    EXPECT_EQ(c.Year()->text(), QStringLiteral("9998"));
    QTest::keyClick(c.Year(), Qt::Key_Return);
    EXPECT_EQ(c.form.CurrentDate(), QDate(9998, 2, 28));
    // The down spin would pass the upper year and is refused, while up goes back one year to 9997
    // and keeps the 28th.
    c.form.findChild<QToolButton *>(QStringLiteral("SpinYearDown"))->click(); // the year limit
    EXPECT_EQ(c.form.CurrentDate(), QDate(9998, 2, 28));
    c.form.findChild<QToolButton *>(QStringLiteral("SpinYearUp"))->click();
    EXPECT_EQ(c.form.CurrentDate(), QDate(9997, 2, 28));

    // A double click answers at once; the expected date is the 1st plus 10 minus the weekday
    // offset of the 1st, the same cell arithmetic as CurrentCell.
    QTest::mouseDClick(c.Cell(10), Qt::LeftButton);
    EXPECT_EQ(c.answers, 1);
    const QDate first(9997, 2, 1);
    EXPECT_EQ(c.target.text(),
              first.addDays(10 - first.dayOfWeek() % 7).toString(QStringLiteral("dd/MM/yyyy")));

    // The help button sends one request, with context 14, to the fake help service.
    c.form.findChild<QPushButton *>(QStringLiteral("HelpButton"))->click();
    ASSERT_EQ(c.services.help.requests.size(), 1u);
    EXPECT_EQ(c.services.help.requests[0].context, 14);
}
